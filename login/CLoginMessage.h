#pragma once
// The modal message box of the login dialogs, at the size every caller gives it.

#include <QString>

class CLoginMessage {
public:
    static constexpr int kWidth = 325;
    static constexpr int kHeight = 169;

    // The text is shown as given (callers translate it).
    static void Show(const QString& text);
};
