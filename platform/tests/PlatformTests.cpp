/*
 * Runs the platform layer against the real system: clock, disk, code pages, shared libraries,
 * processes and autostart entries. The library tests take small libraries from paths the build
 * defines as macros, load them in place or as copies in a temporary folder, and call into them to
 * see what was really loaded. LastLibraryError tells of the latest failure, so a test reads it
 * before the next call that can fail. The device code page, the working directory and the
 * environment belong to the whole process, so tests that change them leave a known state behind.
 */
#include "platform/Platform.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <elf.h>
#include <climits>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

using namespace platform;

namespace {
// Where the last loadable segment of a library's bytes ends: the file must reach that far.
size_t LoadedEnd(const std::string& bytes)
{
    // Too short for a header: 0 means that no end could be told.
    if (bytes.size() < sizeof(Elf64_Ehdr))
        return 0;
    Elf64_Ehdr header;
    // Copied out because the bytes of a string need not be aligned for the struct.
    std::memcpy(&header, bytes.data(), sizeof header);
    size_t end = 0;
    for (int n = 0; n < header.e_phnum; ++n) {
        Elf64_Phdr segment;
        // Program headers lie one after another from e_phoff, 56 bytes each in 64-bit ELF: with
        // e_phoff 64, number 2 starts at 64 + 2 * 56 = 176.
        std::memcpy(&segment, bytes.data() + header.e_phoff + size_t(n) * sizeof segment, sizeof segment);
        // The size in the file counts, not the size in memory, as a zero-filled tail takes no room
        // in the file. Segments at 0 with 4096 bytes and at 8192 with 768 bytes give 8960.
        if (segment.p_type == PT_LOAD)
            end = std::max<size_t>(end, segment.p_offset + segment.p_filesz);
    }
    return end;
}
}  // namespace

TEST(Tick, AdvancesInMilliseconds)
{
    const uint32_t a = GetTickCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const uint32_t elapsed = GetTickCount() - a;   // unsigned difference survives a wrap
    // A little under the 30 ms slept, to allow for a coarse tick; the upper limit is wide so that
    // a busy machine does not fail the test.
    EXPECT_GE(elapsed, 25u);
    EXPECT_LT(elapsed, 2000u);
}

TEST(DiskSpace, KnownAndUnknownPaths)
{
    uint64_t freeBytes = 0, total = 0;
    ASSERT_TRUE(GetDiskFreeSpace("/tmp", &freeBytes, &total));
    EXPECT_GT(total, 0u);
    EXPECT_LE(freeBytes, total);
    // The total may be left out.
    EXPECT_FALSE(GetDiskFreeSpace("/no/such/folder/anywhere", &freeBytes));
    EXPECT_FALSE(GetDiskFreeSpace("", &freeBytes));
}

TEST(CodePage, RoundTripsThroughTheDeviceCodePage)
{
    // 6 bytes of CJK and 7 of ASCII make 13; in the device code page the same text takes 4 + 7 =
    // 11.
    const std::string utf8 = "\xe4\xb8\xad\xe6\x96\x87 camera";   // two CJK characters
    SetDeviceCodePage("CP936");
    const std::string device = Utf8ToDevice(utf8);
    EXPECT_EQ(device.size(), utf8.size() - 2);                  // 3-byte UTF-8 -> 2-byte GBK each
    EXPECT_EQ(DeviceToUtf8(device), utf8);

    SetDeviceCodePage("UTF-8");
    EXPECT_EQ(Utf8ToDevice(utf8), utf8);
    // The page is shared by the whole process, so the test does not leave UTF-8 behind for the
    // ones after it.
    SetDeviceCodePage("CP936");
}

TEST(CodePage, BadInputOrUnknownPageFailsCleanly)
{
    // Filled beforehand to show that a failed conversion empties the output and does not leave old
    // text in it.
    std::string out = "stale";
    EXPECT_FALSE(ConvertCodePage("abc", "UTF-8", "NO-SUCH-PAGE", &out));
    EXPECT_TRUE(out.empty());
    // The byte 0xff never occurs in UTF-8, so the input is refused although both page names are
    // known.
    EXPECT_FALSE(ConvertCodePage("\xff\xfe\xfd", "UTF-8", "UTF-16LE", &out));
    SetDeviceCodePage("CP936");
    EXPECT_EQ(Utf8ToDevice("\xff broken"), "\xff broken");       // unconvertible text is kept as it is
}

TEST(Library, LoadsByOrdinalAndNameWithoutMovingTheWorkingDirectory)
{
    char before[PATH_MAX];
    ASSERT_TRUE(getcwd(before, sizeof before));
    void* lib = LoadLibrary(ORDINAL_LIB);
    ASSERT_NE(lib, nullptr) << LastLibraryError();

    // The library exports this function as Ordinal_7, and it returns its argument times 7. It has
    // no Ordinal_8, so the lookup of 8 below must give null.
    auto times7 = reinterpret_cast<int (*)(int)>(GetProcAddress(lib, 7));
    ASSERT_NE(times7, nullptr);
    EXPECT_EQ(times7(6), 42);
    EXPECT_EQ(GetProcAddress(lib, 8), nullptr);
    EXPECT_EQ(GetProcAddress(lib, "NoSuchName"), nullptr);
    EXPECT_FALSE(LastLibraryError().empty());

    // What another thread opening a relative name during the load would have seen.
    auto cwdAtLoad = reinterpret_cast<const char* (*)()>(GetProcAddress(lib, "CwdAtLoad"));
    ASSERT_NE(cwdAtLoad, nullptr);
    EXPECT_STREQ(cwdAtLoad(), before);

    char after[PATH_MAX];
    ASSERT_TRUE(getcwd(after, sizeof after));
    EXPECT_STREQ(before, after);
    EXPECT_TRUE(FreeLibrary(lib));
}

TEST(Library, DependenciesComeFromTheLibrarysOwnFolder)
{
    // Copies, so that only the $ORIGIN run path can lead the loader to the dependency.
    TempFolder folder;
    std::filesystem::copy_file(DEPENDENT_LIB, folder.File("libplatform_test_dependent.so"));
    std::filesystem::copy_file(BASE_LIB, folder.File("libplatform_test_base.so"));
    void* lib = LoadLibrary(folder.File("libplatform_test_dependent.so"));
    ASSERT_NE(lib, nullptr) << LastLibraryError();
    auto callsBase = reinterpret_cast<int (*)()>(GetProcAddress(lib, "DependentCallsBase"));
    ASSERT_NE(callsBase, nullptr);
    // DependentCallsBase adds 1 to what BaseMarker returns, so 18 means that the dependency was
    // found and answered 17.
    EXPECT_EQ(callsBase(), 18);
    // The handle's lookup reaches the dependency as it was loaded: the copy beside the library.
    EXPECT_EQ(LibraryFolderOf(GetProcAddress(lib, "BaseMarker")), std::filesystem::canonical(folder.Root()).string());
    FreeLibrary(lib);
}

// Whether the file is loaded in the process now, without loading it.
static bool IsLoaded(const std::string& path)
{
    // With RTLD_NOLOAD a handle comes back only for a library already loaded, but it still counts
    // as one more reference. Without the dlclose this check would itself keep the library loaded.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

TEST(Library, PreloadLoadsOnItsThreadAndHoldsOnlyUntilReleased)
{
    TempFolder folder;
    const std::string dependent = folder.File("libplatform_test_dependent.so");
    const std::string base = folder.File("libplatform_test_base.so");
    std::filesystem::copy_file(DEPENDENT_LIB, dependent);
    std::filesystem::copy_file(BASE_LIB, base);
    // A linker script in plain text, which the dynamic loader refuses as no ELF file.
    TempFolder::Write(folder.File("libdamaged.so"), "INPUT(libc.so)\n");
    ASSERT_FALSE(IsLoaded(dependent));

    // The two files that cannot load come first, so the third is reached only if a failure does
    // not end the list.
    LibraryPreload preload({folder.File("libmissing.so"), folder.File("libdamaged.so"), dependent});
    // Loading happens on another thread; without the wait the checks below could run before it is
    // done.
    preload.Wait();
    EXPECT_TRUE(IsLoaded(dependent)) << "the files that do not load are passed over";
    EXPECT_TRUE(IsLoaded(base)) << "with its dependency, from its own folder";
    // The program's own load finds it loaded and keeps it past the preload's hold.
    void* lib = LoadLibrary(dependent);
    ASSERT_NE(lib, nullptr) << LastLibraryError();
    // Two references are held here, the preload's and the one from LoadLibrary. Release drops the
    // first, FreeLibrary below the second, and only then may the library go.
    preload.Release();
    EXPECT_TRUE(IsLoaded(dependent));
    auto callsBase = reinterpret_cast<int (*)()>(GetProcAddress(lib, "DependentCallsBase"));
    ASSERT_NE(callsBase, nullptr);
    EXPECT_EQ(callsBase(), 18);
    FreeLibrary(lib);
    EXPECT_FALSE(IsLoaded(dependent)) << "nothing holds it once both let go";

    // Loaded by no one else: released, it goes.
    LibraryPreload unused({dependent});
    // Released without a Wait, so the loading may not have finished, or even begun; the library
    // must be gone afterwards all the same.
    unused.Release();
    EXPECT_FALSE(IsLoaded(dependent));
}

TEST(Library, DamagedLibraryIsRefusedWithItsPath)
{
    // Truncated copies of a real staged library, as a half-copied install leaves them.
    const std::string whole = TempFolder::Read(STAGED_LIB);
    const size_t loadedEnd = LoadedEnd(whole);
    // Also guards the cuts below: an end of 0 would make `loadedEnd - 1` wrap round and keep the
    // whole file.
    ASSERT_GT(loadedEnd, 4096u);
    struct Case {
        const char* name;
        std::string content;
    };
    // The cuts are measured from the end of the loaded part, as bytes after it are not needed for
    // loading. A 64-bit ELF header takes 64 bytes, so 40 ends inside it, and 100 ends inside the
    // first program header when that follows directly, at 64 to 120.
    const Case cases[] = {
        {"half-of-the-loaded-part", whole.substr(0, loadedEnd / 2)},
        {"one-byte-short", whole.substr(0, loadedEnd - 1)},
        {"inside-program-headers", whole.substr(0, 100)},
        {"inside-elf-header", whole.substr(0, 40)},
        {"empty", std::string()},
        {"text", "INPUT(libc.so)\n"},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A file name of its own for each case, so the path looked for in the error cannot come
        // from the case before.
        const std::string path = folder.File(std::string("lib") + c.name + ".so");
        TempFolder::Write(path, c.content);
        EXPECT_EQ(LoadLibrary(path), nullptr);
        EXPECT_NE(LastLibraryError().find(path), std::string::npos) << LastLibraryError();
    }
    folder.MakeFolder("libfolder.so");
    EXPECT_EQ(LoadLibrary(folder.File("libfolder.so")), nullptr);
    EXPECT_NE(LastLibraryError().find("libfolder.so"), std::string::npos) << LastLibraryError();

    // The same bytes uncut do load, so the refusals above come from the damage and not from the
    // copying.
    TempFolder::Write(folder.File("libwhole.so"), whole);
    void* lib = LoadLibrary(folder.File("libwhole.so"));
    EXPECT_NE(lib, nullptr) << LastLibraryError();
    FreeLibrary(lib);
}

TEST(Library, EmptyPathAndNullHandleFailCleanly)
{
    EXPECT_EQ(LoadLibrary(""), nullptr);   // never the program's own handle
    EXPECT_FALSE(LastLibraryError().empty());

    // A stale error of an earlier call must not stand for this one.
    void* lib = LoadLibrary(ORDINAL_LIB);
    ASSERT_NE(lib, nullptr);
    // Leaves a known error text behind. The calls below must replace it with their own, or a
    // caller would be told the wrong reason.
    EXPECT_EQ(GetProcAddress(lib, "NoSuchName"), nullptr);
    const std::string missingSymbol = LastLibraryError();
    // With glibc a null handle given to dlsym searches the whole program, so null has to be
    // refused before such a lookup.
    EXPECT_EQ(GetProcAddress(nullptr, "Ordinal_7"), nullptr);
    EXPECT_FALSE(LastLibraryError().empty());
    EXPECT_NE(LastLibraryError(), missingSymbol);
    EXPECT_EQ(GetProcAddress(nullptr, 7), nullptr);
    EXPECT_NE(LastLibraryError(), missingSymbol);
    EXPECT_EQ(GetProcAddress(lib, static_cast<const char*>(nullptr)), nullptr);
    EXPECT_NE(LastLibraryError(), missingSymbol);
    FreeLibrary(lib);
}

TEST(Library, RelativePathIsTakenFromTheCallersFolder)
{
    const std::string path = ORDINAL_LIB;
    const std::string folder = path.substr(0, path.find_last_of('/'));
    const std::string parent = folder.substr(0, folder.find_last_of('/'));
    char before[PATH_MAX];
    ASSERT_TRUE(getcwd(before, sizeof before));
    ASSERT_EQ(chdir(parent.c_str()), 0);
    // For /b/lib/x.so the parent is /b and the name loaded is lib/x.so. The slash in it makes the
    // loader take it as a path from the working directory and not search its library folders.
    void* lib = LoadLibrary(folder.substr(parent.size() + 1) + path.substr(folder.size()));
    // Not an ASSERT: the test must go on and restore the working directory even when the load
    // failed.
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
    // An address on the stack lies in no loaded file.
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

TEST(ProcessList, FindsThisProcess)
{
    bool found = false;
    for (const auto& p : ListProcesses())
        found = found || p.pid == getpid();
    EXPECT_TRUE(found);
    // Linux cuts this name to 15 characters, so it is read from the system and not taken from the
    // program's path.
    std::ifstream comm("/proc/self/comm");
    std::string self;
    std::getline(comm, self);
    EXPECT_TRUE(IsProcessRunning(self));
    EXPECT_FALSE(IsProcessRunning("no-such-process-name"));
}

TEST(ProcessList, AProgramRunsOnlyWhenItsOwnFileRuns)
{
    // A copy of this test program has the running program's name but is not running.
    TempFolder folder;
    char self[PATH_MAX] = {};
    // readlink adds no closing NUL; the zeroed buffer and the byte held back supply it.
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    const std::string copy = folder.File(std::filesystem::path(self).filename().string());
    std::filesystem::copy_file(self, copy);
    // Same file name in the first two rows, different files: a check by name alone would report
    // the copy as running.
    const struct {
        std::string path;
        bool running;
    } cases[] = {{self, true}, {copy, false}, {folder.File("missing"), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IsProgramRunning(c.path), c.running);
    }
}

TEST(Autostart, TheEntryStartsTheProgramWhateverItsPathHolds)
{
    struct Case {
        const char* path;
        const char* exec;   // as it stands in the file
    };
    // Two layers of escaping add up. Inside the quotes a dollar sign, backquote, quote or
    // backslash gets a backslash, and the desktop file then doubles each backslash. So $ stands in
    // the file as two backslashes and $, and one backslash becomes four. A percent sign is
    // doubled, since a single one starts a field code.
    const Case cases[] = {
        {"/opt/rurivi/bin/Rurivi", "\"/opt/rurivi/bin/Rurivi\""},
        {"/home/a b/Rurivi", "\"/home/a b/Rurivi\""},
        {"/x/$HOME/`id`/\"q\"/Rurivi", "\"/x/\\\\$HOME/\\\\`id\\\\`/\\\\\"q\\\\\"/Rurivi\""},
        {"/x/100%/a\\b", "\"/x/100%%/a\\\\\\\\b\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AutostartExec(c.path), c.exec) << c.path;
}

TEST(Autostart, WrittenWholeAndRemovedOnce)
{
    TempFolder home;
    // Neither cfg nor its autostart folder exists yet, so SetRunAtStartup has to make both.
    ASSERT_EQ(setenv("XDG_CONFIG_HOME", home.File("cfg").c_str(), 1), 0);
    EXPECT_EQ(AutostartFile("Probe"), home.File("cfg/autostart/Probe.desktop"));
    // A name with a slash could lead out of the autostart folder, so it gives no file at all.
    EXPECT_EQ(AutostartFile("../Probe"), "") << "a name is no path";
    ASSERT_TRUE(SetRunAtStartup("Probe", "/opt/p q/Rurivi"));
    std::ifstream in(home.File("cfg/autostart/Probe.desktop"));
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "[Desktop Entry]\nType=Application\nName=Probe\nExec=\"/opt/p q/Rurivi\"\n"
                          "X-GNOME-Autostart-enabled=true\n");
    EXPECT_TRUE(RemoveRunAtStartup("Probe"));
    EXPECT_FALSE(std::filesystem::exists(home.File("cfg/autostart/Probe.desktop")));
    EXPECT_TRUE(RemoveRunAtStartup("Probe")) << "nothing left to remove is no failure";
    // Has to go before the last check, which looks at the default folder under HOME used when the
    // variable is not set.
    unsetenv("XDG_CONFIG_HOME");
    const char* realHome = std::getenv("HOME");
    if (realHome)
        EXPECT_EQ(AutostartFolder(), std::string(realHome) + "/.config/autostart");
}
