#pragma once
// The close button and the user menu of the main window: the exit (local recordings stopped first,
// then the backup program told to quit, then the windows closed and the event loop ended), the
// screen lock, the user switch, the manual and the about box.

class FatherTabWidget;

class CSessionCommands {
public:
    explicit CSessionCommands(FatherTabWidget& window) : m_window(window) {}

    // `ask`: the exit question first; `exitLoop`: the event loop ends with the exit code afterwards.
    void Exit(bool exitLoop, bool ask);
    static void LockScreen();
    // Asks first; automatic login off, the backup program told to quit, the program started anew.
    void SwitchUser();
    static void OpenManual();
    static void ShowAbout();

private:
    void RestartWithSameArguments();

    FatherTabWidget& m_window;
};
