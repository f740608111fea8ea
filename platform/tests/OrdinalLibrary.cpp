// A tiny library exporting by ordinal and by name, for the loader tests.
#include <unistd.h>
#include <climits>
#include <cstring>

static char g_cwdAtLoad[PATH_MAX];

__attribute__((constructor)) static void RememberCwd()
{
    if (!getcwd(g_cwdAtLoad, sizeof g_cwdAtLoad))
        g_cwdAtLoad[0] = 0;
}

extern "C" int Ordinal_7(int x) { return x * 7; }
extern "C" const char* CwdAtLoad() { return g_cwdAtLoad; }
