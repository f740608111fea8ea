// Every export reaches its play-library call with the arguments the wrapper owes it, and hands back the
// library's answer.
#include "WrapperUnderTest.h"

#include <cmath>
#include <dlfcn.h>
#include <unistd.h>
#include <functional>
#include <limits>
#include <vector>

namespace {

// The double prints a callback as an address and does not call it, so empty bodies are enough.
// What matters is that the functions are distinct symbols with the signature each export takes.
void DisplayCallback(int32_t, const uint8_t*, int32_t, int32_t, int32_t, int32_t, int32_t, uint64_t) {}
void FileEndCallback(uint32_t, uint64_t) {}
void FileRefCallback(uint32_t, uint64_t) {}
void DrawCallback(int32_t, uint64_t, uint64_t) {}
void AudioCallback(const uint8_t*, uint32_t, uint64_t) {}
void PasswordCallback(int32_t, int32_t, uint64_t) {}

// Both halves are nonzero and different, so a user value cut to 32 bits would be logged as
// 1432778632 (0x55667788) instead of the full number.
constexpr uint64_t kUser = 0x1122334455667788ull;
// The double streams integers in decimal, so the expected logs need the decimal form of kUser.
const std::string kUserText = std::to_string(kUser);
// Logged by address, not by content. Three separate rows let the log show two blocks passed in the
// wrong order.
const uint8_t kBlocks[3][4] = {{1}, {2}, {3}};

// One row drives three tests: the normal forward, the forced answer of 0, and the wrapper without
// a play library. A new row therefore has to hold in all three.
struct ForwardCase {
    const char* name;
    // Scripted answer of the play-library call (1 when 0); the export's result as a number.
    const char* call;
    // Takes effect only together with a non-null call. A row with call "1" and scripted 0 makes
    // that call answer 0, while a null call leaves the double at its default of 1.
    int64_t scripted;
    // Takes the wrapper as a parameter so that the same row can run against another copy of it. A
    // double holds bool and 32-bit integer results exactly, which allows the plain equality
    // checks.
    std::function<double(const WrapperUnderTest&)> invoke;
    // Also steers the failure test, which takes the text before the first "(" as the call's name
    // and skips rows whose log is empty or contains a space. A single-call row with a space in a
    // path would be skipped there too.
    std::string expectedLog;
    double expectedResult;
};

// Builds the table anew for each test. Port 3 is used wherever an export takes a port.
std::vector<ForwardCase> ForwardCases()
{
    using W = const WrapperUnderTest&;
    // Static, so the lambdas can use the arrays without capturing them and still find them alive
    // after this function has returned.
    static const uint8_t header[2] = {0xAB, 0xCD};
    static const char data[] = "abc";
    // Several rows use values that expose narrowing or mapping. Window 0x500000001 must come out
    // as 21474836481, so it keeps its upper half; pause 0x101 becomes 1 and 0x100 becomes 0;
    // volume 0x1FFFF becomes 65535. Record type 1 is sent as 2, type 2 as 4, and types 3 and -1 as
    // 0. A position of -0.5 turns into four resets, kinds 1 to 4, and gives 1 even though call 70
    // is scripted to answer 0.
    return {
        {"InitDDraw", nullptr, 0, [](W w) { return PLAYAPI(w, PlayApi_InitDDraw)(reinterpret_cast<void*>(0x1234)); },
         "56(0x1234)", 1},
        {"SetStreamOpenMode", nullptr, 0, [](W w) { return PLAYAPI(w, PlayApi_SetStreamOpenMode)(3, 1); },
         "33(3,1)", 1},
        {"OpenStream", nullptr, 0,
         [](W w) { return PLAYAPI(w, PlayApi_OpenStream)(3, header, 2, 1024000); }, "17(3,[abcd],2,1024000)", 1},
        {"CloseStream", nullptr, 0, [](W w) { return PLAYAPI(w, PlayApi_CloseStream)(3); }, "19(3)", 1},
        {"StartPlay", nullptr, 0, [](W w) { return PLAYAPI(w, PlayApi_StartPlay)(3, 0x500000001ull); },
         "3(3,21474836481)", 1},
        {"StopPlay", nullptr, 0, [](W w) { return PLAYAPI(w, PlayApi_StopPlay)(3); }, "4(3)", 1},
        {"PlayFast", nullptr, 0, [](W w) { return PLAYAPI(w, PlayApi_PlayFast)(3); }, "6(3)", 1},
        {"PlaySlow", nullptr, 0, [](W w) { return PLAYAPI(w, PlayApi_PlaySlow)(3); }, "7(3)", 1},
        {"PlayPause keeps the low byte", nullptr, 0, [](W w) { return PLAYAPI(w, PlayApi_PlayPause)(3, 0x101); },
         "5(3,1)", 1},
        {"PlayPause resume", nullptr, 0, [](W w) { return PLAYAPI(w, PlayApi_PlayPause)(3, 0x100); }, "5(3,0)", 1},
        {"PlayOneByOneForhead", nullptr, 0, [](W w) { return PLAYAPI(w, PlayApi_PlayOneByOneForhead)(3); }, "8(3)",
         1},
        {"PlayOneByOneBack", nullptr, 0, [](W w) { return PLAYAPI(w, PlayApi_PlayOneByOneBack)(3); }, "9(3)", 1},
        {"SetPlayPos 0 moves to the start", nullptr, 0, [](W w) { return PLAYAPI(w, PlayApi_SetPlayPos)(3, 0.0f); },
         "10(3,0)", 1},
        {"SetPlayPos", "10", 0, [](W w) { return PLAYAPI(w, PlayApi_SetPlayPos)(3, 0.75f); }, "10(3,0.75)", 0},
        {"SetPlayPos not a number", nullptr, 0,
         [](W w) { return PLAYAPI(w, PlayApi_SetPlayPos)(3, std::numeric_limits<float>::quiet_NaN()); },
         "10(3,nan)", 1},
        {"SetPlayPos below 0 clears, whatever the resets answer", "70", 0,
         [](W w) { return PLAYAPI(w, PlayApi_SetPlayPos)(3, -0.5f); }, "70(3,1) 70(3,2) 70(3,3) 70(3,4)", 1},
        {"PlaySound", nullptr, 0, [](W w) { return PLAYAPI(w, PlayApi_PlaySound)(3); }, "16(3)", 1},
        {"StopSoundShare", nullptr, 0, [](W w) { return PLAYAPI(w, PlayApi_StopSoundShare)(3); }, "41(3)", 1},
        {"StopSound", nullptr, 0, [](W w) { return PLAYAPI(w, PlayApi_StopSound)(); }, "15()", 1},
        {"InputData drops its fourth argument", nullptr, 0,
         [](W w) { return PLAYAPI(w, PlayApi_InputData)(3, data, 3, 99); }, "18(3,[616263],3)", 1},
        {"OpenAudioRecord drops the reserved argument", nullptr, 0,
         [](W w) { return PLAYAPI(w, PlayApi_OpenAudioRecord)(AudioCallback, 16, 8000, 320, 7, kUser); },
         "88(" + HexFn(AudioCallback) + ",16,8000,320," + kUserText + ")", 1},
        {"CloseAudioRecord", nullptr, 0, [](W w) { return PLAYAPI(w, PlayApi_CloseAudioRecord)(); }, "89()", 1},
        {"SetDisplayCallBack", nullptr, 0,
         [](W w) { return PLAYAPI(w, PlayApi_SetDisplayCallBack)(3, DisplayCallback, kUser); },
         "26(3," + HexFn(DisplayCallback) + "," + kUserText + ")", 1},
        {"CatchPic", nullptr, 0, [](W w) { return PLAYAPI(w, PlayApi_CatchPic)(3, "/tmp/a.jpg", 1); },
         "82(3,\"/tmp/a.jpg\",1)", 1},
        {"SetColor", nullptr, 0, [](W w) { return PLAYAPI(w, PlayApi_SetColor)(3, 0, 1, 2, 3, -4); },
         "77(3,0,1,2,3,-4)", 1},
        {"GetBufferValue", "71", 5000, [](W w) { return PLAYAPI(w, PlayApi_GetBufferValue)(3, 2); }, "71(3,2)",
         5000},
        {"GetSourceBufferRemain", "46", 777, [](W w) { return PLAYAPI(w, PlayApi_GetSourceBufferRemain)(3); },
         "46(3)", 777},
        {"ResetBuffer", nullptr, 0, [](W w) { return PLAYAPI(w, PlayApi_ResetBuffer)(3, 4); }, "70(3,4)", 1},
        {"ResetSourceBuffer", nullptr, 0, [](W w) { return PLAYAPI(w, PlayApi_ResetSourceBuffer)(3); }, "47(3)", 1},
        {"RefreshPlay", nullptr, 0, [](W w) { return PLAYAPI(w, PlayApi_RefreshPlay)(3); }, "36(3)", 1},
        {"StartDataRecord AVI", nullptr, 0, [](W w) { return PLAYAPI(w, PlayApi_StartDataRecord)(3, "/r.avi", 1); },
         "83(3,\"/r.avi\",2)", 1},
        {"StartDataRecord MP4", nullptr, 0, [](W w) { return PLAYAPI(w, PlayApi_StartDataRecord)(3, "/r.mp4", 2); },
         "83(3,\"/r.mp4\",4)", 1},
        {"StartDataRecord other types raw", nullptr, 0,
         [](W w) { return PLAYAPI(w, PlayApi_StartDataRecord)(3, "/r.h264", 3); }, "83(3,\"/r.h264\",0)", 1},
        {"StartDataRecord negative type raw", nullptr, 0,
         [](W w) { return PLAYAPI(w, PlayApi_StartDataRecord)(3, "/r.h264", -1); }, "83(3,\"/r.h264\",0)", 1},
        {"StopDataRecord", nullptr, 0, [](W w) { return PLAYAPI(w, PlayApi_StopDataRecord)(3); }, "84(3)", 1},
        {"OpenFile", "1", 0, [](W w) { return PLAYAPI(w, PlayApi_OpenFile)(3, "/f.h264"); }, "1(3,\"/f.h264\")", 0},
        {"CloseFile", nullptr, 0, [](W w) { return PLAYAPI(w, PlayApi_CloseFile)(3); }, "2(3)", 1},
        {"SetFileRefCallBack", nullptr, 0,
         [](W w) { return PLAYAPI(w, PlayApi_SetFileRefCallBack)(3, FileRefCallback, kUser); },
         "52(3," + HexFn(FileRefCallback) + "," + kUserText + ")", 1},
        {"SetFileEndCallBack", nullptr, 0,
         [](W w) { return PLAYAPI(w, PlayApi_SetFileEndCallBack)(3, FileEndCallback, kUser); },
         "13(3," + HexFn(FileEndCallback) + "," + kUserText + ")", 1},
        {"SetVolume keeps the low 16 bits", nullptr, 0, [](W w) { return PLAYAPI(w, PlayApi_SetVolume)(3, 0x1FFFF); },
         "14(3,65535)", 1},
        {"GetVolume gives the low 16 bits", "44", 0x12345678,
         [](W w) { return PLAYAPI(w, PlayApi_GetVolume)(3); }, "44(3)", 0x5678},
        {"SetDisplayBuf", nullptr, 0, [](W w) { return PLAYAPI(w, PlayApi_SetDisplayBuf)(3, 6); }, "50(3,6)", 1},
        {"SetParam answers 0 by itself", nullptr, 0,
         [](W w) { return PLAYAPI(w, PlayApi_SetParam)(3, 1, reinterpret_cast<void*>(8)); }, "", 0},
        {"SetNeedDecodePasswordCallbackFun registers the callback with the play library", nullptr, 0,
         [](W w) {
             // This export takes both the callback and the user value as void*. The casts must
             // keep all 64 bits, because the log is expected to show the same address and the same
             // decimal number as for the typed callbacks.
             return PLAYAPI(w, PlayApi_SetNeedDecodePasswordCallbackFun)(3, reinterpret_cast<void*>(PasswordCallback),
                                                                         reinterpret_cast<void*>(kUser));
         },
         "PLAY_SDK_SetDecodePasswordCallBack(3," + HexFn(PasswordCallback) + "," + kUserText + ")", 1},
        {"SetDecodeKey passes the password's bytes and length", "PLAY_SDK_SetDecodeKey", 0,
         [](W w) { return PLAYAPI(w, PlayApi_SetDecodeKey)(3, "ab\0c", 4); }, "PLAY_SDK_SetDecodeKey(3,[61620063],4)", 0},
        {"SetPEARule", nullptr, 0,
         [](W w) { return PLAYAPI(w, PlayApi_SetPEARule)(3, 1, kBlocks[0], 10, kBlocks[1], 20, kBlocks[2], 30); },
         "PLAY_SDK_SetPEARule(3,1," + Hex(kBlocks[0]) + ",10," + Hex(kBlocks[1]) + ",20," + Hex(kBlocks[2]) + ",30)",
         1},
        {"SetAnalysiLine", nullptr, 0,
         [](W w) { return PLAYAPI(w, PlayApi_SetAnalysiLine)(3, 0, 5, 6, kBlocks[0], 10, kBlocks[1], 20); },
         "PLAY_SDK_SetAnalysiLine(3,0,5,6," + Hex(kBlocks[0]) + ",10," + Hex(kBlocks[1]) + ",20)", 1},
        {"SetHum", nullptr, 0, [](W w) { return PLAYAPI(w, PlayApi_SetHum)(3, 1, kBlocks[2], 16); },
         "PLAY_SDK_SetHum(3,1," + Hex(kBlocks[2]) + ",16)", 1},
        {"NOPlay passes the value alone", nullptr, 0, [](W w) { return PLAYAPI(w, PlayApi_NOPlay)(3, 9); },
         "PLAY_SDK_NOPlay(9)", 1},
        {"RigisterDrawFun", nullptr, 0,
         [](W w) { return PLAYAPI(w, PlayApi_RigisterDrawFun)(3, DrawCallback, kUser); },
         "67(3," + HexFn(DrawCallback) + "," + kUserText + ")", 1},
        {"ChangeWnd", nullptr, 0, [](W w) { return PLAYAPI(w, PlayApi_ChangeWnd)(3, 0x77); }, "100(3,119)", 1},
        {"GetH265", "PLAY_SDK_GetH265", 0, [](W w) { return PLAYAPI(w, PlayApi_GetH265)(3); },
         "PLAY_SDK_GetH265(3)", 0},
        {"RectangleRegion", nullptr, 0,
         [](W w) {
             // Four different values, so exchanged edges would show. A local is enough because the
             // double formats the rectangle during the call.
             const PLAYAPI_RECT rect{1, 2, 3, 4};
             return PLAYAPI(w, PlayApi_RectangleRegion)(3, &rect);
         },
         "PLAY_SDK_RectangleRegion(3,{1,2,3,4})", 1},
        {"SetDisplayRegion", nullptr, 0,
         [](W w) {
             // The log lists the region, the rectangle's contents, the window in decimal (0x99 is
             // 153) and the enable flag, in that order.
             const PLAYAPI_RECT rect{5, 6, 7, 8};
             return PLAYAPI(w, PlayApi_SetDisplayRegion)(3, 2, &rect, 0x99, 1);
         },
         "61(3,2,{5,6,7,8},153,1)", 1},
    };
}

}  // namespace

// Adds nothing to WithDouble; it gives these tests their own group name while wrapper and play
// come from the base.
class Forwarding : public WithDouble {};

TEST_F(Forwarding, EveryExportReachesItsCallWithItsArguments)
{
    // Rows are checked with EXPECT, so one failing export does not hide the results of the rows
    // after it; the trace names the row.
    for (const ForwardCase& c : ForwardCases()) {
        SCOPED_TRACE(c.name);
        // Without this, a scripted answer would leak into later rows: "SetPlayPos" scripts call 10
        // to give 0, and the next row expects 1 from the same call.
        play.Reset();
        if (c.call)
            play.Script(c.call, c.scripted);
        // The export has to run before the log is taken, since the log is what this call leaves
        // behind.
        EXPECT_EQ(c.invoke(wrapper), c.expectedResult);
        EXPECT_EQ(play.TakeLog(), c.expectedLog);
    }
}

// A play library answering 0 gets 0 back from every export that passes its answer on.
TEST_F(Forwarding, FailuresOfThePlayLibraryComeBack)
{
    for (const ForwardCase& c : ForwardCases()) {
        // SetParam has an empty log, and the negative SetPlayPos row has four entries separated by
        // spaces. Neither hands back a library answer, so a forced 0 would not come through.
        if (c.expectedLog.empty() || c.expectedLog.find(' ') != std::string::npos)
            continue;   // answered by the wrapper itself
        SCOPED_TRACE(c.name);
        play.Reset();
        // The name doubles as the scripting key: "17(3,[abcd],2,1024000)" gives "17".
        const std::string call = c.expectedLog.substr(0, c.expectedLog.find('('));
        // Replaces whatever the row itself would script; GetBufferValue, for instance, answers 0
        // here and not 5000.
        play.Script(call.c_str(), 0);
        EXPECT_EQ(c.invoke(wrapper), 0);
        // A failing answer must change neither the arguments nor the number of calls: no retry and
        // no follow-up call.
        EXPECT_EQ(play.TakeLog(), c.expectedLog);
    }
}

TEST_F(Forwarding, OutputsAndPositionComeFromThePlayLibrary)
{
    // The starting value -1 differs from the double's 11, 22, 33 and 44, so an output left
    // unwritten is noticed, and the four distinct answers reveal swapped pointers.
    int32_t brightness = -1, contrast = -1, saturation = -1, hue = -1;
    EXPECT_TRUE(PLAYAPI(wrapper, PlayApi_GetColor)(3, 0, &brightness, &contrast, &saturation, &hue));
    // Only port and region are logged; the output pointers are checked through the values they
    // receive.
    EXPECT_EQ(play.TakeLog(), "78(3,0)");
    EXPECT_EQ(brightness, 11);
    EXPECT_EQ(contrast, 22);
    EXPECT_EQ(saturation, 33);
    EXPECT_EQ(hue, 44);

    int32_t width = 0, height = 0;
    EXPECT_TRUE(PLAYAPI(wrapper, PlayApi_GetPictureSize)(3, &width, &height));
    EXPECT_EQ(play.TakeLog(), "38(3)");
    EXPECT_EQ(width, 704);
    EXPECT_EQ(height, 576);

    // The position has a script of its own because call 11 returns a float, which the integer
    // result table cannot hold. 0.375 is exact in binary.
    play.ScriptPosition(0.375f);
    EXPECT_FLOAT_EQ(PLAYAPI(wrapper, PlayApi_GetPlayPos)(3), 0.375f);
    EXPECT_EQ(play.TakeLog(), "11(3)");
}

TEST_F(Forwarding, NullPathsAreRefusedBeforeThePlayLibrary)
{
    EXPECT_FALSE(PLAYAPI(wrapper, PlayApi_OpenFile)(3, nullptr));
    EXPECT_FALSE(PLAYAPI(wrapper, PlayApi_CatchPic)(3, nullptr, 0));
    EXPECT_FALSE(PLAYAPI(wrapper, PlayApi_StartDataRecord)(3, nullptr, 1));
    // The callbacks and user value are valid here, so the null path alone has to cause the
    // refusal.
    EXPECT_FALSE(PLAYAPI(wrapper, PlayApi_OpenFileEx)(3, nullptr, FileRefCallback, DisplayCallback, kUser));
    // One check covers the four exports, as the log gathers calls until it is taken. It also shows
    // that OpenFileEx did not start any preparatory call before looking at the path.
    EXPECT_EQ(play.TakeLog(), "");
}

// A wrapper whose folder holds no play library answers every call with the neutral result.
TEST(WithoutPlayLibrary, EveryExportGivesTheNeutralResult)
{
    WrapperUnderTest alone(PLAYAPI_ALONE_DIR);
    // Loading the wrapper has to succeed even though no play library lies beside it. ASSERT stops
    // here because the exports cannot be called otherwise.
    ASSERT_TRUE(alone.Loaded()) << platform::LastLibraryError();
    for (const ForwardCase& c : ForwardCases()) {
        SCOPED_TRACE(c.name);
        // The row's expectedResult is ignored. Even the negative SetPlayPos row, which gives 1
        // with a library whatever the resets answer, has to give 0 here.
        EXPECT_EQ(c.invoke(alone), 0);
    }
    EXPECT_FLOAT_EQ(PLAYAPI(alone, PlayApi_GetPlayPos)(3), 0.0f);
    // Kind 1 with a record is a request that succeeds when the library supplies a time, so the
    // refusal comes from the library's absence and not from the arguments.
    PLAYAPI_FRAME_TIME record{};
    EXPECT_FALSE(PLAYAPI(alone, PlayApi_QueryInfo)(3, 1, &record, 24));
    EXPECT_FALSE(PLAYAPI(alone, PlayApi_OpenStreamEx)(3, 7680000, 0, DisplayCallback, 1, kUser));
    EXPECT_FALSE(PLAYAPI(alone, PlayApi_OpenFileEx)(3, "/f.h264", FileRefCallback, DisplayCallback, kUser));
}

// Opened by a relative path from another folder, the wrapper still finds the play library beside it.
TEST(PlayLibraryLookup, FoundBesideTheWrapperWhateverTheWorkingFolder)
{
    const std::string folder = PLAYAPI_RELATIVE_DIR;
    // Splits at the last slash: "/a/b" gives parent "/a" and leaf "b". The folder must therefore
    // contain a slash and must not end with one, or the leaf would be empty.
    const std::string parent = folder.substr(0, folder.find_last_of('/'));
    const std::string leaf = folder.substr(folder.find_last_of('/') + 1);
    char before[4096];
    // The working folder belongs to the whole process, so it is saved here for the last step to
    // put back.
    ASSERT_TRUE(getcwd(before, sizeof before));
    ASSERT_EQ(chdir(parent.c_str()), 0);
    void* wrapper = dlopen(("./" + leaf + "/libKX_PlayApiSdk.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    // Leaves the parent before the first export is called. A wrapper that kept its own folder
    // merely as "./" plus the leaf could no longer resolve it from here.
    ASSERT_EQ(chdir("/"), 0);
    ASSERT_TRUE(wrapper) << dlerror();
    // decltype takes the signature from the declared prototype without linking to the function;
    // the address itself comes from the copy just opened.
    const auto closeStream = reinterpret_cast<decltype(&PlayApi_CloseStream)>(dlsym(wrapper, "PlayApi_CloseStream"));
    ASSERT_TRUE(closeStream);
    EXPECT_TRUE(closeStream(1));   // the double beside it answers 1; no play library would give 0
    ASSERT_EQ(chdir(before), 0);
}
