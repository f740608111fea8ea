#pragma once
// The client's main window as the widgets that follow its device and group signals see it: a
// process-wide pointer, set by the main window when it is built and never cleared.

class QObject;

class CMainWindowLink {
public:
    static void Set(QObject* mainWindow);
    // Null until the main window exists.
    static QObject* Get();
};
