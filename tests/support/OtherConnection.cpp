/*
 * Opens a second connection to a database file, applies the program's key, and can hold a
 * transaction open on it. holdRead or holdExclusive start the transaction, and release ends it by
 * rolling back. releaseAfter does the same rollback from its own thread after a delay. The
 * destructor joins that thread before rolling back and closing, so the thread is finished before
 * db is closed.
 */
#include "OtherConnection.h"

#include "store/DatabaseConnection.h"

#include <sqlite3.h>

OtherConnection::OtherConnection(const QString &databasePath)
{
    // When the open fails the key is skipped, and the destructor still passes db to sqlite3_close.
    if (sqlite3_open_v2(databasePath.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return;
    const QByteArray key = DatabaseConnection::DatabaseKey();
    sqlite3_key(db, key.constData(), key.size());
}

OtherConnection::~OtherConnection()
{
    joinPending();
    release();
    sqlite3_close(db);
}

bool OtherConnection::holdRead()
{
    // The read inside the transaction takes the shared lock, kept until the transaction ends.
    return sqlite3_exec(db, "begin; select count(*) from sqlite_master;", nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool OtherConnection::holdExclusive()
{
    return sqlite3_exec(db, "begin exclusive", nullptr, nullptr, nullptr) == SQLITE_OK;
}

void OtherConnection::release()
{
    // Autocommit is off only while a transaction is open, so calling release twice, or with
    // nothing held, does nothing.
    if (db && !sqlite3_get_autocommit(db))
        sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr);
}

void OtherConnection::releaseAfter(std::chrono::milliseconds delay)
{
    // Only one releaser exists at a time: an earlier one is joined before the std::thread is
    // reassigned, since assigning over a joinable thread would terminate.
    joinPending();
    releaser = std::thread([this, delay] {
        std::this_thread::sleep_for(delay);
        release();
    });
}

void OtherConnection::joinPending()
{
    if (releaser.joinable())
        releaser.join();
}
