/*
 * Holds the parse rules for settings texts and the protected form of secrets. The number and text
 * readers accept whatever a settings object returns and fall back to zero or an empty text.
 * Protect and Unprotect are counterparts that share the process-wide key through CipherBlocks,
 * which works in place and fails when no key is available.
 */
#include "app/CConfigValue.h"

#include <QByteArray>
#include <QStringList>

#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "app/CBlowfish.h"
#include "app/CCipherKey.h"
#include "app/CSettingsFile.h"

namespace {

const QString kProtectedMark = QStringLiteral("enc:");

bool CipherBlocks(QByteArray* data, bool encrypt)
{
    uint8_t key[CCipherKey::kKeyLength];
    if (!CCipherKey::Instance().GetKey(key))
        return false;
    CBlowfish cipher(key, sizeof(key));
    std::memset(key, 0, sizeof(key));
    auto* bytes = reinterpret_cast<uint8_t*>(data->data());
    return encrypt ? cipher.EncryptEcb(bytes, size_t(data->size())) : cipher.DecryptEcb(bytes, size_t(data->size()));
}

}  // namespace

QVariant CConfigValue::ReadSetting(const QString& file, const QString& key)
{
    return CSettingsFile(file).Value(key);
}

bool CConfigValue::ToBool(const QVariant& value)
{
    // Only the exact text "true" counts; "True", "1" and a missing value are false.
    return value.type() == QVariant::String && value.toString() == QLatin1String("true");
}

int CConfigValue::ToInt(const QVariant& value)
{
    bool ok = false;
    int number = ToText(value).toInt(&ok, 10);
    return ok ? number : 0;
}

int CConfigValue::ToLeadingInt(const QVariant& value)
{
    const QString text = ToText(value);
    int i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long number = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        number = number * 10 + (text[i].unicode() - '0');
        // Tested after each digit, so the wider number cannot overflow however long the text is.
        // "-99999999999" stops early and gives INT_MIN.
        if (number > INT_MAX)
            return negative ? INT_MIN : INT_MAX;
    }
    return int(negative ? -number : number);
}

QString CConfigValue::ToText(const QVariant& value)
{
    // A settings class may split a text at its commas; "a,b" read as a list comes back as "a, b".
    if (value.type() == QVariant::StringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

QString CConfigValue::Protect(const QString& clearText)
{
    QByteArray data = clearText.toUtf8();
    data.append(char(0));   // marks the end; the rest of the last block is zero too
    // The outer remainder avoids a needless extra block: six bytes and the zero need one more
    // byte, seven and the zero need none, eight and the zero need seven.
    data.append(QByteArray((CBlowfish::kBlockSize - data.size() % CBlowfish::kBlockSize) % CBlowfish::kBlockSize, 0));
    if (!CipherBlocks(&data, true))
        return QString();   // never store the secret in the clear
    return kProtectedMark + QString::fromLatin1(data.toHex().toUpper());
}

QString CConfigValue::Unprotect(const QString& storedText)
{
    if (!IsProtected(storedText))
        return storedText;
    QByteArray hex = storedText.mid(kProtectedMark.size()).toLatin1();
    QByteArray data = QByteArray::fromHex(hex);
    // fromHex skips characters that are no hex digits, so the length comparison is what exposes
    // them.
    if (data.isEmpty() || data.size() * 2 != hex.size() || data.size() % CBlowfish::kBlockSize != 0)
        return QString();
    if (!CipherBlocks(&data, false))
        return QString();
    // Cuts at the end mark that Protect added. An empty result can thus be an empty secret or a
    // failure.
    int end = data.indexOf(char(0));
    return QString::fromUtf8(end < 0 ? data : data.left(end));
}

bool CConfigValue::IsProtected(const QString& storedText)
{
    return storedText.startsWith(kProtectedMark);
}
