// This user's private socket folder and the peer check of local sockets, on the real file system and
// real sockets.
#include "platform/Platform.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

// Serves as both the user id and the group id of the second user. Giving a file to it or switching
// to it takes root, so the tests that need it skip or pass over that part otherwise.
constexpr uid_t kOtherUser = 65534;   // nobody

// Sets or clears an environment variable for the life of the object.
class ScopedVariable {
public:
    // The old value is copied before the change, because the pointer getenv returns may no longer
    // hold after setenv or unsetenv. An empty `value` removes the variable, which is not the same
    // as setting it to an empty string.
    ScopedVariable(const char* name, const std::optional<std::string>& value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    // A variable that did not exist before is removed again, not left empty. This also undoes the
    // new XDG_RUNTIME_DIR that PrivateSocketFolder is expected to set when it makes a fresh
    // folder, so the next case does not start from it.
    ~ScopedVariable()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the string literals passed
    // here do.
    const char* m_name;
    // Empty when the variable was not set at construction.
    std::optional<std::string> m_old;
};

// Uses lstat, so a link is judged by itself and not by its target. The mask drops the file type
// and keeps the permission, set-id and sticky bits: 040700 gives 0700. A path that cannot be
// looked up gives 0.
mode_t ModeOf(const std::string& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The name ends in the effective user id, so user 1000 gets "rurivi-1000". The tests compare this
// with the result of PrivateSocketFolder, so both must build the name alike.
std::string FallbackIn(const TempFolder& tmp)
{
    return tmp.File("rurivi-" + std::to_string(EffectiveUserId()));
}

// A folder of this user alone beside the refused fallback, which this process and the programs it
// starts find again through their runtime folder.
void ExpectFreshPrivateFolder(const std::string& folder, const TempFolder& tmp)
{
    // rfind with start position 0 can match only at the beginning, which makes this a prefix
    // check: the fresh folder is named like the fallback, followed by a dash and more.
    EXPECT_EQ(folder.rfind(FallbackIn(tmp) + "-", 0), 0u) << folder;
    // The mask removes S_IFDIR again, so the value expected is plain 0700; the file type is
    // checked on its own below.
    EXPECT_EQ(ModeOf(folder), mode_t(S_IFDIR | 0700) & 07777);
    struct stat info {};
    // Not following links matters here: a link to a folder must fail the S_ISDIR check.
    ASSERT_EQ(lstat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_uid, geteuid());
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // A missing variable becomes an empty string, since a std::string must not be built from a
    // null pointer; the comparison then fails instead of crashing.
    EXPECT_EQ(std::string(runtime ? runtime : ""), folder);
    EXPECT_EQ(PrivateSocketFolder(), folder) << "a second look found another folder";
    EXPECT_EQ(PrivateSocketPath("x"), folder + "/x");
}

// Returns a connected descriptor the caller has to close, or -1 with nothing left open.
int Connect(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // One byte less than the array is copied into a zeroed address, so the path stays
    // NUL-terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

// Sets XDG_RUNTIME_DIR and TMPDIR for one case at a time and checks which of three results
// PrivateSocketFolder gives: the runtime folder itself, the fallback named by FallbackIn, or a
// fresh folder beside that fallback.
TEST(PrivateSocketFolder, TheRuntimeFolderWhenPrivateOtherwiseAClosedOneInTheTemporaryFolder)
{
    struct Case {
        const char* what;
        // Makes the folder the case needs, if any, and returns the value for the variable; nullopt
        // leaves it unset.
        std::function<std::optional<std::string>(const TempFolder& tmp)> runtime;   // XDG_RUNTIME_DIR
        std::function<void(const TempFolder& tmp)> before;                           // how the temporary folder looks
        bool runtimeUsed;
        bool fallbackUsed;   // neither: a fresh private folder beside the fallback
    };
    const auto privateRuntime = [](const TempFolder& tmp) -> std::optional<std::string> {
        mkdir(tmp.File("run").c_str(), 0700);
        return tmp.File("run");
    };
    const auto nothing = [](const TempFolder&) {};
    const Case cases[] = {
        {"a private runtime folder", privateRuntime, nothing, true, false},
        {"a runtime folder others may read", [](const TempFolder& tmp) -> std::optional<std::string> {
             // The folder belongs to this user, so the rights of group and others are the one
             // reason to refuse it.
             mkdir(tmp.File("run").c_str(), 0755);
             return tmp.File("run");
         }, nothing, false, true},
        {"a runtime folder that does not exist", [](const TempFolder& tmp) -> std::optional<std::string> {
             return tmp.File("none");
         }, nothing, false, true},
        {"a relative runtime folder", [](const TempFolder&) -> std::optional<std::string> { return "run"; }, nothing,
         false, true},
        {"a link to a private runtime folder", [](const TempFolder& tmp) -> std::optional<std::string> {
             mkdir(tmp.File("real").c_str(), 0700);
             // The target would pass if it were named directly. The case therefore fails if the
             // link is followed before the check.
             symlink(tmp.File("real").c_str(), tmp.File("run").c_str());
             return tmp.File("run");
         }, nothing, false, true},
        {"no runtime folder", [](const TempFolder&) { return std::optional<std::string>(); }, nothing, false, true},
        {"a fallback of this user left open", [](const TempFolder&) { return std::optional<std::string>(); },
         [](const TempFolder& tmp) { mkdir(FallbackIn(tmp).c_str(), 0777); chmod(FallbackIn(tmp).c_str(), 0777); },
         false, true},
        {"a fallback that is a link", [](const TempFolder&) { return std::optional<std::string>(); },
         [](const TempFolder& tmp) {
             // The target is private and owned by this user, yet a link in the fallback's place is
             // not accepted. Unlike an open folder it is not put right either: a fresh folder is
             // expected.
             mkdir(tmp.File("elsewhere").c_str(), 0700);
             symlink(tmp.File("elsewhere").c_str(), FallbackIn(tmp).c_str());
         }, false, false},
        {"a fallback that is a file", [](const TempFolder&) { return std::optional<std::string>(); },
         [](const TempFolder& tmp) { TempFolder::Write(FallbackIn(tmp), "x"); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the two variables, so it is destroyed after them: the environment stops
        // pointing into the folder before the folder object ends. A new one per case keeps
        // leftovers of one case from deciding the next.
        TempFolder tmp;
        c.before(tmp);
        const std::optional<std::string> runtime = c.runtime(tmp);
        ScopedVariable xdg("XDG_RUNTIME_DIR", runtime);
        // The closing slash is a valid way to write TMPDIR; the result must still equal the path
        // FallbackIn builds from the same root.
        ScopedVariable temp("TMPDIR", tmp.Root() + "/");
        const std::string folder = PrivateSocketFolder();
        if (c.runtimeUsed) {
            EXPECT_EQ(folder, *runtime);
        } else if (c.fallbackUsed) {
            EXPECT_EQ(folder, FallbackIn(tmp));
            // For the fallback left open at 0777 this shows that a folder of this user is closed
            // to 0700 and then used, not refused.
            EXPECT_EQ(ModeOf(folder), mode_t(0700));
        } else {
            ExpectFreshPrivateFolder(folder, tmp);
        }
    }
}

TEST(PrivateSocketFolder, AFallbackOfAnotherUserIsNeverUsedAFreshFolderIsMadeInstead)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a folder of another user can only be made by root; run as root to check it";
    TempFolder tmp;
    // The mode is already the private one, so after the chown below the owner alone can be the
    // reason to refuse this folder.
    ASSERT_EQ(mkdir(FallbackIn(tmp).c_str(), 0700), 0);
    ASSERT_EQ(chown(FallbackIn(tmp).c_str(), kOtherUser, kOtherUser), 0);
    ScopedVariable xdg("XDG_RUNTIME_DIR", std::nullopt);
    ScopedVariable temp("TMPDIR", tmp.Root());
    const std::string folder = PrivateSocketFolder();
    ExpectFreshPrivateFolder(folder, tmp);
    EXPECT_EQ(ModeOf(FallbackIn(tmp)), mode_t(0700)) << "another user's folder was changed";
}

TEST(PeerCheck, TheOtherEndOfAConnectedSocketIsThisUser)
{
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    int pid = 0;
    // Starts at 1 and not 0, so that a run as root, whose id is 0, cannot pass on a value the call
    // never wrote.
    uint32_t uid = 1;
    EXPECT_TRUE(LocalSocketPeer(pair[0], &pid, &uid));
    // Both ends of the pair were made by this process, so the peer's process id is its own.
    EXPECT_EQ(pid, getpid());
    EXPECT_EQ(uid, EffectiveUserId());
    EXPECT_TRUE(PeerIsUser(pair[0], EffectiveUserId()));
    // Same socket, neighbouring id: the answer must depend on the user asked for and not just on
    // the socket being connected.
    EXPECT_FALSE(PeerIsUser(pair[0], EffectiveUserId() + 1));
    close(pair[0]);
    close(pair[1]);

    // Nothing that is not a connected socket passes.
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
    // Three ways to have no peer: a pipe end is no socket at all, `listening` is a stream socket
    // that was neither bound nor connected, and -1 is no descriptor.
    for (const int fd : {pipeEnds[0], listening, -1})
        EXPECT_FALSE(PeerIsUser(fd, EffectiveUserId())) << fd;
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    close(listening);
}

TEST(PeerCheck, AConnectionOfAnotherUserIsToldApart)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a second user id needs root (setuid in a child); run as root to check it";
    TempFolder tmp;
    // A folder the other user may reach, for this check only.
    ASSERT_EQ(chmod(tmp.Root().c_str(), 0711), 0);
    const std::string path = tmp.File("peer");
    LocalSocketFile file;
    // Listening starts before the fork, so the child may connect at once; its connection waits in
    // the queue until accept takes it.
    const int server = ListenLocalSocket(path, 4, &file);
    ASSERT_GE(server, 0);
    // On Linux, connecting to a socket file needs write permission on it. Without this the child
    // could not connect and would end with code 3.
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    const pid_t child = fork();
    if (child == 0) {
        // The group has to change first: once setuid has given up root, setgid would be refused.
        // The child leaves through _exit throughout, so it runs no destructors and cannot remove
        // the parent's temporary folder.
        if (setgid(kOtherUser) != 0 || setuid(kOtherUser) != 0)
            _exit(2);
        const int fd = Connect(path);
        if (fd < 0)
            _exit(3);
        char byte = 0;
        // read returns 0 at the end of the stream. Waiting for it keeps the child alive and
        // connected while the parent asks who it is.
        _exit(read(fd, &byte, 1) == 0 ? 0 : 4);   // waits until the server end goes
    }
    const int accepted = accept(server, nullptr, nullptr);
    ASSERT_GE(accepted, 0);
    int pid = 0;
    uint32_t uid = 0;
    EXPECT_TRUE(LocalSocketPeer(accepted, &pid, &uid));
    EXPECT_EQ(pid, child);
    // The child connected after its setuid, so the socket reports the new id and not the root id
    // the process was forked with.
    EXPECT_EQ(uid, kOtherUser);
    EXPECT_FALSE(PeerIsUser(accepted, EffectiveUserId()));
    // Must come before waitpid: the child ends only when this end closes, so the other order would
    // leave both waiting for good. The child holds no copy of this descriptor, because it was
    // accepted after the fork.
    close(accepted);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // An exit code tells where the child failed: 2 changing ids, 3 connecting, 4 reading anything
    // but the end of the stream.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    close(server);
    RemoveLocalSocketFile(file);
}

TEST(LocalSocketFile, ASocketLeftBehindIsReplacedAndOnlyOurOwnFileIsRemoved)
{
    TempFolder tmp;
    const std::string path = tmp.File("channel");
    LocalSocketFile first;
    const int older = ListenLocalSocket(path, 4, &first);
    ASSERT_GE(older, 0);
    close(older);   // an ended process: its file stays
    LocalSocketFile second;
    // A plain bind fails while a file exists at the path, so this succeeds only if the file left
    // by the first listener is cleared away.
    const int newer = ListenLocalSocket(path, 4, &second);
    ASSERT_GE(newer, 0);
    // Group and others have no right at all on the socket file.
    EXPECT_EQ(ModeOf(path) & 077, mode_t(0));
    // Both records name the same path, but the file there now belongs to the second listener.
    // Removal by path alone would delete it, and the Connect below would fail.
    RemoveLocalSocketFile(first);
    const int fd = Connect(path);
    EXPECT_GE(fd, 0) << "the newer listener lost its file";
    if (fd >= 0)
        close(fd);
    RemoveLocalSocketFile(second);
    EXPECT_EQ(access(path.c_str(), F_OK), -1);
    close(newer);
    // Nothing is left beside it either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.Root()), std::filesystem::directory_iterator()), 0);
}

namespace {

// A TCP listener on 127.0.0.1 at a free port; its port through `port`.
int ListenTcp(uint16_t* port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // The port is still 0 here, so bind picks a free one; getsockname can tell which only after
    // that, and writes it back into `address`.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(fd, 4) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return -1;
    *port = ntohs(address.sin_port);
    return fd;
}

int ConnectTcp(uint16_t port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 ? fd : -1;
}

// The user owning the peer of the accepted connection `fd`, as the socket table tells; -1 when unknown.
int64_t TcpPeerUserOf(int fd)
{
    sockaddr_in peer{}, own{};
    socklen_t length = sizeof(peer);
    getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length);
    // The length is both input and output: getpeername has overwritten it, so it is set to the
    // buffer's size again.
    length = sizeof(own);
    getsockname(fd, reinterpret_cast<sockaddr*>(&own), &length);
    uint32_t uid = 0;
    // Addresses and ports go in host byte order, the peer's end first and this end second. The
    // wide return type keeps -1 apart from the largest 32-bit user id, 4294967295.
    if (!LoopbackTcpPeerUser(ntohl(peer.sin_addr.s_addr), ntohs(peer.sin_port), ntohl(own.sin_addr.s_addr),
                             ntohs(own.sin_port), &uid))
        return -1;
    return uid;
}

}  // namespace

TEST(LoopbackTcpPeerUser, IsTheOwnerOfThePeersSocketAndUnknownForAnyOtherPair)
{
    uint16_t port = 0;
    const int server = ListenTcp(&port);
    ASSERT_GE(server, 0);
    // This process's own connection.
    const int own = ConnectTcp(port);
    ASSERT_GE(own, 0);
    const int accepted = accept(server, nullptr, nullptr);
    ASSERT_GE(accepted, 0);
    EXPECT_EQ(TcpPeerUserOf(accepted), int64_t(EffectiveUserId()));
    uint32_t uid = 0;
    EXPECT_FALSE(LoopbackTcpPeerUser(0x7F000001, 1, 0x7F000001, port, &uid));   // no such peer
    close(own);
    close(accepted);

    if (geteuid() != 0) {
        // GTEST_SKIP returns from the test, so the listener is closed first. The checks above have
        // run by then even without root.
        close(server);
        GTEST_SKIP() << "a second user id needs root (setuid in a child)";
    }
    const pid_t child = fork();
    if (child == 0) {
        if (setgid(kOtherUser) != 0 || setuid(kOtherUser) != 0)
            _exit(2);
        // The socket is made after the change of ids, which is what makes the other user its
        // owner.
        const int fd = ConnectTcp(port);
        char byte = 0;
        _exit(fd >= 0 && read(fd, &byte, 1) == 0 ? 0 : 3);   // waits until the server end goes
    }
    const int other = accept(server, nullptr, nullptr);
    ASSERT_GE(other, 0);
    EXPECT_EQ(TcpPeerUserOf(other), int64_t(kOtherUser));
    // Closed before waitpid, since the child's read waits for it.
    close(other);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    close(server);
}

// A burst of connections waits whole in the listener's queue: none is dropped for the sender to try
// again a second later, and a second listener cannot take the port.
TEST(ListenLoopbackTcp, HoldsABurstOfConnectionsNotYetTakenAndKeepsItsPort)
{
    uint16_t port = 0;
    const int probe = ListenTcp(&port);
    ASSERT_GE(probe, 0);
    // The probe only finds a free port number; it has to let go before ListenLoopbackTcp can bind
    // the same one.
    close(probe);
    const int server = ListenLoopbackTcp(port, 1024);
    ASSERT_GE(server, 0);
    EXPECT_EQ(ListenLoopbackTcp(port, 1024), -1);
    std::vector<int> waiting;
    // 600 stays below the 1024 asked for, and nothing calls accept, so the whole burst has to fit
    // in the queue at once.
    for (int i = 0; i < 600; ++i) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        // Half a second. On Linux the send timeout also limits connect, so a dropped attempt fails
        // here instead of succeeding late on its second try.
        const timeval wait{0, 500000};   // a dropped connection would be tried again only after 1 s
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof(wait));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool made = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        waiting.push_back(fd);
        ASSERT_TRUE(made) << "connection " << i << ": " << std::strerror(errno);
    }
    for (int fd : waiting)
        close(fd);
    close(server);
}

TEST(PrivateFile, IsWrittenForItsOwnerOnlyAndReadOnlyWhenNobodyElseCouldHaveWrittenIt)
{
    TempFolder tmp;
    const std::string path = tmp.File("private");
    ASSERT_TRUE(WritePrivateFile(path, "secret\n"));
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::string text;
    ASSERT_TRUE(ReadPrivateFile(path, &text));
    EXPECT_EQ(text, "secret\n");
    // Written again whole, nothing left beside it.
    ASSERT_TRUE(WritePrivateFile(path, "other"));
    ASSERT_TRUE(ReadPrivateFile(path, &text));
    EXPECT_EQ(text, "other");
    // The one entry is the file itself.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.Root()), std::filesystem::directory_iterator()), 1);
    EXPECT_FALSE(WritePrivateFile(tmp.File("no-folder/private"), "x"));

    // `make` runs only when the loop reaches its row. It returns the path to try, or an empty
    // string when the file could not be made.
    const struct {
        const char* name;
        std::function<std::string()> make;
    } refused[] = {
        {"missing", [&] { return tmp.File("missing"); }},
        {"readable by others", [&] {
             const std::string p = tmp.File("open");
             WritePrivateFile(p, "x");
             // The file starts out private and is opened afterwards, so the mode is the only thing
             // wrong with it.
             chmod(p.c_str(), 0644);
             return p;
         }},
        {"a link to a private file", [&] {
             const std::string p = tmp.File("link");
             // The target was read successfully above, so only the link can be the reason for the
             // refusal.
             symlink(path.c_str(), p.c_str());
             return p;
         }},
        {"another user's", [&] {
             const std::string p = tmp.File("theirs");
             WritePrivateFile(p, "x");
             if (chown(p.c_str(), kOtherUser, kOtherUser) != 0)
                 return std::string();
             return p;
         }},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        const std::string p = c.make();
        if (p.empty()) {
            // Root can give files away, so an empty path is accepted only from another user; a
            // chown that fails as root fails the test.
            ASSERT_NE(geteuid(), 0u);
            continue;   // another user's file needs root to make
        }
        EXPECT_FALSE(ReadPrivateFile(p, &text));
    }
}
