/*
 * Turns a program's start at login on and off through a desktop entry in the user's autostart
 * folder. The name gives the file's path, and an empty path means there is no usable place or
 * name, which makes both switching functions return false. Writing goes through a temporary file
 * that is renamed over the entry.
 */
#include "platform/Platform.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Creates each parent in turn: "/a/b" gives mkdir("/a"), then mkdir("/a/b") once no further slash
// is found.
bool MakeFolders(const std::string& folder)
{
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    // EEXIST is also reported for a plain file of that name, so the last part is checked to be a
    // folder.
    struct stat info {};
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool WriteAll(int fd, const std::string& text)
{
    // write() may take only part of the text, so the loop goes on from the bytes already done.
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

// A string value of a desktop entry: a backslash is written doubled, line breaks as escapes.
std::string EntryValue(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

}  // namespace

std::string AutostartFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // An unset, empty or relative value falls through to HOME.
    if (config && config[0] == '/')
        return std::string(config) + "/autostart";
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/')
        return std::string();
    return std::string(home) + "/.config/autostart";
}

std::string AutostartFile(const std::string& name)
{
    const std::string folder = AutostartFolder();
    // A slash or a dot name could point outside the autostart folder.
    if (folder.empty() || name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return std::string();
    return folder + "/" + name + ".desktop";
}

std::string AutostartExec(const std::string& programPath)
{
    // Inside double quotes the format reserves ", `, $ and \, each escaped by a backslash; a
    // percent sign is a field code unless doubled.
    std::string quoted = "\"";
    for (char c : programPath) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    quoted += '"';
    // The second layer of escaping: a$b becomes a\$b above and a\\$b in the file.
    return EntryValue(quoted);
}

bool SetRunAtStartup(const std::string& name, const std::string& programPath)
{
    const std::string file = AutostartFile(name);
    if (file.empty() || programPath.empty() || !MakeFolders(AutostartFolder()))
        return false;
    const std::string text = "[Desktop Entry]\nType=Application\nName=" + EntryValue(name) +
                             "\nExec=" + AutostartExec(programPath) + "\nX-GNOME-Autostart-enabled=true\n";
    // Kept in the same folder because rename() replaces a file in one step only within one file
    // system; the process id keeps two running programs apart.
    const std::string temporary = file + ".tmp-" + std::to_string(getpid());
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // Flushed before the rename, so the final name does not come to stand for data still
    // unwritten.
    const bool written = WriteAll(fd, text) && fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), file.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool RemoveRunAtStartup(const std::string& name)
{
    const std::string file = AutostartFile(name);
    if (file.empty())
        return false;
    // An entry that is already gone counts as removed.
    return unlink(file.c_str()) == 0 || errno == ENOENT;
}

}  // namespace platform
