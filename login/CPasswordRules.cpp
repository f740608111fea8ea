/*
 * Judges a new password: Grade counts the kinds of character, the bar functions turn that count
 * into style sheets, and Check gives the first broken rule with the label for its message. The
 * functions keep no state, so Check relies on the caller to pass the grade that belongs to the
 * password.
 */
#include "CPasswordRules.h"

#include "CAccountCipher.h"
#include "app/CInitLanguage.h"

namespace {

// rgb(): a style sheet drops an rgba() colour given without its alpha, and the bar would stay unpainted.
const char kLit[] = "background-color:rgb(237,70,2);";
const char kUnlit[] = "background-color:rgb(20,25,30);";

enum ClassBit { kDigit = 1, kLower = 2, kUpper = 4, kOther = 8 };

int ClassOf(char c)
{
    if (c >= '0' && c <= '9')
        return kDigit;
    if (c >= 'a' && c <= 'z')
        return kLower;
    if (c >= 'A' && c <= 'Z')
        return kUpper;
    return kOther;
}

}  // namespace

int CPasswordRules::Grade(const QString& password)
{
    // Each class sets one bit, so repeats count once: abc123 gives 2 + 1 = 3, two bits, and so
    // grade 2.
    int seen = 0;
    for (char c : password.toLatin1())
        seen |= ClassOf(c);
    int grade = 0;
    for (int bit : {kDigit, kLower, kUpper, kOther})
        grade += (seen & bit) ? 1 : 0;
    return grade;
}

bool CPasswordRules::BarLit(int bar, int grade)
{
    switch (bar) {
    case 0: return grade >= 1;
    case 1: return grade >= 2;
    // Grade 3 therefore lights the same two bars as grade 2.
    case 2: return grade >= 4;
    default: return false;
    }
}

QString CPasswordRules::BarStyle(int bar, int grade)
{
    return QString::fromLatin1(BarLit(bar, grade) ? kLit : kUnlit);
}

QString CPasswordRules::UnlitStyle()
{
    return QString::fromLatin1(kUnlit);
}

CPasswordRules::Verdict CPasswordRules::Check(const QString& password, const QString& confirmation, int grade)
{
    if (password.isEmpty())
        return {Label::Password, LANGKEY("Login.Password should not be empty!")};
    if (password.size() < kMinLength)
        return {Label::Password, LANGKEY("Login.Password should not be less than 8 characters!")};
    if (confirmation.isEmpty())
        return {Label::Confirmation, LANGKEY("Login.Please confirm password!")};
    if (confirmation != password)
        return {Label::Confirmation, LANGKEY("Login.Password is noy same!")};
    // Reached with two equal passwords of 8 or more characters: abcdefgh has grade 1 and is
    // refused here.
    if (grade < 2)
        return {Label::Confirmation, LANGKEY("Login.Please enter a min of two different types of character!")};
    return {};
}

QString CPasswordRules::ValidatorPattern()
{
    // The star lets the field be emptied again; a space is not in the set.
    return QStringLiteral("[A-Za-z0-9!\"#$%&'()*+,\\-./:;<=>?@^_`{|}~]*");
}

int CPasswordRules::MaxLength()
{
    // sizeof counts the terminating zero, so 6 - 1 = 5 bytes are kept back for the name.
    return CAccountCipher::kMaxSecretBytes - int(sizeof("admin") - 1);
}
