#pragma once
// The staged client in a runtime tree of its own: the staged files linked into a temporary folder,
// a prepared organisation folder, and the program started there with the test's arguments. The
// control channel's socket lies in the tree (TMPDIR), so runs side by side never meet.

#include <string>
#include <sys/types.h>
#include <vector>

#include "testsupport/TempFolder.h"

class CClientProcess {
public:
    enum class Organisation { AutoLogin, LoginDialog };

    explicit CClientProcess(Organisation organisation);
    ~CClientProcess();   // kills a client still running
    CClientProcess(const CClientProcess&) = delete;
    CClientProcess& operator=(const CClientProcess&) = delete;

    // Empty when the tree could be made, otherwise what went wrong.
    const std::string& Problem() const { return m_problem; }

    bool Start(const std::vector<std::string>& arguments);
    // The exit code, 128 + N for signal N, or -1 when it is still running after `ms`.
    int Wait(int ms);
    bool Running();
    pid_t Pid() const { return m_pid; }

    // The socket file of the channel named `name`.
    std::string ChannelPath(const std::string& name) const { return m_tree.Root() + "/" + name + "webcontrol"; }
    // The client's working directory.
    std::string WorkFolder() const { return m_tree.File("work"); }
    // The stage folder the tests run from.
    static std::string Stage();

private:
    void MakeTree(Organisation organisation);

    TempFolder m_tree;
    std::string m_problem;
    pid_t m_pid = -1;
    int m_status = -1;
};
