#include "BulkNameWriter.h"

#include "ActionError.h"
#include "AppFolder.h"
#include "DatabaseConnection.h"

#include <sqlite3.h>

namespace {
// The lines of NameExists and InsertName, with the title bound instead of spliced in: the
// whole title reaches the engine, whatever characters it holds.
const QString kExistsSql = SqlText(
    {QStringLiteral(" select Title"), QStringLiteral(" from tb_Name"), QStringLiteral(" where Lower(Title) = ?1")});
const QString kInsertSql = SqlText({QStringLiteral(" insert into tb_Name(Title) "), QStringLiteral(" values(?1)")});

// The statement as InsertName would have sent it, for the operator's report.
QString insertTextFor(const QString &title)
{
    return SqlText({QStringLiteral(" insert into tb_Name(Title) "),
        QStringLiteral(" values(") + SqlQuote(title) + QLatin1Char(')')});
}

sqlite3_stmt *prepare(sqlite3 *db, const QString &path, const QString &sql)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare16_v2(db, sql.utf16(), -1, &stmt, nullptr) != SQLITE_OK || !stmt) {
        const QString message = ComposeSqliteError(db, QStringLiteral("Error executing SQL"), sql);
        sqlite3_finalize(stmt);
        if (sqlite3_errcode(db) == SQLITE_NOTADB || sqlite3_errcode(db) == SQLITE_CORRUPT)
            DatabaseConnection::Discard(path);
        throw ActionError(message);
    }
    return stmt;
}

void bindTitle(sqlite3_stmt *stmt, const QString &title)
{
    sqlite3_reset(stmt);
    sqlite3_bind_text16(stmt, 1, title.utf16(), int(title.size() * 2), SQLITE_TRANSIENT);
}
} // namespace

BulkNameWriter::BulkNameWriter(const QString &databaseFile)
    : path(GetAppFile(databaseFile))
{
    db = DatabaseConnection::Acquire(path);
    existsStatement = prepare(db, path, kExistsSql);
    try {
        insertStatement = prepare(db, path, kInsertSql);
    } catch (...) {
        sqlite3_finalize(existsStatement);
        throw;
    }
}

BulkNameWriter::~BulkNameWriter()
{
    rollBackChunk();
    sqlite3_finalize(existsStatement);
    sqlite3_finalize(insertStatement);
}

void BulkNameWriter::beginChunkIfNeeded()
{
    if (inChunk && !sqlite3_get_autocommit(db))
        return;
    if (sqlite3_exec(db, "begin immediate", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw ActionError(
            ComposeSqliteError(db, QStringLiteral("Error executing SQL statement"), QStringLiteral("begin immediate")));
    if (!inChunk) {
        inChunk = true;
        rowsInChunk = 0;
        chunkTime.start();
    }
}

bool BulkNameWriter::Exists(const QString &title)
{
    beginChunkIfNeeded();
    bindTitle(existsStatement, AsciiLower(title));
    const int rc = sqlite3_step(existsStatement);
    sqlite3_reset(existsStatement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw ActionError(ComposeSqliteError(db, QStringLiteral("Could not retrieve data"), kExistsSql));
}

bool BulkNameWriter::Insert(const QString &title)
{
    beginChunkIfNeeded();
    ++rowsInChunk;
    bindTitle(insertStatement, title);
    const int rc = sqlite3_step(insertStatement);
    if (rc == SQLITE_DONE) {
        sqlite3_reset(insertStatement);
        ++chunk.saved;
        return true;
    }
    const QString key = QString::number(sqlite3_extended_errcode(db)) + QLatin1Char(' ')
        + QString::fromUtf16(static_cast<const char16_t *>(sqlite3_errmsg16(db)));
    const QString message =
        ComposeSqliteError(db, QStringLiteral("Error executing SQL statement"), insertTextFor(title));
    sqlite3_reset(insertStatement);
    recordFailure(key, message);
    // Some failures (a full disk, RAISE(ROLLBACK)) take the whole open transaction with them:
    // the chunk's earlier rows are gone too and must not be counted as saved.
    if (sqlite3_get_autocommit(db))
        chunk.saved = 0;
    return false;
}

bool BulkNameWriter::ChunkDue() const
{
    return inChunk && (rowsInChunk >= kChunkRows || chunkTime.elapsed() >= kChunkMs);
}

bool BulkNameWriter::EndChunk()
{
    bool stored = true;
    if (inChunk && !sqlite3_get_autocommit(db)) {
        if (sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) != SQLITE_OK) {
            const QString key = QStringLiteral("commit ") + QString::number(sqlite3_extended_errcode(db));
            recordFailure(
                key, ComposeSqliteError(db, QStringLiteral("Error executing SQL statement"), QStringLiteral("commit")));
            if (!sqlite3_get_autocommit(db))
                sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr);
            chunk.saved = 0;
            stored = false;
        }
    }
    committed.saved += chunk.saved;
    committed.repeats += chunk.repeats;
    committed.skipped += chunk.skipped;
    chunk = Tally();
    inChunk = false;
    rowsInChunk = 0;
    return stored;
}

void BulkNameWriter::rollBackChunk()
{
    if (inChunk && db && !sqlite3_get_autocommit(db))
        sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr);
    inChunk = false;
    chunk = Tally();
}

void BulkNameWriter::recordFailure(const QString &kindKey, const QString &message)
{
    for (size_t i = 0; i < failureKeys.size(); ++i) {
        if (failureKeys[i] == kindKey) {
            ++failures[i].count;
            return;
        }
    }
    failureKeys.push_back(kindKey);
    failures.push_back({message, 1});
}

QStringList BulkNameWriter::FailureReports() const
{
    QStringList reports;
    for (const Failure &failure : failures) {
        QString text = failure.message;
        if (failure.count > 1)
            text += QStringLiteral("\r\r共 %1 行因同样的原因未能保存。").arg(failure.count);
        reports << text;
    }
    return reports;
}
