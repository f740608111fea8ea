// Shows the playback page, its search results, the download list and the clip dialog in one skin,
// filled with made-up recordings of several types, for screenshots.   playback_shots STAGE SKIN(1|2)
#include <QApplication>
#include <QDateTime>

#include <cstring>
#include <vector>

#include "CDownloadDialog.h"
#include "DownloadTask.h"
#include "CGallerySkin.h"
#include "CPlayBackWidget.h"
#include "CSeachResultsDialog.h"
#include "CTimeClipDialog.h"
#include "Tessela.h"
#include "app/CGlobalContext.h"
#include "logic/CPlaybackHandle.h"
#include "logic/VG_Record_Result_Info.h"
#include "store/COrgDataStore.h"
#include "store/XMLDeviceInfo.h"
#include "store/tests/StoreTestTree.h"

namespace {

// A day of recordings of channel 1 of a recorder: blocks of each of the first seven types.
std::vector<RECORD_FILE_INFO> DayOfRecords(uint32_t midnight, int deviceId)
{
    std::vector<RECORD_FILE_INFO> records;
    // Blocks start 100 minutes apart, so block 13 starts at 78000 s, runs 3900 s and ends at 81900
    // s, still inside the day's 86400. The types run 0 to 6 twice.
    for (int block = 0; block < 14; ++block) {
        RECORD_FILE_INFO record{};
        record.devID = deviceId;
        record.channelNo = 0;
        record.recordType = uint8_t(block % 7);
        record.startTime = midnight + uint32_t(block) * 6000u;
        // Lengths cycle through 3000, 3900 and 4800 seconds; even the longest leaves a gap of 1200
        // before the next block, so neighbours never merge on the time line.
        record.endTime = record.startTime + 3000u + uint32_t(block % 3) * 900u;
        record.fileSize = 20480 + block * 512;
        std::snprintf(record.filePath, sizeof(record.filePath), "/rec/ch01/%04d.h264", block);
        std::strcpy(record.ip, "127.0.0.21");
        records.push_back(record);
    }
    return records;
}

}   // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString stage = CGallerySkin::UseArguments(app.arguments());
    CTessela::SetLanguageFile(stage + "/Language/en.ini");
    // Declared ahead of the page and the dialogs, so it is destroyed after them.
    StoreTestTree files;
    files.LoadDefaultStore();
    const int recorder = StoreTestTree::AddDevice("Lobby recorder", "127.0.0.21", 4);

    const uint32_t midnight = QDateTime(QDate::currentDate(), QTime(0, 0)).toSecsSinceEpoch();
    std::vector<RECORD_FILE_INFO> records = DayOfRecords(midnight, recorder);
    VG_Record_Result_Info result{};
    result.count = result.pageCount = int32_t(records.size());
    // The result only points into the vector, which must therefore stay alive and must not grow
    // while the result is in use.
    result.records = records.data();
    // One colour for each second of the day. At 345600 bytes the array is kept off the stack.
    static uint32_t timeLine[86400];
    // This has to come before FillTimeLine; filling afterwards would wipe out the blocks it
    // painted.
    std::fill(std::begin(timeLine), std::end(timeLine), CPlaybackHandle::kEmptyColour);
    CPlaybackHandle::FillTimeLine(timeLine, result);

    CPlayBackWidget page;
    page.resize(1280, 760);
    page.move(0, 0);
    page.Grid()->SetShowWndNo(9);
    page.Grid()->SetTimerPeriod(timeLine);
    for (int wnd = 0; wnd < 9; ++wnd)
        page.Grid()->SetTitle(wnd, QStringLiteral("Lobby recorder - Channel%1").arg(wnd + 1));
    page.show();
    // A time playback at ten o'clock: the thumb stands there.
    page.slot_SetWndPose(0, (unsigned long)(midnight + 10 * 3600), true);

    CSeachResultsDialog& results = *page.ResultsDialog();
    // Just right of the page, which is 1280 wide and starts at 0.
    results.move(1300, 0);
    results.slot_onSearched(1, 0, QStringLiteral("127.0.0.21"), 0);
    results.slot_InsertRecords(result);
    results.show();

    CDownloadDialog& downloads = *page.DownloadList();
    downloads.move(1160, 420);   // whole on a 1920-wide screen, row buttons included
    // Tasks 0 and 1 are downloads by file, task 2 by time. Each takes its span from the record of
    // the same index: task 2 runs from 12000 s (03:20) to 16800 s (04:40).
    for (int n = 0; n < 3; ++n) {
        auto* task = new DownloadTask;
        task->devID = recorder;
        task->channelNo = n;
        task->nPlayKind = n == 2 ? DownloadTask::kByTime : DownloadTask::kByFile;
        task->startTime = records[size_t(n)].startTime;
        task->endTime = records[size_t(n)].endTime;
        task->fileList.push_back(records[size_t(n)]);
        std::strcpy(task->queryCond.ip, "127.0.0.21");
        downloads.AddTask(task);
    }
    downloads.show();

    // Placed at y 780, below the page's bottom edge at 760.
    CTimeClipDialog clip;
    clip.move(20, 780);
    clip.show();
    return app.exec();
}
