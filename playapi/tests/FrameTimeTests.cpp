// PlayApi_QueryInfo: the frame time split in local time, and nothing reported when there is none.
#include "WrapperUnderTest.h"

#include <cstdlib>
#include <ctime>

namespace {

// Sets the process time zone for one test and puts the old one back.
class TimeZone {
public:
    // The old value is copied into a string because setenv may invalidate the pointer getenv
    // returned.
    explicit TimeZone(const char* zone)
    {
        const char* old = std::getenv("TZ");
        m_hadOld = old != nullptr;
        if (old)
            m_old = old;
        setenv("TZ", zone, 1);
        // Makes the C library take up the new zone at once; localtime_r is not required to reread
        // TZ by itself.
        tzset();
    }
    ~TimeZone()
    {
        if (m_hadOld)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // Keeps an unset TZ apart from an empty one, so the destructor knows whether to restore or to
    // unset.
    bool m_hadOld = false;
    std::string m_old;
};

// 2026-12-21 09:08:07 UTC
constexpr int64_t kSeconds = 1797844087;
// No real time has -1 in these fields, so a record that still equals this was not written.
const PLAYAPI_FRAME_TIME kUntouched{-1, -1, -1, -1, -1, -1};

bool SameTime(const PLAYAPI_FRAME_TIME& a, const PLAYAPI_FRAME_TIME& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
           a.second == b.second;
}

}  // namespace

class QueryInfo : public WithDouble {};

TEST_F(QueryInfo, SplitsTheLow32BitsInLocalTime)
{
    struct ZoneCase {
        const char* zone;
        PLAYAPI_FRAME_TIME expected;
    };
    // POSIX zone strings count hours west of UTC as positive: "EST5" turns 09:08:07 into 04:08:07.
    const ZoneCase cases[] = {
        {"UTC0", {2026, 12, 21, 9, 8, 7}},
        {"CST-8", {2026, 12, 21, 17, 8, 7}},    // eight hours east
        {"EST5", {2026, 12, 21, 4, 8, 7}},
    };
    for (const ZoneCase& c : cases) {
        SCOPED_TRACE(c.zone);
        // Lives until the end of the iteration, so the next row starts from the original zone.
        TimeZone zone(c.zone);
        play.Reset();
        play.Script("95", (int64_t(0x7ABC) << 32) | kSeconds);   // high bits are not part of the time
        PLAYAPI_FRAME_TIME record = kUntouched;
        EXPECT_TRUE(PLAYAPI(wrapper, PlayApi_QueryInfo)(7, 1, &record, 24));
        EXPECT_TRUE(SameTime(record, c.expected))
            << record.year << "-" << record.month << "-" << record.day << " " << record.hour << ":"
            << record.minute << ":" << record.second;
        EXPECT_EQ(play.TakeLog(), "95(7)");
    }
}

TEST_F(QueryInfo, NoFrameTimeIsReportedAsFailure)
{
    play.Script("95", 0);
    PLAYAPI_FRAME_TIME record = kUntouched;
    EXPECT_FALSE(PLAYAPI(wrapper, PlayApi_QueryInfo)(7, 1, &record, 24));
    EXPECT_TRUE(SameTime(record, kUntouched));
    EXPECT_EQ(play.TakeLog(), "95(7)");
}

TEST_F(QueryInfo, OtherKindsAndNoRecordAskNothing)
{
    // A valid time is ready, so the refusals can only come from the kind or the null record, and
    // the empty log shows the library was not asked.
    play.Script("95", kSeconds);
    for (const int32_t kind : {0, 2, -1}) {
        SCOPED_TRACE(kind);
        PLAYAPI_FRAME_TIME record = kUntouched;
        EXPECT_FALSE(PLAYAPI(wrapper, PlayApi_QueryInfo)(7, kind, &record, 24));
        EXPECT_TRUE(SameTime(record, kUntouched));
    }
    EXPECT_FALSE(PLAYAPI(wrapper, PlayApi_QueryInfo)(7, 1, nullptr, 24));
    EXPECT_EQ(play.TakeLog(), "");
}
