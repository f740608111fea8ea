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
        record->state = 0;
        LiveStoreFixture::TearDown();
    }
    void SetRunState(int function)
    {
        PTZ_RUN_STATE state{};
        std::memcpy(state.Data, &function, sizeof(function));
        store->SetPtzRunState("7:3", state);
    }
    static Inner_Msg_t Request261(int command)
    {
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
    context->ChannelRights.insert(QStringLiteral("7:3"), QString::number(1 | 8));
    CPTZwnd panel(1);
    emit panel.Pad()->m_pBtnUp->sig_btnClick(0, 0);
    panel.Button("btnAutoFous")->click();
    EXPECT_EQ(host.Take(), (QStringList{"ptz page 1 cmd 0 stop 0 speed 0"})) << "no focus right";
    context->ChannelRights.insert(QStringLiteral("7:3"), QStringLiteral("1"));
    emit panel.Pad()->m_pBtnUp->sig_btnClick(0, 0);
    EXPECT_TRUE(host.Take().isEmpty()) << "no PTZ right";
    panel.UpdateWndState(2);
    EXPECT_FALSE(panel.Pad()->isEnabled());
}

TEST_F(PtzPanelFixture, SpeedIsKeptPerPage)
{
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
    panel.Button("btnOpenAux")->click();
    EXPECT_TRUE(host.Take().isEmpty());
    EXPECT_FALSE(panel.Button("btnOpenAux")->isChecked());
    panel.AuxOrder()->setText(QStringLiteral("3"));
    panel.Button("btnOpenAux")->click();
    panel.Button("btnOpenAux")->click();
    EXPECT_EQ(CGlobalContext::GetInstance()->PtzValue, 3);
    EXPECT_EQ(host.Take(), (QStringList{"ptz page 1 cmd 15 stop 0 speed 0", "ptz page 1 cmd 15 stop 1 speed 0"}));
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
    SetRunState(4);
    panel.HandlePtzAck(Request261(40), response);
    EXPECT_TRUE(panel.Button("btnPanstart")->isChecked());
    EXPECT_TRUE(host.Take().isEmpty()) << "showing a state sends nothing";
}

}   // namespace
