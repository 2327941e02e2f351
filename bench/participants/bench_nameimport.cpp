// Bulk import of 100,000 distinct new lines into a store that already holds 100,000
// participants, through the real window (memo text set, "导入左侧名单" clicked, the
// participant list reloaded at the end), beside the same existence test (against the stored
// titles read once) and insert of the same lines done raw on one SQLCipher connection in one
// transaction.
#include "BenchDatabase.h"
#include "BenchLine.h"
#include "ScriptedDialogs.h"
#include "dbinit/DatabaseInit.h"
#include "participants/ImportLines.h"
#include "participants/TfrmName.h"
#include "participants/TfrmNameImport.h"
#include "store/AppFolder.h"
#include "store/DatabaseConnection.h"
#include "store/SqliteHelper.h"
#include "store/TextTrim.h"
#include "ui/VirtualTreeHelper.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <cstdio>

namespace {

constexpr int kStored = 100000;
constexpr int kLines = 100000;
constexpr double kGoalMs = 2000;

// The existence test and insert of every line, on a connection already keyed, in one
// transaction: the stored titles read once (folded), every line checked against them in
// memory. Returns the milliseconds and the number of rows stored.
double rawImport(const QString &path, const QStringList &lines, int *stored)
{
    sqlite3 *db = openRawDatabase(path);
    // Keyed and read once, as the window's connection is by the list shown before the import.
    sqlite3_exec(db, "select count(Title) from tb_Name", nullptr, nullptr, nullptr);
    sqlite3_stmt *titlesQuery = nullptr;
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db, "select lower(Title) from tb_Name", -1, &titlesQuery, nullptr);
    sqlite3_prepare_v2(db, "insert into tb_Name(Title) values(?)", -1, &insert, nullptr);
    QElapsedTimer timer;
    timer.start();
    *stored = 0;
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    QSet<QByteArray> titles;
    while (sqlite3_step(titlesQuery) == SQLITE_ROW) {
        titles.insert(QByteArray(
            reinterpret_cast<const char *>(sqlite3_column_text(titlesQuery, 0)), sqlite3_column_bytes(titlesQuery, 0)));
    }
    for (const QString &line : lines) {
        const QString title = trimLowCodes(line);
        const QByteArray folded = asciiLower(title).toUtf8();
        if (titles.contains(folded))
            continue;
        const QByteArray bytes = title.toUtf8();
        sqlite3_bind_text(insert, 1, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
        if (sqlite3_step(insert) == SQLITE_DONE)
            ++*stored;
        sqlite3_reset(insert);
        titles.insert(folded);
    }
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    const double ms = timer.nsecsElapsed() / 1e6;
    sqlite3_finalize(titlesQuery);
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    const QString path = createBenchDatabase(folder);
    if (path.isEmpty())
        return 1;
    fillParticipants(path, QStringLiteral("老员工"), 0, kStored);
    const QString rawCopy = QDir(folder.path()).filePath(QStringLiteral("raw.dll"));
    QFile::copy(path, rawCopy);

    QStringList lines;
    lines.reserve(kLines);
    for (int i = 0; i < kLines; ++i)
        lines << QStringLiteral("新参选人%1").arg(i, 6, 10, QLatin1Char('0'));

    ScriptedDialogs dialogs; // a failure report would otherwise wait for a click
    TfrmName list;
    TfrmNameImport window;
    window.setNameList(&list);
    window.show();
    list.LoadNames(false); // as when the operator opened the import from the list
    QElapsedTimer timer;
    timer.start();
    window.mmName->setPlainText(lines.join(QLatin1Char('\n')));
    const double pasteMs = timer.nsecsElapsed() / 1e6;
    QCoreApplication::processEvents();

    timer.start();
    window.btnImport->click();
    const double oursMs = timer.nsecsElapsed() / 1e6;
    const int saved = window.lblSaveCount->text().toInt();
    const int listed = list.Adapter()->RowCount();

    timer.start();
    list.LoadNames(false);
    const double reloadMs = timer.nsecsElapsed() / 1e6;
    closeDatabases();

    int rawStored = 0;
    const double rawMs = rawImport(rawCopy, lines, &rawStored);

    const bool correct = saved == kLines && rawStored == kLines && listed == kStored + kLines
        && window.lblRepeatCount->text() == QLatin1String("0") && dialogs.shown().isEmpty();
    std::printf("participants before: %d, lines: %d, saved: %d (raw %d), list rows after: %d%s\n", kStored, kLines,
        saved, rawStored, listed, correct ? "" : "  <-- WRONG");
    std::printf("setting the memo text (not timed): %.0f ms\n", pasteMs);
    std::printf("import through the window: %.0f ms (of which about %.0f ms the list reload)   raw in one transaction: "
                "%.0f ms   ratio %.1f   goal < %.0f ms and ratio < 10: %s\n",
        oursMs, reloadMs, rawMs, oursMs / rawMs, kGoalMs, oursMs < kGoalMs && oursMs / rawMs < 10 ? "met" : "MISSED");
    printBenchLine("import_100k", oursMs, rawMs, kGoalMs);
    return correct ? 0 : 1;
}
