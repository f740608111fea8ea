// The configuration bridge with the real main window and logic layer: what its requests carry, how
// each response ends up in signals, and the tree actions that go through it (channel names read
// from a device in rurivi-devsim, alarm outputs switched, remote configuration opening its tab).
#include "MainWindowTree.h"

#include "DevsimClientParts.h"

#include <QAction>
#include <QSignalSpy>
#include <QTest>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>
#include <atomic>
#include <cstring>
#include <thread>

#include "CLiveTreeIcons.h"
#include "CLiveViewWidget.h"
#include "COrganizationswnd.h"
#include "TREE_NODE_INFO.h"
#include "Tessela.h"
#include "app/CCipherKey.h"
#include "kxsdk/ClientRecords.h"
#include "logic/CSdkManager.h"
#include "logic/LOGININFO.h"
#include "mainwindow/CConfigureHandle.h"
#include "mainwindow/CGuiCenter.h"
#include "logic/CPageHandlers.h"
#include "mainwindow/CPageNames.h"
#include "mainwindow/CMainWindowLiveHost.h"
#include "mainwindow/FatherTabWidget.h"
#include "pages/devconfig/CChannelNameWidget.h"
#include "pages/devconfig/CDeviceConfig.h"
#include "pages/devconfig/CSubRemoteCfg.h"
#include "widgets/CInformation.h"
#include "widgets/CLoginDeviceTree.h"
#include "pages/liveview/CLiveViewHost.h"
#include "store/DeviceConfigRecords.h"
#include "store/TextField.h"
#include "store/XMLDeviceInfo.h"
#include "support/CDevSimProcess.h"
#include "widgets/CDeviceTreeWidget.h"

namespace {

// Drives the configuration bridge from both ends and checks what comes out as requests, signals
// and tree changes. The fixture wraps the window's response handler, so each response is recorded
// with its request and then passed on to the bridge, and tests wait for a message id and inspect
// the pair. Some answers come from the logic layer or the simulated device, while others are
// posted by the fixture with a result of the test's choosing. Devices placed directly in the store
// must be there before the window opens. Handlers that tests replace are process-wide and are
// cleared after each test.
const char* kDevices =
    "<DevSim>\n"
    "  <Device name=\"dvr\" address=\"127.0.0.1\" user=\"admin\" password=\"pw\" type=\"0\""
    " analog=\"2\" main=\"320x180\" sub=\"160x96\" fps=\"5\">\n"
    "    <Channel index=\"0\" name=\"Door\"/>\n"
    "  </Device>\n"
    "</DevSim>\n";

// Both halves are held by value, so a test can examine them after the handler that delivered them
// has returned.
struct Exchange {
    Inner_Msg_t request;
    Inner_Msg_t response;
};

// QIcon has no comparison of its own, so icons are drawn at one fixed size and compared as pixels.
QImage IconImage(const QIcon& icon)
{
    return icon.pixmap(16, 16).toImage();
}

// Owns the window and the record of responses. A test prepares the store, calls OpenWindow, and
// only then uses the page, the tree or the recorded exchanges.
class ConfigureBridgeTest : public MainWindowTree {
protected:
    void SetUp() override
    {
        MainWindowTree::SetUp();
        OpenAsAdmin();
    }
    void TearDown() override
    {
        // Borrowed, not owned: dropped before the window is destroyed so that it can't be left
        // dangling.
        page = nullptr;
        // A configuration page follows the window it was made with: the next test makes its own.
        delete CGuiCenter::GetInstance()->ExistingPage(TAB_DEVICECFG);
        window.reset();
        // Tests install lambdas that capture this fixture or their own locals. Replacing the whole
        // set keeps them from being called once those are gone.
        CPageHandlers::Get() = CPageHandlers();
        MainWindowTree::TearDown();
    }

    // A failed assertion in here returns from this helper only, and the calling test carries on
    // unless it checks for fatal failures.
    void OpenWindow()
    {
        window = std::make_unique<FatherTabWidget>();
        window->AddNewTab();
        page = qobject_cast<CLiveViewWidget*>(CGuiCenter::GetInstance()->GetLiveViewWidget(0));
        ASSERT_NE(page, nullptr);
        window->resize(1200, 800);
        window->show();
        // On screen: the live page's open-all (and its wait) has run, as it does once a window shows.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Every configuration response that the main window hands to the bridge, recorded on its way.
        CPageHandlers& handlers = CPageHandlers::Get();
        // The handler already in place is kept and called from the wrapper, so recording adds a
        // step without cutting the real path to the bridge.
        auto bridge = handlers.configureAck;
        handlers.configureAck = [this, bridge](const Inner_Msg_t& request, const Inner_Msg_t& response) {
            {
                // The lock ends with this block, before the bridge runs. The mutex is not
                // recursive, so code reached from the bridge that looked at the exchanges would
                // otherwise block for good.
                std::lock_guard<std::mutex> lock(m_lock);
                m_exchanges.push_back({request, response});
            }
            bridge(request, response);
        };
    }

    // Needs OpenWindow to have succeeded, since the page is null until then.
    QTreeWidget* OrgTree() const { return page->OrgTree()->Tree(); }

    // Searches all levels and gives the first exact match, or null when there is none, because
    // value(0) of an empty list is a null pointer. Tree items can appear late, so callers poll
    // this.
    QTreeWidgetItem* Item(const QString& text)
    {
        return OrgTree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive).value(0);
    }

    // A device in the store that counts as logged in, of a vendor that shows alarm outputs; added
    // before the window, so the live page builds its items from the store.
    int AddLoggedInAlarmDevice(int devType, const char* name = "Siren box", const char* address = "127.0.0.9")
    {
        DEVICE_INFO device;
        store::CopyTextField(device.DevName, name);
        store::CopyTextField(device.Adress, address);
        device.DevFac = 3;
        device.DevType = devType;
        device.TotalChannel = 1;
        // With the single channel above, this gives the device's tree item three children: the
        // channel, then the two outputs.
        device.AlarmOutChannel = 2;
        // Login handle and status are simply filled in. No login takes place, so requests that
        // reach the device layer for this device are expected to come back with -1.
        device.LoginHandle = 77;
        device.Status = 2;
        return COrgDataStore::GetInstance()->AddDevice(&device);
    }

    // Feeds the tree's menu slot directly, without a menu. The item has to be made current first,
    // because the slot receives only the action, whose data holds the command code.
    void RunTreeAction(QTreeWidgetItem* item, int code)
    {
        OrgTree()->setCurrentItem(item);
        QAction action(nullptr);
        action.setData(code);
        page->OrgTree()->Onmenutriggered(&action);
    }

    // Finds the oldest recorded response with this id. Exchanges are never removed, so a second
    // wait for the same id returns the first match again, not a newer one. On a timeout the output
    // is left untouched.
    bool WaitForExchange(uint32_t id, Exchange* out, int ms = 5000)
    {
        return WaitFor([&] {
            std::lock_guard<std::mutex> lock(m_lock);
            for (const Exchange& e : m_exchanges)
                if (e.response.msgId == id) {
                    *out = e;
                    return true;
                }
            return false;
        }, ms);
    }

    // The window with the simulator's two-channel recorder "Gate" added and logged in.
    void OpenWithDevsimRecorder(CDevSimProcess& devsim, QTreeWidgetItem** gate)
    {
        std::string why;
        // The assertions here leave only this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop before they use a null item.
        ASSERT_TRUE(devsim.Start(kDevices, &why)) << why;
        OpenWindow();
        DEVICE_INFO device = DevsimDeviceRecord(devsim.Find("dvr"), "Gate");
        ASSERT_EQ(window->AddDevice(&device), 0);
        // The item is not there as soon as AddDevice returns, so the condition looks it up again
        // on each poll and stores it for the caller.
        ASSERT_TRUE(WaitFor([&] { return (*gate = Item("Gate")) != nullptr; }));
        CLiveViewHost::Get()->LoginDevice(int(COrganizationswnd::NodeInfo(*gate)->ID));
        // Two children, matching analog="2" in the simulator's configuration.
        ASSERT_TRUE(WaitFor([&] { return (*gate)->childCount() == 2; }, 15000)) << "logged in, its channels appear";
    }

    // Posts the answer a device that took the request would give, as the logic layer posts it.
    void Answer(Inner_Msg_t request, int result)
    {
        // Works on its own copy, so the exchange a test recorded stays as it was and can be
        // answered again.
        request.msgKind = MsgKind_Request;
        Program().SaveRequest(request);
        // Copied from the request so that id, device and parameters agree. Only the kind and the
        // result differ.
        Inner_Msg_t response = request;
        response.msgKind = MsgKind_Response;
        response.result = result;
        Program().PostMsg(response);
    }

    std::unique_ptr<FatherTabWidget> window;
    CLiveViewWidget* page = nullptr;
    // Guards m_exchanges, which the response handler extends while a test is polling it.
    std::mutex m_lock;
    std::vector<Exchange> m_exchanges;
};

TEST_F(ConfigureBridgeTest, InstanceIsMadeOnceFromTwoThreadsAndReleasedOnce)
{
    // Any existing instance goes first, so that both threads below compete to create it.
    CConfigureHandle::ReleaseInstance();
    std::atomic<CConfigureHandle*> fromPump{nullptr};
    std::thread other([&] { fromPump = CConfigureHandle::GetInstance(); });
    CConfigureHandle* fromGui = CConfigureHandle::GetInstance();
    other.join();
    EXPECT_EQ(fromGui, fromPump.load());
    // Holds whichever thread won the race: an object created on the other thread must still belong
    // to the GUI thread.
    EXPECT_EQ(fromGui->thread(), qApp->thread()) << "its signals leave from the GUI thread's object";
    CConfigureHandle::ReleaseInstance();
    // A second release in a row has to be harmless, and the next GetInstance must then make a new
    // object.
    CConfigureHandle::ReleaseInstance();
    EXPECT_NE(CConfigureHandle::GetInstance(), nullptr);
    CConfigureHandle::ReleaseInstance();
}

TEST_F(ConfigureBridgeTest, RequestsCarryTheirFieldsToTheConfigurationModule)
{
    OpenWindow();
    CConfigureHandle* bridge = CConfigureHandle::GetInstance();
    // No device has the id 4242. The requests still travel the whole way and are answered with -1,
    // which is enough to read their fields.
    bridge->GetChannelName(4242);
    bridge->IoControl(4242, 3, 1, true);
    Exchange names{}, io{};
    ASSERT_TRUE(WaitForExchange(264, &names));
    EXPECT_EQ(names.request.devId, 4242u);
    EXPECT_EQ(names.response.result, -1) << "no such device";
    ASSERT_TRUE(WaitForExchange(273, &io));
    EXPECT_EQ(io.request.devId, 4242u);
    EXPECT_EQ(io.request.param2, 3) << "output number";
    EXPECT_EQ(io.request.value1, 1) << "control kind";
    EXPECT_EQ(io.request.param1, 1) << "requested state";

    // The pass-through read's answer goes to the configuration page's host, under the number returned.
    ASSERT_TRUE(WaitFor([] { return CGuiCenter::GetInstance()->GetDeviceConfig() != nullptr; }));
    // The starting values differ from the ones expected later (17 and -1), so a handler that never
    // ran can't pass for one that did.
    std::atomic<uint32_t> seq{0};
    std::atomic<int> command{-1}, result{1};
    CPageHandlers::Get().remoteCfgGet = [&](uint32_t s, int c, uint64_t, int r) {
        command = c;
        result = r;
        // Stored last on purpose. The test polls this number, so once it is non-zero the command
        // and the result are already in place.
        seq = s;
    };
    char buffer[16] = {};
    const uint32_t sent = bridge->GetDevConfig(4242, 2, 17, 0, buffer, 5);
    EXPECT_NE(sent, 0u);
    ASSERT_TRUE(WaitFor([&] { return seq.load() != 0; }));
    EXPECT_EQ(seq.load(), sent);
    EXPECT_EQ(command.load(), 17);
    EXPECT_EQ(result.load(), -1);
}

// The writes, the video-wall binding and the network settings over the LAN: what each request
// carries, and the signals of their answers.
TEST_F(ConfigureBridgeTest, WritesAndBindingsCarryTheirFieldsAndAnswer)
{
    const int recorder = AddLoggedInAlarmDevice(0);
    OpenWindow();
    CConfigureHandle* bridge = CConfigureHandle::GetInstance();
    // The pass-through write's answer goes to the configuration page's host, under the number returned.
    ASSERT_TRUE(WaitFor([] { return CGuiCenter::GetInstance()->GetDeviceConfig() != nullptr; }));
    std::atomic<uint32_t> seq{0};
    std::atomic<int> command{-1}, result{1};
    std::atomic<uint64_t> buffer{0};
    CPageHandlers::Get().remoteCfgSet = [&](uint32_t s, int c, uint64_t b, int r) {
        command = c;
        buffer = b;
        result = r;
        // Last again, so that command, buffer and result are set by the time the wait below ends.
        seq = s;
    };
    char record[8] = {};
    const uint32_t sent = bridge->SetDevConfig(recorder, 3, 41, record, 7);
    EXPECT_NE(sent, 0u);
    ASSERT_TRUE(WaitFor([&] { return seq.load() != 0; }));
    EXPECT_EQ(seq.load(), sent);
    EXPECT_EQ(command.load(), 41);
    // The answer must bring back the caller's own buffer address, carried as a number.
    EXPECT_EQ(buffer.load(), reinterpret_cast<uint64_t>(record));
    EXPECT_EQ(result.load(), -1) << "a device without a library";

    // The video-wall binding: answered with the decoder's id; the module's 1 is success.
    QSignalSpy div(bridge, SIGNAL(refreshDecodeScreenDiv(ulong)));
    QSignalSpy linked(bridge, SIGNAL(linkWallResponse(bool)));
    // The arguments land in differently ordered fields: 4242 becomes the request's device id, 5
    // goes to value1, the recorder to value2 and 2 to value3.
    bridge->LinkWall(recorder, 2, 4242, 5);
    Exchange wall{};
    ASSERT_TRUE(WaitForExchange(269, &wall));
    EXPECT_EQ(wall.request.devId, 4242u);
    EXPECT_EQ(wall.request.value1, 5);
    EXPECT_EQ(wall.request.value2, recorder);
    EXPECT_EQ(wall.request.value3, 2);
    ASSERT_TRUE(WaitFor([&] { return div.size() == 1; }));
    EXPECT_EQ(div[0][0].toULongLong(), 4242u);
    // Checked without another wait: this signal must have been sent by the time the polling sees
    // the other one.
    ASSERT_EQ(linked.size(), 1);
    EXPECT_FALSE(linked[0][0].toBool()) << "no such decoder";
    Answer(wall.request, 1);
    ASSERT_TRUE(WaitFor([&] { return linked.size() == 2; }));
    EXPECT_TRUE(linked[1][0].toBool());

    // Network settings over the LAN travel whole in the request's record areas.
    VG_CONFIG_NET_COMMON settings;
    // The two records get different fill bytes, so a swapped, shortened or partly copied record
    // shows up in the byte comparison at the end.
    std::memset(&settings, 0x5A, sizeof settings);
    LOGININFO login;
    std::memset(&login, 0x33, sizeof login);
    std::mutex echoLock;
    bool echoed = false;
    VG_CONFIG_NET_COMMON echoedSettings{};
    LOGININFO echoedLogin{};
    // With a direct connection the lambda runs on whichever thread emits the signal, hence the
    // lock around the echoed copies.
    QObject::connect(window.get(), &FatherTabWidget::sig_ChangeOverNetDevInfoResult, window.get(),
                     [&](int, LOGININFO got, VG_CONFIG_NET_COMMON cfg) {
                         std::lock_guard<std::mutex> lock(echoLock);
                         echoedLogin = got;
                         echoedSettings = cfg;
                         echoed = true;
                     }, Qt::DirectConnection);
    bridge->SetConfigOverNet(&settings, &login);
    ASSERT_TRUE(WaitFor([&] {
        // Taken anew for each poll and let go between polls, otherwise the handler could never
        // store its copies.
        std::lock_guard<std::mutex> lock(echoLock);
        return echoed;
    }, 15000));
    std::lock_guard<std::mutex> lock(echoLock);
    EXPECT_EQ(std::memcmp(&echoedSettings, &settings, sizeof settings), 0);
    EXPECT_EQ(std::memcmp(&echoedLogin, &login, sizeof login), 0);
}

// A channel-name write: accepted, the tree reloads; refused, the store has its former names back.
TEST_F(ConfigureBridgeTest, ARefusedChannelNameWritePutsTheFormerNamesBack)
{
    const int recorder = AddLoggedInAlarmDevice(0);
    VG_CHANNELNAME_CFG former;
    std::memset(&former, 0, sizeof former);
    store::CopyTextField(former.Channels[0].Name, "Door");
    ASSERT_EQ(COrgDataStore::GetInstance()->SetChannelNames(recorder, former), 0);
    OpenWindow();
    CConfigureHandle* bridge = CConfigureHandle::GetInstance();
    QSignalSpy written(bridge, SIGNAL(sig_SetChannelResult(long, int)));
    QSignalSpy refreshed(window.get(), SIGNAL(sig_RefreshChannelName(long)));
    struct Case {
        const char* what;
        int result;
        const char* stored;
        int refreshes;
    };
    // The order matters. The refusal runs while the store still holds "Door"; after the accepted
    // write it holds "Porch", and there would be no "Door" to go back to.
    for (const Case& c : {Case{"refused", -1, "Door", 0}, Case{"accepted", 0, "Porch", 1}}) {
        SCOPED_TRACE(c.what);
        written.clear();
        refreshed.clear();
        // The request is answered as the device would, before the device library ever sees it.
        CPageHandlers::Get().configureAck = [this, bridge, c](const Inner_Msg_t& request, const Inner_Msg_t& response) {
            Inner_Msg_t answer = response;
            answer.result = c.result;
            bridge->OnLogicMsgAck(request, answer);
        };
        // Starts from the former names, so channel 0 is the only difference between what is stored
        // and what is written.
        VG_CHANNELNAME_CFG names = former;
        store::CopyTextField(names.Channels[0].Name, "Porch");
        bridge->SetChannelName(recorder, &names);
        ASSERT_TRUE(WaitFor([&] { return written.size() == 1; }, 5000));
        EXPECT_EQ(written[0][1].toInt(), c.result == 0 ? 0 : -1);
        VG_CHANNELNAME_CFG stored;
        ASSERT_EQ(COrgDataStore::GetInstance()->GetChannelNames(recorder, stored), 0);
        EXPECT_STREQ(stored.Channels[0].Name, c.stored);
        EXPECT_TRUE(WaitFor([&] { return refreshed.size() == c.refreshes; }));
    }
}

// The bridge's handling of each response, through the main window's pump.
TEST_F(ConfigureBridgeTest, ResponsesBecomeSignals)
{
    const int recorder = AddLoggedInAlarmDevice(0);
    const int ipc = AddLoggedInAlarmDevice(2, "Camera", "127.0.0.10");
    ASSERT_GE(ipc, 0);
    OpenWindow();
    CConfigureHandle* bridge = CConfigureHandle::GetInstance();
    QSignalSpy refreshed(window.get(), SIGNAL(sig_RefreshChannelName(long)));
    QSignalSpy failed(bridge, SIGNAL(sig_GetChannelNameResult(long, int)));
    QSignalSpy images(window.get(), SIGNAL(sig_SetChannelImage(long, int, int, bool, bool)));
    // The first fields describe the answer to post, then come the expected number of each signal,
    // and last the picture number and IPC flag that an image signal must carry.
    struct Case {
        const char* what;
        uint32_t id;
        int devId, output, on, result;
        int refreshes, failures, images;
        int image;
        bool ipc;
    };
    // Picture 0 stands for on and 1 for off, so the "output on" row expects 0. An answer about a
    // device that is not in the store must give no signal at all.
    const Case cases[] = {
        {"names read", 264, recorder, 0, 0, 0, 1, 0, 0, 0, false},
        {"names not read", 264, recorder, 0, 0, -1, 0, 1, 0, 0, false},
        {"names refused with another code", 264, recorder, 0, 0, 7, 0, 1, 0, 0, false},
        {"output on", 273, recorder, 1, 1, 0, 0, 0, 1, 0, false},
        {"output off on an IPC", 273, ipc, 0, 0, 0, 0, 0, 1, 1, true},
        {"output refused", 273, recorder, 1, 1, -1, 0, 0, 0, 0, false},
        {"output of a removed device", 273, 9999, 1, 1, 0, 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        refreshed.clear();
        failed.clear();
        images.clear();
        Inner_Msg_t request{};
        request.msgId = c.id;
        request.devId = uint32_t(c.devId);
        request.param2 = c.output;
        request.param1 = c.on;
        request.value1 = 1;
        Answer(request, c.result);
        // Rows that expect a signal fail if none arrives. Rows that expect none use up the 500 ms
        // and pass through the second half of the condition.
        ASSERT_TRUE(WaitFor([&] { return refreshed.size() + failed.size() + images.size() > 0; }, 500) ||
                    (c.refreshes + c.failures + c.images) == 0);
        // Leaves time for a surplus signal to arrive, so that the exact counts below would catch
        // it.
        QTest::qWait(50);
        EXPECT_EQ(refreshed.size(), c.refreshes);
        EXPECT_EQ(failed.size(), c.failures);
        EXPECT_EQ(images.size(), c.images);
        if (c.refreshes)
            EXPECT_EQ(refreshed[0][0].toLongLong(), c.devId);
        if (c.failures) {
            EXPECT_EQ(failed[0][0].toLongLong(), c.devId);
            // The code is not passed through: the row answered with 7 must report -1 just like the
            // one answered with -1.
            EXPECT_EQ(failed[0][1].toInt(), -1);
        }
        if (c.images) {
            EXPECT_EQ(images[0][0].toLongLong(), c.devId);
            EXPECT_EQ(images[0][1].toInt(), c.output);
            EXPECT_EQ(images[0][2].toInt(), c.image);
            EXPECT_EQ(images[0][3].toBool(), c.ipc);
            EXPECT_TRUE(images[0][4].toBool());
        }
    }
}

TEST_F(ConfigureBridgeTest, DoubleClickedAlarmOutputSwitchesOnlyWhenTheDeviceAccepts)
{
    const int id = AddLoggedInAlarmDevice(0);
    OpenWindow();
    QTreeWidgetItem* box = nullptr;
    // Waits for the children as well as for the item, since child(2) below relies on all three.
    ASSERT_TRUE(WaitFor([&] { return (box = Item("Siren box")) && box->childCount() == 3; }))
        << "one channel and two alarm outputs";
    // The channel comes first, so index 2 is the second alarm output.
    QTreeWidgetItem* output = box->child(2);
    auto* node = COrganizationswnd::NodeInfo(output);
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->NodeType, uint32_t(TreeNode_AlarmOut));
    ASSERT_EQ(node->State, 0u);
    // Taken while the state is still 0, to be compared after the refusal and again after the
    // acceptance.
    const QImage offPicture = IconImage(output->icon(0));

    // The slot is handed the tree's current index, so the output has to be the current item.
    OrgTree()->setCurrentItem(output);
    page->OrgTree()->OnNMDblclkTree1(OrgTree()->currentIndex());
    Exchange sent{};
    ASSERT_TRUE(WaitForExchange(273, &sent));
    EXPECT_EQ(sent.request.devId, uint32_t(id));
    EXPECT_EQ(sent.request.param2, int(node->Channel));
    EXPECT_EQ(sent.request.param1, 1) << "switch on";
    // No library here takes an I/O control: the refusal leaves the output as it was.
    EXPECT_EQ(sent.response.result, -1);
    // An unwanted switch could come a little after the response, so events run for a moment before
    // the state is checked.
    QTest::qWait(100);
    EXPECT_EQ(node->State, 0u);
    EXPECT_EQ(IconImage(output->icon(0)), offPicture);

    // The same request accepted: the output shows on.
    Answer(sent.request, 0);
    ASSERT_TRUE(WaitFor([&] { return node->State == 1; }));
    EXPECT_EQ(IconImage(output->icon(0)), IconImage(CLiveTreeIcons::Get(CLiveTreeIcons::AlarmOut, 0)));
    EXPECT_NE(IconImage(output->icon(0)), offPicture);
}

// The parameter is the skin number given to UseSkin, and it also ends up in the name of the saved
// picture.
class RemoteConfigurationTest : public ConfigureBridgeTest, public ::testing::WithParamInterface<int> {};

TEST_P(RemoteConfigurationTest, OpensTheConfigurationTabBesideTheLivePage)
{
    // Chosen before the window is made, so that the window is built under this skin.
    UseSkin(GetParam());
    const int id = AddLoggedInAlarmDevice(0);
    OpenWindow();
    QTreeWidgetItem* box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = Item("Siren box")) != nullptr; }));
    const QString configName = CPageNames::PageName(TAB_DEVICECFG);
    // Clears the single bit 0x0040, leaving 0xFFBF: every other right stays, so a missing tab can
    // only be due to this one.
    Program().MenuRights = 0xFFFF & ~0x0040;
    RunTreeAction(box, 300);
    // FindTab gives a negative index when no tab has that name.
    EXPECT_LT(CPageNames::FindTab(window.get(), configName), 0) << "not without the configuration right";

    Program().MenuRights = 0xFFFF;
    RunTreeAction(box, 300);
    EXPECT_GE(CPageNames::FindTab(window.get(), configName), 0);
    EXPECT_GE(CPageNames::FindTab(window.get(), CPageNames::PageName(TAB_LIVEVIEW, 0)), 0) << "the live page stays";
    EXPECT_EQ(window->currentWidget(), CGuiCenter::GetInstance()->GetDeviceConfig());
    auto* config = qobject_cast<CDeviceConfig*>(CGuiCenter::GetInstance()->GetDeviceConfig());
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->Host()->CurrentDevice(), id) << "the device is chosen in the page's tree";
    EXPECT_TRUE(config->Host()->isEnabled());
    ASSERT_NE(config->Tree()->Tree()->currentItem(), nullptr);
    EXPECT_EQ(config->Tree()->Tree()->currentItem()->text(0), "Siren box");
    // Kept in the build folder to be looked at.
    window->grab().save(QStringLiteral(RURIVI_MAINWINDOW_SHOTS "/mainwindow_devicecfg_%1.png").arg(GetParam()));

    // Goes back to the live page, so that the checks below can tell whether the configuration page
    // really comes forward again.
    window->setCurrentIndex(CPageNames::FindTab(window.get(), CPageNames::PageName(TAB_LIVEVIEW, 0)));
    const int tabs = window->count();
    // With a null argument nothing may change: no tab is added and the live page stays in front.
    window->slot_ShowRemoteConfigure(nullptr);
    EXPECT_EQ(window->count(), tabs);
    EXPECT_EQ(window->currentWidget(), page);
    RunTreeAction(box, 300);
    EXPECT_EQ(window->count(), tabs) << "the open page comes forward, no second one";
    EXPECT_EQ(window->currentWidget(), CGuiCenter::GetInstance()->GetDeviceConfig());
}

INSTANTIATE_TEST_SUITE_P(BothSkins, RemoteConfigurationTest, ::testing::Values(1, 2));

// Channel names renamed on a device in rurivi-devsim reach the tree through the menu's refresh.
TEST_F(ConfigureBridgeTest, RefreshedChannelNamesComeFromTheDevice)
{
    CDevSimProcess devsim;
    QTreeWidgetItem* gate = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenWithDevsimRecorder(devsim, &gate));
    const int id = int(COrganizationswnd::NodeInfo(gate)->ID);
    ASSERT_EQ(gate->child(0)->text(0), "Door");

    // Another client renames both channels on the device.
    DEVICE_INFO* stored = COrgDataStore::GetInstance()->GetDeviceInfo(id);
    ASSERT_NE(stored, nullptr);
    // The library is chosen by the vendor number stored with the device, and the calls below use
    // the login the window already holds.
    CNetSdkWrapper* net = CSdkManager::GetInstance()->GetNetSdk(stored->DevFac);
    ASSERT_NE(net, nullptr);
    // Each channel's record read, renamed and written back, as the channel-name dialog does.
    bool written = true;
    for (const auto& rename : {std::make_pair(0, "Yard"), std::make_pair(1, "Garage")}) {
        auto record = std::make_unique<kxsdk::ChannelRecordConfig>();
        std::memset(record.get(), 0, sizeof *record);
        // Once a call has failed, the && skips the remaining ones, so a record that could not be
        // read is never written back.
        written = written && net->GetDevConfig(stored->LoginHandle, 42, uint32_t(rename.first), nullptr,
                                               record.get(), 1000, 0, 0);
        // The record has an entry per channel, and the name belongs at the index of the channel
        // that was read: 0 for "Yard", 1 for "Garage".
        std::strcpy(record->entries[rename.first].name, rename.second);
        written = written && net->SetDevConfig(stored->LoginHandle, 42, rename.first, record.get(), 0, 0);
    }
    // Held until here because the loop reads the login handle from this record.
    stored->Release();
    ASSERT_TRUE(written);
    // Gives the tree time to react, to show that a rename on the device alone does not reach it.
    QTest::qWait(100);
    EXPECT_EQ(gate->child(0)->text(0), "Door") << "nothing changes before the refresh";

    RunTreeAction(gate, 305);
    EXPECT_TRUE(WaitFor([&] { return gate->child(0)->text(0) == "Yard"; }, 5000));
    // Read without a wait of its own: one refresh has to bring both names, so the second is in
    // place when the first has changed.
    EXPECT_EQ(gate->child(1)->text(0), "Garage");
    EXPECT_EQ(gate->child(1)->toolTip(0), "Garage");

    // A device that stops answering for a while: the read fails and the names stay.
    QSignalSpy failed(CConfigureHandle::GetInstance(), SIGNAL(sig_GetChannelNameResult(long, int)));
    ASSERT_EQ(devsim.Control("fault dvr silent on").at(0), "OK");
    RunTreeAction(gate, 305);
    // The read has to run into its time limit before it is reported as failed, hence the longer
    // wait.
    ASSERT_TRUE(WaitFor([&] { return failed.size() == 1; }, 10000));
    devsim.Control("fault dvr silent off");
    EXPECT_EQ(failed[0][0].toLongLong(), id);
    EXPECT_EQ(failed[0][1].toInt(), -1);
    // The failed read must neither drop the channels nor bring back older names: "Yard" from the
    // successful refresh stays.
    ASSERT_EQ(gate->childCount(), 2);
    EXPECT_EQ(gate->child(0)->text(0), "Yard");
}

// The device menu's channel names: the dialog opens with the device's names; a device that does not
// answer leaves it as it was and the operator is told.
TEST_F(ConfigureBridgeTest, TheDeviceMenuEditsChannelNames)
{
    CDevSimProcess devsim;
    QTreeWidgetItem* gate = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenWithDevsimRecorder(devsim, &gate));

    RunTreeAction(gate, 306);
    auto* host = dynamic_cast<CMainWindowLiveHost*>(CLiveViewHost::Get());
    ASSERT_NE(host, nullptr);
    CChannelNameWidget* dialog = host->ChannelNameDialog();
    ASSERT_NE(dialog, nullptr);
    // Checked with no wait in between, so the names must have been read and the dialog shown by
    // the time the menu action returns.
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->RowEdit(0)->text(), "Door");
    EXPECT_TRUE(dialog->RowEdit(1)->isEnabled());
    // Rows past the device's channel count are disabled: with two channels, rows 0 and 1 can be
    // edited and row 2 can't.
    EXPECT_FALSE(dialog->RowEdit(2)->isEnabled()) << "two channels";
    // An unsaved edit serves as a marker. If the failed read below refilled the dialog, this text
    // would be lost.
    dialog->RowEdit(0)->setText("Edited");

    // In place before the action that is expected to bring up the message.
    CMessageBoxReader boxes;
    ASSERT_EQ(devsim.Control("fault dvr silent on").at(0), "OK");
    RunTreeAction(gate, 306);
    devsim.Control("fault dvr silent off");
    EXPECT_TRUE(boxes.Told().contains("could not be read")) << boxes.Told().toStdString();
    EXPECT_EQ(dialog->RowEdit(0)->text(), "Edited") << "the dialog keeps what it showed";
}

}   // namespace
