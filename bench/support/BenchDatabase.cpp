/*
 * Sets up the database the benchmarks measure against. createBenchDatabase makes a Data folder in
 * the temporary directory, points the program's application folder at it and creates the lottery
 * database there, so store calls made afterwards find the same file. openRawDatabase gives a
 * separate SQLCipher connection keyed with the program's own key. fillParticipants uses such a
 * connection to bulk-insert numbered titles in one transaction, then closes it.
 */
#include "BenchDatabase.h"

#include "dbinit/DatabaseInit.h"
#include "store/AppFolder.h"
#include "store/DatabaseConnection.h"
#include "store/SqliteHelper.h"

#include <QDir>
#include <sqlite3.h>

#include <cstdio>

QString createBenchDatabase(const QTemporaryDir &folder)
{
    // The Data folder is made first because the database path from GetAppFile lies inside it.
    QDir(folder.path()).mkpath(QStringLiteral("Data"));
    setAppFolder(folder.path());
    const QString path = GetAppFile(kDatabaseFile);
    QString error;
    if (!createLotteryDatabase(path, false, &error)) {
        std::fprintf(stderr, "cannot create the database: %s\n", qPrintable(error));
        // An empty path is the failure signal; callers test isEmpty and end after the message
        // printed here.
        return QString();
    }
    return path;
}

sqlite3 *openRawDatabase(const QString &path)
{
    sqlite3 *db = nullptr;
    // Used by one thread, as the program's own connections are: no per-connection lock.
    sqlite3_open_v2(
        path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    const QByteArray key = DatabaseConnection::DatabaseKey();
    sqlite3_key(db, key.constData(), key.size());
    // A first read makes SQLCipher apply the key here, not at the caller's first statement.
    sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr); // keys it now
    return db;
}

void fillParticipants(const QString &path, const QString &prefix, int first, int count)
{
    sqlite3 *db = openRawDatabase(path);
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db, "insert into tb_Name(Title) values(?)", -1, &insert, nullptr);
    for (int i = first; i < first + count; ++i) {
        // The number is zero-padded to six digits: first 0 with prefix 参与者 gives 参与者000000, and 42
        // gives 参与者000042; from 1,000,000 on the number simply grows wider.
        const QByteArray title = (prefix + QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'))).toUtf8();
        sqlite3_bind_text(insert, 1, title.constData(), int(title.size()), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}
