// The main road as a user walks it: rurivi-devsim plays the demo devices, the real rurivi-host starts
// the real staged client, which logs in at start and lands inside the host window; a double click on
// a channel of the organisation tree (XTEST, at the place the widget probe reports for the item) plays
// the channel's colour in the first video window; closing the host window ends everything it started.
// The record plan's backup program on that road records the devices the host handed over.
#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QImage>
#include <QRegularExpression>
#include <QString>
#include <QTcpServer>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <list>
#include <map>
#include <vector>
#include <thread>

#include <gtest/gtest.h>

#include "CDemoWorld.h"
#include "CProbeReport.h"
#include "CStagedTree.h"
#include "CTreeProcess.h"
#include "CXScreen.h"
#include "store/CRecordIndexDB.h"
#include "store/RecordQueryCond.h"
#include "testsupport/TempFolder.h"

namespace {

const QString kChannel = QStringLiteral("Entrance");   // the recorder's first channel in the demo file

bool WaitFor(const std::function<bool()>& done, int ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

// The share of sampled pixels that are near `colour` (video coding shifts a colour a little).
double ShareOf(const QImage& image, const QColor& colour)
{
    int near = 0, sampled = 0;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4) {
            const QColor c = image.pixelColor(x, y);
            near += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                        std::abs(c.blue() - colour.blue()) < 90;
            ++sampled;
        }
    return sampled ? double(near) / sampled : 0.0;
}

// The video window that comes first in the grid (top left) of the main window `topLevel`.
CProbeReport::Widget FirstCell(const CProbeReport& report, unsigned long topLevel)
{
    CProbeReport::Widget first;
    for (const CProbeReport::Widget& cell : report.Widgets(QStringLiteral("QMyLabel"))) {
        if (!cell.visible || cell.topLevel != topLevel)
            continue;
        const bool before = first.topLevel == 0 || cell.rect.y() < first.rect.y() ||
                            (cell.rect.y() == first.rect.y() && cell.rect.x() < first.rect.x());
        if (before)
            first = cell;
    }
    return first;
}

// Ended, or a zombie that nobody reaps any more.
bool ProcessGone(qint64 pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pidText, name, state;
    return !(stat >> pidText >> name >> state) || state == "Z";
}

class EndToEnd : public ::testing::TestWithParam<int> {
protected:
    CProbeReport Probe() const { return CProbeReport::Read(QString::fromStdString(tree.File("probe.txt"))); }
    std::string HostLog() const
    {
        const std::string log = TempFolder::Read(tree.File("host.log"));
        return "\nthe host's and the client's output, last part:\n" + log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
    }
    bool StartHost(const std::string& classes = "FatherTabWidget,QMyLabel")
    {
        return host.Start("rurivi-host", {"--devices", tree.File("host-devices.xml")},
                          {{"LD_PRELOAD", RURIVI_WIDGET_PROBE},
                           {"RURIVI_PROBE_PROGRAM", "Rurivi"},
                           {"RURIVI_PROBE_FILE", tree.File("probe.txt")},
                           {"RURIVI_PROBE_COMMANDS", tree.File("commands.txt")},
                           {"RURIVI_PROBE_CLASSES", classes}},
                          tree.File("host.log"));
    }
    // The main window of the client now running, once it shows inside the host window.
    CProbeReport::Widget HostedMainWindow(CXScreen::Window hostWindow, int ms) const
    {
        CProbeReport::Widget main;
        WaitFor([&] {
            main = Probe().Widgets(QStringLiteral("FatherTabWidget")).value(0);
            return main.visible && main.own != 0 && screen.IsInside(main.own, hostWindow) && screen.IsShown(main.own);
        }, ms);
        return main;
    }

    CXScreen screen;
    CStagedTree tree{true, GetParam()};
    CDemoWorld world;
    CTreeProcess host{tree};
};

TEST_P(EndToEnd, ADoubleClickedChannelPlaysInsideTheHostWindow)
{
    ASSERT_EQ(screen.Problem(), QString());
    ASSERT_EQ(tree.Problem(), "");
    ASSERT_EQ(world.Start(tree.File("host-devices.xml")), "");
    const QColor colour(QString::fromStdString(world.ChannelColour(kChannel.toStdString())));
    ASSERT_TRUE(colour.isValid());
    ASSERT_TRUE(StartHost());

    // The main window, attached into the host window and shown there.
    CProbeReport::Widget main;
    ASSERT_TRUE(WaitFor([&] {
        const QList<CProbeReport::Widget> found = Probe().Widgets(QStringLiteral("FatherTabWidget"));
        main = found.value(0);
        return main.visible && main.own != 0;
    }, 60000)) << "the main window never showed" << HostLog();
    const CXScreen::Window hostWindow = screen.TopLevel(QStringLiteral("Rurivi host"));
    ASSERT_NE(hostWindow, 0u);
    EXPECT_TRUE(screen.IsInside(main.own, hostWindow)) << "the main window is not inside the host window";
    EXPECT_TRUE(WaitFor([&] { return screen.IsShown(main.own); }, 5000));

    // The channel shows once the handed-over recorder has logged in; the other devices may still be
    // coming, so the item is clicked once it has stayed in place for a moment.
    CProbeReport::Item item, before;
    ASSERT_TRUE(WaitFor([&] {
        before = item;
        item = Probe().FindItem(kChannel);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        return item.topLevel != 0 && item.rect == before.rect && item.topLevel == before.topLevel;
    }, 30000)) << "no tree item \"Entrance\" in place" << HostLog();
    ASSERT_EQ(item.topLevel, main.own);
    CProbeReport::Widget cell = FirstCell(Probe(), main.own);
    ASSERT_NE(cell.topLevel, 0u) << "no video window";
    EXPECT_LT(ShareOf(screen.Pixels(main.own, cell.rect), colour), 0.1) << "the cell shows the colour before";

    screen.DoubleClick(screen.ToRoot(main.own, item.rect.center()));
    double share = 0;
    EXPECT_TRUE(WaitFor([&] {
        cell = FirstCell(Probe(), main.own);
        if (cell.own == 0)
            return false;
        share = ShareOf(screen.Pixels(cell.own, QRect(QPoint(0, 0), cell.rect.size())), colour);
        return share > 0.6;
    }, 15000)) << "the first video window shows " << share * 100 << "% of the channel's colour" << HostLog();
    // Kept in the build folder to be looked at.
    screen.WholeWindow(hostWindow).save(QStringLiteral(RURIVI_E2E_SHOTS "/endtoend_%1.png").arg(GetParam()));

    const qint64 client = Probe().Pid();
    ASSERT_GT(client, 0);
    screen.Close(hostWindow);
    EXPECT_EQ(host.Wait(15000), 0) << "the host did not end when its window closed" << HostLog();
    EXPECT_TRUE(WaitFor([&] { return ProcessGone(client); }, 5000)) << "the client outlived the host window";
}

INSTANTIATE_TEST_SUITE_P(BothSkins, EndToEnd, ::testing::Values(1, 2));

// Drags inside the host window reach the client's drop targets: the organisation tree's channel dragged
// onto a live video window plays there, onto the record plan's channel list joins it, onto a map of the
// e-map editor becomes a hot spot that the save keeps. The pages are opened as the launcher would; the
// drags are real pointer moves through the X server.
using DragAndDrop = EndToEnd;

TEST_P(DragAndDrop, AChannelDraggedFromTheTreeLandsOnALiveCellTheRecordPlanAndAMap)
{
    ASSERT_EQ(screen.Problem(), QString());
    ASSERT_EQ(tree.Problem(), "");
    ASSERT_EQ(world.Start(tree.File("host-devices.xml")), "");
    const QColor colour(QString::fromStdString(world.ChannelColour(kChannel.toStdString())));
    // One map in the editor's list, so that a hot spot has somewhere to go.
    std::filesystem::create_directories(tree.File("Organization/maps"));
    QImage hall(800, 600, QImage::Format_RGB32);
    hall.fill(QColor(60, 110, 80));
    ASSERT_TRUE(hall.save(QString::fromStdString(tree.File("Organization/maps/hall.png"))));
    TempFolder::Write(tree.File("Organization/maps/map.info"),
                      "<EMAPDATA><GlobalID id=\"10001\" /><IMGINFO><IMG id=\"10001\" name=\"Hall\" image=\"hall.png\" "
                      "desc=\"\" parentid=\"0\" /></IMGINFO><MAPINFO /></EMAPDATA>\n");
    ASSERT_TRUE(StartHost("FatherTabWidget,QMyLabel,CChannelWidget,CChannelItem,CMapView,QPushButton"));
    const CXScreen::Window hostWindow = [&] {
        CXScreen::Window found = 0;
        WaitFor([&] { return (found = screen.TopLevel(QStringLiteral("Rurivi host"))) != 0; }, 30000);
        return found;
    }();
    ASSERT_NE(hostWindow, 0u);
    const CProbeReport::Widget main = HostedMainWindow(hostWindow, 60000);
    ASSERT_NE(main.own, 0u) << "the main window never showed" << HostLog();
    auto steadyItem = [&](const QString& text) {
        CProbeReport::Item item, before;
        WaitFor([&] {
            before = item;
            item = Probe().FindItem(text);
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            return item.topLevel == main.own && item.rect == before.rect;
        }, 30000);
        return item;
    };
    // A page's tree opens collapsed: its group and the recorder are opened as a user would.
    auto revealed = [&](const QString& text) {
        for (const QString& parent : {QStringLiteral("Device Group"), QStringLiteral("NVR-Lobby")}) {
            if (Probe().FindItem(text).topLevel == main.own)
                break;
            const CProbeReport::Item above = steadyItem(parent);
            if (above.topLevel == main.own)
                screen.DoubleClick(screen.ToRoot(main.own, above.rect.center()));
        }
        return steadyItem(text);
    };
    auto shown = [&](const QString& className) {
        CProbeReport::Widget found;
        WaitFor([&] {
            for (const CProbeReport::Widget& widget : Probe().Widgets(className))
                if (widget.visible && widget.topLevel == main.own)
                    return (found = widget), true;
            return false;
        }, 15000);
        return found;
    };
    auto drag = [&](const CProbeReport::Item& item, const QRect& onto) {
        screen.Drag(screen.ToRoot(main.own, item.rect.center()), screen.ToRoot(main.own, onto.center()));
    };

    // A live video window.
    CProbeReport::Item item = steadyItem(kChannel);
    ASSERT_NE(item.topLevel, 0u) << "no tree item \"Entrance\" in place" << HostLog();
    CProbeReport::Widget cell = FirstCell(Probe(), main.own);
    ASSERT_NE(cell.topLevel, 0u) << "no video window";
    drag(item, cell.rect);
    double share = 0;
    EXPECT_TRUE(WaitFor([&] {
        cell = FirstCell(Probe(), main.own);
        if (cell.own == 0)
            return false;
        share = ShareOf(screen.Pixels(cell.own, QRect(QPoint(0, 0), cell.rect.size())), colour);
        return share > 0.6;
    }, 15000)) << "the dropped channel does not play: " << share * 100 << "% of its colour" << HostLog();

    // The record plan's channel list.
    TempFolder::Write(tree.File("commands.txt"), "invoke FatherTabWidget slot_TabOpen 15\n");
    const CProbeReport::Widget list = shown(QStringLiteral("CChannelWidget"));
    ASSERT_NE(list.topLevel, 0u) << "the record plan page did not open" << HostLog();
    auto tiles = [&] {
        int count = 0;
        for (const CProbeReport::Widget& tile : Probe().Widgets(QStringLiteral("CChannelItem")))
            count += tile.visible && tile.topLevel == main.own;
        return count;
    };
    const int tilesBefore = tiles();
    item = revealed(kChannel);
    ASSERT_NE(item.topLevel, 0u) << "the record plan page lists no \"Entrance\"" << HostLog();
    drag(item, list.rect);
    EXPECT_TRUE(WaitFor([&] { return tiles() == tilesBefore + 1; }, 10000))
        << "the record plan's list did not take the channel" << HostLog();

    // A map of the e-map editor, opened from its list, then saved.
    TempFolder::Write(tree.File("commands.txt"), "invoke FatherTabWidget slot_TabOpen 8\n");
    const CProbeReport::Widget map = shown(QStringLiteral("CMapView"));
    ASSERT_NE(map.topLevel, 0u) << "the e-map editor did not open" << HostLog();
    const CProbeReport::Item hallTile = steadyItem(QStringLiteral("Hall"));
    ASSERT_NE(hallTile.topLevel, 0u) << "the editor lists no map" << HostLog();
    screen.DoubleClick(screen.ToRoot(main.own, hallTile.rect.center()));
    item = revealed(kChannel);
    ASSERT_NE(item.topLevel, 0u) << "the e-map editor lists no \"Entrance\"" << HostLog();
    drag(item, map.rect);
    const CProbeReport::Widget save = Probe().Shown(QStringLiteral("QPushButton"), QStringLiteral("saveBtn"));
    ASSERT_EQ(save.topLevel, main.own);
    screen.Click(screen.ToRoot(main.own, save.rect.center()));
    EXPECT_TRUE(WaitFor([&] {
        return TempFolder::Read(tree.File("Organization/maps/map.info")).find("<IDEV") != std::string::npos;
    }, 10000)) << "the map holds no hot spot: " << TempFolder::Read(tree.File("Organization/maps/map.info")) << HostLog();

    screen.Close(hostWindow);
    EXPECT_EQ(host.Wait(15000), 0) << "the host did not end when its window closed" << HostLog();
}

INSTANTIATE_TEST_SUITE_P(DarkSkin, DragAndDrop, ::testing::Values(1));

// A recorder the operator added on the device page is kept in data.xml, and the host hands over only
// the cameras: at the next start the client logs the recorder in by itself, so its channels are in the
// live view's tree and on the record plan page within 5 seconds, with no click on a login button.
using StoredDevices = EndToEnd;

TEST_P(StoredDevices, AreLoggedInAtStartAndListedOnTheLiveAndRecordPlanPages)
{
    ASSERT_EQ(screen.Problem(), QString());
    ASSERT_EQ(tree.Problem(), "");
    ASSERT_EQ(world.Start(tree.File("host-devices.xml")), "");
    std::string handOver = TempFolder::Read(tree.File("host-devices.xml"));
    const std::string recorder = CDemoWorld::TakeDevice(handOver, "NVR-Lobby");
    ASSERT_NE(recorder, "");
    TempFolder::Write(tree.File("host-devices.xml"), handOver);
    TempFolder::Write(tree.File("stored.xml"), "<DevSim>" + recorder + "</DevSim>");
    ASSERT_EQ(tree.StoreDevices(tree.File("stored.xml")), "");
    ASSERT_NE(TempFolder::Read(tree.File("Organization/data.xml")).find("NVR-Lobby"), std::string::npos);

    ASSERT_TRUE(StartHost("FatherTabWidget,CRecordPlanWidget"));
    CXScreen::Window hostWindow = 0;
    ASSERT_TRUE(WaitFor([&] { return (hostWindow = screen.TopLevel(QStringLiteral("Rurivi host"))) != 0; }, 30000));
    const CProbeReport::Widget main = HostedMainWindow(hostWindow, 60000);
    ASSERT_NE(main.own, 0u) << "the main window never showed" << HostLog();
    EXPECT_TRUE(WaitFor([&] { return Probe().FindItem(kChannel).topLevel == main.own; }, 5000))
        << "the stored recorder's channel is not in the live view's tree 5 s after the start" << HostLog();

    TempFolder::Write(tree.File("commands.txt"), "invoke FatherTabWidget slot_TabOpen 15\n");
    ASSERT_TRUE(WaitFor([&] { return Probe().Widgets(QStringLiteral("CRecordPlanWidget")).value(0).visible; }, 30000))
        << "the record plan page did not open" << HostLog();
    // Only trees on show are reported: the live view's is hidden behind the record plan page now. Its
    // organisation is opened by a double click, as a user opens it.
    CProbeReport::Item group;
    ASSERT_TRUE(WaitFor([&] { return (group = Probe().FindItem(QStringLiteral("Device Group"))).topLevel == main.own; }, 5000))
        << "the record plan page shows no organisation" << HostLog();
    screen.DoubleClick(screen.ToRoot(main.own, group.rect.center()));
    EXPECT_TRUE(WaitFor([&] {
        const CProbeReport report = Probe();
        return report.FindItem(QStringLiteral("NVR-Lobby")).topLevel == main.own || report.FindItem(kChannel).topLevel == main.own;
    }, 5000)) << "the record plan page does not list the stored recorder; on show:\n"
              << TempFolder::Read(tree.File("probe.txt")) << HostLog();

    screen.Close(hostWindow);
    EXPECT_EQ(host.Wait(15000), 0) << "the host did not end when its window closed" << HostLog();
}

INSTANTIATE_TEST_SUITE_P(DarkSkin, StoredDevices, ::testing::Values(1));

// Switch User in the hosted client: the instance it starts shows its login dialog, which stays (the host
// keeps the new instance alive), and after the login its main window is in the host window again, with
// the host's devices. The user menu's entry is called through the probe; the rest is clicked.
using SwitchUser = EndToEnd;

TEST_P(SwitchUser, EndsInALoginDialogThatStaysAndTheMainWindowIsInTheHostAgain)
{
    ASSERT_EQ(screen.Problem(), QString());
    ASSERT_EQ(tree.Problem(), "");
    ASSERT_EQ(world.Start(tree.File("host-devices.xml")), "");
    ASSERT_TRUE(StartHost("FatherTabWidget,QPushButton"));
    const CXScreen::Window hostWindow = [&] {
        CXScreen::Window found = 0;
        WaitFor([&] { return (found = screen.TopLevel(QStringLiteral("Rurivi host"))) != 0; }, 30000);
        return found;
    }();
    ASSERT_NE(hostWindow, 0u);
    ASSERT_NE(HostedMainWindow(hostWindow, 60000).own, 0u) << "the main window never showed" << HostLog();
    const qint64 first = Probe().Pid();

    TempFolder::Write(tree.File("commands.txt"), "invoke FatherTabWidget slo_Switch_click\n");
    CProbeReport::Widget ok;
    ASSERT_TRUE(WaitFor([&] { return (ok = Probe().Shown("QPushButton", "btnOk")).topLevel != 0; }, 15000))
        << "no question whether to switch the user" << HostLog();
    screen.Click(screen.ToRoot(ok.topLevel, ok.rect.center()));

    CProbeReport::Widget login;
    ASSERT_TRUE(WaitFor([&] {
        const CProbeReport report = Probe();
        login = report.Shown("QPushButton", "butLogin");
        return report.Pid() != first && login.topLevel != 0;
    }, 30000)) << "the new instance shows no login dialog" << HostLog();
    const qint64 second = Probe().Pid();
    EXPECT_NE(TempFolder::Read(tree.File("Organization/Config.ini")).find("AutoLogin=false"), std::string::npos);

    // Longer than a client whose host has let go of it lives.
    std::this_thread::sleep_for(std::chrono::seconds(15));
    ASSERT_FALSE(ProcessGone(second)) << "the new instance ended while its login dialog waited" << HostLog();
    login = Probe().Shown("QPushButton", "butLogin");
    ASSERT_NE(login.topLevel, 0u) << "the login dialog went";
    screen.Click(screen.ToRoot(login.topLevel, login.rect.center()));   // the remembered user and password

    const CProbeReport::Widget main = HostedMainWindow(hostWindow, 30000);
    ASSERT_NE(main.own, 0u) << "the new main window is not in the host window" << HostLog();
    EXPECT_EQ(Probe().Pid(), second);
    EXPECT_TRUE(WaitFor([&] { return Probe().FindItem(kChannel).topLevel == main.own; }, 30000))
        << "the host's devices did not reach the new instance" << HostLog();

    screen.Close(hostWindow);
    EXPECT_EQ(host.Wait(15000), 0) << "the host did not end when its window closed" << HostLog();
    EXPECT_TRUE(WaitFor([&] { return ProcessGone(second); }, 15000)) << "the new instance outlived the host window";
}

INSTANTIATE_TEST_SUITE_P(DarkSkin, SwitchUser, ::testing::Values(1));

// The ids the client gave the devices the host handed over, by address, as data.xml remembers them.
std::map<QString, int> HostDeviceIds(const std::string& dataXml)
{
    std::map<QString, int> ids;
    const QRegularExpression entry(QStringLiteral("<HostDevice ID=\"(\\d+)\" Key=\"a:([0-9.]+):\\d+\""));
    auto it = entry.globalMatch(QString::fromStdString(TempFolder::Read(dataXml)));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        ids[m.captured(2)] = m.captured(1).toInt();
    }
    return ids;
}

std::vector<qint64> ProcessesOf(const std::string& program)
{
    std::vector<qint64> pids;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (number && QFileInfo("/proc/" + entry + "/exe").symLinkTarget() == QString::fromStdString(program) &&
            !ProcessGone(pid))
            pids.push_back(pid);
    }
    return pids;
}

bool PortFree(quint16 port)
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, port);
}

// The files of the backup record folder whose name holds `part`, each over `bytes`.
QStringList RecordsOf(const std::string& folder, const QString& part, qint64 bytes)
{
    QStringList found;
    for (const QFileInfo& file : QDir(QString::fromStdString(folder)).entryInfoList({"*.mp4"}, QDir::Files))
        if (file.fileName().contains(part) && file.size() > bytes)
            found << file.filePath();
    return found;
}

std::string AllFilesOf(const std::string& folder)
{
    std::string text;
    for (const QFileInfo& file : QDir(QString::fromStdString(folder)).entryInfoList(QDir::Files))
        if (file.suffix() != QLatin1String("mp4") && file.suffix() != QLatin1String("db"))
            text += TempFolder::Read(file.filePath().toStdString());
    return text;
}

// What the playback page's local search of a channel finds over the last day.
std::list<RECORD_FILE_INFO> LocalSearch(CRecordIndexDB& index, int device, int channel)
{
    RECORD_QUERY_COND cond{};
    cond.devID = device;
    cond.channelNo = channel;
    cond.recordType = 3;
    cond.endTime = uint32_t(QDateTime::currentSecsSinceEpoch() + 60);
    cond.startTime = cond.endTime - 86400;
    cond.maxRows = 100;
    cond.nSource = 1;
    std::list<RECORD_FILE_INFO> found;
    index.QueryByCondition(cond, found);
    return found;
}

const std::string kRegularAllWeek = [] {
    std::string weeks;
    for (int day = 0; day < 7; ++day)
        weeks += "<Week WeekNo=\"" + std::to_string(day) +
                 "\"><Period Status=\"2\" StartTime=\"0\" EndTime=\"86400\" type=\"4\" /></Week>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<BackupManager><Weeks>" + weeks + "</Weeks></BackupManager>\n";
}();

// The record plan on the run command's road: the host hands the demo devices over, the plan holds a
// channel of the recorder and one of a camera, and the backup program the client starts records both
// (their passwords nowhere in the clear); closing the host window ends the program with the client,
// its files indexed for the playback page.
using BackupRoad = EndToEnd;

TEST_P(BackupRoad, TheHandedOverDevicesAreRecordedAndTheProgramEndsWithTheHostWindow)
{
    ASSERT_EQ(screen.Problem(), QString());
    ASSERT_EQ(tree.Problem(), "");
    ASSERT_EQ(world.Start(tree.File("host-devices.xml")), "");
    const quint16 port = CDevSimProcess::FreePort();
    TempFolder::Write(tree.File("Organization/Config.ini"),
                      TempFolder::Read(tree.File("Organization/Config.ini")) + "\n[Basic]\nBackupPort=" +
                          std::to_string(port) + "\n");
    ASSERT_TRUE(StartHost("FatherTabWidget"));
    CXScreen::Window hostWindow = 0;
    ASSERT_TRUE(WaitFor([&] { return (hostWindow = screen.TopLevel(QStringLiteral("Rurivi host"))) != 0; }, 30000));
    ASSERT_NE(HostedMainWindow(hostWindow, 60000).own, 0u) << "the main window never showed" << HostLog();

    // NVR-Lobby/Entrance and IPC-Gate/Gate, Regular all week.
    std::map<QString, int> ids;
    ASSERT_TRUE(WaitFor([&] {
        ids = HostDeviceIds(tree.File("Organization/data.xml"));
        return ids.count("127.0.0.10") && ids.count("127.0.0.11");
    }, 30000)) << "the handed-over devices got no ids" << HostLog();
    const int recorder = ids["127.0.0.10"], camera = ids["127.0.0.11"];
    TempFolder::Write(tree.File("Organization/backup.xml"),
                      "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<BackupManager>"
                      "<Maininfo Name=\"\" PacketTime=\"15\" Cover=\"0\" Reservetime=\"5\" Linkpackettime=\"1\" />"
                      "<ChannelS><Channel DevID=\"" + std::to_string(recorder) +
                          "\" ChannelNo=\"0\" Name=\"Channel0\" channeltype=\"2\" />"
                          "<Channel DevID=\"" + std::to_string(camera) +
                          "\" ChannelNo=\"0\" Name=\"Channel0\" channeltype=\"2\" /></ChannelS></BackupManager>\n");
    TempFolder::Write(tree.File("Organization/backupPeriod.xml"), kRegularAllWeek);
    // The record plan page's start: the program with timed recording.
    TempFolder::Write(tree.File("commands.txt"), "invoke FatherTabWidget slot_SendBackUpProgress 0\n");

    const std::string records = tree.File("Organization/BackupRecordPath");
    const std::string log = tree.File("Organization/tornavel.log");
    EXPECT_TRUE(WaitFor([&] {
        return RecordsOf(records, "NVR-Lobby_1_", 20000).size() == 1 && RecordsOf(records, "IPC-Gate_1_", 20000).size() == 1;
    }, 60000)) << "no growing file of each planned channel; the program's log:\n" << TempFolder::Read(log) << HostLog();
    const std::vector<qint64> programs = ProcessesOf(tree.File("bin/rurivi-tornavel"));
    ASSERT_EQ(programs.size(), 1u) << TempFolder::Read(log);
    // No password of the demo devices in the clear: not in the organisation's files, the program's
    // arguments or its environment; the hand-over file is gone once taken.
    EXPECT_EQ(AllFilesOf(tree.File("Organization")).find("demo1234"), std::string::npos);
    const std::string proc = "/proc/" + std::to_string(programs[0]);
    EXPECT_EQ(TempFolder::Read(proc + "/cmdline").find("demo1234"), std::string::npos);
    EXPECT_EQ(TempFolder::Read(proc + "/environ").find("demo1234"), std::string::npos);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(tree.File("Organization/tornavel-devices.xml"))));

    const qint64 client = Probe().Pid();
    screen.Close(hostWindow);
    EXPECT_TRUE(WaitFor([&] {
        return ProcessGone(host.Pid()) && ProcessGone(client) && ProcessesOf(tree.File("bin/rurivi-tornavel")).empty() &&
               PortFree(port);
    }, 10000)) << "a process of the run outlived the host window by 10 s" << HostLog();
    host.Wait(15000);

    // Both files were closed and indexed as time recordings.
    CRecordIndexDB index;
    ASSERT_TRUE(index.OpenFile(QString::fromStdString(tree.File("Organization/StoryageInfo.db"))));
    EXPECT_EQ(LocalSearch(index, recorder, 0).size(), 1u) << TempFolder::Read(log);
    EXPECT_EQ(LocalSearch(index, camera, 0).size(), 1u) << TempFolder::Read(log);
}

INSTANTIATE_TEST_SUITE_P(DarkSkin, BackupRoad, ::testing::Values(1));

}  // namespace
