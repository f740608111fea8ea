#pragma once
// The staged client in a runtime tree of its own, started there with the test's arguments. The
// control channel's socket lies in the tree's socket folder, so runs side by side never meet.

#include <string>
#include <sys/types.h>
#include <vector>

#include "CStagedTree.h"
#include "CTreeProcess.h"

class CClientProcess {
public:
    enum class Organisation { AutoLogin, LoginDialog };

    explicit CClientProcess(Organisation organisation)
        : m_tree(organisation == Organisation::AutoLogin), m_process(m_tree) {}

    // Empty when the tree could be made, otherwise what went wrong.
    const std::string& Problem() const { return m_tree.Problem(); }

    bool Start(const std::vector<std::string>& arguments, const CTreeProcess::Environment& environment = {},
               const std::string& log = std::string())
    {
        return m_process.Start("Rurivi", arguments, environment, log);
    }
    // The exit code, 128 + N for signal N, or -1 when it is still running after `ms`.
    int Wait(int ms) { return m_process.Wait(ms); }
    bool Running() { return m_process.Running(); }
    pid_t Pid() const { return m_process.Pid(); }

    // The socket file of the channel named `name`.
    std::string ChannelPath(const std::string& name) const { return m_tree.SocketFolder() + "/" + name + "webcontrol"; }
    // A file of the tree.
    std::string File(const std::string& relative) const { return m_tree.File(relative); }
    const CStagedTree& Tree() const { return m_tree; }
    // The client's working directory.
    std::string WorkFolder() const { return m_tree.WorkFolder(); }

private:
    CStagedTree m_tree;
    CTreeProcess m_process;
};
