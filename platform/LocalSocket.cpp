#include "platform/Platform.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr mode_t kOthersBits = S_IRWXG | S_IRWXO;

// A real folder (not a link to one) of this user that nobody else may enter; with `tighten` a folder of
// this user with a looser mode is closed first. `why` says what was wrong with a refused one.
bool IsPrivateFolder(const std::string& path, bool tighten, std::string* why = nullptr)
{
    struct stat info {};
    std::string reason;
    if (lstat(path.c_str(), &info) != 0)
        reason = std::string("cannot be read (") + std::strerror(errno) + ")";
    else if (S_ISLNK(info.st_mode))
        reason = "is a link";
    else if (!S_ISDIR(info.st_mode))
        reason = "is no folder";
    else if (info.st_uid != geteuid())
        reason = "belongs to user " + std::to_string(info.st_uid);
    else if ((info.st_mode & kOthersBits) == 0 || (tighten && chmod(path.c_str(), S_IRWXU) == 0))
        return true;
    else
        reason = "is open to others and cannot be closed";
    if (why)
        *why = reason;
    return false;
}

// A fresh folder of mode 0700 beside the refused one. It becomes this process's runtime folder, so the
// programs it starts (the host starts the client) look for their sockets in the same place.
std::string FreshPrivateFolder(const std::string& refused, const std::string& why)
{
    std::string pattern = refused + "-XXXXXX";
    if (!mkdtemp(pattern.data()))
        return std::string();
    setenv("XDG_RUNTIME_DIR", pattern.c_str(), 1);
    OutputDebugString(std::string(program_invocation_short_name) + ": the socket folder " + refused + " " + why +
                      "; using the new private folder " + pattern + " instead");
    return pattern;
}

std::string TempFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = tmp && *tmp ? tmp : "/tmp";
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

bool FillAddress(const std::string& path, sockaddr_un* address)
{
    *address = sockaddr_un{};
    address->sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof(address->sun_path))
        return false;
    std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool FileIdentity(const std::string& path, uint64_t* device, uint64_t* inode)
{
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode))
        return false;
    *device = uint64_t(info.st_dev);
    *inode = uint64_t(info.st_ino);
    return true;
}

}  // namespace

uint32_t EffectiveUserId()
{
    return uint32_t(geteuid());
}

std::string PrivateSocketFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && IsPrivateFolder(runtime, false))
        return runtime;
    const std::string folder = TempFolder() + "/rurivi-" + std::to_string(EffectiveUserId());
    if (mkdir(folder.c_str(), S_IRWXU) != 0 && errno != EEXIST)
        return FreshPrivateFolder(folder, std::string("cannot be made (") + std::strerror(errno) + ")");
    std::string why;
    if (IsPrivateFolder(folder, true, &why))
        return folder;
    // Another user may have made the name first: this user's channel goes elsewhere, never into theirs.
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    const char* made = std::getenv("XDG_RUNTIME_DIR");
    if (made && made[0] == '/' && IsPrivateFolder(made, false))
        return made;   // another thread got here first
    return FreshPrivateFolder(folder, why);
}

std::string PrivateSocketPath(const std::string& name)
{
    // A plain name: nothing that reaches out of the folder.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return std::string();
    const std::string folder = PrivateSocketFolder();
    return folder.empty() ? std::string() : folder + "/" + name;
}

int ListenLocalSocket(const std::string& path, int backlog, LocalSocketFile* file)
{
    static std::atomic<unsigned> counter{0};
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return -1;
    const std::string aside =
        path.substr(0, slash + 1) + "." + std::to_string(getpid()) + "." + std::to_string(counter++);
    sockaddr_un address{};
    sockaddr_un final{};
    if (!FillAddress(aside, &address) || !FillAddress(path, &final))
        return -1;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    unlink(aside.c_str());
    // Bound aside and moved over the path at once: a file left behind by an ended process is replaced,
    // and a connecting peer never finds a half-made socket.
    const bool made = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
                      chmod(aside.c_str(), S_IRUSR | S_IWUSR) == 0 && listen(fd, backlog) == 0 &&
                      rename(aside.c_str(), path.c_str()) == 0;
    if (!made) {
        unlink(aside.c_str());
        close(fd);
        return -1;
    }
    if (file) {
        file->path = path;
        if (!FileIdentity(path, &file->device, &file->inode))
            file->device = file->inode = 0;
    }
    return fd;
}

void RemoveLocalSocketFile(const LocalSocketFile& file)
{
    uint64_t device = 0, inode = 0;
    // A later listener of the same name (a new instance started while this one ends) keeps its file.
    if (!file.path.empty() && FileIdentity(file.path, &device, &inode) && device == file.device &&
        inode == file.inode)
        unlink(file.path.c_str());
}

bool LocalSocketPeer(int fd, int* pid, uint32_t* uid)
{
    ucred peer{};
    socklen_t length = sizeof(peer);
    if (fd < 0 || getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || length != sizeof(peer))
        return false;
    // A descriptor that is no connected socket reports no process.
    if (peer.pid <= 0)
        return false;
    if (pid)
        *pid = int(peer.pid);
    if (uid)
        *uid = uint32_t(peer.uid);
    return true;
}

bool PeerIsUser(int fd, uint32_t uid)
{
    uint32_t peer = 0;
    return LocalSocketPeer(fd, nullptr, &peer) && peer == uid;
}

}  // namespace platform
