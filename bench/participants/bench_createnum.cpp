// The number generator at event size: range 1 to 100,000 with the exclusion on, through
// the real window, into a store that already holds 100,000 participants; beside it the
// same candidates' existence test, exclusion and insert on one raw SQLCipher connection
// in one transaction, on a fresh copy of the same store.
#include "AppFolder.h"
#include "BenchDatabase.h"
#include "BenchLine.h"
#include "DatabaseConnection.h"
#include "DatabaseInit.h"
#include "LuckyHelper.h"
#include "NumberCandidates.h"
#include "SqliteHelper.h"
#include "TfrmCreateNum.h"
#include "TfrmName.h"
#include "VirtualTreeHelper.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <cstdio>

namespace {

constexpr int kParticipants = 100000;
constexpr int kRangeEnd = 100000;
constexpr double kGoalMs = 2000;

struct RawCounts
{
    qint64 saved = 0;
    qint64 repeats = 0;
    qint64 excluded = 0;
};

// The same work with nothing around it: one connection, one transaction, bound statements.
RawCounts rawGenerate(sqlite3 *db, int width)
{
    RawCounts counts;
    sqlite3_stmt *exists = nullptr;
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db, "select Title from tb_Name where lower(Title) = ?", -1, &exists, nullptr);
    sqlite3_prepare_v2(db, "insert into tb_Name(Title) values(?)", -1, &insert, nullptr);
    const QString excluded = QStringLiteral("4");
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    for (int n = 1; n <= kRangeEnd; ++n) {
        const QString candidate = QString::number(n).rightJustified(width, QLatin1Char('0'));
        const QByteArray folded = AsciiLower(candidate).toUtf8();
        sqlite3_bind_text(exists, 1, folded.constData(), folded.size(), SQLITE_TRANSIENT);
        const bool found = sqlite3_step(exists) == SQLITE_ROW;
        sqlite3_reset(exists);
        if (found) {
            ++counts.repeats;
        } else if (candidate.contains(excluded)) {
            ++counts.excluded;
        } else {
            const QByteArray title = candidate.toUtf8();
            sqlite3_bind_text(insert, 1, title.constData(), title.size(), SQLITE_TRANSIENT);
            if (sqlite3_step(insert) == SQLITE_DONE)
                ++counts.saved;
            sqlite3_reset(insert);
        }
    }
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    sqlite3_finalize(exists);
    sqlite3_finalize(insert);
    return counts;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    const QString path = CreateBenchDatabase(folder);
    if (path.isEmpty())
        return 1;
    // Participants whose titles no candidate of the range can equal.
    FillParticipants(path, QStringLiteral("参与者"), 0, kParticipants);
    const QString rawPath = folder.filePath(QStringLiteral("raw.dll"));
    if (!QFile::copy(path, rawPath)) {
        std::fprintf(stderr, "cannot copy the database\n");
        return 1;
    }
    std::printf("participants before: %d, range 1 to %d, exclusion \"4\" on\n", kParticipants, kRangeEnd);

    TfrmName list;
    TfrmCreateNum window;
    window.SetNameList(&list);
    window.edtStartNum->setText(QStringLiteral("1"));
    window.edtEndNum->setText(QString::number(kRangeEnd)); // the preview raises the width to 6
    window.chkRemoveStr->setChecked(true);
    window.edtRemoveStr->setText(QStringLiteral("4"));
    window.show();
    QCoreApplication::processEvents();
    NameExists(QStringLiteral("warm up")); // opens and keys the kept connection, as a running program has

    QElapsedTimer timer;
    timer.start();
    window.btnOK->click();
    const double oursMs = timer.nsecsElapsed() / 1e6;
    const QString ourCounts = window.lblSaveCount->text() + QLatin1Char('/') + window.lblRepeatCount->text()
        + QLatin1Char('/') + window.lblRemoveCount->text();
    const int gridRows = list.Adapter()->RowCount();

    timer.start();
    list.LoadNames(false);
    const double reloadMs = timer.nsecsElapsed() / 1e6;
    CloseDatabases();

    const int width = window.edtFixLong->text().toInt();
    sqlite3 *raw = OpenRawDatabase(rawPath);
    timer.start();
    const RawCounts rawCounts = rawGenerate(raw, width);
    const double rawMs = timer.nsecsElapsed() / 1e6;
    sqlite3_close(raw);
    const QString rawText =
        QStringLiteral("%1/%2/%3").arg(rawCounts.saved).arg(rawCounts.repeats).arg(rawCounts.excluded);

    std::printf("generate 1..%d at width %d: ours %.0f ms (saved/repeats/excluded %s, list reloaded to %d rows; "
                "the reload alone %.0f ms), raw %.0f ms (%s), ratio %.1f; goal under %.0f ms and within 10x: %s\n",
        kRangeEnd, width, oursMs, qPrintable(ourCounts), gridRows, reloadMs, rawMs, qPrintable(rawText), oursMs / rawMs,
        kGoalMs, oursMs < kGoalMs && oursMs / rawMs < 10 ? "met" : "MISSED");
    PrintBenchLine("generate_100k", oursMs, rawMs, kGoalMs);
    if (ourCounts != rawText) {
        std::fprintf(
            stderr, "the window and the baseline disagree: %s vs %s\n", qPrintable(ourCounts), qPrintable(rawText));
        return 1;
    }
    return 0;
}
