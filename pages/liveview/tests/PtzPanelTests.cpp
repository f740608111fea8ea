/*
 * Drives the PTZ panel through its own buttons, lists and signals, and compares the commands that
 * reach the recording host. The fixture makes window 2 the active one of page 1 and lets it play
 * channel 3 of device 7, which is the camera the panel then steers. Panels are built inside each
 * test after that setup, and acknowledgements are passed in by hand after the store has been given
 * the state they should show. The preset tests reuse the setup but point the window at a device
 * that is really in the store.
 */
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

#include "CPTZwnd.h"
#include "LiveStoreFixture.h"
#include "FakeMainWindow.h"
#include "RecordingHost.h"
#include "app/CGlobalContext.h"
#include "app/CPlayWndInfo.h"
#include "store/COrgDataStore.h"
#include "store/XMLDeviceInfo.h"
#include "store/tests/StoreTestTree.h"
#include "widgets/CMainWindowLink.h"
#include "widgets/CPTZButtons.h"
#include "widgets/CPushButton.h"

namespace {

class PtzPanelFixture : public LiveStoreFixture {
protected:
    void SetUp() override
    {
        // The base setup comes first, because the tests use its store and host. The window record
        // belongs to the process-wide context, so the fixture only borrows the pointer and sets
        // the fields it relies on each time.
        LiveStoreFixture::SetUp();
        CGlobalContext* context = CGlobalContext::GetInstance();
        context->ActiveLiveWnd[1] = 2;
        record = context->GetWndInfo(1, 2);
        record->state = 1;
        record->devId = 7;
        record->channel = 3;
        record->mouseMode = 0;
    }
    void TearDown() override
    {
        // The record outlives the test along with the context, so the window is marked as not
        // playing before the next test finds it.
        record->state = 0;
        LiveStoreFixture::TearDown();
    }
    void SetRunState(int function)
    {
        // The function number is copied into the first bytes of Data and the rest stays zero. The
        // key "7:3" is device and channel, and has to match the record set up above for the panel
        // to find the state.
        PTZ_RUN_STATE state{};
        std::memcpy(state.Data, &function, sizeof(function));
        store->SetPtzRunState("7:3", state);
    }
    static Inner_Msg_t Request261(int command)
    {
        // Clears the whole message first, so fields not set here are zero and not leftover stack
        // contents. param1 carries the channel and param2 the PTZ command.
        Inner_Msg_t msg;
        std::memset(&msg, 0, sizeof(msg));
        msg.msgId = 261;
        msg.devId = 7;
        msg.param1 = 3;
        msg.param2 = command;
        return msg;
    }

    CPlayWndInfo* record = nullptr;
};

TEST_F(PtzPanelFixture, PadZoomFocusAndIrisSendPressAndRelease)
{
    // The pad's signal is emitted directly with the command and 0 for press or 1 for release, and
    // that second value is expected as the stop flag. The other buttons get real mouse events,
    // since press and release must each send their own command.
    CPTZwnd panel(1);
    emit panel.Pad()->m_pBtnUpLeft->sig_btnClick(32, 0);
    emit panel.Pad()->m_pBtnUpLeft->sig_btnClick(32, 1);
    for (const char* name : {"btnZoomInc", "btnFocusDec", "btnApertureInc"}) {
        QTest::mousePress(panel.Button(name), Qt::LeftButton);
        QTest::mouseRelease(panel.Button(name), Qt::LeftButton);
    }
    EXPECT_EQ(host.Take(), (QStringList{"ptz page 1 cmd 32 stop 0 speed 0", "ptz page 1 cmd 32 stop 1 speed 0",
                                        "ptz page 1 cmd 4 stop 0 speed 0", "ptz page 1 cmd 4 stop 1 speed 0",
                                        "ptz page 1 cmd 7 stop 0 speed 0", "ptz page 1 cmd 7 stop 1 speed 0",
                                        "ptz page 1 cmd 8 stop 0 speed 0", "ptz page 1 cmd 8 stop 1 speed 0"}));
}

TEST_F(PtzPanelFixture, RightsGateSteeringAndFocus)
{
    CGlobalContext* context = CGlobalContext::GetInstance();
    context->ChannelRights.clear();
    // Rights are a decimal bit mask stored as text: 1 | 8 is written as "9" and lets steering
    // through, while "1" alone does not. Neither value lets the focus button send anything.
    context->ChannelRights.insert(QStringLiteral("7:3"), QString::number(1 | 8));
    CPTZwnd panel(1);
    emit panel.Pad()->m_pBtnUp->sig_btnClick(0, 0);
    panel.Button("btnAutoFous")->click();
    EXPECT_EQ(host.Take(), (QStringList{"ptz page 1 cmd 0 stop 0 speed 0"})) << "no focus right";
    context->ChannelRights.insert(QStringLiteral("7:3"), QStringLiteral("1"));
    emit panel.Pad()->m_pBtnUp->sig_btnClick(0, 0);
    EXPECT_TRUE(host.Take().isEmpty()) << "no PTZ right";
    // The refresh for window 2 is what shows the missing right on the pad. The earlier check only
    // proves that nothing is sent.
    panel.UpdateWndState(2);
    EXPECT_FALSE(panel.Pad()->isEnabled());
}

TEST_F(PtzPanelFixture, SpeedIsKeptPerPage)
{
    // Two panels exist at once, so a speed shared between pages would show up: moving the first
    // slider to 6 must leave the 8 of page 2 alone.
    CPTZwnd first(1);
    CPTZwnd other(2);
    CGlobalContext::GetInstance()->PtzSpeed[2] = 8;
    first.StepSlider()->setValue(6);
    EXPECT_EQ(CGlobalContext::GetInstance()->PtzSpeed[1], 6);
    EXPECT_EQ(CGlobalContext::GetInstance()->PtzSpeed[2], 8);
    EXPECT_EQ(first.StepSlider()->toolTip(), QStringLiteral("6"));
}

TEST_F(PtzPanelFixture, ScanLimitsGoLeftFirstAndCannotBeWithdrawnOutOfOrder)
{
    CPTZwnd panel(1);
    QPushButton* left = panel.Button("btnScanleft");
    QPushButton* right = panel.Button("btnScanright");
    panel.FunctionPages()->setCurrentIndex(3);
    // A click toggles a checkable button before the panel can object, so a refused click has to be
    // undone. The right limit is refused while the left is unset, and the left cannot be cleared
    // once the right is set. Of the four clicks only two therefore send a command, 42 and then 43.
    right->click();
    EXPECT_FALSE(right->isChecked());
    left->click();
    right->click();
    left->click();
    EXPECT_TRUE(left->isChecked());
    EXPECT_EQ(host.Take(), (QStringList{"ptz page 1 cmd 42 stop 0 speed 0", "ptz page 1 cmd 43 stop 0 speed 0"}));
    panel.Button("btnScanstart")->click();
    EXPECT_FALSE(left->isEnabled());
    EXPECT_FALSE(panel.FunctionList()->isEnabled());
    EXPECT_EQ(host.Take(), (QStringList{"ptz page 1 cmd 44 stop 0 speed 0"}));
}

TEST_F(PtzPanelFixture, AuxiliaryOutputNeedsANumber)
{
    CPTZwnd panel(1);
    // Without a number the click must send nothing and leave the button unchecked. With 3 entered,
    // the first click sends stop 0 and the second stop 1 for the same command.
    panel.Button("btnOpenAux")->click();
    EXPECT_TRUE(host.Take().isEmpty());
    EXPECT_FALSE(panel.Button("btnOpenAux")->isChecked());
    panel.AuxOrder()->setText(QStringLiteral("3"));
    panel.Button("btnOpenAux")->click();
    panel.Button("btnOpenAux")->click();
    EXPECT_EQ(CGlobalContext::GetInstance()->PtzValue, 3);
    EXPECT_EQ(host.Take(), (QStringList{"ptz page 1 cmd 15 stop 0 speed 0", "ptz page 1 cmd 15 stop 1 speed 0"}));
    // Closes notice boxes left open by the test, found by class name among the top-level widgets,
    // so that they do not linger into later tests.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->inherits("CInformation"))
            top->close();
}

TEST_F(PtzPanelFixture, FollowsTheWindowAndTheAcknowledgedRunState)
{
    CPTZwnd panel(1);
    EXPECT_EQ(panel.FunctionList()->count(), 7);
    EXPECT_EQ(panel.FunctionPages()->count(), 7);
    record->state = 0;
    panel.UpdateWndState(2);
    EXPECT_FALSE(panel.Button("btnZoomInc")->isEnabled());
    record->state = 1;
    // The store is changed before the refresh, because the button has to take its checked state
    // from there: function 1 checks the scan button although nobody clicked it.
    SetRunState(1);
    panel.UpdateWndState(2);
    EXPECT_TRUE(panel.Button("btnZoomInc")->isEnabled());
    EXPECT_TRUE(panel.Button("btnScanstart")->isChecked());
    // A failed start leaves the stored state, and the button follows it.
    SetRunState(0);
    Inner_Msg_t response = Request261(44);
    panel.HandlePtzAck(Request261(44), response);
    EXPECT_FALSE(panel.Button("btnScanstart")->isChecked());
    EXPECT_TRUE(panel.FunctionList()->isEnabled());
    // The response object still carries command 44 here, yet the pan button is expected to be
    // checked, since the stored function is now 4.
    SetRunState(4);
    panel.HandlePtzAck(Request261(40), response);
    EXPECT_TRUE(panel.Button("btnPanstart")->isChecked());
    EXPECT_TRUE(host.Take().isEmpty()) << "showing a state sends nothing";
}

}   // namespace

namespace {

class PresetFixture : public PtzPanelFixture {
protected:
    void SetUp() override
    {
        // Needs the base fixture's record and store. The id returned by the store replaces 7, so
        // these tests build their key with Key() and not with "7:3"; channel 3 is the last of the
        // device's four.
        PtzPanelFixture::SetUp();
        DEVICE_INFO device;
        std::strcpy(device.Adress, "127.0.0.50");
        device.DevFac = 2;
        device.TotalChannel = 4;
        record->devId = uint32_t(store->AddDevice(&device, false));
    }
    std::string Key() const { return QStringLiteral("%1:3").arg(record->devId).toStdString(); }
    // Builds one stored preset with its name at the start of Rest. The number is narrowed to a
    // byte, so it must stay within 0 to 255.
    static PTZ_PRESET_ENTRY Entry(int number, const char* name)
    {
        PTZ_PRESET_ENTRY entry{};
        entry.PresetNo = uint8_t(number);
        std::strncpy(reinterpret_cast<char*>(entry.Rest), name, 31);
        return entry;
    }
};

TEST_F(PresetFixture, EditModeTakesTheNamePartAndSaveSendsTheRequest)
{
    CPTZwnd panel(1);
    panel.StepSlider()->setValue(6);
    // List rows count from 0 and presets from 1, so row 11 is preset 12. The row text is the
    // number, a space and the name, and edit mode must show only "Gate A".
    panel.PresetList()->setItemText(11, QStringLiteral("12 Gate A"));
    panel.PresetList()->setCurrentIndex(11);
    EXPECT_EQ(CGlobalContext::GetInstance()->PtzPreset, 12);
    panel.Button("btnPrewsetSet")->click();
    EXPECT_EQ(panel.PresetName()->text(), QStringLiteral("Gate A"));
    // isHidden is used because the panel is never shown: isVisible would be false for both
    // buttons, while isHidden tells which one was hidden explicitly.
    EXPECT_FALSE(panel.Button("btnPrewsetSave")->isHidden());
    EXPECT_TRUE(panel.Button("btnPrewsetSet")->isHidden());
    panel.PresetName()->setText(QStringLiteral("Gate"));
    panel.Button("btnPrewsetSave")->click();
    EXPECT_EQ(panel.PresetList()->itemText(11), QStringLiteral("12 Gate"));
    EXPECT_EQ(host.Take(), (QStringList{QStringLiteral("msg 253 kind 0 dev %1").arg(record->devId)}));
    // The request carries channel 3, the slider's speed 6 and preset number 12, not the row index
    // 11.
    EXPECT_EQ(host.last.param1, 3);
    EXPECT_EQ(host.last.param2, 6);
    EXPECT_EQ(host.last.param3, 10);
    EXPECT_EQ(host.last.value1, 12);
    EXPECT_EQ(host.last.contextId, 2u);
    EXPECT_STREQ(host.last.text1, "Gate");
    EXPECT_FALSE(panel.Button("btnPrewsetSet")->isHidden()) << "back to normal mode";
}

TEST_F(PresetFixture, NamesAreCutAtACharacterToTheDevicesField)
{
    CPTZwnd panel(1);
    panel.Button("btnPrewsetSet")->click();
    // Thirty letters and two characters of two bytes each make 34 bytes in UTF-8. Thirty bytes fit
    // but 32 do not, so the name must end before the first accented character and not in the
    // middle of it.
    panel.PresetName()->setText(QString(30, QLatin1Char('a')) + QString::fromUtf8("\xc3\xa9\xc3\xa9"));
    panel.Button("btnPrewsetSave")->click();
    EXPECT_EQ(std::strlen(host.last.text1), 30u) << "the two-byte character that would not fit is dropped";
    panel.Button("btnPrewsetSet")->click();
    panel.PresetName()->clear();
    panel.Button("btnPrewsetDelete")->click();
    EXPECT_STREQ(host.last.text1, "1") << "an empty name goes as the number";
    EXPECT_EQ(host.last.msgId, 254u);
    EXPECT_EQ(panel.PresetList()->itemText(0), QStringLiteral("1"));
}

TEST_F(PresetFixture, AcknowledgementsRewriteTheListOfTheActiveCameraOnly)
{
    CPTZwnd panel(1);
    PTZ_PRESET_LIST list{};
    list.Count = 2;
    list.Entries[0] = Entry(3, "Door");
    list.Entries[1] = Entry(9, "");
    store->SetPtzPresets(Key(), list);
    Inner_Msg_t ack;
    std::memset(&ack, 0, sizeof(ack));
    ack.msgId = 253;
    // The presets are already in the store, so only the device id can stop this first
    // acknowledgement from changing the list.
    ack.devId = record->devId + 1;
    ack.param1 = 3;
    panel.HandlePtzAck(ack, ack);
    EXPECT_EQ(panel.PresetList()->itemText(2), QStringLiteral("3")) << "another camera";
    ack.devId = record->devId;
    panel.HandlePtzAck(ack, ack);
    EXPECT_EQ(panel.PresetList()->itemText(2), QStringLiteral("3 Door"));
    EXPECT_EQ(panel.PresetList()->itemText(8), QStringLiteral("9"));
    // The entries themselves stay in the array. A count of 0 must be enough to ignore them and
    // bring row 2 back to its bare number.
    list.Count = 0;
    store->SetPtzPresets(Key(), list);
    panel.RefreshPresetList(2);
    EXPECT_EQ(panel.PresetList()->itemText(2), QStringLiteral("3"));
}

TEST_F(PresetFixture, ToursAreChosenNamedStartedAndStopped)
{
    CPTZwnd panel(1);
    // Tour rows count like presets: row 1 becomes "2 Night" and tour 2 is the chosen one. The same
    // button then starts and stops it, and the list is locked in between so that the tour cannot
    // be switched while it runs.
    panel.slot_upTourname(1, QStringLiteral("Night"));
    EXPECT_EQ(panel.TourList()->itemText(1), QStringLiteral("2 Night"));
    EXPECT_EQ(CGlobalContext::GetInstance()->PtzCruise, 2);
    panel.Button("btnTourstart")->click();
    EXPECT_FALSE(panel.TourList()->isEnabled());
    panel.Button("btnTourstart")->click();
    EXPECT_TRUE(panel.TourList()->isEnabled());
    panel.Button("btnPrewsetLocate")->click();
    EXPECT_EQ(host.Take(), (QStringList{"ptz page 1 cmd 14 stop 0 speed 0", "ptz page 1 cmd 14 stop 1 speed 0",
                                        "ptz page 1 cmd 11 stop 0 speed 0"}));
    // A row text with a number but no name part yields an empty name.
    EXPECT_EQ(CPTZwnd::GetItemName(QStringLiteral("5")), QString());
}

}   // namespace
