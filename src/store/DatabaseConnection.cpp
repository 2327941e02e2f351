#include "store/DatabaseConnection.h"

#include "store/ActionError.h"

#include <sqlite3.h>

#include <map>
#include <thread>

namespace {
struct KeptConnection
{
    sqlite3 *db;
    std::thread::id owner; // the one thread that may use it
    quint64 serial; // counts the openings, so a reopened connection's marks differ
};

quint64 lastSerial = 0;

std::map<QString, KeptConnection> &openConnections()
{
    static std::map<QString, KeptConnection> connections;
    return connections;
}

// The engine keeps statistics of its memory behind a process-wide lock taken on every
// allocation; nothing here reads them. Set before the engine starts, which is before main.
const bool engineConfigured = [] { return sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK; }();

const char kDefaultKey[] = "kvo&bet";

int &busyTimeout()
{
    static int milliseconds = DatabaseConnection::kDefaultBusyTimeoutMs;
    return milliseconds;
}
} // namespace

namespace DatabaseConnection {

QByteArray DatabaseKey()
{
    const QByteArray fromEnvironment = qgetenv("LUCKYDRAW_DB_KEY");
    return fromEnvironment.isEmpty() ? QByteArray(kDefaultKey, sizeof kDefaultKey - 1) : fromEnvironment;
}

sqlite3 *Acquire(const QString &path)
{
    Q_UNUSED(engineConfigured);
    auto &connections = openConnections();
    const auto found = connections.find(path);
    if (found != connections.end()) {
        // Opened without the engine's per-connection lock (see below): another thread's use
        // could corrupt it, so it is refused rather than shared.
        if (found->second.owner != std::this_thread::get_id())
            throw ActionError(QStringLiteral("The database connection of \"%1\" belongs to another thread").arg(path));
        return found->second.db;
    }

    sqlite3 *db = nullptr;
    // Never created here: a missing file is reported, not replaced by an empty database
    // that has no tables and that the database tool would then refuse to overwrite.
    // A kept connection serves only the thread that opened it, so it needs no lock of its
    // own; that lock was taken and released around every call into the engine.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK) {
        if (!db)
            throw ActionError(QStringLiteral("Failed to open database \"%1\" : unknown error").arg(path));
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        throw ActionError(QStringLiteral("Failed to open database \"%1\" : %2").arg(path, message));
    }
    const QByteArray key = DatabaseKey();
    if (sqlite3_key(db, key.constData(), key.size()) != SQLITE_OK) {
        const QString message = composeSqliteError(db, QStringLiteral("Cannot encrypt database"), QString());
        sqlite3_close(db);
        throw ActionError(message);
    }
    sqlite3_busy_timeout(db, busyTimeout());
    connections.emplace(path, KeptConnection{db, std::this_thread::get_id(), ++lastSerial});
    return db;
}

DataStamp Stamp(const QString &path)
{
    try {
        sqlite3 *db = Acquire(path);
        return {openConnections().at(path).serial, qint64(sqlite3_total_changes(db))};
    } catch (const ActionError &) {
        return DataStamp();
    }
}

int busyTimeoutMs()
{
    return busyTimeout();
}

void setBusyTimeoutMs(int milliseconds)
{
    busyTimeout() = milliseconds;
    for (auto &entry : openConnections())
        sqlite3_busy_timeout(entry.second.db, milliseconds);
}

int execWithBusyRetry(sqlite3 *db, const char *sql)
{
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    // A commit that stays busy keeps its transaction open, so it can simply be tried again.
    if (isBusyCode(rc))
        rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    return rc;
}

void Discard(const QString &path)
{
    auto &connections = openConnections();
    const auto found = connections.find(path);
    if (found == connections.end())
        return;
    sqlite3_close_v2(found->second.db);
    connections.erase(found);
}

void closeAll()
{
    auto &connections = openConnections();
    for (auto &entry : connections)
        sqlite3_close_v2(entry.second.db);
    connections.clear();
}

} // namespace DatabaseConnection

QString sqliteCodeDescription(int code)
{
    static const char *const descriptions[] = {
        "Successful result",
        "SQL error or missing database",
        "An internal logic error in SQLite",
        "Access permission denied",
        "Callback routine requested an abort",
        "The database file is locked",
        "A table in the database is locked",
        "A malloc() failed",
        "Attempt to write a readonly database",
        "Operation terminated by sqlite3_interrupt()",
        "Some kind of disk I/O error occurred",
        "The database disk image is malformed",
        "(Internal Only) Table or record not found",
        "Insertion failed because database is full",
        "Unable to open the database file",
        "Database lock protocol error",
        "Database is empty",
        "The database schema changed",
        "Too much data for one row of a table",
        "Abort due to contraint violation",
        "Data type mismatch",
        "Library used incorrectly",
        "Uses OS features not supported on host",
        "Authorization denied",
        "Auxiliary database format error",
        "2nd parameter to sqlite3_bind out of range",
        "File opened that is not a database file",
    };
    if (code >= 0 && code < int(sizeof descriptions / sizeof *descriptions))
        return QString::fromLatin1(descriptions[code]);
    if (code == SQLITE_ROW)
        return QStringLiteral("sqlite3_step() has another row ready");
    if (code == SQLITE_DONE)
        return QStringLiteral("sqlite3_step() has finished executing");
    return QStringLiteral("Unknown SQLite Error Code \"%1\"").arg(code);
}

bool isBusyCode(int code)
{
    return (code & 0xff) == SQLITE_BUSY;
}

QString busyExplanation()
{
    return QStringLiteral("数据库文件正被其他程序使用（例如备份、杀毒或同步软件，或另一个正在运行的抽奖程序），"
                          "等待 %1 秒后仍未释放，本次操作没有完成。请关闭占用它的程序后重试。")
        .arg(DatabaseConnection::busyTimeoutMs() / 1000.0, 0, 'g', 3);
}

bool isBusyExplanation(const QString &message)
{
    // The explanation up to its first figure, which depends on the wait.
    const QString explanation = busyExplanation();
    return message.startsWith(explanation.left(explanation.indexOf(QStringLiteral("等待"))));
}

QString composeSqliteError(sqlite3 *db, const QString &lead, const QString &sql)
{
    const int code = sqlite3_errcode(db);
    if (code == SQLITE_OK)
        return lead;
    return (isBusyCode(code) ? busyExplanation() + QStringLiteral("\r\r") : QString()) + lead
        + QStringLiteral(".\rError [%1]: %2.\r\"%3\": %4")
              .arg(QString::number(code), sqliteCodeDescription(code), sql,
                  QString::fromUtf16(static_cast<const char16_t *>(sqlite3_errmsg16(db))));
}
