#pragma once
// A program of a test's runtime tree (bin/<name>), started in the tree's working folder with the
// temporary folder (TMPDIR) and the control channel's socket folder (XDG_RUNTIME_DIR) in the tree. It
// leads a process group of its own, so that what it starts in turn ends with it.

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

class CStagedTree;

class CTreeProcess {
public:
    using Environment = std::vector<std::pair<std::string, std::string>>;

    explicit CTreeProcess(const CStagedTree& tree) : m_tree(tree) {}
    ~CTreeProcess();   // kills the group of a program still running
    CTreeProcess(const CTreeProcess&) = delete;
    CTreeProcess& operator=(const CTreeProcess&) = delete;

    // `environment` is added to the test's own (an empty XDG_RUNTIME_DIR: no runtime folder). The
    // program's output goes to `log`, or is dropped
    // when that is empty (RURIVI_TEST_CLIENT_OUTPUT keeps it on the test's).
    bool Start(const std::string& program, const std::vector<std::string>& arguments,
               const Environment& environment = {}, const std::string& log = std::string());
    // The exit code, 128 + N for signal N, or -1 when it is still running after `ms`.
    int Wait(int ms);
    bool Running();
    pid_t Pid() const { return m_pid; }

private:
    const CStagedTree& m_tree;
    pid_t m_pid = -1;
    int m_status = -1;
};
