// Paths reach the play library as file-system (UTF-8) bytes: valid characters whole, broken bytes dropped,
// long paths cut at a character boundary inside the 2,048-byte buffer (and refused for recording).
#include "WrapperUnderTest.h"

#include <vector>

namespace {

std::string Repeat(const std::string& unit, size_t count)
{
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += unit;
    return text;
}

struct PathCase {
    const char* name;
    std::string input;
    std::string expected;
};

}  // namespace

class PathConversion : public WithDouble {};

TEST_F(PathConversion, CharactersPassAndBrokenBytesGo)
{
    const std::string cjk = "\xe4\xb8\xad\xe6\x96\x87";        // two characters, 3 bytes each
    const std::string camera = "\xf0\x9f\x93\xb7";             // beyond 16 bits
    const std::vector<PathCase> cases = {
        {"plain ASCII", "/data/rec/01_5_2_20261221.h264", "/data/rec/01_5_2_20261221.h264"},
        {"a stray continuation byte is skipped", "\x80" "A", "A"},
        {"0xFE and 0xFF are skipped", "a\xfe\xff" "b", "ab"},
        {"CJK names stay UTF-8", "/rec/" + cjk + ".mp4", "/rec/" + cjk + ".mp4"},
        {"a character beyond 16 bits stays whole", "/rec/" + camera + ".jpg", "/rec/" + camera + ".jpg"},
        {"a character cut by the end ends the walk", "ab\xe4\xb8", "ab"},
        {"a lead byte without continuation starts nothing", "x\xc3" "A", "xA"},
        {"an overlong form is dropped", "a\xc0\xaf" "b", "ab"},
        {"a surrogate is dropped", "a\xed\xa0\x80" "b", "ab"},
        {"five-byte forms are dropped", "a\xf8\x88\x80\x80\x80" "b", "ab"},
        {"empty", "", ""},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(PLAYAPI(wrapper, PlayApi_OpenFile)(3, c.input.c_str()));
        EXPECT_EQ(play.TakeLog(), "1(3," + Quoted(c.expected) + ")");
    }
}

TEST_F(PathConversion, LongPathsAreCutInsideTheBuffer)
{
    const std::string four = "\xf0\x9f\x93\xb7";
    const std::vector<PathCase> cases = {
        // 2,048 bytes less the two NULs
        {"ASCII", std::string(3000, 'a'), std::string(2046, 'a')},
        // 511 characters take 2,044 bytes; the 512th would leave no room for the NULs
        {"four-byte characters", Repeat(four, 600), Repeat(four, 511)},
        {"one byte short of the limit", "b" + Repeat(four, 600), "b" + Repeat(four, 511)},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(PLAYAPI(wrapper, PlayApi_OpenFile)(3, c.input.c_str()));
        EXPECT_EQ(play.TakeLog(), "1(3," + Quoted(c.expected) + ")");
        // A recording would go under the cut name: refused, nothing asked of the library.
        EXPECT_FALSE(PLAYAPI(wrapper, PlayApi_StartDataRecord)(3, c.input.c_str(), 2));
        EXPECT_EQ(play.TakeLog(), "");
    }
    // A path that just fits records.
    const std::string fits(2046, 'c');
    EXPECT_TRUE(PLAYAPI(wrapper, PlayApi_StartDataRecord)(3, fits.c_str(), 2));
    EXPECT_EQ(play.TakeLog(), "83(3," + Quoted(fits) + ",4)");
}
