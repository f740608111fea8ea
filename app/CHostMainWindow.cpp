#include "app/CHostMainWindow.h"

#include <atomic>

namespace {
// Set and read on the GUI thread; atomic so a stray reader elsewhere never sees a torn pointer.
std::atomic<CHostMainWindow*> g_mainWindow{nullptr};
}

void CHostMainWindow::Set(CHostMainWindow* window)
{
    g_mainWindow.store(window);
}

CHostMainWindow* CHostMainWindow::Get()
{
    return g_mainWindow.load();
}
