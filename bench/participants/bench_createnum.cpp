// The number generator at event size, through the real window (the participant list is
// reloaded at the end, as in the program), beside the least work that stores the same rows
// (rawGenerate: the existence test against the stored titles read once, the exclusion and the
// inserts on one raw SQLCipher connection in one transaction), on a fresh copy of the same store:
//   generate_100k: range 1 to 100,000 with the exclusion "4" on, into a store that already
//                  holds 100,000 participants;
//   generate_1m:   range 1 to 1,000,000 without exclusion, into an empty store.
#include "BenchDatabase.h"
#include "BenchLine.h"
#include "dbinit/DatabaseInit.h"
#include "participants/NumberCandidates.h"
#include "participants/TfrmCreateNum.h"
#include "participants/TfrmName.h"
#include "store/AppFolder.h"
#include "store/DatabaseConnection.h"
#include "store/LuckyHelper.h"
#include "store/SqliteHelper.h"
#include "ui/VirtualTreeHelper.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// The process's processor time: on a shared machine the wall clock also counts the time other
// programs had the processor, this does not.
double cpuMs()
{
    timespec now = {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct Case
{
    const char *name;
    int participants;
    int rangeEnd;
    bool excluding;
    double goalMs;
};

struct RawCounts
{
    qint64 saved = 0;
    qint64 repeats = 0;
    qint64 excluded = 0;
};

// The least work that stores the same rows: one connection with the same page cache as the
// program's bulk writes, one transaction, the stored titles read once (folded) and only those
// made of digits kept (the range has no prefix or suffix, so a candidate is its digits and
// folds to itself: no other title can equal one), and each candidate written straight into a
// byte buffer as UTF-8, checked against the kept titles only (the numbers of one range give
// pairwise different candidates), and inserted with one prepared statement whose bound text
// the engine neither copies nor converts.
RawCounts rawGenerate(sqlite3 *db, int rangeEnd, bool excluding, int width)
{
    RawCounts counts;
    sqlite3_stmt *stored = nullptr;
    sqlite3_stmt *insert = nullptr;
    sqlite3_exec(db, "pragma cache_size = -65536", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db, "select lower(Title) from tb_Name", -1, &stored, nullptr);
    sqlite3_prepare_v2(db, "insert into tb_Name(Title) values(?)", -1, &insert, nullptr);
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    QSet<QByteArray> titles;
    while (sqlite3_step(stored) == SQLITE_ROW) {
        const QByteArrayView title(
            reinterpret_cast<const char *>(sqlite3_column_text(stored, 0)), sqlite3_column_bytes(stored, 0));
        if (!title.isEmpty() && std::all_of(title.begin(), title.end(), [](char c) { return c >= '0' && c <= '9'; }))
            titles.insert(title.toByteArray());
    }
    sqlite3_finalize(stored);
    char candidate[32];
    for (int n = 1; n <= rangeEnd; ++n) {
        const int size = std::snprintf(candidate, sizeof candidate, "%0*d", width, n);
        if (!titles.isEmpty() && titles.contains(QByteArray::fromRawData(candidate, size))) {
            ++counts.repeats;
        } else if (excluding && std::memchr(candidate, '4', size_t(size))) {
            ++counts.excluded;
        } else {
            sqlite3_bind_text(insert, 1, candidate, size, SQLITE_STATIC);
            if (sqlite3_step(insert) == SQLITE_DONE)
                ++counts.saved;
            sqlite3_reset(insert);
        }
    }
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    sqlite3_finalize(insert);
    return counts;
}

bool run(const Case &bench)
{
    QTemporaryDir folder;
    const QString path = createBenchDatabase(folder);
    if (path.isEmpty())
        return false;
    // Participants whose titles no candidate of the range can equal.
    if (bench.participants > 0)
        fillParticipants(path, QStringLiteral("参与者"), 0, bench.participants);
    const QString rawPath = folder.filePath(QStringLiteral("raw.dll"));
    if (!QFile::copy(path, rawPath)) {
        std::fprintf(stderr, "cannot copy the database\n");
        return false;
    }
    std::printf("participants before: %d, range 1 to %d, exclusion \"4\" %s\n", bench.participants, bench.rangeEnd,
        bench.excluding ? "on" : "off");

    TfrmName list;
    TfrmCreateNum window;
    window.setNameList(&list);
    window.edtStartNum->setText(QStringLiteral("1"));
    window.edtEndNum->setText(QString::number(bench.rangeEnd)); // the preview raises the width
    window.chkRemoveStr->setChecked(bench.excluding);
    window.edtRemoveStr->setText(QStringLiteral("4"));
    window.show();
    QCoreApplication::processEvents();
    NameExists(QStringLiteral("warm up")); // opens and keys the kept connection, as a running program has

    QElapsedTimer timer;
    timer.start();
    double cpuStart = cpuMs();
    window.btnOK->click();
    const double oursMs = timer.nsecsElapsed() / 1e6;
    const double oursCpuMs = cpuMs() - cpuStart;
    const QString ourCounts = window.lblSaveCount->text() + QLatin1Char('/') + window.lblRepeatCount->text()
        + QLatin1Char('/') + window.lblRemoveCount->text();
    const int gridRows = list.Adapter()->RowCount();

    timer.start();
    list.LoadNames(false);
    const double reloadMs = timer.nsecsElapsed() / 1e6;
    closeDatabases();

    const int width = window.edtFixLong->text().toInt();
    sqlite3 *raw = openRawDatabase(rawPath);
    timer.start();
    cpuStart = cpuMs();
    const RawCounts rawCounts = rawGenerate(raw, bench.rangeEnd, bench.excluding, width);
    const double rawMs = timer.nsecsElapsed() / 1e6;
    const double rawCpuMs = cpuMs() - cpuStart;
    sqlite3_close(raw);
    const QString rawText =
        QStringLiteral("%1/%2/%3").arg(rawCounts.saved).arg(rawCounts.repeats).arg(rawCounts.excluded);

    std::printf("generate 1..%d at width %d: ours %.0f ms (saved/repeats/excluded %s, list reloaded to %d rows; "
                "the reload alone %.0f ms), raw %.0f ms (%s), ratio %.1f; goal under %.0f ms: %s\n",
        bench.rangeEnd, width, oursMs, qPrintable(ourCounts), gridRows, reloadMs, rawMs, qPrintable(rawText),
        oursMs / rawMs, bench.goalMs, oursMs < bench.goalMs ? "met" : "MISSED");
    std::printf("processor time: ours %.0f ms, raw %.0f ms\n", oursCpuMs, rawCpuMs);
    printBenchLine(bench.name, oursMs, rawMs, bench.goalMs);
    if (ourCounts != rawText) {
        std::fprintf(
            stderr, "the window and the baseline disagree: %s vs %s\n", qPrintable(ourCounts), qPrintable(rawText));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const Case cases[] = {
        {"generate_100k", 100000, 100000, true, 2000},
        {"generate_1m", 0, 1000000, false, 3000},
    };
    // "bench_createnum generate_1m" runs one case.
    bool ok = true;
    for (const Case &bench : cases) {
        if (argc > 1 && std::strcmp(argv[1], bench.name) != 0)
            continue;
        ok = run(bench) && ok;
    }
    return ok ? 0 : 1;
}
