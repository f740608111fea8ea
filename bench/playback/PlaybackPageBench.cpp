// The whole client's playback page with nine 1080p25 windows of a rurivi-devsim recorder in step:
// the time from a release on the time line to the first picture of the new time in every window
// (median and worst of the seeks beside the goal of 300 ms), and the time line's paint with the
// recordings of nine channels of 1,000 files each (median and 99th percentile beside the goal of 16 ms).
// With `cpu`: the CPU per picture shown in the nine windows (the client's and its X server's) over nine bare
// decoders of the same stream paced at 25 pictures a second in the same run, camera-like streams (1080p25,
// H.264 High, 3.5 Mbit/s, a key frame every 2 s), the client and its X server on 8 cores of their own:
// min / median of the runs beside the goal of 1.08.
// Run: xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/playback/bench_playback_page [seeks] [paints]
//      xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/playback/bench_playback_page cpu [runs] [seconds]
// For screenshots: bench_playback_page show SKIN(1|2) keeps the nine windows playing in step.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include "BareDecoders.h"
#include "ClientBenchSetup.h"
#include "CorePinning.h"
#include "CpuMeter.h"
#include "Figure.h"
#include "PlayingWindows.h"
#include "StreamCapture.h"
#include "bench/Percentile.h"
#include "CPlaybackMenuwnd.h"
#include "PlaybackRun.h"
#include "app/CGlobalContext.h"
#include "logic/CSdkManager.h"
#include "logic/VG_Record_Result_Info.h"
#include "mainwindow/CGuiCenter.h"
#include "mainwindow/FatherTabWidget.h"
#include "widgets/tab_type.h"
#include "widgets/DefDateTimeEdit.h"

namespace {

constexpr int kWindows = 9;
constexpr int kFps = 25;
constexpr int kSubStream = 2;   // the camera recorder's sub stream carries its main stream's clip
constexpr int kClientCores = 8;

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

void PaintBench(FILE* out, CPlayBackWidget* page, int paints)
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
    std::fprintf(out, "time line, %d recordings: fill and hand over %.2f ms; paint median %.2f ms, p99 %.2f ms "
                "(goal < 16 ms), %dx%d pixels, %d paints\n",
                int(records.size()), fillMs, Percentile(times, 0.5), Percentile(times, 0.99), ruler->width(),
                ruler->height(), paints);
}

// As the user does: the nine channels checked in the device pane, yesterday searched, and the whole day
// played by time from midnight in all windows at once; null, said on `out`, when they do not all show a picture.
CPlayBackWidget* PlayNineWindows(ClientLiveRun& run, FILE* out)
{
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
        std::fprintf(out, "no recorder in the playback tree\n");
        return nullptr;
    }
    CPlaybackMenuwnd* pane = page->DevicePane();
    for (int i = 0; i < kWindows; ++i)
        recorder->child(i)->setCheckState(0, Qt::Checked);
    pane->StartEdit()->setDateTime(playback_run::Yesterday());
    pane->FinishEdit()->setDateTime(playback_run::Yesterday().addSecs(86399));
    // A search the busy machine lets fail is told in a prompt that waits for its OK: the bench gives it
    // and searches again, up to three times, rather than wait for ever.
    bool told = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (QWidget* prompt = QApplication::activeModalWidget()) {
            told = true;
            prompt->close();
        }
    });
    answer.start(500);
    for (int attempt = 0; attempt < 3; ++attempt) {
        told = false;
        pane->SearchButton()->click();
        ClientLiveRun::WaitFor([&] { return pane->SearchButton()->isEnabled(); }, 60000);
        ClientLiveRun::WaitFor([&] { return told; }, 1000);
        if (!told)
            break;
        std::fprintf(out, "search %d failed on this machine; again\n", attempt + 1);
    }
    answer.stop();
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
        std::fprintf(out, "the nine windows did not all show a picture\n");
        return nullptr;
    }
    return page;
}

void SeekBench(FILE* out, CPlayBackWidget* page, int seeks)
{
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
    std::fprintf(out, "seek on the time line to the new time in all %d windows (1080p25): median %.0f ms, worst %.0f ms "
                 "(goal < 300 ms); first window median %.0f ms; %d seeks, %d not reached in 10 s\n",
                 kWindows, Percentile(lastWindow, 0.5), Percentile(lastWindow, 1.0), Percentile(firstWindow, 0.5),
                 seeks, missed);
}

// The nine windows pause while the bare decoders run, so that each side has the cores to itself.
void PauseOrResumeAll(CPlayBackWidget* page)
{
    page->slot_BtnClicked(0, BTN_PLAY_PAUSE);
}

void CpuBench(FILE* out, CPlayBackWidget* page, const std::vector<std::vector<uint8_t>>& clip,
              int runs, double seconds)
{
    Figure ratio, client, bare, lost, switches, xShare;
    for (int r = 0; r < runs; ++r) {
        const PlayingWindows::Span playing = PlayingWindows::Measure(kWindows, seconds, kFps);
        PauseOrResumeAll(page);
        const double paced = BareDecoders::PacedCpuPerPictureMs(clip, kWindows, kFps, seconds);
        PauseOrResumeAll(page);
        ratio.Add(paced > 0 ? playing.cpuPerPictureMs / paced : 0);
        client.Add(playing.cpuPerPictureMs);
        bare.Add(paced);
        lost.Add(double(playing.lost));
        switches.Add(playing.switchesPerPicture);
        xShare.Add(playing.xServerShare * 100);
        std::fprintf(out, "  run %d: %.3f x (%.3f / %.3f ms), load %.1f\n", r + 1, ratio.runs.back(),
                     playing.cpuPerPictureMs, paced, LoadAverage());
    }
    ratio.Print(out, "CPU per shown picture, 9 playback windows, over 9 paced bare decoders", "x", "<= 1.08",
                ratio.Median() <= 1.08);
    client.PrintReference(out, "  the client and its X server per shown picture", "ms");
    xShare.PrintReference(out, "  of it, the X server's", "%");
    bare.PrintReference(out, "  a paced bare decoder per picture", "ms");
    lost.PrintReference(out, "  pictures not shown in the nine windows per run", "");
    switches.PrintReference(out, "  the client's context switches per shown picture", "");
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    const bool show = mode == "show";
    const bool cpu = mode == "cpu";
    const int style = show && argc > 2 && std::atoi(argv[2]) == 2 ? 2 : 1;
    const int seeks = !show && argc > 1 ? std::max(1, std::atoi(argv[1])) : 12;
    const int paints = !show && argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
    const int runs = cpu && argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const double seconds = cpu && argc > 3 ? std::max(2.0, std::atof(argv[3])) : 8.0;
    // Pinned before any thread starts, so that every thread of the client inherits its cores.
    std::unique_ptr<CorePinning> cores = cpu ? std::make_unique<CorePinning>(kClientCores) : nullptr;
    ClientBench bench(argc, argv, style);
    const std::string recorder =
        cpu ? ClientBench::CameraRecorderXml(kWindows, " recordDays=\"2\"")
            : playback_run::RecorderWithRecordings(kWindows, "1920x1080", kFps);
    if (!bench.Start(recorder))
        return 1;
    FILE* out = bench.Out();
    ClientLiveRun& run = bench.Run();
    std::vector<std::vector<uint8_t>> clip;
    if (cpu) {
        cores->PinToOther(run.Devsim().Pid());
        cores->PinToClient(FindXServer());
        clip = CaptureStream(CSdkManager::GetInstance()->GetNetSdk(0), run.Devsim().Find(ClientLiveRun::kRecorder),
                             kSubStream, 100);
    }
    CPlayBackWidget* page = PlayNineWindows(run, out);
    if (!page)
        return 1;
    if (show) {
        run.Window().showMaximized();
        return QApplication::exec();
    }
    if (cpu) {
        std::fprintf(out, "whole client and X server on %d cores, rurivi-devsim on %d; %d playback windows by time in "
                     "step, camera-like 1080p25 recordings (High, 3.5 Mbit/s, key frame every 2 s); %d runs of %.0f s; "
                     "load average at start %.1f\n",
                     cores->ClientCores(), cores->OtherCores(), kWindows, runs, seconds, LoadAverage());
        CpuBench(out, page, clip, runs, seconds);
        std::fprintf(out, "load average at the end %.1f\n", LoadAverage());
        return 0;
    }
    SeekBench(out, page, seeks);
    PaintBench(out, page, paints);
    return 0;
}
