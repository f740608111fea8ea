#pragma once
// Table item that sorts IPv4 address texts by their numeric value; texts that are not addresses
// sort before all addresses.

#include <QTableWidgetItem>

#include <optional>

class CIPTableWidgetItem : public QTableWidgetItem {
public:
    explicit CIPTableWidgetItem(const QString& text);

    bool operator<(const QTableWidgetItem& other) const override;

    // The address value of `text` (missing parts count 0, "10.1" is 10.1.0.0); none when it is not an address.
    static std::optional<quint32> AddressValue(const QString& text);
};
