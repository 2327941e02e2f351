// A backup of a database of 1,000,000 participants as the program makes it before a
// clearing: the engine's online backup in steps, with the window given a chance to repaint
// between them (counted here, with the longest gap). Beside it the raw floor: the same
// online backup in one step on raw connections, no progress, no rename, no trimming.
#include "BenchDatabase.h"
#include "BenchLine.h"
#include "store/DatabaseBackup.h"
#include "store/DatabaseConnection.h"
#include "store/LuckyHelper.h"
#include "store/SqliteHelper.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    constexpr int kParticipants = 1000000;
    constexpr double kGoalMs = 2000;
    QTemporaryDir folder;
    const QString path = createBenchDatabase(folder);
    if (path.isEmpty())
        return 1;
    fillParticipants(path, QStringLiteral("参与者"), 0, kParticipants);
    NameExists(QStringLiteral("warm up")); // the kept connection is open and keyed, as in a running program

    int repaints = 0;
    qint64 longestGapNs = 0;
    QElapsedTimer sinceRepaint;
    DatabaseBackup::setProgressHandler([&] {
        ++repaints;
        longestGapNs = std::max(longestGapNs, sinceRepaint.nsecsElapsed());
        sinceRepaint.restart();
    });
    QElapsedTimer timer;
    timer.start();
    sinceRepaint.start();
    const QString made = DatabaseBackup::Make(QStringLiteral("清空全部名单"));
    const double oursMs = timer.nsecsElapsed() / 1e6;

    sqlite3 *source = openRawDatabase(path);
    sqlite3 *target = openRawDatabase(folder.filePath(QStringLiteral("raw-copy.dll")));
    timer.start();
    sqlite3_backup *backup = sqlite3_backup_init(target, "main", source, "main");
    const int rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    sqlite3_close(target);
    const double rawMs = timer.nsecsElapsed() / 1e6;
    sqlite3_close(source);

    std::printf("backup of %d participants (%.0f MB): ours %.0f ms with %d repaints, longest gap %.1f ms; "
                "raw one-step backup %.0f ms (%s); goal under %.0f ms: %s\n",
        kParticipants, QFileInfo(made).size() / 1048576.0, oursMs, repaints, longestGapNs / 1e6, rawMs,
        rc == SQLITE_DONE ? "done" : "FAILED", kGoalMs, oursMs < kGoalMs ? "met" : "MISSED");
    printBenchLine("backup_1m", oursMs, rawMs, kGoalMs);
    closeDatabases();
    return rc == SQLITE_DONE ? 0 : 1;
}
