#pragma once
// A runtime tree of the staged programs for one test: the staged files linked into a temporary
// folder, a prepared organisation folder (the administrator "admin", password "abcd1234"), a
// working folder and a socket folder.

#include <string>

#include "testsupport/TempFolder.h"

class CStagedTree {
public:
    // `style` 1 or 2 picks the dark or white skin; 0 leaves Config.ini without one.
    CStagedTree(bool autoLogin, int style = 0);

    // Empty when the tree could be made, otherwise what went wrong.
    const std::string& Problem() const { return m_problem; }
    const std::string& Root() const { return m_tree.Root(); }
    std::string File(const std::string& relative) const { return m_tree.File(relative); }
    std::string WorkFolder() const { return m_tree.File("work"); }
    // The private socket folder of the programs started in the tree (their XDG_RUNTIME_DIR), so that
    // runs side by side never meet.
    std::string SocketFolder() const { return m_tree.File("run"); }
    // Keeps the <Device> elements of a simulator device file in the organisation's data.xml, as the
    // device page keeps the devices it adds; empty on success, otherwise what went wrong.
    std::string StoreDevices(const std::string& deviceFile) const;
    // The stage folder the tests run from (RURIVI_STAGE).
    static std::string Stage();

private:
    void Make(bool autoLogin, int style);

    TempFolder m_tree;
    std::string m_problem;
};
