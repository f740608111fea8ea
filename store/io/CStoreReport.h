#pragma once
// How the stored files tell the user about a problem. The files have no widgets of their own:
// the GUI installs a handler that shows the text in a message box; without one it goes to the
// debug output.

#include <QString>

class CStoreReport
{
public:
    using Handler = void (*)(const QString& text);

    static void SetHandler(Handler handler);
    static void Report(const QString& text);
};
