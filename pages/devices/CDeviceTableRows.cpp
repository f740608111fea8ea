/*
 * Builds the rows of one device table from device records and rewrites them in place. Insert makes
 * room and hands over to Fill, which creates the buttons and items; Update and ShowLogin then
 * change those same items and buttons. A row is tied to its device by the id in column 1, and its
 * buttons are found again through pointers stored as integers in item data. Whoever replaces an
 * item of column 0, 1 or 8 must therefore carry that data over. Clicks go to the actions object,
 * which uses ButtonRow to get back from a button to its row.
 */
#include "CDeviceTableRows.h"

#include <QPushButton>
#include <QTableWidget>

#include "CDeviceRowButtons.h"
#include "CDeviceTexts.h"
#include "LiveDeviceRef.h"
#include "app/CGlobalContext.h"
#include "app/CSkinPictures.h"
#include "store/DeviceInfo.h"
#include "store/TextField.h"
#include "widgets/CIPTableWidgetItem.h"

using devices_text::GetString;

namespace {

constexpr int kMenuRightDeviceConfig = 0x0040;

QTableWidgetItem* Centred(QTableWidgetItem* item)
{
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

QPixmap StateIcon(bool online)
{
    return CSkinPictures::SplitPixmapH(CGlobalContext::GetInstance()->ResourcePath + "/Devices/OnlineState.png", 2,
                                       online ? 0 : 1);
}

template <typename T>
T* Stored(const QTableWidgetItem* item, int role)
{
    // A missing item, an unset role and a stored 0 all come back as null. The cast is unchecked,
    // so T must be the type whose pointer was stored.
    return item ? reinterpret_cast<T*>(item->data(role).toLongLong()) : nullptr;
}

}  // namespace

CDeviceTableRows::CDeviceTableRows(QTableWidget* table, Kind kind, QObject* actions)
    : m_table(table), m_kind(kind), m_actions(actions)
{
}

bool CDeviceTableRows::ConfigAllowed(const DEVICE_INFO& device)
{
    // Needs a login handle first; connection 9 is refused outright, and connection 3 passes only
    // with LoginInfo32 at 1. With a handle, bIp 3 and LoginInfo32 0 the result is false; with a
    // handle, bIp 0 and LoginInfo36 5 it is true.
    return device.LoginHandleNow() != 0 && !(device.bIp == 3 && device.LoginInfo32 != 1) &&
           (device.LoginInfo36 == 0 || device.LoginInfo36 == 5) && device.bIp != 9;
}

QWidget* CDeviceTableRows::MakeButtons(const DEVICE_INFO& device, QPushButton** login, QPushButton** config)
{
    // Created without a parent; setCellWidget in Fill gives it to the table.
    auto* box = new CDeviceRowButtons;
    auto add = [&](const char* name, const char* tip, const char* slot) {
        auto* button = new QPushButton(box);
        button->setObjectName(name);
        button->setFixedSize(CDeviceRowButtons::kButtonSize, CDeviceRowButtons::kButtonSize);
        button->setToolTip(GetString(tip));
        // The slot is matched by its text at run time, so a renamed slot in the actions object
        // still compiles but leaves the button without effect.
        QObject::connect(button, SIGNAL(clicked()), m_actions, slot);
        return button;
    };
    add("btnModify", LANGKEY("Device.Modify"), SLOT(btnModify_click()));
    // For the other kinds *config keeps the null the caller put there.
    if (m_kind == kAll) {
        *config = add("btnConfig", LANGKEY("Device.Go to device config"), SLOT(btnConfig_click()));
        (*config)->setEnabled(ConfigAllowed(device));
        // Hidden rather than left out: the pointer stays valid, and Update can enable or disable
        // the button without knowing about rights.
        if (!(CGlobalContext::GetInstance()->MenuRights & kMenuRightDeviceConfig))
            (*config)->hide();
    }
    const bool loggedIn = device.LoginHandleNow() != 0;
    *login = add("btnLogin", loggedIn ? LANGKEY("Device.LogOut") : LANGKEY("Device.Login"),
                 SLOT(btnLogInOrOut_click()));
    (*login)->setCheckable(true);
    (*login)->setChecked(loggedIn);
    add("btndelete", LANGKEY("Device.Delete"), SLOT(btnDelete_click()));
    box->Place();
    return box;
}

void CDeviceTableRows::Insert(int row, const DEVICE_INFO& device, const QString& group)
{
    m_table->insertRow(row);
    Fill(row, device, group);
}

void CDeviceTableRows::Fill(int row, const DEVICE_INFO& device, const QString& group)
{
    QPushButton* login = nullptr;
    QPushButton* config = nullptr;
    // Rows of the kAli table get no button box. Both pointers then stay null, are stored as 0 and
    // read back as null, so later code just tests the pointer.
    QWidget* box = m_kind == kAli ? nullptr : MakeButtons(device, &login, &config);
    auto* number = Centred(new QTableWidgetItem(QString::number(row + 1)));
    number->setData(kIdRole, qlonglong(reinterpret_cast<quintptr>(login)));
    if (m_kind == kAll) {
        // The tick box exists only in the table of all devices, where the bulk delete and the
        // header's check state read it.
        number->setFlags(number->flags() | Qt::ItemIsUserCheckable);
        number->setCheckState(Qt::Unchecked);
    }
    m_table->setItem(row, 0, number);
    // Must come before the next line, which dereferences the column 8 item created here.
    FillTexts(row, device, group, true);
    m_table->item(row, 8)->setData(kConfigRole, qlonglong(reinterpret_cast<quintptr>(config)));
    if (box)
        m_table->setCellWidget(row, 9, box);
}

void CDeviceTableRows::FillTexts(int row, const DEVICE_INFO& device, const QString& group, bool building)
{
    // Takes ownership of `fresh`: it either goes into the table or gives up its text and is
    // deleted. Keeping an existing item preserves its data, such as the device id in column 1 and
    // the configuration button in column 8.
    auto set = [&](int column, QTableWidgetItem* fresh) {
        QTableWidgetItem* item = m_table->item(row, column);
        if (!item) {
            m_table->setItem(row, column, Centred(fresh));
            return;
        }
        item->setText(fresh->text());
        delete fresh;
    };
    const QString address = LiveFieldText(device.Adress, sizeof device.Adress);
    const QString name = LiveFieldText(device.DevName, sizeof device.DevName);
    auto* nameItem = new QTableWidgetItem(name.isEmpty() ? address : name);
    // The id is written only when the item is new. For an existing one `set` copies just the text,
    // and the id already stored there stays.
    if (!m_table->item(row, 1))
        nameItem->setData(kIdRole, qlonglong(device.ID));
    set(1, nameItem);
    set(2, new CIPTableWidgetItem(address));
    set(3, new QTableWidgetItem(CDeviceTexts::VendorText(device.DevFac)));
    set(4, new QTableWidgetItem(CDeviceTexts::TypeText(device.DevType)));
    set(5, new QTableWidgetItem(QString::number(device.Port)));
    set(6, new QTableWidgetItem(LiveFieldText(device.MAC, sizeof device.MAC)));
    set(7, new QTableWidgetItem(group));
    const CDeviceTexts::State state = CDeviceTexts::RowState(device, m_kind != kAll, building && m_kind != kAll);
    set(8, new QTableWidgetItem(state.text));
    // The icon and tooltip are not covered by `set`, so they are applied once the column 8 item
    // exists.
    SetState(row, state.text, state.online);
}

void CDeviceTableRows::SetState(int row, const QString& text, bool online)
{
    QTableWidgetItem* item = m_table->item(row, 8);
    if (!item)
        return;
    item->setText(text);
    // A long state is cut in the narrow column; the whole text shows over it.
    item->setToolTip(text);
    item->setIcon(QIcon(StateIcon(online)));
}

void CDeviceTableRows::Update(const DEVICE_INFO& device, const QString& group)
{
    // Goes on after a match, so a device listed twice has both rows rewritten.
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QTableWidgetItem* id = m_table->item(row, 1);
        // A row without its column 1 item ends the search; rows below it are not looked at.
        if (!id)
            break;
        if (id->data(kIdRole).toLongLong() != device.ID)
            continue;
        FillTexts(row, device, group, false);
        if (QPushButton* config = ConfigButton(row))
            config->setEnabled(ConfigAllowed(device));
        if (QPushButton* login = LoginButton(row)) {
            const bool loggedIn = device.LoginHandleNow() != 0;
            login->setChecked(loggedIn);
            // The tooltip names what a click will do, so it is the opposite of the state: a
            // logged-in row offers the logout.
            login->setToolTip(GetString(loggedIn ? LANGKEY("Device.LogOut") : LANGKEY("Device.Login")));
        }
    }
}

void CDeviceTableRows::ShowLogin(int row, bool loggedIn)
{
    if (QPushButton* config = ConfigButton(row))
        config->setEnabled(loggedIn);
    SetState(row, GetString(loggedIn ? LANGKEY("Device.Online") : LANGKEY("Device.Offline")), loggedIn);
    if (QPushButton* login = LoginButton(row)) {
        login->setChecked(loggedIn);
        login->setToolTip(GetString(loggedIn ? LANGKEY("Device.LogOut") : LANGKEY("Device.Login")));
    }
}

int CDeviceTableRows::FindRow(int devId) const
{
    // Expects a real id: RowDevice gives -1 for a row without a device item, so searching for -1
    // would find such a row.
    for (int row = 0; row < m_table->rowCount(); ++row)
        if (RowDevice(row) == devId)
            return row;
    return -1;
}

int CDeviceTableRows::RowDevice(int row) const
{
    const QTableWidgetItem* id = m_table->item(row, 1);
    return id ? int(id->data(kIdRole).toLongLong()) : -1;
}

int CDeviceTableRows::ButtonRow(const QPushButton* button) const
{
    // The button's parent is the row's box, and the box's parent is the viewport of the table it
    // was set into. A button from another table fails this test and gives -1, which lets a caller
    // try several tables in turn.
    const QWidget* box = button ? button->parentWidget() : nullptr;
    if (!box || box->parentWidget() != m_table->viewport())
        return -1;
    // The row is worked out from the box's position at the time of the click, since a row number
    // remembered at creation would go stale once rows are removed or sorted.
    const QModelIndex index = m_table->indexAt(box->pos());
    return index.isValid() && m_table->item(index.row(), 1) ? index.row() : -1;
}

QPushButton* CDeviceTableRows::LoginButton(int row) const
{
    return Stored<QPushButton>(m_table->item(row, 0), kIdRole);
}

QPushButton* CDeviceTableRows::ConfigButton(int row) const
{
    return Stored<QPushButton>(m_table->item(row, 8), kConfigRole);
}
