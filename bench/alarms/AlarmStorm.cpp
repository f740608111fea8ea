// The alarms of the whole client under a storm: the main window and a recorder of rurivi-devsim whose
// 64 alarm channels (32 alarm inputs and 32 video-loss channels) go on and off at 200 alarms a second.
// The event list is shown. Prints the GUI event loop's delay (99th percentile beside the goal of 50 ms), alarms raised beside
// alarm-log rows and event-list rows (capped), and then the time from an alarm to the first picture of
// its linked channel in the pop-up (median of runs beside the goal of 1 s).
// Run: xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/alarms/bench_alarm_storm [seconds] [runs]
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench/Percentile.h"
#include "CAlarmVideoDlg.h"
#include "CEventWidget.h"
#include "MainWindowRuntime.h"
#include "Tessela.h"
#include "app/CInitLanguage.h"
#include "mainwindow/CGuiCenter.h"
#include "mainwindow/CMainWindowAlarmLink.h"
#include "mainwindow/FatherTabWidget.h"
#include "pages/alarms/tests/AlarmDevsimDevice.h"
#include "store/logs/CLogDatabase.h"
#include "support/CDevSimProcess.h"
#include "testsupport/QtEventWait.h"
#include "widgets/CPortTable.h"

namespace {

constexpr int kRate = 200;

const char* kDevices =
    "<DevSim>\n"
    "  <Device name=\"dvr\" address=\"127.0.0.1\" user=\"admin\" password=\"pw\" type=\"0\""
    " analog=\"64\" main=\"320x180\" sub=\"160x96\" fps=\"10\">\n"
    "    <Channel index=\"0\" colour=\"#E01010\"/>\n"
    "  </Device>\n"
    "</DevSim>\n";

class Runtime : public MainWindowRuntime {
public:
    using MainWindowRuntime::OpenAsAdmin;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    CInitLanguage::GetInstance()->SetRootPath(MainWindowRuntime::Stage() + "/bin");
    CInitLanguage::GetInstance()->SetLanguage(QStringLiteral("en"));
    Runtime runtime;
    runtime.Open();
    runtime.OpenAsAdmin();
    CDevSimProcess devsim;
    std::string why;
    if (!devsim.Start(kDevices, &why)) {
        std::fprintf(stderr, "rurivi-devsim: %s\n", why.c_str());
        return 1;
    }
    {
        FatherTabWidget window;
        window.resize(1200, 800);
        window.show();
        const int devId = AddLoggedInGate(window, devsim.Find("dvr"));
        if (devId <= 0) {
            std::fprintf(stderr, "the device did not log in\n");
            return 1;
        }
        AlarmStorm::LinkChannels(uint32_t(devId));
        WaitWithEvents([&] { return devsim.Control("alarm dvr 0 1 1").at(0) == "OK 1"; }, 10000);
        auto* events = qobject_cast<CEventWidget*>(CGuiCenter::GetInstance()->GetEventWidget());
        // The event list is shown while the storm comes, as an operator watching it has it.
        window.slot_TabOpen(TAB_EVENT);
        const int logBefore = AlarmLogRows(uint32_t(devId), 100000);

        // Lateness of a 10 ms timer on the GUI thread.
        std::vector<double> delays;
        QElapsedTimer since;
        since.start();
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            delays.push_back(std::max(0.0, double(since.nsecsElapsed()) / 1e6 - 10.0));
            since.restart();
        });
        probe.start(10);

        std::atomic<bool> done{false};
        std::atomic<int> starts{0};
        std::thread storm([&] {
            using Clock = std::chrono::steady_clock;
            const auto begin = Clock::now();
            AlarmStorm raising;
            for (long n = 0; n < long(seconds) * kRate; ++n) {
                std::this_thread::sleep_until(begin + std::chrono::microseconds(n * 1000000 / kRate));
                if (raising.Raise(devsim, n))
                    ++starts;
            }
            done = true;
        });
        WaitWithEvents([&] { return done.load(); }, (seconds + 60) * 1000);
        storm.join();
        probe.stop();
        const double p99 = Percentile(delays, 0.99);
        WaitWithEvents([&] { return AlarmLogRows(uint32_t(devId), 100000) - logBefore >= starts; }, 60000);
        const int logged = AlarmLogRows(uint32_t(devId), 100000) - logBefore;
        // The list takes its rows from queued signals that follow the log's writes.
        WaitWithEvents([&] { return events && events->Table()->rowCount() >= std::min(logged, CEventWidget::kMaxEvents); }, 30000);
        std::printf("storm: %d s at %d alarms/s on %d alarm channels\n", seconds, kRate, 2 * AlarmStorm::kPerKind);
        std::printf("  event-loop delay: median %.1f ms, 99th percentile %.1f ms (goal under 50 ms), max %.1f ms\n",
                    Percentile(delays, 0.5), p99, Percentile(delays, 1.0));
        std::printf("  alarms raised %d, alarm-log rows %d (lost %d), event-list rows %d (cap %d)\n", starts.load(),
                    logged, starts.load() - logged, events ? events->Table()->rowCount() : -1, CEventWidget::kMaxEvents);

        // Alarm to first picture: motion of channel n linked to the red channel 0 in window 0.
        CAlarmVideoDlg* dlg = CMainWindowAlarmLink::VideoDlg();
        CGlobalContext::GetInstance()->PopDialog = true;
        std::vector<double> firstPicture;
        for (int run = 0; run < runs && dlg; ++run) {
            const int channel = 1 + run;
            AlarmLinkConfig* motion = OpenAlarmLink(uint32_t(devId), channel, 0, 1);
            motion->AddPolicy(PopUpPolicy(uint32_t(devId)));
            dlg->slot_OnWndBtnClicked(0, BTN_STOP);
            WaitWithEvents([] { return false; }, 500);
            QElapsedTimer clock;
            clock.start();
            devsim.Control("alarm dvr " + std::to_string(channel) + " 4 0");
            auto* cell = static_cast<QWidget*>(dlg->Grid()->GetHWND(0));
            const bool shown = WaitWithEvents([&] {
                if (!dlg->isVisible())
                    return false;
                const QImage shot = QGuiApplication::primaryScreen()->grabWindow(cell->winId()).toImage();
                const QColor c = shot.isNull() ? QColor() : shot.pixelColor(shot.width() / 2, shot.height() / 2);
                return c.red() > 170 && c.green() < 80 && c.blue() < 80;
            }, 10000);
            if (shown)
                firstPicture.push_back(double(clock.elapsed()));
        }
        std::printf("alarm to first picture in the pop-up: median %.0f ms over %zu runs (goal under 1000 ms)\n",
                    Percentile(firstPicture, 0.5), firstPicture.size());
        window.hide();
    }
    runtime.Close();
    return 0;
}
