// Cost of a title lookup and of a lookup + insert through the store, at 100,000 participants,
// beside the same work done raw on one SQLCipher connection in one transaction; and the check
// of a draw record of 10,000 stops beside reading and hashing its lines raw.
#include "BenchDatabase.h"
#include "BenchLine.h"
#include "dbinit/DatabaseInit.h"
#include "store/AppFolder.h"
#include "store/DatabaseConnection.h"
#include "store/DrawRecord.h"
#include "store/LuckyHelper.h"
#include "store/SqliteHelper.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <cstdio>

namespace {

// kRows participants are filled before anything is timed; each of the three insert passes below
// (prefixes A, B and C) tries kInserts new titles, and kLookups lookups are averaged for the
// lookup figure.
constexpr int kRows = 100000;
constexpr int kLookups = 2000;
constexpr int kInserts = 500;

// Average milliseconds per operation, e.g. 3,000,000 ns over 2000 lookups gives 3e6 / 1e6 / 2000 =
// 0.0015 ms.
double millisecondsPer(qint64 nanoseconds, int count)
{
    return double(nanoseconds) / 1e6 / count;
}

bool rawExists(sqlite3_stmt *lookup, const QString &title)
{
    // The title is folded with asciiLower before binding, and the prepared query compares it with
    // lower(Title); SQLITE_TRANSIENT makes SQLite copy the bytes, since folded ends with this
    // call.
    const QByteArray folded = asciiLower(title).toUtf8();
    sqlite3_bind_text(lookup, 1, folded.constData(), folded.size(), SQLITE_TRANSIENT);
    const bool found = sqlite3_step(lookup) == SQLITE_ROW;
    // Resetting after the step lets the same prepared statement be bound and run again on the next
    // call.
    sqlite3_reset(lookup);
    return found;
}

// 10,000 stops of two winners each make 20,000 winners, the AllNum given to the prize inserted
// below.
constexpr int kRecordStops = 10000;

// A record of kRecordStops stops of two winners each, written as the program writes its lines,
// with the database's winners and mark to match. Gives the record file's path.
QString writeRecordOfStops(const QString &databasePath)
{
    sqlite3 *raw = openRawDatabase(databasePath);
    // All database changes for the record go in one transaction, committed only after the file is
    // written.
    sqlite3_exec(raw, "begin", nullptr, nullptr, nullptr);
    // The winners update and every stop event below refer to this prize as id 1, with two winners
    // per stop.
    sqlite3_exec(raw, "insert into tb_Prize(Title, AllNum, PerNum, PrizeTitle, Sort) values('纪念奖', 20000, 2, '', 1)",
        nullptr, nullptr, nullptr);
    const QString recordPath = GetAppFile(kDrawRecordFile);
    QFile file(recordPath);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // The first line's prev is 64 zeros, the length of a hex SHA-256 digest.
    QByteArray previous(64, '0');
    for (int stop = 1; stop <= kRecordStops; ++stop) {
        QList<DrawRecord::StoppedTitle> winners;
        // Stop s names ids 2s-1 and 2s, each titled with the number id - 1: stop 1 names id 1 as
        // 参与者000000 and id 2 as 参与者000001.
        for (int id = 2 * stop - 1; id <= 2 * stop; ++id)
            winners.append({QStringLiteral("参与者%1").arg(id - 1, 6, 10, QLatin1Char('0')), {id}});
        QJsonObject event =
            DrawRecord::stopEvent(1, QStringLiteral("纪念奖"), stop, 20000, DrawRecord::CandidateDigest({}), winners);
        event.insert(QStringLiteral("seq"), stop);
        event.insert(QStringLiteral("prev"), QString::fromLatin1(previous));
        // A fixed time keeps the written bytes, and so every line hash, the same from run to run.
        event.insert(QStringLiteral("time"), QStringLiteral("2024-05-01T20:00:00.000"));
        const QByteArray line = QJsonDocument(event).toJson(QJsonDocument::Compact);
        file.write(line + '\n');
        // The hash is taken over the line without its newline and becomes the next line's prev.
        previous = QCryptographicHash::hash(line, QCryptographicHash::Sha256).toHex();
    }
    file.close();
    // The mark holds the last seq and the hash of the last line, the head the check compares the
    // chain with.
    const QByteArray mark =
        QStringLiteral("insert or replace into tb_RecordMark(id, Seq, LineHash) values(1, %1, '%2')")
            .arg(kRecordStops)
            .arg(QString::fromLatin1(previous))
            .toUtf8();
    sqlite3_exec(raw, mark.constData(), nullptr, nullptr, nullptr);
    // Marks ids 1 to 20,000 as winners of prize 1, the same ids the record names.
    const QByteArray winners =
        QStringLiteral("update tb_Name set PrizeID = 1 where id <= %1").arg(2 * kRecordStops).toUtf8();
    sqlite3_exec(raw, winners.constData(), nullptr, nullptr, nullptr);
    sqlite3_exec(raw, "commit", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    return recordPath;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    const QString path = createBenchDatabase(folder);
    // An empty path means createBenchDatabase has already printed why.
    if (path.isEmpty())
        return 1;
    fillParticipants(path, QStringLiteral("参与者"), 0, kRows);
    // This raw connection stays open through the store measurements and is closed only after the
    // raw insert pass.
    sqlite3 *raw = openRawDatabase(path);
    std::printf("participants: %d\n", kRows);

    QElapsedTimer timer;
    // Without this the first timed lookup would also pay for opening and keying the connection.
    NameExists(QStringLiteral("warm up")); // opens and keys the kept connection

    timer.start();
    int found = 0;
    for (int i = 0; i < kLookups; ++i)
        found += NameExists(QStringLiteral("参与者%1").arg((i * 37) % kRows, 6, 10, QLatin1Char('0')).toUpper());
    const double storeLookup = millisecondsPer(timer.nsecsElapsed(), kLookups);

    // One prepared lookup serves both the raw lookup loop and the raw insert pass.
    sqlite3_stmt *lookup = nullptr;
    sqlite3_prepare_v2(raw, "select Title from tb_Name where lower(Title) = ?", -1, &lookup, nullptr);
    timer.start();
    int rawFound = 0;
    for (int i = 0; i < kLookups; ++i)
        rawFound += rawExists(lookup, QStringLiteral("参与者%1").arg((i * 37) % kRows, 6, 10, QLatin1Char('0')));
    const double rawLookup = millisecondsPer(timer.nsecsElapsed(), kLookups);

    timer.start();
    for (int i = 0; i < kInserts; ++i) {
        // Each pass uses its own prefix (A, B, C) so that every pass inserts new titles instead of
        // finding the previous pass's rows.
        const QString title = QStringLiteral("新人A%1").arg(i);
        if (!NameExists(title))
            InsertName(sqlQuote(title));
    }
    const double storeAutocommit = millisecondsPer(timer.nsecsElapsed(), kInserts);

    timer.start();
    {
        SqlTransaction transaction;
        for (int i = 0; i < kInserts; ++i) {
            const QString title = QStringLiteral("新人B%1").arg(i);
            if (!NameExists(title))
                InsertName(sqlQuote(title));
        }
        // Commit is called before the scope ends so that the timing covers the commit.
        transaction.Commit();
    }
    const double storeTransaction = millisecondsPer(timer.nsecsElapsed(), kInserts);
    // The store's connections are closed before the raw insert pass is timed.
    closeDatabases();

    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(raw, "insert into tb_Name(Title) values(?)", -1, &insert, nullptr);
    timer.start();
    // The raw baseline wraps all 500 lookup-and-insert pairs in one explicit transaction; both
    // store insert figures are compared with this one number.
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

    // Every looked-up title is one of the filled ones (index below kRows), so both counts should
    // equal kLookups.
    std::printf("lookups found: store %d, raw %d (of %d)\n", found, rawFound, kLookups);
    printBenchLine("name_exists_100k", storeLookup, rawLookup, 0.1);
    // A goal of -1 leaves goal_ms out of the BENCH line.
    printBenchLine("exists_insert_autocommit_100k", storeAutocommit, rawInsert, -1);
    printBenchLine("exists_insert_transaction_100k", storeTransaction, rawInsert, -1);
    std::printf("NameExists:                         store %.4f ms   raw %.4f ms   ratio %.1f   (target < 0.1 ms)\n",
        storeLookup, rawLookup, storeLookup / rawLookup);
    std::printf("NameExists + InsertName, autocommit: store %.4f ms   raw in one transaction %.4f ms   ratio %.1f\n",
        storeAutocommit, rawInsert, storeAutocommit / rawInsert);
    std::printf("NameExists + InsertName, in one SqlTransaction: store %.4f ms   ratio %.1f\n", storeTransaction,
        storeTransaction / rawInsert);

    // The check of a record of 10,000 stops: chain, mark, replay and the database's winners.
    const QString recordPath = writeRecordOfStops(path);
    QElapsedTimer checkTimer;
    checkTimer.start();
    // Check reads the record and database under the application folder set by createBenchDatabase.
    const DrawRecord::CheckOutcome outcome = DrawRecord::Check();
    const double check = checkTimer.nsecsElapsed() / 1e6;
    checkTimer.restart();
    QFile record(recordPath);
    record.open(QIODevice::ReadOnly);
    QByteArray last;
    // The baseline hashes every piece of the split, including the empty one after the final
    // newline; last is kept only so the loop does its work.
    for (const QByteArray &line : record.readAll().split('\n'))
        last = QCryptographicHash::hash(line, QCryptographicHash::Sha256);
    const double rawCheck = checkTimer.nsecsElapsed() / 1e6;
    std::printf(
        "verify record, %d stops: %.0f ms, %s (%s)   raw read + SHA-256 of every line: %.0f ms   (target < 2000 "
        "ms)\n",
        kRecordStops, check, outcome.result == DrawRecord::CheckResult::Holds ? "holds" : "FAILS",
        qPrintable(outcome.report.value(0)), rawCheck);
    printBenchLine("verify_record_10k_stops", check, rawCheck, 2000);
    closeDatabases();
    return 0;
}
