/*
 * Drives the real client from a test and judges it by what reaches the screen. Start launches the
 * simulator, shows the window, adds the recorder and logs it in; it has to succeed first, because
 * the other steps use the window, page and device id it sets. OpenWindows then drops channels onto
 * cells, and the checks compare grabbed pixels with the colour each channel was given in the
 * simulator's XML. Waiting goes through WaitFor, which keeps the event loop running so that the
 * client can work meanwhile.
 */
#include "ClientLiveRun.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>

#include "CLiveViewWidget.h"
#include "COrganizationswnd.h"
#include "QMyLabel.h"
#include "app/CGlobalContext.h"
#include "app/CLiveWndGuard.h"
#include "app/CPlayWndInfo.h"
#include "mainwindow/CGuiCenter.h"
#include "logic/CPageHandlers.h"
#include "mainwindow/FatherTabWidget.h"
#include "store/COrgDataStore.h"
#include "store/TextField.h"
#include "widgets/CDeviceTreeWidget.h"

namespace {

CGlobalContext& Program()
{
    return MainWindowRuntime::Program();
}

// The tolerance of 32 per component is half the step of 64 between the levels of ChannelColour, so
// a slightly shifted colour still matches while another channel's exact colour does not.
bool Near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 32 && std::abs(a.green() - b.green()) <= 32 &&
           std::abs(a.blue() - b.blue()) <= 32;
}

}   // namespace

std::string ClientLiveRun::RecorderXml(int channels, const char* mainSize, const char* subSize, int fps,
                                       const char* more)
{
    // The opening tags, with `more` inside them, have to fit in 511 characters; snprintf cuts off
    // the rest.
    char head[512];
    std::snprintf(head, sizeof head,
                  "<DevSim>\n  <Device name=\"%s\" address=\"127.0.0.1\" user=\"admin\" password=\"pw\" type=\"1\""
                  " analog=\"%d\" main=\"%s\" sub=\"%s\" fps=\"%d\"%s>\n",
                  kRecorder, channels, mainSize, subSize, fps, more);
    std::string xml = head;
    for (int i = 0; i < channels; ++i)
        xml += QStringLiteral("    <Channel index=\"%1\" name=\"%2\" colour=\"%3\"/>\n")
                   .arg(i)
                   .arg(ChannelName(i), ChannelColour(i).name().toUpper())
                   .toStdString();
    return xml + "  </Device>\n</DevSim>\n";
}

// Reads the channel number as three base-4 digits, lowest first, for red, green and blue, each
// picking 0x30, 0x70, 0xB0 or 0xF0. Channel 27 is 3 + 2*4 + 1*16 and gives F0, B0, 70. Channels 0
// to 63 all differ; 64 would repeat 0.
QColor ClientLiveRun::ChannelColour(int channel)
{
    return QColor(0x30 + 0x40 * (channel % 4), 0x30 + 0x40 * ((channel / 4) % 4), 0x30 + 0x40 * (channel / 16 % 4));
}

QString ClientLiveRun::ChannelName(int channel)
{
    return QStringLiteral("Cam %1").arg(channel + 1, 2, 10, QLatin1Char('0'));
}

ClientLiveRun::ClientLiveRun(int style)
{
    m_runtime.Open();
    MainWindowRuntime::UseSkin(style);
    // The rights map belongs to the program's context and not to this run, so it is emptied before
    // the admin session opens.
    Program().ChannelRights.clear();
    m_runtime.OpenAsAdmin();
}

// The window goes before the runtime closes under it; it is null when Start failed early. The
// simulator is a member and so still exists while the window shuts down.
ClientLiveRun::~ClientLiveRun()
{
    if (m_window)
        m_window->hide();
    m_window.reset();
    m_runtime.Close();
}

bool ClientLiveRun::Start(const std::string& devicesXml, std::string* why)
{
    if (!m_devsim.Start(devicesXml, why))
        return false;
    m_devicesXml = devicesXml;
    if (!ShowWindow(why))
        return false;
    // The XML names no port, so the address and port are read back from the running simulator.
    const CDevSimProcess::Device recorder = m_devsim.Find(kRecorder);
    DEVICE_INFO device;
    store::CopyTextField(device.DevName, kRecorder);
    store::CopyTextField(device.Adress, recorder.address);
    store::CopyTextField(device.UserName, "admin");
    store::CopyTextField(device.PassWord, "pw");
    device.Port = recorder.port;
    if (m_window->AddDevice(&device) != 0) {
        *why = "the main window refused the recorder";
        return false;
    }
    // The id was not set above: it is read from the record after AddDevice has had it.
    m_devId = device.ID;
    QTreeWidget* tree = m_page->OrgTree()->Tree();
    QTreeWidgetItem* item = nullptr;
    if (!WaitFor([&] { return (item = tree->findItems(kRecorder, Qt::MatchExactly | Qt::MatchRecursive).value(0)); },
                 5000)) {
        *why = "the recorder is not in the tree";
        return false;
    }
    tree->setCurrentItem(item);
    // The double-click handler is called directly and gets the current index, which is why the
    // item is made current first.
    m_page->OrgTree()->OnNMDblclkTree1(tree->currentIndex());
    // Channel items under the recorder are the sign that the login went through.
    if (!WaitFor([&] { return item->childCount() > 0; }, 20000)) {
        *why = "the recorder did not log in";
        return false;
    }
    return true;
}

bool ClientLiveRun::ShowWindow(std::string* why)
{
    m_window = std::make_unique<FatherTabWidget>();
    m_window->AddNewTab();
    m_page = qobject_cast<CLiveViewWidget*>(CGuiCenter::GetInstance()->GetLiveViewWidget(0));
    if (!m_page) {
        *why = "no live view page";
        return false;
    }
    m_window->resize(1600, 960);
    m_window->show();
    // CellPicture and Shot grab from the screen, so the window must be exposed before a picture is
    // worth checking.
    if (!QTest::qWaitForWindowExposed(m_window.get())) {
        *why = "the main window is not shown";
        return false;
    }
    return true;
}

// Tears down from the window to the data store, then builds up in reverse. The page pointer is
// cleared because the page goes with its window. The simulator keeps running, and m_devId is kept,
// so the device has to come back from the files under the same id.
bool ClientLiveRun::Restart(std::string* why)
{
    m_window->hide();
    m_page = nullptr;
    m_window.reset();
    CPageHandlers::Get() = CPageHandlers();
    COrgDataStore::ReleaseInstance();
    // The window records live in the program's context and outlast the window, so all 75 of each
    // of the 4 pages are reset by hand.
    for (int page = 0; page < 4; ++page)
        for (int wnd = 0; wnd < 75; ++wnd)
            Program().GetWndInfo(page, wnd)->Reset();
    COrgDataStore::GetInstance()->LoadAll();
    return ShowWindow(why);
}

bool ClientLiveRun::OpenWindows(int windows, int ms)
{
    m_page->setPageNum(windows);
    QTreeWidgetItem* recorder =
        m_page->OrgTree()->Tree()->findItems(kRecorder, Qt::MatchExactly | Qt::MatchRecursive).value(0);
    // Too few channel items, for example before a login, fails at once instead of waiting out
    // `ms`.
    if (!recorder || recorder->childCount() < windows)
        return false;
    // Lets events pending from the layout change run before channels are dropped on the cells.
    QCoreApplication::processEvents();
    // As the user drops channel after channel onto the cells.
    for (int i = 0; i < windows; ++i)
        m_page->OrgTree()->slot_DragEvent(recorder->child(i), i);
    return WaitFor([&] { return CellsShowingTheirChannel(windows) == windows; }, ms);
}

QImage ClientLiveRun::CellPicture(int window)
{
    auto* cell = static_cast<QWidget*>(m_page->Grid()->GetHWND(window));
    return cell ? QGuiApplication::primaryScreen()->grabWindow(cell->winId()).toImage() : QImage();
}

QString ClientLiveRun::CellText(int window)
{
    auto* label = qobject_cast<QMyLabel*>(static_cast<QWidget*>(m_page->Grid()->GetHWND(window)));
    return label ? label->Text() : QStringLiteral("(no cell)");
}

int ClientLiveRun::CellsShowingTheirChannel(int windows)
{
    int showing = 0;
    for (int i = 0; i < windows; ++i)
        showing += CellShows(i, i) ? 1 : 0;
    return showing;
}

// A single pixel decides, a quarter across and halfway down: in a cell of 400 by 300 it is (100,
// 150). A missing cell gives a null picture and counts as not showing.
bool ClientLiveRun::CellShows(int window, int channel)
{
    const QImage picture = CellPicture(window);
    return !picture.isNull() && Near(picture.pixelColor(picture.width() / 4, picture.height() / 2), ChannelColour(channel));
}

QString ClientLiveRun::WrongTitle(int windows)
{
    for (int i = 0; i < windows; ++i) {
        const CPlayWndInfo* record = Program().GetWndInfo(0, i);
        const QString expected = QStringLiteral("%1:%2").arg(QLatin1String(kRecorder), ChannelName(i));
        if (record->title != expected)
            return QStringLiteral("window %1: \"%2\", not \"%3\"").arg(i).arg(record->title, expected);
    }
    return QString();
}

bool ClientLiveRun::CloseAll(int ms)
{
    m_page->slot_closeAllWnd();
    COrgDataStore* store = COrgDataStore::GetInstance();
    return WaitFor(
        [&] {
            // Checks all 64 possible channels, whatever the layout; a channel without a stream
            // entry counts as closed.
            for (int ch = 0; ch < kMaxWindows; ++ch) {
                LIVE_STREAM_ENTRY entry;
                if (store->GetStreamEntry(QStringLiteral("%1:%2").arg(m_devId).arg(ch).toStdString(), entry) &&
                    entry.OpenFlag != 0)
                    return false;
            }
            return true;
        },
        ms);
}

void ClientLiveRun::HoverCell(int window)
{
    auto* cell = static_cast<QWidget*>(m_page->Grid()->GetHWND(window));
    if (!cell)
        return;
    const QPoint centre = cell->mapToGlobal(cell->rect().center());
    QCursor::setPos(centre);
    // Xvfb has no pointer of its own that crosses into the cell: the grid is told, as its cell would tell it.
    if (m_page->Grid()->TitleWnd() != window)
        m_page->Grid()->showTitle(window);
    // The condition cannot hold, so this just runs the event loop for 300 ms and lets the title
    // bar be drawn.
    WaitFor([] { return false; }, 300);
}

QImage ClientLiveRun::Shot()
{
    return QGuiApplication::primaryScreen()->grabWindow(m_window->winId()).toImage();
}

int ClientLiveRun::WindowsWaitingForDevice(int windows)
{
    CLiveWndGuard guard;
    int waiting = 0;
    for (int i = 0; i < windows; ++i)
        waiting += Program().GetWndInfo(0, i)->reconnectWait ? 1 : 0;
    return waiting;
}

// The space put before the line and the name makes only whole names match, the first one included.
// In " streams=4 opening-most=2" the search for "opening-most" stops at 10, and 10 + 12 + 2 is the
// index of its value.
long long ClientLiveRun::RecorderStat(const std::string& name)
{
    const std::vector<std::string> answer = m_devsim.Control(std::string("stats ") + kRecorder);
    const std::string line = " " + (answer.empty() ? std::string() : answer[0]);
    const size_t at = line.find(" " + name + "=");
    return at == std::string::npos ? -1 : std::atoll(line.c_str() + at + name.size() + 2);
}

int64_t ClientLiveRun::RecorderLoginHandle()
{
    DEVICE_INFO* device = COrgDataStore::GetInstance()->GetDeviceInfo(m_devId);
    const int64_t handle = device ? device->LoginHandle : 0;
    // GetDeviceInfo hands out a counted reference, so it is given back once the handle has been
    // copied.
    if (device)
        device->Release();
    return handle;
}

std::string ClientLiveRun::RecorderAddCommand()
{
    // The control socket takes one line: the recorder's element with its port.
    std::string element = m_devicesXml.substr(m_devicesXml.find("<Device"));
    // The 9 is the length of "</Device>", which keeps the closing tag in the element.
    element = element.substr(0, element.find("</Device>") + 9);
    for (char& c : element)
        if (c == '\n')
            c = ' ';
    // Position 7 is just behind "<Device", so the port becomes the first attribute. It is asked
    // from the simulator at the time of the call.
    return "add-device " + element.insert(7, " port=\"" + std::to_string(m_devsim.Find(kRecorder).port) + "\"");
}
