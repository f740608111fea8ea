#pragma once
// The whole client on a display: the main window with its first live view page in one skin, a
// recorder of rurivi-devsim added through the main window and logged in from the organisation tree,
// and its channels dropped one by one onto the cells of a layout. Used by the client's live-video
// tests and its bench.

#include <memory>
#include <string>

#include <QColor>
#include <QImage>
#include <QString>

#include "support/CDevSimProcess.h"
#include "testsupport/QtEventWait.h"
#include "mainwindow/tests/MainWindowRuntime.h"

class CLiveViewWidget;
class FatherTabWidget;

class ClientLiveRun {
public:
    static constexpr int kMaxWindows = 64;
    static constexpr const char* kRecorder = "Recorder";

    // A recorder of `channels` channels, each with its own colour and the name "Cam NN"; `more` holds
    // further attributes of the device element (" keyframe=\"2\"").
    static std::string RecorderXml(int channels, const char* mainSize, const char* subSize, int fps,
                                   const char* more = "");
    static QColor ChannelColour(int channel);
    static QString ChannelName(int channel);

    // `style`: 1 the dark skin, 2 the white one.
    explicit ClientLiveRun(int style);
    ~ClientLiveRun();
    ClientLiveRun(const ClientLiveRun&) = delete;
    ClientLiveRun& operator=(const ClientLiveRun&) = delete;

    // Starts the simulator, shows the main window, adds the recorder and logs it in from the tree.
    bool Start(const std::string& devicesXml, std::string* why);
    // Ends the client as closing its main window does and starts it again on the same organisation
    // folder: the data store reads its files back, the window records start idle, the recorder is
    // not logged in.
    bool Restart(std::string* why);
    // Lays the page out for `windows` and drops channel i onto cell i; true when every cell shows
    // its channel's colour within `ms`.
    bool OpenWindows(int windows, int ms);
    // Cells 0 to windows-1 whose picture is their channel's colour.
    int CellsShowingTheirChannel(int windows);
    // The message a cell shows over its picture.
    QString CellText(int window);
    // Whether the cell's picture is the channel's colour.
    bool CellShows(int window, int channel);
    // Empty when every window's title is the recorder's name and its channel's name; else the first wrong one.
    QString WrongTitle(int windows);
    // Closes every window of the page; true when their streams have gone.
    bool CloseAll(int ms);
    // Rests the pointer on a cell and has the grid show the cell's title bar.
    void HoverCell(int window);
    // Cells 0 to windows-1 whose window waits for its device to come back.
    int WindowsWaitingForDevice(int windows);
    // The recorder's login handle in the data store; 0 while it is not logged in.
    int64_t RecorderLoginHandle();
    // A figure of the simulator's stats line of the recorder ("streams", "opening-most" ...); -1 when missing.
    long long RecorderStat(const std::string& name);
    // The simulator's command that adds the recorder of Start back, at the port it had.
    std::string RecorderAddCommand();
    QImage Shot();
    // What a cell shows on the screen.
    QImage CellPicture(int window);

    FatherTabWidget& Window() { return *m_window; }
    CLiveViewWidget& Page() { return *m_page; }
    CDevSimProcess& Devsim() { return m_devsim; }
    int RecorderId() const { return m_devId; }

    // Runs the event loop until `done` holds; false after `ms`.
    template <typename Pred>
    static bool WaitFor(Pred done, int ms);

private:
    bool ShowWindow(std::string* why);

    MainWindowRuntime m_runtime;
    CDevSimProcess m_devsim;
    std::unique_ptr<FatherTabWidget> m_window;
    CLiveViewWidget* m_page = nullptr;
    int m_devId = 0;
    std::string m_devicesXml;
};

template <typename Pred>
bool ClientLiveRun::WaitFor(Pred done, int ms)
{
    return WaitWithEvents(done, ms);
}
