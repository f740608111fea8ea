// The log export of 1,000,000 rows of each log's columns: min / median of the runs beside the goal
// of 3 s, the peak memory the export adds, the progress it reported, and the same texts written as
// plain tab-separated lines for scale. Run: build/bench/bench_log_export [runs] [rows]

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "CLogExportFile.h"
#include "CLogTime.h"
#include "LogBenchTimes.h"

namespace {

using logbench::Measure;
using logbench::Times;

// ru_maxrss is a high-water mark for the whole process, in KiB on Linux, and it does not fall when
// memory is freed. The difference of two calls is therefore just the growth beyond the earlier
// peak; memory taken and given back below that peak counts as 0.
long PeakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct Shape {
    const char* name;
    QStringList headers;
    std::function<QStringList(int)> row;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // atoi gives 0 for text that is no number, and max lifts it to 1: Measure takes the front of
    // its sorted times, so it needs at least one run.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int count = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1000000;
    QTemporaryDir root;
    const uint32_t base = 1700000000u;
    const Shape shapes[] = {
        {"operation log", {"No.", "Time", "Event Type"},
         [base](int i) {
             return QStringList{QString(), CLogTime::ToText(base + uint32_t(i)),
                                QStringLiteral("Login user bench, entry %1").arg(i)};
         }},
        {"alarm log", {"No.", "Device Name", "Channel No", "Time", "Event Type"},
         [base](int i) {
             // The remainders make the names repeat: row 70 is number 71, Recorder 6, Channel 7.
             return QStringList{QString::number(i + 1), QStringLiteral("Recorder %1").arg(i % 64),
                                QStringLiteral("Channel %1").arg(i % 16 + 1), CLogTime::ToText(base + uint32_t(i)),
                                QStringLiteral("Motion detection")};
         }},
    };
    std::printf("log export of %d rows, min / median of %d runs   goal < 3000 ms\n", count, runs);
    for (const Shape& shape : shapes) {
        QVector<QStringList> rows;
        rows.reserve(count);
        for (int i = 0; i < count; ++i)
            rows << shape.row(i);
        // Read after the rows are built, so that their memory is not counted as the export's.
        const long before = PeakKiB();
        int reports = 0;
        int last = 0;
        const QString path = root.path() + "/export.xml";
        // Each run sets reports back to 0, so the printed count is the last run's and not the sum
        // of them.
        const Times exported = Measure(runs, [&] {
            reports = 0;
            CLogExportFile::Write(path, shape.headers, rows, [&](int percent) {
                ++reports;
                last = percent;
            });
        });
        // Taken before the plain lines run, since they could raise the peak themselves.
        const long added = PeakKiB() - before;
        // The file is local to the timed function, so its flush and close fall within the measured
        // time; WriteOnly empties it at each opening.
        const Times plain = Measure(runs, [&] {
            QFile file(root.path() + "/plain.txt");
            file.open(QIODevice::WriteOnly);
            for (const QStringList& row : rows)
                file.write((row.join(QLatin1Char('\t')) + QLatin1Char('\n')).toUtf8());
        });
        // A goal/median above 1 meets the goal: a median of 2000 ms gives 3000 / 2000 = 1.50.
        std::printf("  %-14s %8.1f / %8.1f ms  goal/median %5.2f %s  peak memory added %6.1f MiB  progress %d reports to "
                    "%d %%  plain lines %7.1f ms (export/plain %4.2f)  file %lld bytes\n",
                    shape.name, exported.min, exported.median, 3000.0 / exported.median,
                    exported.median < 3000.0 ? "met " : "OVER", added / 1024.0, reports, last, plain.median,
                    exported.median / plain.median, QFile(path).size());
    }
    return 0;
}
