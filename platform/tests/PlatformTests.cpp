#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

using namespace platform;

namespace {
// A folder of this run alone, so runs by other users or in parallel never share a file.
std::string PrivateTempDir()
{
    static std::string dir = [] {
        std::string pattern = ::testing::TempDir() + "/platform-tests-XXXXXX";
        return std::string(mkdtemp(&pattern[0]) ? pattern.c_str() : ::testing::TempDir().c_str());
    }();
    return dir;
}
}  // namespace

TEST(Tick, AdvancesInMilliseconds)
{
    const uint32_t a = GetTickCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const uint32_t elapsed = GetTickCount() - a;   // unsigned difference survives a wrap
    EXPECT_GE(elapsed, 25u);
    EXPECT_LT(elapsed, 2000u);
}

TEST(DiskSpace, KnownAndUnknownPaths)
{
    uint64_t freeBytes = 0, total = 0;
    ASSERT_TRUE(GetDiskFreeSpace("/tmp", &freeBytes, &total));
    EXPECT_GT(total, 0u);
    EXPECT_LE(freeBytes, total);
    EXPECT_FALSE(GetDiskFreeSpace("/no/such/folder/anywhere", &freeBytes));
    EXPECT_FALSE(GetDiskFreeSpace("", &freeBytes));
}

TEST(CodePage, RoundTripsThroughTheDeviceCodePage)
{
    const std::string utf8 = "\xe4\xb8\xad\xe6\x96\x87 camera";   // two CJK characters
    SetDeviceCodePage("CP936");
    const std::string device = Utf8ToDevice(utf8);
    EXPECT_EQ(device.size(), utf8.size() - 2);                  // 3-byte UTF-8 -> 2-byte GBK each
    EXPECT_EQ(DeviceToUtf8(device), utf8);

    SetDeviceCodePage("UTF-8");
    EXPECT_EQ(Utf8ToDevice(utf8), utf8);
    SetDeviceCodePage("CP936");
}

TEST(CodePage, BadInputOrUnknownPageFailsCleanly)
{
    std::string out = "stale";
    EXPECT_FALSE(ConvertCodePage("abc", "UTF-8", "NO-SUCH-PAGE", &out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(ConvertCodePage("\xff\xfe\xfd", "UTF-8", "UTF-16LE", &out));
    SetDeviceCodePage("CP936");
    EXPECT_EQ(Utf8ToDevice("\xff broken"), "\xff broken");       // unconvertible text is kept as it is
}

TEST(Library, LoadsByOrdinalAndNameFromItsOwnFolder)
{
    char before[PATH_MAX];
    ASSERT_TRUE(getcwd(before, sizeof before));
    void* lib = LoadLibrary(ORDINAL_LIB);
    ASSERT_NE(lib, nullptr) << LastLibraryError();

    auto times7 = reinterpret_cast<int (*)(int)>(GetProcAddress(lib, 7));
    ASSERT_NE(times7, nullptr);
    EXPECT_EQ(times7(6), 42);
    EXPECT_EQ(GetProcAddress(lib, 8), nullptr);
    EXPECT_EQ(GetProcAddress(lib, "NoSuchName"), nullptr);
    EXPECT_FALSE(LastLibraryError().empty());

    auto cwdAtLoad = reinterpret_cast<const char* (*)()>(GetProcAddress(lib, "CwdAtLoad"));
    ASSERT_NE(cwdAtLoad, nullptr);
    const std::string path = ORDINAL_LIB;
    EXPECT_EQ(std::string(cwdAtLoad()), path.substr(0, path.find_last_of('/')));

    char after[PATH_MAX];
    ASSERT_TRUE(getcwd(after, sizeof after));
    EXPECT_STREQ(before, after);
    EXPECT_TRUE(FreeLibrary(lib));
}

TEST(Library, RelativePathIsTakenFromTheCallersFolder)
{
    const std::string path = ORDINAL_LIB;
    const std::string folder = path.substr(0, path.find_last_of('/'));
    const std::string parent = folder.substr(0, folder.find_last_of('/'));
    char before[PATH_MAX];
    ASSERT_TRUE(getcwd(before, sizeof before));
    ASSERT_EQ(chdir(parent.c_str()), 0);
    void* lib = LoadLibrary(folder.substr(parent.size() + 1) + path.substr(folder.size()));
    EXPECT_NE(lib, nullptr) << LastLibraryError();
    EXPECT_EQ(chdir(before), 0);
    if (lib) {
        // Still told as an absolute folder, now that the working directory has moved back.
        EXPECT_EQ(LibraryFolderOf(GetProcAddress(lib, 7)), folder);
        FreeLibrary(lib);
    }
}

TEST(Library, FolderOfAnAddressOutsideEveryLibraryIsEmpty)
{
    int onTheStack = 0;
    EXPECT_EQ(LibraryFolderOf(&onTheStack), "");
    EXPECT_EQ(LibraryFolderOf(nullptr), "");
}

TEST(Library, MissingLibraryReportsWhy)
{
    EXPECT_EQ(LoadLibrary("/no/such/libThing.so"), nullptr);
    EXPECT_FALSE(LastLibraryError().empty());
    EXPECT_FALSE(FreeLibrary(nullptr));
}

TEST(CrashDump, ReportNamesSignalAndBacktrace)
{
    const std::string path = PrivateTempDir() + "/Test.dmp";
    ASSERT_TRUE(WriteCrashDump(path, SIGSEGV));
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("signal 11"), std::string::npos);
    EXPECT_NE(text.str().find("backtrace:"), std::string::npos);
}

TEST(CrashDump, HandlerWritesTheDumpWhenTheProcessCrashes)
{
    const std::string path = PrivateTempDir() + "/crash-child.dmp";
    unlink(path.c_str());
    EXPECT_DEATH(
        {
            InstallCrashDumpHandler(path);
            raise(SIGSEGV);
        },
        "");
    std::ifstream in(path);
    EXPECT_TRUE(in.good());
}

TEST(ProcessList, FindsThisProcess)
{
    bool found = false;
    for (const auto& p : ListProcesses())
        found = found || p.pid == getpid();
    EXPECT_TRUE(found);
    std::ifstream comm("/proc/self/comm");
    std::string self;
    std::getline(comm, self);
    EXPECT_TRUE(IsProcessRunning(self));
    EXPECT_FALSE(IsProcessRunning("no-such-process-name"));
}
