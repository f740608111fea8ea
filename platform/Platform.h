#pragma once
// Platform layer: the operating-system services the rest of the system needs, in one place.
// Everything here is plain C++ so that the vendor libraries can use it too.

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace platform {

// Milliseconds since an arbitrary start, wrapping at 2^32 like a 32-bit tick counter.
uint32_t GetTickCount();

// Gives the memory that the allocator holds free, in every thread's heap, back to the system.
void ReleaseFreeMemory();

// Free and total bytes of the filesystem holding `path`. False when the path cannot be examined.
bool GetDiskFreeSpace(const std::string& path, uint64_t* freeBytes, uint64_t* totalBytes = nullptr);

// A relative path taken from the working directory now, so that a later change of that directory
// does not move the file; an absolute or empty path is returned as it is.
std::string AbsolutePath(const std::string& path);

// Debugger output: one line to stderr.
void OutputDebugString(const std::string& text);

// Code-page conversion through iconv. Unknown code pages or invalid input give false and leave `out` empty.
bool ConvertCodePage(const std::string& in, const char* fromCode, const char* toCode, std::string* out);

// The code page the devices speak; a setting, by default the double-byte page "CP936".
void SetDeviceCodePage(const std::string& codePage);
std::string DeviceCodePage();
// UTF-8 to the device code page and back. Text that does not convert is returned unchanged.
std::string Utf8ToDevice(const std::string& utf8);
std::string DeviceToUtf8(const std::string& deviceText);

// Dynamic libraries. A library finds its dependencies in its own folder first through its $ORIGIN
// run path; the working directory is left alone. A file that is not a whole shared library (a
// truncated copy) is refused before the system loader maps it. Returns nullptr on failure (also
// for an empty path, and GetProcAddress for a null handle); LastLibraryError() tells why.
void* LoadLibrary(const std::string& path);
void* GetProcAddress(void* library, const char* name);
// Libraries that export by ordinal define the symbol "Ordinal_<n>" for ordinal n.
void* GetProcAddress(void* library, int ordinal);
bool FreeLibrary(void* library);
std::string LastLibraryError();
std::string OrdinalSymbolName(int ordinal);
// The absolute folder of the loaded library (or program) that holds `address`; empty when none does.
std::string LibraryFolderOf(const void* address);

// Loads libraries (LoadLibrary) on a thread of its own, so that their loading, with their many
// dependencies, runs beside the caller's work; a LoadLibrary of the same file meanwhile waits in the
// system loader and then finds it loaded. A file that does not load is passed over. Release (and the
// destructor) waits for the thread and lets go of its hold: a library then stays loaded only as long
// as someone else loaded it too.
class LibraryPreload {
public:
    explicit LibraryPreload(std::vector<std::string> paths);
    ~LibraryPreload();
    LibraryPreload(const LibraryPreload&) = delete;
    LibraryPreload& operator=(const LibraryPreload&) = delete;

    // Until every library is loaded or passed over.
    void Wait();
    void Release();

private:
    std::vector<void*> m_handles;   // the thread's until Wait
    std::thread m_thread;
};

// Crash dump: on a fatal signal, writes the signal, the thread and a backtrace to `dumpPath` (a
// relative path is taken from the working directory at installation). The handler runs on an
// alternate signal stack, so a stack overflow is reported too; it gives one to the calling thread.
void InstallCrashDumpHandler(const std::string& dumpPath);
// Gives the calling thread its own alternate signal stack (freed when the thread ends), so that a
// stack overflow on it still writes the dump. Every thread the program starts calls it first.
void UseCrashStackOnThisThread();
// Writes the same report now (used by the handler and by tests).
bool WriteCrashDump(const std::string& dumpPath, int signalNumber);

struct ProcessEntry {
    int pid;
    std::string name;   // the executable's name, as /proc/<pid>/comm shows it
};
std::vector<ProcessEntry> ListProcesses();
bool IsProcessRunning(const std::string& name);
// Whether a process of this user runs the program file at `path` (the same file, not only the same
// name): a program of that name elsewhere or of another user is not ours to talk to.
bool IsProgramRunning(const std::string& path);

// Blocks of 128 KiB and more (decoded pictures) are given back to the system when freed, so the
// memory of a closed video does not stay with the process. Called once at start.
void ReturnLargeBlocksWhenFreed();
// Local sockets of this user alone (the host control channel).
// The folder of this user's private sockets: the user's runtime folder ($XDG_RUNTIME_DIR) when it is
// this user's own and closed to everyone else, otherwise "<TMPDIR or /tmp>/rurivi-<uid>", made with
// mode 0700 when missing. When that name is taken (another user's folder, a link, a file), a fresh
// folder "rurivi-<uid>-XXXXXX" of mode 0700 is made, becomes $XDG_RUNTIME_DIR of this process and of
// the programs it starts, and the reason is written to the debug output. Empty when none can be made.
std::string PrivateSocketFolder();
// `name` inside that folder; empty when there is no safe folder or `name` is not a plain file name.
std::string PrivateSocketPath(const std::string& name);
struct LocalSocketFile {
    std::string path;
    uint64_t device = 0;
    uint64_t inode = 0;
};
// A listening socket at `path`: bound under a temporary name beside it and moved over the path, so a
// socket file that an ended process left is no obstacle. The descriptor, or -1; `file` names what
// was made.
int ListenLocalSocket(const std::string& path, int backlog, LocalSocketFile* file);
// Removes the socket file while it is still the one `file` names; a later listener's stays.
void RemoveLocalSocketFile(const LocalSocketFile& file);
// The process and user at the other end of a connected local socket, as the system recorded them
// when the connection was made. False for anything else.
bool LocalSocketPeer(int fd, int* pid, uint32_t* uid);
bool PeerIsUser(int fd, uint32_t uid);
uint32_t EffectiveUserId();
// The user owning the far end of a TCP connection between two addresses of this machine (IPv4, host
// order): the socket of the peer, as the system's socket table lists it. False when it is not there.
bool LoopbackTcpPeerUser(uint32_t peerAddress, uint16_t peerPort, uint32_t ownAddress, uint16_t ownPort,
                         uint32_t* uid);
// A TCP socket listening on 127.0.0.1 at `port` with room for `backlog` connections not yet taken
// (the system may give less); the descriptor, or -1 when the port cannot be had.
int ListenLoopbackTcp(uint16_t port, int backlog);

// A file only this user may read (mode 0600 from its creation), written whole under a temporary
// name and moved over `path`.
bool WritePrivateFile(const std::string& path, const std::string& content);
// Reads a file only when it is a plain file (no link) of this user that nobody else may read or write.
bool ReadPrivateFile(const std::string& path, std::string* content);

// Opens a file with the desktop's default program for it (xdg-open), without waiting for it.
bool OpenWithDefaultViewer(const std::string& path);

// Run at start-up: the XDG autostart entry "<name>.desktop" that starts `programPath` when the user
// signs in. The folder is $XDG_CONFIG_HOME/autostart, or ~/.config/autostart when that is unset.
std::string AutostartFolder();
std::string AutostartFile(const std::string& name);
// Writes the whole entry or nothing (made beside it and renamed into place); false when it cannot.
bool SetRunAtStartup(const std::string& name, const std::string& programPath);
// True when no entry of that name is left, also when there was none.
bool RemoveRunAtStartup(const std::string& name);
// The command line of an entry: the path quoted and escaped as the desktop-entry format wants.
std::string AutostartExec(const std::string& programPath);

}  // namespace platform
