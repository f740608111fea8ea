#pragma once
// Holds the window records' lock of a global context for a scope. The live-view handle changes the
// records on the main window's pump thread and on the GUI thread; the pages read them on the GUI
// thread. Guards nest on one thread; a modal dialog opened inside one releases the lock for as long
// as it runs (Modal), so the pump never waits on a dialog.

#include <mutex>
#include <vector>

class CGlobalContext;

class CLiveWndGuard {
public:
    // The lock of the process's context.
    CLiveWndGuard();
    explicit CLiveWndGuard(CGlobalContext& context);
    ~CLiveWndGuard();
    CLiveWndGuard(const CLiveWndGuard&) = delete;
    CLiveWndGuard& operator=(const CLiveWndGuard&) = delete;

    // Releases every guard this thread holds until it goes out of scope, then takes them again.
    class Modal {
    public:
        Modal();
        ~Modal();
        Modal(const Modal&) = delete;
        Modal& operator=(const Modal&) = delete;

    private:
        std::vector<std::recursive_mutex*> m_held;   // in the order they were taken
    };

private:
    std::recursive_mutex& m_lock;
};
