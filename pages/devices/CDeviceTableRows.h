#pragma once
// The rows of one device table of the devices page: building a row from a device record with its
// items and buttons, rewriting a row when the device changed or logged in or out, and finding rows.
// A row keeps only the device id (role 5 of column 1), its login button (role 5 of column 0) and, in
// the table of all devices, its configuration button (role 6 of column 8).

#include <QString>

struct DEVICE_INFO;
class QObject;
class QPushButton;
class QTableWidget;
class QWidget;

class CDeviceTableRows {
public:
    enum Kind { kAll, kDana, kAli };
    static constexpr int kIdRole = 5;
    static constexpr int kConfigRole = 6;

    // `actions` receives the row buttons' clicks: btnModify_click(), btnConfig_click(),
    // btnLogInOrOut_click(), btnDelete_click().
    CDeviceTableRows(QTableWidget* table, Kind kind, QObject* actions);

    QTableWidget* Table() const { return m_table; }
    Kind TableKind() const { return m_kind; }

    // Inserts row `row` for the device with `group` as its group text.
    void Insert(int row, const DEVICE_INFO& device, const QString& group);
    // Fills the empty row `row` (a refill sizes the table once and fills its rows in turn).
    void Fill(int row, const DEVICE_INFO& device, const QString& group);
    // Rewrites every row of the device (texts, state, buttons); column 0 stays.
    void Update(const DEVICE_INFO& device, const QString& group);
    // The first row of the device shows it logged in or out (text, icon, buttons).
    void ShowLogin(int row, bool loggedIn);
    // The first row whose column 1 holds `devId`; -1 when none.
    int FindRow(int devId) const;
    // The device id of a row; -1 when the row has no device item.
    int RowDevice(int row) const;
    // The row a button of a row's button box sits in; -1 when none.
    int ButtonRow(const QPushButton* button) const;
    QPushButton* LoginButton(int row) const;
    QPushButton* ConfigButton(int row) const;

    // Whether a row's configuration button is enabled for this record.
    static bool ConfigAllowed(const DEVICE_INFO& device);

private:
    void FillTexts(int row, const DEVICE_INFO& device, const QString& group, bool building);
    void SetState(int row, const QString& text, bool online);
    QWidget* MakeButtons(const DEVICE_INFO& device, QPushButton** login, QPushButton** config);

    QTableWidget* m_table;
    Kind m_kind;
    QObject* m_actions;
};
