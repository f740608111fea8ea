// The whole client's playback page with nine 1080p25 windows of a rurivi-devsim recorder in step:
// the time from a release on the time line to the first picture of the new time in every window
// (median and worst of the seeks beside the goal of 300 ms), and the time line's paint with the
// recordings of nine channels of 1,000 files each (median and 99th percentile beside the goal of 16 ms).
// CPU per shown picture beside bare decoding of the same nine streams: bench/logic/bench_logic_playback.
// Run: xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/playback/bench_playback_page [seeks] [paints]
// For screenshots: bench_playback_page show SKIN(1|2) keeps the nine windows playing in step.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTreeWidget>

#include "bench/Percentile.h"
#include "CPlaybackMenuwnd.h"
#include "PlaybackRun.h"
#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "logic/VG_Record_Result_Info.h"
#include "mainwindow/CGuiCenter.h"
#include "mainwindow/FatherTabWidget.h"
#include "widgets/tab_type.h"
#include "widgets/DefDateTimeEdit.h"

namespace {

constexpr int kWindows = 9;

bool EveryWindowAt(uint32_t target)
{
    for (int w = 0; w < kWindows; ++w) {
        const uint32_t shown = playback_run::ShownTime(w);
        if (shown < target || shown > target + 1)
            return false;
    }
    return true;
}

// Nine channels of 1,000 files each, spread over the day with gaps between them and every record type.
std::vector<RECORD_FILE_INFO> ThousandFilesPerChannel(uint32_t midnight)
{
    std::vector<RECORD_FILE_INFO> records;
    for (int channel = 0; channel < kWindows; ++channel)
        for (int file = 0; file < 1000; ++file) {
            RECORD_FILE_INFO record{};
            record.channelNo = uint8_t(channel);
            record.recordType = uint8_t((file + channel) % 7);
            record.startTime = midnight + uint32_t(file) * 86u;
            record.endTime = record.startTime + 60u + uint32_t(file % 3) * 10u;
            records.push_back(record);
        }
    return records;
}

void PaintBench(CPlayBackWidget* page, int paints)
{
    std::vector<RECORD_FILE_INFO> records =
        ThousandFilesPerChannel(uint32_t(playback_run::Yesterday().toSecsSinceEpoch()));
    VG_Record_Result_Info result{};
    result.count = result.pageCount = int32_t(records.size());
    result.records = records.data();
    std::vector<uint32_t> line(86400, CPlaybackHandle::kEmptyColour);
    QElapsedTimer fill;
    fill.start();
    CPlaybackHandle::FillTimeLine(line.data(), result);
    page->Grid()->SetTimerPeriod(line.data());
    const double fillMs = double(fill.nsecsElapsed()) / 1e6;
    CTimerSlider* ruler = page->Grid()->findChild<CPlaybackSliderWidget*>()->Ruler();
    std::vector<double> times;
    for (int i = 0; i < paints; ++i) {
        QElapsedTimer paint;
        paint.start();
        ruler->repaint();
        times.push_back(double(paint.nsecsElapsed()) / 1e6);
    }
    std::printf("time line, %d recordings: fill and hand over %.2f ms; paint median %.2f ms, p99 %.2f ms "
                "(goal < 16 ms), %dx%d pixels, %d paints\n",
                int(records.size()), fillMs, Percentile(times, 0.5), Percentile(times, 0.99), ruler->width(),
                ruler->height(), paints);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const bool show = argc > 1 && std::string(argv[1]) == "show";
    const int style = show && argc > 2 && std::atoi(argv[2]) == 2 ? 2 : 1;
    const int seeks = !show && argc > 1 ? std::max(1, std::atoi(argv[1])) : 12;
    const int paints = !show && argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
    CInitLanguage::GetInstance()->SetRootPath(MainWindowRuntime::Stage() + "/bin");
    CInitLanguage::GetInstance()->SetLanguage(QStringLiteral("en"));
    ClientLiveRun run{style};
    std::string why;
    if (!run.Start(playback_run::RecorderWithRecordings(kWindows, "1920x1080", 25), &why)) {
        std::fprintf(stderr, "client: %s\n", why.c_str());
        return 1;
    }
    run.Window().TabOpen(TAB_PLAYBACK);
    auto* page = qobject_cast<CPlayBackWidget*>(CGuiCenter::GetInstance()->ExistingPage(TAB_PLAYBACK));
    QTreeWidgetItem* recorder = nullptr;
    if (!page || !ClientLiveRun::WaitFor(
                     [&] {
                         recorder = page->DevicePane()->Tree()->findItems(ClientLiveRun::kRecorder,
                                                                          Qt::MatchExactly | Qt::MatchRecursive)
                                        .value(0);
                         return recorder && recorder->childCount() == kWindows;
                     },
                     20000)) {
        std::fprintf(stderr, "no recorder in the playback tree\n");
        return 1;
    }
    CPlaybackMenuwnd* pane = page->DevicePane();
    for (int i = 0; i < kWindows; ++i)
        recorder->child(i)->setCheckState(0, Qt::Checked);
    pane->StartEdit()->setDateTime(playback_run::Yesterday());
    pane->FinishEdit()->setDateTime(playback_run::Yesterday().addSecs(86399));
    pane->SearchButton()->click();
    ClientLiveRun::WaitFor([&] { return pane->SearchButton()->isEnabled(); }, 60000);
    CGlobalContext::GetInstance()->ActivePlaybackWnd = 0;
    page->slot_StartTimePlayback();
    if (!ClientLiveRun::WaitFor(
            [&] {
                for (int w = 0; w < kWindows; ++w)
                    if (playback_run::ShownTime(w) == 0)
                        return false;
                return true;
            },
            60000)) {
        std::fprintf(stderr, "the nine windows did not all show a picture\n");
        return 1;
    }

    if (show) {
        run.Window().showMaximized();
        return app.exec();
    }
    std::vector<double> lastWindow, firstWindow;
    int missed = 0;
    for (int i = 0; i < seeks; ++i) {
        // Inside a recorded file: files start on the hour and the half hour and last twenty minutes.
        const int second = (1 + i % 22) * 3600 + 5 * 60 + (i * 7) % 60;
        const uint32_t target = uint32_t(playback_run::Yesterday().toSecsSinceEpoch()) + uint32_t(second);
        QElapsedTimer seek;
        seek.start();
        playback_run::ReleaseTimeLineAt(page, second);
        double first = -1;
        const bool all = ClientLiveRun::WaitFor(
            [&] {
                if (first < 0)
                    for (int w = 0; w < kWindows; ++w)
                        if (playback_run::ShownTime(w) >= target && playback_run::ShownTime(w) <= target + 1)
                            first = double(seek.nsecsElapsed()) / 1e6;
                return EveryWindowAt(target);
            },
            10000);
        if (!all) {
            ++missed;
            continue;
        }
        lastWindow.push_back(double(seek.nsecsElapsed()) / 1e6);
        firstWindow.push_back(first);
        ClientLiveRun::WaitFor([] { return false; }, 500);   // let the windows play on a little
    }
    std::printf("seek on the time line to the new time in all %d windows (1080p25): median %.0f ms, worst %.0f ms "
                "(goal < 300 ms); first window median %.0f ms; %d seeks, %d not reached in 10 s\n",
                kWindows, Percentile(lastWindow, 0.5), Percentile(lastWindow, 1.0), Percentile(firstWindow, 0.5),
                seeks, missed);
    PaintBench(page, paints);
    return 0;
}
