// The device rows of the devices page in the running client: a device added by address logs in and
// its row follows login and logout; the add dialog's refusals;
// modify; deleting one row and a ticked batch.
#include <cstring>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "CDeviceAddDialog.h"
#include "CDevicesWidget.h"
#include "DevicesRun.h"
#include "ModalAnswer.h"
#include "mainwindow/FatherTabWidget.h"
#include "store/COrgDataStore.h"
#include "widgets/CCheckBoxHeaderView.h"
#include "widgets/CIconButton.h"
#include "widgets/CPortTable.h"

namespace {

const char* kWorld =
    "<DevSim>\n"
    "  <Device name=\"dvr\" address=\"127.0.0.1\" user=\"admin\" password=\"pw\" type=\"0\" analog=\"2\"/>\n"
    "</DevSim>\n";

// The row's buttons sit together in one cell widget in column 9 and are told apart by object name.
// Gives null when the cell has no widget or the name is unknown. The tests look a button up again
// for each click instead of keeping the pointer.
QPushButton* RowButton(QTableWidget* table, int row, const char* name)
{
    QWidget* box = table->cellWidget(row, 9);
    return box ? box->findChild<QPushButton*>(QString::fromLatin1(name)) : nullptr;
}

// What is typed into the dialog. The port is text so that entries such as "80a" can be tried.
struct AddEntry {
    QString name, address, port, user, password;
};

// Fills the add dialog, saves with `button` and keeps the hints shown. A hint that shows leaves the dialog's
// size and its buttons where they were.
void FillAndSave(CDeviceAddDialog* dialog, const AddEntry& entry, QPushButton* button, QStringList* hints)
{
    dialog->lineDeviceName->setText(entry.name);
    dialog->lineIPDomain->setText(entry.address);
    dialog->linePort->setText(entry.port);
    dialog->lineUserName->setText(entry.user);
    dialog->linePassword->setText(entry.password);
    // Measured before the click, so that the layout with a hint can be compared with the one
    // without.
    const QSize size = dialog->size();
    const QPoint at = button->mapTo(dialog, QPoint());
    const QRect password = dialog->linePassword->geometry();
    button->click();
    // A dialog still visible after the click has refused the entry. The events are processed first
    // so that a pending layout change caused by the hint takes effect before the measuring.
    if (dialog->isVisible()) {
        QCoreApplication::processEvents();
        EXPECT_EQ(dialog->size(), size) << entry.name.toStdString();
        EXPECT_EQ(button->mapTo(dialog, QPoint()), at) << entry.name.toStdString();
        EXPECT_EQ(dialog->linePassword->geometry(), password) << "the fields move down";
        // Both points are in dialog coordinates: the field's lower edge may touch the button's top
        // but not pass it, so 200 against 200 still holds and 201 does not.
        EXPECT_LE(dialog->linePassword->mapTo(dialog, QPoint(0, dialog->linePassword->height())).y(), at.y())
            << "the last field runs into the buttons";
    }
    // isVisibleTo() asks whether a hint itself is unhidden, whatever the state of the dialog, so
    // the hints can be read even after a successful save has closed it.
    for (QLabel* hint : {dialog->labHintDName, dialog->labHintIPName, dialog->labHintPort, dialog->labHintUName})
        if (hint->isVisibleTo(dialog))
            *hints << hint->text();
    // Without this a refused dialog would stay in its modal loop and the click that opened it
    // would not return.
    if (dialog->isVisible())
        dialog->reject();
}

class DeviceRowsTest : public DevicesRun {};

}  // namespace

TEST_F(DeviceRowsTest, ARowFollowsLoginAndLogout)
{
    Start(kWorld);
    const CDevSimProcess::Device sim = devsim->Find("dvr");
    QStringList hints;
    {
        // The dialog is modal, so it is filled in from this handler while the tool button's
        // click() is still running; the hints are complete once the block ends.
        ModalAnswer answer([&](QDialog* modal) {
            if (auto* dialog = qobject_cast<CDeviceAddDialog*>(modal))
                FillAndSave(dialog, {"Door", QString::fromStdString(sim.address), QString::number(sim.port), "admin", "pw"},
                            dialog->btnadd, &hints);
        });
        page->ToolButton(CDevicesWidget::kAdd)->click();
    }
    EXPECT_TRUE(hints.isEmpty()) << hints.join(',').toStdString();
    ASSERT_EQ(page->TableAll()->rowCount(), 1);
    EXPECT_EQ(page->AllCount()->text(), "1");
    // The name cell carries the device id under data role 5. The later checks go by this id, not
    // by the row.
    const int id = page->TableAll()->item(0, 1)->data(5).toInt();
    EXPECT_EQ(page->TableAll()->item(0, 1)->text(), "Door");
    EXPECT_EQ(page->TableAll()->item(0, 2)->text(), QString::fromStdString(sim.address));
    EXPECT_EQ(page->TableAll()->item(0, 5)->text(), QString::number(sim.port));

    // The state text and the login button are separate parts of the row, so both have to follow
    // the report.
    ASSERT_TRUE(WaitFor([&] { return StateOf(id) == "Online" && LoginChecked(id); }, 20000)) << StateOf(id).toStdString();
    EXPECT_EQ(page->OnlineCount()->text(), "1");

    // Clicking the checked button asks for a logout. The second click below finds it unchecked and
    // asks for a login.
    RowButton(page->TableAll(), 0, "btnLogin")->click();
    EXPECT_TRUE(LoginChecked(id)) << "the button waits for the report";
    ASSERT_TRUE(WaitFor([&] { return StateOf(id) == "Offline" && !LoginChecked(id); }, 20000));
    RowButton(page->TableAll(), 0, "btnLogin")->click();
    ASSERT_TRUE(WaitFor([&] { return StateOf(id) == "Online" && LoginChecked(id); }, 20000));
}

TEST_F(DeviceRowsTest, ARowShowsADeviceDropAndItsReturn)
{
    Start(kWorld);
    const int id = AddSimDevice("dvr");
    ASSERT_GT(id, 0);
    window->LoginDevice(id);
    ASSERT_TRUE(WaitFor([&] { return StateOf(id) == "Online" && LoginChecked(id); }, 20000)) << StateOf(id).toStdString();
    // No stream is open: only the login's own connection can tell that the device went away.
    ASSERT_EQ(devsim->Control("fault dvr drop").back().rfind("OK", 0), 0u);
    // The login mark is awaited first; the state text and the online counter are then checked
    // without a further wait, so they must have changed along with it.
    ASSERT_TRUE(WaitFor([&] { return !LoginChecked(id); }, 30000)) << "the row shows the drop";
    EXPECT_NE(StateOf(id), "Online");
    EXPECT_EQ(page->OnlineCount()->text(), "0");
    // The test makes no login call here: the client has to reconnect on its own once the device is
    // back.
    ASSERT_TRUE(WaitFor([&] { return StateOf(id) == "Online" && LoginChecked(id); }, 30000))
        << "and the login again: " << StateOf(id).toStdString();
    EXPECT_EQ(page->OnlineCount()->text(), "1");
}

TEST_F(DeviceRowsTest, TheAddDialogRefusesWithTheRealCause)
{
    Start(kWorld);
    // One device is already stored, so that its name and its address with port can each be taken
    // in the cases below.
    const int first = AddSimDevice("dvr");
    ASSERT_GT(first, 0);
    const QString address = QString::fromStdString(devsim->Find("dvr").address);
    const QString port = QString::number(devsim->Find("dvr").port);
    // Each entry is wrong in one respect only, so the hint can have no other cause. "80a" must not
    // pass as 80, the taken address comes with the free name "Gate", and the taken name comes with
    // the free address 10.0.0.2.
    struct Case {
        const char* what;
        AddEntry entry;
        const char* hint;
    } cases[] = {
        {"no name", {"", "10.0.0.1", "80", "admin", ""}, "Please input a device name."},
        {"no address", {"Gate", "", "80", "admin", ""}, "IP/Domain Name or Cloud ID can not be empty!"},
        {"no user", {"Gate", "10.0.0.1", "80", "", ""}, "Please input a user name."},
        {"letters after the port", {"Gate", "10.0.0.1", "80a", "admin", ""}, "Device port must be a number from 1 to 65535!"},
        {"port 0", {"Gate", "10.0.0.1", "0", "admin", ""}, "Device port must be a number from 1 to 65535!"},
        {"address taken", {"Gate", address, port, "admin", ""}, "The device address has been used by another device!"},
        {"name taken", {"dvr", "10.0.0.2", "80", "admin", ""}, "The device name has been used by another device!"},
    };
    for (const Case& c : cases) {
        QStringList hints;
        {
            ModalAnswer answer([&](QDialog* modal) {
                if (auto* dialog = qobject_cast<CDeviceAddDialog*>(modal))
                    FillAndSave(dialog, c.entry, dialog->btnadd, &hints);
            });
            page->ToolButton(CDevicesWidget::kAdd)->click();
        }
        // Compares the whole list, so a second hint shown beside the right one also fails.
        EXPECT_EQ(hints, QStringList{c.hint}) << c.what;
        EXPECT_EQ(page->TableAll()->rowCount(), 1) << c.what << ": nothing stored";
    }
}

TEST_F(DeviceRowsTest, ModifyChangesTheNameAndLoginOnly)
{
    Start(kWorld);
    // Stored with a wrong password, so that the login at the end can only come from the modified
    // one.
    const int id = AddSimDevice("dvr", "wrong");
    ASSERT_GT(id, 0);
    ASSERT_EQ(page->TableAll()->rowCount(), 1);
    QStringList hints;
    bool fixedFieldsLocked = false;
    {
        ModalAnswer answer([&](QDialog* modal) {
            auto* dialog = qobject_cast<CDeviceAddDialog*>(modal);
            if (!dialog)
                return modal->accept();
            // Read inside the handler because the dialog exists only while it runs. The address
            // and port identify the connection and must be locked, and saving to continue with
            // another device is not offered.
            fixedFieldsLocked = !dialog->lineIPDomain->isEnabled() && !dialog->linePort->isEnabled() &&
                                !dialog->btnSaveContinue->isVisible();
            // setText() works on disabled fields too, so the address and port are passed back with
            // their present values to leave them unchanged.
            FillAndSave(dialog, {"Hall", dialog->lineIPDomain->text(), dialog->linePort->text(), "admin", "pw"},
                        dialog->btnadd, &hints);
        });
        RowButton(page->TableAll(), 0, "btnModify")->click();
    }
    EXPECT_TRUE(hints.isEmpty()) << hints.join(',').toStdString();
    EXPECT_TRUE(fixedFieldsLocked);
    EXPECT_EQ(page->TableAll()->item(0, 1)->text(), "Hall");
    DEVICE_INFO* stored = COrgDataStore::GetInstance()->GetDeviceInfo(id);
    ASSERT_NE(stored, nullptr);
    EXPECT_STREQ(stored->PassWord, "pw");
    // GetDeviceInfo() hands out a reference that the caller gives back, so this comes after the
    // last use of the device.
    stored->Release();
    ASSERT_TRUE(WaitFor([&] { return StateOf(id) == "Online"; }, 20000)) << "the new password logs it in";
}

TEST_F(DeviceRowsTest, DeletingOneRowAndATickedBatch)
{
    Start(kWorld);
    // All 13 share one address, so each gets its own port, 1 to 13, to keep them distinct.
    for (int i = 0; i < 13; ++i) {
        DEVICE_INFO device;
        const QByteArray name = QByteArray("cam") + QByteArray::number(i);
        std::strcpy(device.DevName, name.constData());
        std::strcpy(device.Adress, "127.0.0.1");
        device.Port = 1 + i;   // nothing listens there
        ASSERT_EQ(window->AddDevice(&device), 0);
    }
    ASSERT_EQ(COrgDataStore::GetInstance()->CopyDevices().size(), 13u);
    ASSERT_EQ(page->TableAll()->rowCount(), 13) << Column(page->TableAll(), 1).join(",").toStdString();
    {
        // Without a handler of its own the answerer confirms the question, so the deletion goes
        // ahead. Exactly one text means that the user is asked once.
        ModalAnswer answer;
        RowButton(page->TableAll(), 0, "btndelete")->click();
        ASSERT_EQ(answer.texts.size(), 1);
        EXPECT_TRUE(answer.texts[0].contains("Are you sure to delete the device?")) << answer.texts[0].toStdString();
    }
    EXPECT_EQ(page->TableAll()->rowCount(), 12);
    EXPECT_EQ(page->AllCount()->text(), "12");
    EXPECT_FALSE(Column(page->TableAll(), 1).contains("cam0"));

    // Ticked one by one: the header box goes from unticked to partly ticked to ticked.
    QTableWidget* table = page->TableAll();
    // The header's states are 0 for no row ticked, 1 for some and 2 for all.
    EXPECT_EQ(page->CheckHeader()->CheckState(), 0);
    // Ticks rows 0 to 10 of the 12 that are left, which is one short of all, so the header must
    // stay at 1.
    for (int row = 0; row < 11; ++row)
        table->item(row, 0)->setCheckState(Qt::Checked);
    EXPECT_EQ(page->CheckHeader()->CheckState(), 1);
    table->item(11, 0)->setCheckState(Qt::Checked);
    EXPECT_EQ(page->CheckHeader()->CheckState(), 2);
    // Unticks the last row again, so that the batch has 11 devices and "cam12" must survive it.
    table->item(11, 0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(page->CheckHeader()->CheckState(), 1);
    {
        ModalAnswer answer;
        page->ToolButton(CDevicesWidget::kDelete)->click();
    }
    // Of 12 rows the 11 ticked ones are gone. The table, the counter and the store are checked
    // separately, since each could miss the batch.
    EXPECT_EQ(Column(table, 1), QStringList{"cam12"});
    EXPECT_EQ(page->AllCount()->text(), "1");
    EXPECT_EQ(COrgDataStore::GetInstance()->CopyDevices().size(), 1u);
    EXPECT_EQ(page->CheckHeader()->CheckState(), 0) << "the refill keeps no ticks";
}
