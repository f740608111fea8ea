// The administrator password rules and the strength meter shared by the first run and the reset.
#include "CPasswordRules.h"

#include <gtest/gtest.h>

#include <QRegularExpressionValidator>

using Label = CPasswordRules::Label;

// The grade is the number of kinds of character present: small letters, capitals, digits and other
// marks. Length and repetition do not count: "aB1" gets 3 with three characters, "abcdefgh" gets 1
// with eight.
TEST(PasswordRules, GradeCountsTheCharacterClasses)
{
    const struct {
        const char* text;
        int grade;
    } cases[] = {
        {"", 0},          {"abcdefgh", 1}, {"12345678", 1}, {"abcd1234", 2},   {"ABCDefgh", 2},
        {"abc!", 2},      {"aB1", 3},      {"aB1!", 4},     {"aaaaaaa~", 2},   {"ZZZZ", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CPasswordRules::Grade(QString::fromLatin1(c.text)), c.grade) << c.text;
}

// Bars are counted from 0. The third one, bar 2, lights only at grade 4, so grade 3 looks like
// grade 2.
TEST(PasswordRules, GradesTwoAndThreeLightTheSameBarsOnlyFourLightsAll)
{
    const struct {
        int grade;
        bool lit[3];
    } cases[] = {
        {0, {false, false, false}}, {1, {true, false, false}}, {2, {true, true, false}},
        {3, {true, true, false}},   {4, {true, true, true}},
    };
    // Each row has three expected bars, so kBars must not grow beyond 3 without the table growing
    // too.
    for (const auto& c : cases)
        for (int bar = 0; bar < CPasswordRules::kBars; ++bar) {
            EXPECT_EQ(CPasswordRules::BarLit(bar, c.grade), c.lit[bar]) << c.grade << " bar " << bar;
            // The style is compared as a whole string, so even a changed blank or colour has to be
            // repeated here.
            EXPECT_EQ(CPasswordRules::BarStyle(bar, c.grade),
                      c.lit[bar] ? "background-color:rgb(237,70,2);" : "background-color:rgb(20,25,30);");
        }
}

// The rules are tried in this order: empty password, length, missing confirmation, difference,
// kinds of character. Rows that break several show it: "aB1!xyz" has seven characters and no
// confirmation, and the length is what gets reported.
TEST(PasswordRules, TheFirstFailingRuleDecidesInItsOrder)
{
    const struct {
        const char* password;
        const char* confirmation;
        // The label tells beside which entry the message belongs. Too few kinds of character is
        // reported at the confirmation, although the password causes it.
        Label label;
        const char* key;
    } cases[] = {
        {"", "abcd1234", Label::Password, "Login.Password should not be empty!"},
        {"aB1!xyz", "", Label::Password, "Login.Password should not be less than 8 characters!"},
        {"abcd1234", "", Label::Confirmation, "Login.Please confirm password!"},
        {"abcd1234", "ABCD1234", Label::Confirmation, "Login.Password is noy same!"},
        {"abcdefgh", "abcdefgh", Label::Confirmation, "Login.Please enter a min of two different types of character!"},
        {"12345678", "12345678", Label::Confirmation, "Login.Please enter a min of two different types of character!"},
        {"abcd1234", "abcd1234", Label::None, nullptr},
    };
    for (const auto& c : cases) {
        const QString password = QString::fromLatin1(c.password);
        // Check relies on the grade it is handed and so must get the one of the same password.
        const auto verdict = CPasswordRules::Check(password, QString::fromLatin1(c.confirmation),
                                                   CPasswordRules::Grade(password));
        EXPECT_EQ(verdict.label, c.label) << c.password;
        // The accepted row has a null key. EXPECT_STREQ takes null pointers and finds null equal
        // only to null, not to an empty text.
        EXPECT_STREQ(verdict.key, c.key) << c.password;
        EXPECT_EQ(verdict.Accepted(), c.label == Label::None);
    }
}

TEST(PasswordRules, TheValidatorRefusesBlanksBracketsBackslashAndNonAscii)
{
    QRegularExpressionValidator validator{QRegularExpression(CPasswordRules::ValidatorPattern())};
    const QString marks = QStringLiteral("!\"#$%&'()*+,-./:;<=>?@^_`{|}~");
    // ASCII has 32 punctuation marks; without the two square brackets and the backslash 29 remain.
    // The count guards against a mark lost or doubled while escaping the literal.
    EXPECT_EQ(marks.size(), 29);
    // The text is a copy because validate takes a reference it may change. An empty line is
    // acceptable here, so refusing it is left to Check.
    for (QString text : {QStringLiteral("Abc123") + marks, QString()}) {
        int pos = 0;
        EXPECT_EQ(validator.validate(text, pos), QValidator::Acceptable) << text.toStdString();
    }
    for (QString text : {QStringLiteral("ab c"), QStringLiteral("a\\b"), QStringLiteral("a[b"), QStringLiteral("a]b"),
                         QStringLiteral("caf\u00e9"), QStringLiteral("a\tb")}) {
        int pos = 0;
        // Invalid, not Intermediate, is needed: a line edit with this validator then refuses the
        // character as it is typed.
        EXPECT_EQ(validator.validate(text, pos), QValidator::Invalid) << text.toStdString();
    }
}
