/*
 * Lays out a runtime tree for one test: the stage's entries are linked in, a work and a socket
 * folder are added, and a helper program prepares the organisation folder. Make throws or sets
 * m_problem on failure, and the constructor turns an exception into the same text. StoreDevices
 * later runs a second helper on the tree's organisation folder.
 */
#include "CStagedTree.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Hard links where the file system allows them: every test gets its tree in a moment.
void LinkOrCopy(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::create_hard_links, error);
    if (error)
        fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

}  // namespace

std::string CStagedTree::Stage()
{
    const char* stage = std::getenv("RURIVI_STAGE");
    return stage ? stage : "";
}

CStagedTree::CStagedTree(bool autoLogin, int style)
{
    try {
        Make(autoLogin, style);
    } catch (const std::exception& e) {
        m_problem = e.what();
    }
}

void CStagedTree::Make(bool autoLogin, int style)
{
    const fs::path stage = Stage();
    // The stage's Organization is left out: the helper below prepares one for this tree alone.
    for (const fs::directory_entry& entry : fs::directory_iterator(stage))
        if (entry.path().filename() != "Organization")
            LinkOrCopy(entry.path(), fs::path(m_tree.Root()) / entry.path().filename());
    m_tree.MakeFolder("work");
    fs::create_directory(SocketFolder());
    // Replacing the mode gives 0700 whatever the umask left.
    fs::permissions(SocketFolder(), fs::perms::owner_all, fs::perm_options::replace);
    // A stage at /b/stage leads to /b/tests/rurivi_prepare_organisation.
    std::string command = stage.parent_path().string() + "/tests/rurivi_prepare_organisation '" +
                          m_tree.File("Organization") + "'";
    if (autoLogin)
        command += " --auto-login";
    if (style != 0)
        command += " --style " + std::to_string(style);
    command += " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        m_problem = "the organisation folder could not be prepared: " + command;
}

std::string CStagedTree::StoreDevices(const std::string& deviceFile) const
{
    const std::string command = fs::path(Stage()).parent_path().string() + "/tests/rurivi_store_devices '" +
                                m_tree.File("Organization") + "' '" + deviceFile + "' >/dev/null 2>&1";
    // A status other than 0 is reported with the full command, so it can be repeated by hand.
    return std::system(command.c_str()) == 0 ? std::string() : "the devices could not be stored: " + command;
}
