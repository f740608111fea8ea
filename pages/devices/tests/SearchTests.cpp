// The search dialog of the devices page in the running client, against rurivi-devsim's search
// answers: what it lists, the batch add with one login, the network change sent to a device and
// the checks of the change dialog.
#include <cstdio>
#include <cstring>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "CDeviceLogindialog.h"
#include "CDeviceModifyDialog.h"
#include "CDeviceSearchDialog.h"
#include "CDevicesWidget.h"
#include "DevicesRun.h"
#include "ModalAnswer.h"
#include "app/CGlobalContext.h"
#include "mainwindow/FatherTabWidget.h"
#include "store/COrgDataStore.h"
#include "store/OrgInfo.h"
#include "store/SearchDeviceInfo.h"
#include "testsupport/QtEventWait.h"
#include "widgets/CCheckBoxHeaderView.h"
#include "widgets/CIconButton.h"
#include "widgets/CPortTable.h"
#include "widgets/CWaitingDialog.h"

namespace {

// The simulated devices, looked up by name through devsim->Find. Type 1 is listed as NVR and type
// 2 as IPC, so the kind column can be checked. The last address parts 2, 9 and 10 make numeric
// order differ from text order, and the expected row orders below depend on that.
const char* kWorld =
    "<DevSim>\n"
    "  <Device name=\"stored\" address=\"127.0.0.2\" user=\"admin\" password=\"pw\" type=\"0\" analog=\"1\"/>\n"
    "  <Device name=\"cam\" address=\"127.0.0.10\" user=\"admin\" password=\"pw\" type=\"2\" analog=\"1\"/>\n"
    "  <Device name=\"nvr\" address=\"127.0.0.9\" user=\"admin\" password=\"pw\" type=\"1\" analog=\"1\"/>\n"
    "</DevSim>\n";

// Upper limit in milliseconds for the waits in these tests, which makes 60 seconds.
constexpr int kSearchMs = 60000;

// Drives the real dialog through its widgets and lets the event loop run while it waits, since the
// answers arrive as events. Open is for the first search, WaitEnded for the later ones started by
// a click on the search button.
class SearchTest : public DevicesRun {
protected:
    // Opens the dialog from the page; its first search has ended.
    CDeviceSearchDialog* Open()
    {
        page->ToolButton(CDevicesWidget::kSearch)->click();
        auto* dialog = page->findChild<CDeviceSearchDialog*>();
        // ASSERT cannot be used in a function that returns a value, so a missing dialog is only
        // recorded here. The callers check the returned pointer themselves before they go on.
        EXPECT_NE(dialog, nullptr);
        if (dialog)
            EXPECT_TRUE(WaitEnded(dialog));
        return dialog;
    }
    static bool WaitEnded(CDeviceSearchDialog* dialog)
    {
        // Both signs of a running search must be gone: the disabled dialog and the waiting
        // animation. A click on the search button disables the dialog before it returns, so a wait
        // started right after the click cannot end too early.
        return WaitWithEvents([&] { return dialog->isEnabled() && !dialog->Waiting()->IsAnimated(); }, kSearchMs);
    }
    QString Address(const char* name) const { return QString::fromStdString(devsim->Find(name).address); }
};

}  // namespace

// One device is in the data store before the dialog opens, so of the three simulated ones two may
// be listed. The test then follows these two from the search through the refresh and the ticking
// into the data store.
TEST_F(SearchTest, ListsEveryFoundDeviceOnceAndAddsTheTickedOnesWithOneLogin)
{
    Start(kWorld);
    ASSERT_GT(AddSimDevice("stored"), 0);
    CDeviceSearchDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    // The first vendor first, then every vendor: the same devices, each once, the stored one left out.
    for (int model : {1, 0}) {
        dialog->cmbDeviceModel->setCurrentIndex(model);
        dialog->btnSerch->click();
        EXPECT_FALSE(dialog->isEnabled()) << "searching disables the dialog";
        ASSERT_TRUE(WaitEnded(dialog));
        dialog->tableAuto->sortByColumn(1, Qt::AscendingOrder);
        EXPECT_EQ(Column(dialog->tableAuto, 1), (QStringList{Address("nvr"), Address("cam")})) << model;
        EXPECT_EQ(Column(dialog->tableAuto, 3), (QStringList{"NVR", "IPC"})) << model;
        // The expected ports are read from the simulator, as kWorld does not name them.
        EXPECT_EQ(Column(dialog->tableAuto, 5),
                  (QStringList{QString::number(devsim->Find("nvr").port), QString::number(devsim->Find("cam").port)}));
        EXPECT_EQ(dialog->labnum->text(), "2");
    }

    // A refresh sends from its own thread and leaves the dialog enabled; a second click while it
    // runs starts nothing more. The rows come back with the reply.
    dialog->btnRefresh->click();
    dialog->btnRefresh->click();
    EXPECT_TRUE(dialog->isEnabled());
    EXPECT_FALSE(dialog->Waiting()->IsAnimated());
    // The refresh empties the table at once, so the two rows seen below can only come from the new
    // answer.
    EXPECT_EQ(dialog->tableAuto->rowCount(), 0);
    // WaitEnded would be true at once here, because a refresh neither disables the dialog nor
    // starts the animation. The row count is the sign to wait for.
    ASSERT_TRUE(WaitWithEvents([&] { return dialog->tableAuto->rowCount() == 2; }, kSearchMs));
    dialog->tableAuto->sortByColumn(1, Qt::AscendingOrder);
    EXPECT_EQ(Column(dialog->tableAuto, 1), (QStringList{Address("nvr"), Address("cam")}));

    // Ticking follows into the header box; nothing ticked adds nothing.
    {
        // The refusal is a modal box, so the answerer must exist before the click. The inner block
        // ends it before the next one is set up. value(0) gives an empty string when no box came
        // up, so the check fails without a crash.
        ModalAnswer refusal({}, dialog);
        dialog->btnOk->click();
        EXPECT_TRUE(refusal.texts.value(0).contains("Please tick at least one device!"))
            << refusal.texts.join(',').toStdString();
    }
    dialog->tableAuto->item(1, 0)->setCheckState(Qt::Checked);
    // The header box shows 1 while some rows are ticked and 2 once both are, the values of
    // Qt::PartiallyChecked and Qt::Checked.
    EXPECT_EQ(dialog->CheckHeader()->CheckState(), 1);
    dialog->tableAuto->item(0, 0)->setCheckState(Qt::Checked);
    EXPECT_EQ(dialog->CheckHeader()->CheckState(), 2);

    int logins = 0;
    {
        // Fills in and confirms a login dialog and accepts whatever other modal dialog appears, so
        // the batch runs to its end inside the click below. The counter tells one login for the
        // batch from one login per device.
        ModalAnswer answer([&](QDialog* modal) {
            if (auto* login = qobject_cast<CDeviceLogindialog*>(modal)) {
                ++logins;
                login->lineUserName->setText("admin");
                login->linePassword->setText("pw");
                login->btnOk->click();
            } else {
                modal->accept();
            }
        }, dialog);
        dialog->btnOk->click();
    }
    EXPECT_EQ(logins, 1) << "one login for the whole batch";
    // Added devices leave the search table, and the count label follows.
    EXPECT_EQ(dialog->tableAuto->rowCount(), 0);
    EXPECT_EQ(dialog->labnum->text(), "0");
    // Three rows: the device stored at the start and the two just added.
    ASSERT_EQ(page->TableAll()->rowCount(), 3);
    // Stays -1 when no stored device has the address, which the ASSERT after the loop catches.
    int cam = -1;
    for (const DEVICE_INFO& device : COrgDataStore::GetInstance()->CopyDevices())
        if (QString::fromUtf8(device.Adress) == Address("cam")) {
            cam = device.ID;
            EXPECT_STREQ(device.UserName, "admin");
            // The login dialog's group was left as it opened, and that gives group 0.
            EXPECT_EQ(device.OrgID, 0);
            EXPECT_EQ(device.DevType, 2);
        }
    ASSERT_GT(cam, 0);
    EXPECT_TRUE(WaitWithEvents([&] { return LoginChecked(cam); }, kSearchMs)) << "the added device logs in";
    dialog->close();
}

// Here nothing is stored beforehand, so all three devices are listed and the cam, with the highest
// address, sorts into row 2. The change is checked twice: in the row after the answer, and in the
// result of a new search.
TEST_F(SearchTest, TheNetworkChangeReachesTheDeviceAndTheRow)
{
    Start(kWorld);
    CDeviceSearchDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    dialog->tableAuto->sortByColumn(1, Qt::AscendingOrder);
    ASSERT_EQ(Column(dialog->tableAuto, 1).value(2), Address("cam"));

    {
        ModalAnswer noRow({}, dialog);
        dialog->btnModify->click();
        EXPECT_TRUE(noRow.texts.value(0).contains("Please select a device!")) << noRow.texts.join(',').toStdString();
    }

    // The change works on the current row, not on ticked ones. Before this line no row was
    // current, which led to the refusal above.
    dialog->tableAuto->setCurrentCell(2, 1);
    ASSERT_EQ(dialog->tableAuto->currentRow(), 2);
    {
        SEARCH_DEVICE_INFO probe{};
        // GetSearchResult finds the entry by the address filled in here and returns 0 when it has
        // one. The struct starts zeroed and one byte is kept back, so the copied address stays
        // terminated.
        std::strncpy(probe.Adress, Address("cam").toUtf8().constData(), sizeof probe.Adress - 1);
        ASSERT_EQ(COrgDataStore::GetInstance()->GetSearchResult(probe), 0);
        ASSERT_EQ(probe.DevFac, 0);
    }
    QStringList shown;
    {
        ModalAnswer answer([&](QDialog* modal) {
            auto* change = qobject_cast<CDeviceModifyDialog*>(modal);
            // A failed ASSERT leaves this lambda only, and the test body goes on after the click.
            // That is why shown is read with value(0), which copes with an empty list.
            ASSERT_NE(change, nullptr);
            shown << change->lineNewIP->text() << change->lineSubMask->text();
            change->lineUsername->setText("admin");
            change->linePassword->setText("pw");
            change->lineNewIP->setText("127.0.0.11");
            change->lineSubMask->setText("255.255.0.0");
            change->lineGateWay->setText("127.0.0.254");
            change->btnOk->click();
        }, dialog);
        dialog->btnModify->click();
    }
    EXPECT_EQ(shown.value(0), Address("cam"));
    ASSERT_TRUE(WaitWithEvents([&] { return dialog->tableAuto->item(2, 1)->text() == "127.0.0.11"; }, kSearchMs))
        << "the answer shows the new address in the row";

    // Searched again, the device answers with what was written to it.
    dialog->btnSerch->click();
    ASSERT_TRUE(WaitEnded(dialog));
    SEARCH_DEVICE_INFO found{};
    std::strncpy(found.Adress, Address("cam").toUtf8().constData(), sizeof found.Adress - 1);
    ASSERT_EQ(COrgDataStore::GetInstance()->GetSearchResult(found), 0);
    // A second change dialog serves as the reader: SetDeviceInfo turns the stored record into
    // field text, which is compared with what was typed in above.
    CDeviceModifyDialog reread(nullptr);
    reread.SetDeviceInfo(found);
    EXPECT_EQ(reread.lineSubMask->text(), "255.255.0.0");
    EXPECT_EQ(reread.lineGateWay->text(), "127.0.0.254");
    dialog->close();
}

// Each case gets a fresh dialog filled from the same found device, then overwrites the four fields
// and presses OK. A refused case must show exactly one hint, leave the dialog open and keep the
// record unchanged.
TEST_F(SearchTest, TheChangeDialogRefusesEmptyAndMalformedEntriesUnderTheirField)
{
    Start(kWorld);
    SEARCH_DEVICE_INFO found{};
    std::strcpy(found.Adress, "192.168.1.20");
    found.Port = 34567;
    const uint8_t mask[4] = {255, 255, 255, 0}, gateway[4] = {192, 168, 1, 1};
    // The four numbers lie in memory in reading order, so the bytes 255, 255, 255, 0 are shown as
    // 255.255.255.0. The accepted case is compared byte by byte in the same way.
    std::memcpy(&found.NetConfig.SubnetMask, mask, 4);
    std::memcpy(&found.NetConfig.Gateway, gateway, 4);
    // A marker in a byte that no field of the dialog edits. It must still be there after an
    // accepted change.
    found.NetConfig.Head[0] = 0x5A;
    const struct {
        const char *address, *mask, *gateway, *port;
        const char* hint;   // the object name of the hint shown; empty: accepted
        const char* text;
    } cases[] = {
        {"", "", "", "", "labHintIP", "IP name can not be empty!"},
        {"192.168.1.30", "255.255.255.0", "192.168.1.1", "", "labHintPort", "Port can not be empty!"},
        {"192.168.1.30", "", "", "80", "labHintMask", "SubMask name can not be empty!"},
        {"192.168.1", "255.255.255.0", "192.168.1.1", "80", "labHintIP", "The IP address must be four numbers from 0 to 255!"},
        {"192.168.1.300", "255.255.255.0", "192.168.1.1", "80", "labHintIP", "The IP address must be four numbers from 0 to 255!"},
        {"192.168.1.-1", "255.255.255.0", "192.168.1.1", "80", "labHintIP", "The IP address must be four numbers from 0 to 255!"},
        {"192.168..30", "255.255.255.0", "192.168.1.1", "80", "labHintIP", "The IP address must be four numbers from 0 to 255!"},
        {"192.168.1.30", "255.255.255.0.0", "192.168.1.1", "80", "labHintMask", "The subnet mask must be four numbers from 0 to 255!"},
        {"192.168.1.30", "255.255.255.0", "192.168.1. 1", "80", "labHintGateWay", "The gateway must be four numbers from 0 to 255!"},
        {"192.168.1.30", "255.255.255.0", "192.168.1.1", "80a", "labHintPort", "Device port must be a number from 1 to 65535!"},
        {"192.168.1.30", "255.255.255.0", "192.168.1.1", "65536", "labHintPort", "Device port must be a number from 1 to 65535!"},
        {"10.0.0.7", "255.255.0.0", "10.0.0.1", "8000", "", ""},
    };
    for (const auto& c : cases) {
        CDeviceModifyDialog dialog(nullptr);
        dialog.SetDeviceInfo(found);
        EXPECT_EQ(dialog.lineSubMask->text(), "255.255.255.0");
        EXPECT_EQ(dialog.lineGateWay->text(), "192.168.1.1");
        dialog.lineNewIP->setText(c.address);
        dialog.lineSubMask->setText(c.mask);
        dialog.lineGateWay->setText(c.gateway);
        dialog.linePort->setText(c.port);
        dialog.btnOk->click();
        QStringList hints;
        // The dialog is never shown, so isVisible would be false for all four labels. isVisibleTo
        // tells whether a label would be visible if the dialog were.
        for (QLabel* hint : {dialog.labHintIP, dialog.labHintMask, dialog.labHintGateWay, dialog.labHintPort})
            if (hint->isVisibleTo(&dialog))
                hints << hint->text();
        const VG_CONFIG_NET_COMMON& record = dialog.GetNetCommon();
        if (*c.hint) {
            EXPECT_EQ(hints, QStringList{c.text}) << c.address << " " << c.port;
            // The result stays 0 as long as the dialog was not accepted; acceptance makes it 1.
            EXPECT_EQ(dialog.result(), 0);
            EXPECT_EQ(std::memcmp(&record, &found.NetConfig, sizeof record), 0) << "nothing written";
            continue;
        }
        EXPECT_TRUE(hints.isEmpty());
        EXPECT_EQ(dialog.result(), 1);
        const uint8_t address[4] = {10, 0, 0, 7}, wantMask[4] = {255, 255, 0, 0}, wantGateway[4] = {10, 0, 0, 1};
        EXPECT_EQ(std::memcmp(&record.IPAddress, address, 4), 0);
        EXPECT_EQ(std::memcmp(&record.SubnetMask, wantMask, 4), 0);
        EXPECT_EQ(std::memcmp(&record.Gateway, wantGateway, 4), 0);
        EXPECT_EQ(record.Port, 8000);
        EXPECT_EQ(record.Head[0], 0x5A) << "the other bytes stay as found";
    }
}

// The table covers the prefilled values, and the dialog after it covers the check of the user name
// and the values handed back.
TEST_F(SearchTest, TheLoginInformationTakesTheDefaultsByDeviceType)
{
    Start(kWorld);
    ORG_INFO child{};
    std::strcpy(child.OrgName, "Hall");
    // The ID found in child after this call is compared with the dialog's choice at the end. With
    // this group the group box has two entries.
    ASSERT_EQ(window->AddGroupOrg(&child), 0);
    CGlobalContext* context = CGlobalContext::GetInstance();
    context->UserName = "root";
    context->PassWord = "dvr-pw";
    context->IPCPassword = "ipc-pw";
    const struct {
        // With AutoFill on, types 2 and 9 take the IPC password and type 4 the general one, and
        // only type 4 hides the mode box. With AutoFill off, type 4 has empty fields and shows the
        // mode box.
        bool autoFill;
        int type;
        const char *user, *password;
        bool modeShown;
    } cases[] = {
        {true, 2, "root", "ipc-pw", true},
        {true, 9, "root", "ipc-pw", true},
        {true, 4, "root", "dvr-pw", false},
        {false, 4, "", "", true},
    };
    for (const auto& c : cases) {
        context->AutoFill = c.autoFill;
        CDeviceLogindialog dialog(nullptr, c.type);
        EXPECT_EQ(dialog.lineUserName->text(), c.user) << c.type;
        EXPECT_EQ(dialog.linePassword->text(), c.password) << c.type;
        EXPECT_EQ(dialog.cmbMode->isVisibleTo(&dialog), c.modeShown) << c.type;
        EXPECT_EQ(dialog.cmbGroup->count(), 2);
    }
    // The context is shared, so the last table row's setting is stated again: a prefilled user
    // name would keep the refusal of an empty one from appearing.
    context->AutoFill = false;
    CDeviceLogindialog dialog(nullptr, 2);
    dialog.btnOk->click();
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_TRUE(dialog.labHintUserName->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.labHintUserName->text(), "Please input a user name!");
    dialog.lineUserName->setText("  ");
    dialog.cmbGroup->setCurrentIndex(1);
    dialog.cmbMode->setCurrentIndex(1);
    dialog.btnOk->click();
    EXPECT_EQ(dialog.result(), 1) << "blanks are a name; an empty password is taken";
    EXPECT_EQ(dialog.m_strUserName, "  ");
    // The second entry of the mode box stands for mode 2, so the value is not the index.
    EXPECT_EQ(dialog.m_nNetMode, 2);
    EXPECT_EQ(dialog.m_nOrgID, child.ID);
}

// Uses 503 ticked rows, four more than one batch takes, and checks the message, the rows that stay
// and the number of stored devices.
TEST_F(SearchTest, ABatchAddsAtMost499RowsAndSaysSo)
{
    Start(kWorld);
    CDeviceSearchDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    // 500 results of a vendor without a library: they are stored, and their logins fail at once.
    for (int i = 0; i < 500; ++i) {
        SEARCH_DEVICE_INFO found{};
        std::snprintf(found.Adress, sizeof found.Adress, "10.9.%d.%d", i / 250, 1 + i % 250);
        found.Port = 34567;
        found.DevFac = 5;
        found.DevType = 1;
        COrgDataStore::GetInstance()->AddSearchResult(found);
    }
    // The slot is called directly, so the dialog takes up the results put into the store above
    // without a search on the network.
    dialog->slot_searchResult(0, 1, -1);
    dialog->slot_searchResult(0, 0, 5);
    // Below the three simulated devices of the first search.
    ASSERT_EQ(dialog->tableAuto->rowCount(), 503);
    // Emitting the header's signal ticks all rows at once, as the check of the header state and
    // the size of the batch show.
    dialog->CheckHeader()->sig_HeardCheck(true);
    EXPECT_EQ(dialog->CheckHeader()->CheckState(), 2);
    // Taken before the batch runs: rows 499 to 502, the four behind the first 499.
    const QStringList leftOut = Column(dialog->tableAuto, 1).mid(499);
    ModalAnswer answer([&](QDialog* modal) {
        if (auto* login = qobject_cast<CDeviceLogindialog*>(modal)) {
            login->lineUserName->setText("admin");
            login->btnOk->click();
        } else {
            modal->accept();
        }
    }, dialog);
    dialog->btnOk->click();
    EXPECT_TRUE(answer.texts.last().contains("At most 499 devices are added at a time")) << answer.texts.join(',').toStdString();
    EXPECT_EQ(Column(dialog->tableAuto, 1), leftOut) << "the rows past the 499th stay";
    // The rows left over keep their ticks, so another press of OK would take them next.
    for (int row = 0; row < dialog->tableAuto->rowCount(); ++row)
        EXPECT_EQ(dialog->tableAuto->item(row, 0)->checkState(), Qt::Checked);
    EXPECT_EQ(int(COrgDataStore::GetInstance()->CopyDevices().size()), 499);
    dialog->close();
}
