// The staged wrapper exports exactly the 53 PlayApi_* functions and nothing else.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

namespace {

// A new export must be added here and to the count in the test below, or the comparison fails.
const std::set<std::string> kExports = {
    "PlayApi_InitDDraw", "PlayApi_SetStreamOpenMode", "PlayApi_OpenStream", "PlayApi_CloseStream",
    "PlayApi_StartPlay", "PlayApi_StopPlay", "PlayApi_PlayFast", "PlayApi_PlaySlow", "PlayApi_PlayPause",
    "PlayApi_PlayOneByOneForhead", "PlayApi_PlayOneByOneBack", "PlayApi_GetPlayPos", "PlayApi_SetPlayPos",
    "PlayApi_PlaySound", "PlayApi_StopSoundShare", "PlayApi_StopSound", "PlayApi_InputData",
    "PlayApi_OpenAudioRecord", "PlayApi_CloseAudioRecord", "PlayApi_SetDisplayCallBack", "PlayApi_CatchPic",
    "PlayApi_SetColor", "PlayApi_GetColor", "PlayApi_GetBufferValue", "PlayApi_GetSourceBufferRemain",
    "PlayApi_ResetBuffer", "PlayApi_ResetSourceBuffer", "PlayApi_RefreshPlay", "PlayApi_QueryInfo",
    "PlayApi_StartDataRecord", "PlayApi_StopDataRecord", "PlayApi_OpenFile", "PlayApi_CloseFile",
    "PlayApi_SetFileRefCallBack", "PlayApi_SetFileEndCallBack", "PlayApi_SetVolume", "PlayApi_GetVolume",
    "PlayApi_SetDisplayBuf", "PlayApi_SetParam", "PlayApi_SetNeedDecodePasswordCallbackFun", "PlayApi_OpenFileEx",
    "PlayApi_OpenStreamEx", "PlayApi_SetPEARule", "PlayApi_SetAnalysiLine", "PlayApi_SetHum", "PlayApi_NOPlay",
    "PlayApi_RigisterDrawFun", "PlayApi_ChangeWnd", "PlayApi_GetH265", "PlayApi_GetPictureSize",
    "PlayApi_RectangleRegion", "PlayApi_SetDisplayRegion", "PlayApi_SetDecodeKey",
};

// Lists the dynamic symbols a library defines by running nm and reading its output; imported
// symbols are left out by --defined-only. Any failure to run it ends in an empty set, which cannot
// equal the expected names.
std::set<std::string> DefinedDynamicSymbols(const std::string& library)
{
    std::set<std::string> names;
    // The single quotes keep a path with spaces together as one shell argument.
    FILE* nm = popen(("nm -D --defined-only '" + library + "'").c_str(), "r");
    if (!nm)
        return names;
    char line[512];
    while (fgets(line, sizeof line, nm)) {
        std::istringstream fields(line);
        std::string address, kind, name;
        // A defined symbol's line has three fields, address, kind and name; a line with fewer is
        // skipped. The kind is not examined, so an exported data object counts just like a
        // function.
        if (fields >> address >> kind >> name)
            names.insert(name);
    }
    pclose(nm);
    return names;
}

}  // namespace

TEST(ExportTable, ExactlyThe53PlayApiFunctions)
{
    // A set swallows duplicates, so a name typed twice in place of another would shrink it to 52;
    // this stops the test before a faulty list is compared.
    ASSERT_EQ(kExports.size(), 53u);
    const std::set<std::string> defined = DefinedDynamicSymbols(PLAYAPI_STAGED_LIBRARY);
    // Equality works in both directions: a missing function fails, and so does a helper or C++
    // symbol that leaks out of the library.
    EXPECT_EQ(defined, kExports);
}
