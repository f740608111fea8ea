#include "platform/Platform.h"

#include <sys/wait.h>
#include <unistd.h>

namespace platform {

bool OpenWithDefaultViewer(const std::string& path)
{
    if (path.empty())
        return false;
    // The path goes as one argument, never through a shell; the viewer is left running on its own.
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        if (fork() == 0) {
            char* const argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(path.c_str()), nullptr};
            execvp(argv[0], argv);
        }
        _exit(0);
    }
    int status = 0;
    return waitpid(child, &status, 0) == child;
}

}  // namespace platform
