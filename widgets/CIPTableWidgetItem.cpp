#include "widgets/CIPTableWidgetItem.h"

CIPTableWidgetItem::CIPTableWidgetItem(const QString& text) : QTableWidgetItem(text, 0)
{
}

std::optional<quint32> CIPTableWidgetItem::AddressValue(const QString& text)
{
    int parts[4] = {0, 0, 0, 0};
    int part = 0;
    for (const QChar c : text) {
        // isDigit() also accepts digits of other scripts; the limit of 128 keeps to ASCII, for
        // which subtracting '0' gives the digit.
        if (c.isDigit() && c.unicode() < 128) {
            // Past 255 the part is wrong anyway; stop growing so long digit runs cannot overflow.
            parts[part] = qMin(parts[part] * 10 + (c.unicode() - '0'), 256);
        } else if (c == QLatin1Char('.')) {
            if (++part > 3)
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    quint32 value = 0;
    for (int p : parts) {
        if (p > 255)
            return std::nullopt;
        // The first part ends up in the highest byte: 10.1 becomes 0x0A010000.
        value = (value << 8) | static_cast<quint32>(p);
    }
    return value;
}

bool CIPTableWidgetItem::operator<(const QTableWidgetItem& other) const
{
    const std::optional<quint32> mine = AddressValue(text());
    const std::optional<quint32> theirs = AddressValue(other.text());
    if (!mine && !theirs)
        return QTableWidgetItem::operator<(other);
    // Just one side is an address here, and the item is smaller when it is the other one.
    if (!mine || !theirs)
        return !mine;
    return *mine < *theirs;
}
