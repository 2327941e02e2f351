#pragma once
#include <QByteArray>
#include <QString>

struct sqlite3;

// One keyed connection per database file for the whole run. Keying costs tens of
// milliseconds of key derivation, so a connection is opened and keyed on first use and
// kept; a connection that failed in a way that may have left it unusable is dropped and
// opened again by the next operation.
namespace DatabaseConnection {

// The keyed connection for a database file path; raises ActionError when opening or keying fails.
sqlite3 *Acquire(const QString &path);
// Closes and forgets the connection of one file (it is opened again on next use).
void Discard(const QString &path);
// Closes every connection, e.g. before a test removes its folder.
void CloseAll();

// The database key: the LUCKYDRAW_DB_KEY environment variable when set, else the
// program's default. Never logged or shown.
QByteArray DatabaseKey();

} // namespace DatabaseConnection

// The engine's description of an error code, and the error text composed from a lead text,
// the connection's current error and the statement.
QString SqliteCodeDescription(int code);
QString ComposeSqliteError(sqlite3 *db, const QString &lead, const QString &sql);
