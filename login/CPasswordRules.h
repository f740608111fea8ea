#pragma once
// The rules a new administrator password must meet (first run and password reset) and its
// strength meter. Both dialogs apply them in the same order, with the same messages.

#include <QString>

class CPasswordRules {
public:
    // Where a refused password's message is shown: the label under the password field, or the
    // one under the confirmation (which hides the first).
    enum class Label { None, Password, Confirmation };

    struct Verdict {
        Label label = Label::None;
        const char* key = nullptr;   // translation key of the message; null when accepted
        bool Accepted() const { return label == Label::None; }
    };

    static constexpr int kMinLength = 8;
    static constexpr int kBars = 3;

    // Number of character classes (digit, lower case, upper case, other) in the Latin-1 bytes, 0-4.
    static int Grade(const QString& password);
    // Whether bar 0-2 is lit at a grade: one bar from grade 1, two from 2, all three only at 4.
    static bool BarLit(int bar, int grade);
    static QString BarStyle(int bar, int grade);
    static QString UnlitStyle();

    // The five tests in order; the first that fails decides.
    static Verdict Check(const QString& password, const QString& confirmation, int grade);

    // What may be typed: ASCII letters, digits and the printable ASCII marks but "[", "]" and "\".
    static QString ValidatorPattern();
    // Longest password the user file can decipher again with the name "admin" in front.
    static int MaxLength();
};
