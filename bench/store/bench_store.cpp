// Cost of a title lookup and of a lookup + insert through the store, at 100,000 participants,
// beside the same work done raw on one SQLCipher connection in one transaction.
#include "AppFolder.h"
#include "BenchDatabase.h"
#include "BenchLine.h"
#include "DatabaseConnection.h"
#include "DatabaseInit.h"
#include "LuckyHelper.h"
#include "SqliteHelper.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <cstdio>

namespace {

constexpr int kRows = 100000;
constexpr int kLookups = 2000;
constexpr int kInserts = 500;

double millisecondsPer(qint64 nanoseconds, int count)
{
    return double(nanoseconds) / 1e6 / count;
}

bool rawExists(sqlite3_stmt *lookup, const QString &title)
{
    const QByteArray folded = AsciiLower(title).toUtf8();
    sqlite3_bind_text(lookup, 1, folded.constData(), folded.size(), SQLITE_TRANSIENT);
    const bool found = sqlite3_step(lookup) == SQLITE_ROW;
    sqlite3_reset(lookup);
    return found;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    const QString path = CreateBenchDatabase(folder);
    if (path.isEmpty())
        return 1;
    FillParticipants(path, QStringLiteral("参与者"), 0, kRows);
    sqlite3 *raw = OpenRawDatabase(path);
    std::printf("participants: %d\n", kRows);

    QElapsedTimer timer;
    NameExists(QStringLiteral("warm up")); // opens and keys the kept connection

    timer.start();
    int found = 0;
    for (int i = 0; i < kLookups; ++i)
        found += NameExists(QStringLiteral("参与者%1").arg((i * 37) % kRows, 6, 10, QLatin1Char('0')).toUpper());
    const double storeLookup = millisecondsPer(timer.nsecsElapsed(), kLookups);

    sqlite3_stmt *lookup = nullptr;
    sqlite3_prepare_v2(raw, "select Title from tb_Name where lower(Title) = ?", -1, &lookup, nullptr);
    timer.start();
    int rawFound = 0;
    for (int i = 0; i < kLookups; ++i)
        rawFound += rawExists(lookup, QStringLiteral("参与者%1").arg((i * 37) % kRows, 6, 10, QLatin1Char('0')));
    const double rawLookup = millisecondsPer(timer.nsecsElapsed(), kLookups);

    timer.start();
    for (int i = 0; i < kInserts; ++i) {
        const QString title = QStringLiteral("新人A%1").arg(i);
        if (!NameExists(title))
            InsertName(SqlQuote(title));
    }
    const double storeAutocommit = millisecondsPer(timer.nsecsElapsed(), kInserts);

    timer.start();
    {
        SqlTransaction transaction;
        for (int i = 0; i < kInserts; ++i) {
            const QString title = QStringLiteral("新人B%1").arg(i);
            if (!NameExists(title))
                InsertName(SqlQuote(title));
        }
        transaction.Commit();
    }
    const double storeTransaction = millisecondsPer(timer.nsecsElapsed(), kInserts);
    CloseDatabases();

    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(raw, "insert into tb_Name(Title) values(?)", -1, &insert, nullptr);
    timer.start();
    sqlite3_exec(raw, "begin", nullptr, nullptr, nullptr);
    for (int i = 0; i < kInserts; ++i) {
        const QString title = QStringLiteral("新人C%1").arg(i);
        if (!rawExists(lookup, title)) {
            const QByteArray bytes = title.toUtf8();
            sqlite3_bind_text(insert, 1, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
    }
    sqlite3_exec(raw, "commit", nullptr, nullptr, nullptr);
    const double rawInsert = millisecondsPer(timer.nsecsElapsed(), kInserts);
    sqlite3_finalize(insert);
    sqlite3_finalize(lookup);
    sqlite3_close(raw);

    std::printf("lookups found: store %d, raw %d (of %d)\n", found, rawFound, kLookups);
    PrintBenchLine("name_exists_100k", storeLookup, rawLookup, 0.1);
    PrintBenchLine("exists_insert_autocommit_100k", storeAutocommit, rawInsert, -1);
    PrintBenchLine("exists_insert_transaction_100k", storeTransaction, rawInsert, -1);
    std::printf("NameExists:                         store %.4f ms   raw %.4f ms   ratio %.1f   (target < 0.1 ms)\n",
        storeLookup, rawLookup, storeLookup / rawLookup);
    std::printf("NameExists + InsertName, autocommit: store %.4f ms   raw in one transaction %.4f ms   ratio %.1f\n",
        storeAutocommit, rawInsert, storeAutocommit / rawInsert);
    std::printf("NameExists + InsertName, in one SqlTransaction: store %.4f ms   ratio %.1f\n", storeTransaction,
        storeTransaction / rawInsert);
    return 0;
}
