#pragma once
#include <QByteArray>
#include <QString>

struct sqlite3;

// One keyed connection per database file for the whole run. Keying costs tens of
// milliseconds of key derivation, so a connection is opened and keyed on first use and
// kept; a connection that failed in a way that may have left it unusable is dropped and
// opened again by the next operation.
namespace DatabaseConnection {

// The keyed connection for a database file path; raises ActionError when opening or keying
// fails. A connection belongs to the thread that opened it (it is opened without the
// engine's per-connection lock): another thread's request raises ActionError too.
sqlite3 *Acquire(const QString &path);
// A mark of what the program has written to a database file. Two marks of one file are
// equal only when no row of it was inserted, changed or deleted between them through the
// kept connection, which is the program's only road to the file (one program per data
// folder): a window holding a copy of a stored list can tell that the copy is still what
// is stored, without asking the file. A mark that could not be taken equals no other.
struct DataStamp
{
    quint64 connection = 0; // which opening of the file (0: none)
    qint64 changes = 0; // rows written through that connection since it opened
    bool operator==(const DataStamp &other) const
    {
        return connection != 0 && connection == other.connection && changes == other.changes;
    }
    bool operator!=(const DataStamp &other) const { return !(*this == other); }
};
DataStamp Stamp(const QString &path);

// Closes and forgets the connection of one file (it is opened again on next use).
void Discard(const QString &path);
// Closes every connection, e.g. before a test removes its folder.
void closeAll();

// The database key: the LUCKYDRAW_DB_KEY environment variable when set, else the
// program's default. Never logged or shown.
QByteArray DatabaseKey();

// How long a statement waits for a file that another connection or program holds (a backup
// tool, a virus scanner, a sync client reading it) before it fails as busy. Every connection
// the program opens waits this long; tests shorten it.
constexpr int kDefaultBusyTimeoutMs = 5000;
int busyTimeoutMs();
void setBusyTimeoutMs(int milliseconds); // also applies to the connections already open

// Runs a statement without results on the connection (begin, commit, rollback); a busy
// file is waited for, and a statement still busy after the wait is tried once more.
// Gives the engine's result code.
int execWithBusyRetry(sqlite3 *db, const char *sql);

} // namespace DatabaseConnection

// Whether an engine result code means another connection held the file too long (busy).
bool isBusyCode(int code);
// The program's words for that, put before the engine's own error text.
QString busyExplanation();
// Whether a message begins with that explanation.
bool isBusyExplanation(const QString &message);

namespace DatabaseConnection { } // namespace DatabaseConnection

// The engine's description of an error code, and the error text composed from a lead text,
// the connection's current error and the statement.
QString sqliteCodeDescription(int code);
QString composeSqliteError(sqlite3 *db, const QString &lead, const QString &sql);
