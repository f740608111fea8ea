#pragma once
// Holds the window records' lock of the global context for a scope. The main window's pump changes
// the same records from its own thread. Guards nest on one thread; a modal dialog opened inside one
// releases the lock for as long as it runs (Modal), so the pump never waits on a dialog.

class CLiveWndGuard {
public:
    CLiveWndGuard();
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
        int m_depth;
    };
};
