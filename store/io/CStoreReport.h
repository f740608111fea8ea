#pragma once
// How the stored files tell the user about a problem. The files have no widgets of their own:
// the GUI installs a handler that shows the text in a message box. Every report goes to the debug
// output. After HoldUntilHandler (the program's start: the stores load at login, before the main
// window), reports made while no handler is set are kept (the first 16) and shown when one is.

#include <QString>

class CStoreReport
{
public:
    using Handler = void (*)(const QString& text);

    static void HoldUntilHandler();
    static void SetHandler(Handler handler);
    static void Report(const QString& text);
};
