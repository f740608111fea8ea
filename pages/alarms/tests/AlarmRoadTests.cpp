// Alarms raised on a device in rurivi-devsim, through the real logic layer and main window: each
// linked kind lands in the event list and the alarm log; one outside its arming week does not; a storm
// lands whole in the alarm log while the list keeps its cap.
#include "AlarmDevsimDevice.h"

#include <QCoreApplication>
#include <QDateTime>

#include <algorithm>

#include "CEventWidget.h"
#include "app/EVENT_INFO.h"
#include "mainwindow/CGuiCenter.h"
#include "logic/CPageHandlers.h"
#include "mainwindow/FatherTabWidget.h"
#include "pages/liveview/CLiveViewHost.h"
#include "store/logs/CLogDatabase.h"
#include "store/COrgDataStore.h"
#include "store/TextField.h"
#include "support/CDevSimProcess.h"
#include "widgets/CPortTable.h"

namespace {

const char* const kDevices = kGateDevsim;

const char* kStormDevices =
    "<DevSim>\n"
    "  <Device name=\"dvr\" address=\"127.0.0.1\" user=\"admin\" password=\"pw\" type=\"0\""
    " analog=\"64\" main=\"320x180\" sub=\"160x96\" fps=\"5\">\n"
    "  </Device>\n"
    "</DevSim>\n";

struct AlarmKind {
    const char* what;
    int eventCode;   // as the device reports it
    int alarmType;
    int channel;
    int channelType;
};

const AlarmKind kKinds[] = {
    {"motion", 4, 1, 0, 0},
    {"alarm input", 1, 0, 1, 1},
    {"video lost", 5, 3, 2, 0},
};

class AlarmRoad : public MainWindowTree {
protected:
    void SetUp() override
    {
        MainWindowTree::SetUp();
        OpenAsAdmin();
        Program().EventTotal = Program().EventHandled = Program().EventUnhandled = 0;
    }
    void TearDown() override
    {
        window.reset();
        CPageHandlers::Get() = CPageHandlers();
        MainWindowTree::TearDown();
    }

    std::unique_ptr<FatherTabWidget> window;
};

TEST_F(AlarmRoad, EachLinkedKindLandsInTheListAndTheLogAndADisarmedOneDoesNot)
{
    CDevSimProcess devsim;
    std::string why;
    ASSERT_TRUE(devsim.Start(kDevices, &why)) << why;
    const CDevSimProcess::Device dvr = devsim.Find("dvr");
    window = std::make_unique<FatherTabWidget>();
    auto* events = qobject_cast<CEventWidget*>(CGuiCenter::GetInstance()->GetEventWidget());
    ASSERT_NE(events, nullptr) << "the factory builds the event page";
    const int before = events->Table()->rowCount();

    const int devId = AddLoggedInGate(*window, dvr);
    ASSERT_GT(devId, 0) << "the device is added and logged in";

    // Channel 3's motion is linked but armed only on a day that is not today.
    AlarmLinkConfig* disarmed = OpenAlarmLink(uint32_t(devId), 3, 0, 1);
    const int today = QDate::currentDate().dayOfWeek() % 7;
    std::memset(disarmed->Schedule, 0, sizeof(disarmed->Schedule));
    disarmed->Schedule[(today + 3) % 7][0] = {0, 0, 0, 23, 59, 59};
    for (const AlarmKind& kind : kKinds)
        OpenAlarmLink(uint32_t(devId), kind.channel, kind.channelType, uint16_t(kind.alarmType));

    ASSERT_TRUE(WaitFor([&] { return devsim.Control("alarm dvr 3 4 0").at(0) == "OK 1"; }, 10000)) << "the alarm channel is open";
    int rows = before;
    for (const AlarmKind& kind : kKinds) {
        const std::string command =
            "alarm dvr " + std::to_string(kind.channel) + " " + std::to_string(kind.eventCode) + " 0";
        ASSERT_EQ(devsim.Control(command).at(0), "OK 1") << kind.what;
        ++rows;
        ASSERT_TRUE(WaitFor([&] { return events->Table()->rowCount() == rows; }, 10000)) << kind.what;
        EVENT_INFO* event = Program().GetEventInfo(events->EventId(0));
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(int(event->Type), kind.alarmType) << kind.what;
        EXPECT_EQ(int(event->Channel), kind.channel) << kind.what;
        EXPECT_EQ(events->Table()->item(0, CEventWidget::ColDevice)->text(), "Gate");
    }
    // The disarmed alarm came first: had it been linked, its row would stand among these.
    EXPECT_EQ(events->Table()->rowCount(), before + 3);
    EXPECT_EQ(AlarmLogRows(uint32_t(devId), 1000), 3) << "every listed alarm is in the alarm log";
    EXPECT_EQ(Program().EventUnhandled, 3);
}


TEST_F(AlarmRoad, AStormLandsWholeInTheAlarmLogAndTheListKeepsItsCap)
{
    CDevSimProcess devsim;
    std::string why;
    ASSERT_TRUE(devsim.Start(kStormDevices, &why)) << why;
    window = std::make_unique<FatherTabWidget>();
    auto* events = qobject_cast<CEventWidget*>(CGuiCenter::GetInstance()->GetEventWidget());
    ASSERT_NE(events, nullptr);
    const int devId = AddLoggedInGate(*window, devsim.Find("dvr"));
    ASSERT_GT(devId, 0);
    AlarmStorm::LinkChannels(uint32_t(devId));
    ASSERT_TRUE(WaitFor([&] { return devsim.Control("alarm dvr 0 1 1").at(0) == "OK 1"; }, 10000));
    const int before = AlarmLogRows(uint32_t(devId), 5000);

    // As fast as the simulator takes them: more starts than the list may hold, on 64 channels.
    constexpr int kLimit = 5000;
    AlarmStorm storm;
    int starts = 0;
    int most = 0;
    for (long n = 0; starts < CEventWidget::kMaxEvents + 400; ++n) {
        starts += storm.Raise(devsim, n) ? 1 : 0;
        if (n % 64 == 0) {
            QCoreApplication::processEvents();
            most = std::max(most, events->Table()->rowCount());
        }
    }
    EXPECT_TRUE(WaitFor([&] { return AlarmLogRows(uint32_t(devId), kLimit) - before >= starts; }, 120000));
    EXPECT_EQ(AlarmLogRows(uint32_t(devId), kLimit) - before, starts) << "every alarm raised, once";
    EXPECT_TRUE(WaitFor(
        [&] {
            most = std::max(most, events->Table()->rowCount());
            return events->Table()->rowCount() == CEventWidget::kMaxEvents;
        },
        60000));
    EXPECT_EQ(events->Table()->rowCount(), CEventWidget::kMaxEvents) << "full, never emptied at once";
    EXPECT_LE(most, CEventWidget::kMaxEvents) << "never above its cap";
    // The newest alarm heads the list.
    EVENT_INFO* newest = Program().GetEventInfo(events->EventId(0));
    ASSERT_NE(newest, nullptr);
    EXPECT_EQ(int(newest->DevID), devId);
}

}  // namespace
