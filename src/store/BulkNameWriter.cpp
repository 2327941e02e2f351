#include "store/BulkNameWriter.h"

#include "store/ActionError.h"
#include "store/AppFolder.h"
#include "store/DatabaseConnection.h"

#include <QStringEncoder>
#include <sqlite3.h>

#include <algorithm>
#include <utility>

namespace {
// The lines of NameExists and InsertName, with the title bound instead of spliced in: the
// whole title reaches the engine, whatever characters it holds.
const QString kExistsSql = sqlText(
    {QStringLiteral(" select Title"), QStringLiteral(" from tb_Name"), QStringLiteral(" where Lower(Title) = ?1")});
const QString kInsertSql = sqlText({QStringLiteral(" insert into tb_Name(Title) "), QStringLiteral(" values(?1)")});

// The page cache of the connection while a writer lives. Titles in no particular order land
// all over the title index; with the engine's default cache (2000 pages) its pages are
// evicted, written, and read and decrypted again for the next rows. The old size is set back
// afterwards, which gives the pages up.
const char kBulkCacheSql[] = "pragma cache_size = -65536"; // kibibytes: 64 MiB
const char kCacheSizeSql[] = "pragma cache_size";

// Every stored title folded as the lookup folds it, and the highest id (a bound on the rows).
const char kFoldedTitlesSql[] = "select lower(Title) from tb_Name";
const char kMaxIdSql[] = "select coalesce(max(id), 0) from tb_Name";
// Titles are worth reading into memory when the titles to check are at least this share of
// the stored rows: reading one stored title costs a fraction of one lookup.
constexpr qint64 kStoredRowsPerExpectedTitle = 4;
// Past this many hashes (about 200 MB) the titles are looked up again instead.
constexpr qint64 kMaxKeptHashes = 8 * 1024 * 1024;

// The text in UTF-8, written into a buffer that keeps its room from one title to the next.
// Well-formed text only (see bindTitleUtf8).
void utf8Into(const QString &text, QByteArray *buffer)
{
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    buffer->resize(encoder.requiredSpace(text.size()));
    char *end = encoder.appendToBuffer(buffer->data(), text);
    buffer->resize(end - buffer->constData());
}

// A title (UTF-8) folded as the lookup folds it: the ASCII letters in lower case. Folding
// the UTF-8 bytes folds those letters and nothing else. Titles with a broken surrogate have
// no UTF-8 form and are looked up as they are: the engine's conversion of them need not
// match Qt's.
void foldInto(QByteArrayView utf8, QByteArray *buffer)
{
    buffer->resize(utf8.size());
    char *out = buffer->data();
    for (const char byte : utf8)
        *out++ = byte >= 'A' && byte <= 'Z' ? char(byte - 'A' + 'a') : byte;
}

// The hash kept of a folded title, in the form the database holds it (UTF-8).
quint64 foldedHash(QByteArrayView folded)
{
    return quint64(qHashBits(folded.data(), size_t(folded.size()), 0));
}

qint64 singleInteger(sqlite3 *db, const char *sql, bool *ok)
{
    sqlite3_stmt *stmt = nullptr;
    qint64 value = 0;
    *ok = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && stmt && sqlite3_step(stmt) == SQLITE_ROW;
    if (*ok)
        value = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return value;
}

// The statement as InsertName would have sent it, for the operator's report.
QString insertTextFor(const QString &title)
{
    return sqlText({QStringLiteral(" insert into tb_Name(Title) "),
        QStringLiteral(" values(") + sqlQuote(title) + QLatin1Char(')')});
}

sqlite3_stmt *prepare(sqlite3 *db, const QString &path, const QString &sql)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare16_v2(db, sql.utf16(), -1, &stmt, nullptr) != SQLITE_OK || !stmt) {
        const QString message = composeSqliteError(db, QStringLiteral("Error executing SQL"), sql);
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

// Binds the title as UTF-8 that the caller keeps until the statement is stepped: the engine
// neither converts nor copies it, and takes the text as it is (bound as UTF-16, a leading
// U+FEFF would be dropped as a byte-order mark, and a leading U+FFFE would turn the title's
// bytes round). Text with a broken surrogate has no UTF-8 form and goes in as UTF-16.
void bindTitleUtf8(sqlite3_stmt *stmt, QByteArrayView utf8)
{
    sqlite3_reset(stmt);
    sqlite3_bind_text(stmt, 1, utf8.data(), int(utf8.size()), SQLITE_STATIC);
}

bool stepInsert(sqlite3_stmt *insert)
{
    const bool done = sqlite3_step(insert) == SQLITE_DONE;
    if (done)
        sqlite3_reset(insert);
    return done;
}

// Failures of the same kind share a key: the engine's extended code and message.
QString failureKey(sqlite3 *db)
{
    return QString::number(sqlite3_extended_errcode(db)) + QLatin1Char(' ')
        + QString::fromUtf16(static_cast<const char16_t *>(sqlite3_errmsg16(db)));
}
} // namespace

BulkNameWriter::BulkNameWriter()
    : path(DatabasePath())
{
    db = DatabaseConnection::Acquire(path);
    existsStatement = prepare(db, path, kExistsSql);
    try {
        insertStatement = prepare(db, path, kInsertSql);
    } catch (...) {
        sqlite3_finalize(existsStatement);
        throw;
    }
    bool ok = false;
    const qint64 cacheSize = singleInteger(db, kCacheSizeSql, &ok);
    if (ok && sqlite3_exec(db, kBulkCacheSql, nullptr, nullptr, nullptr) == SQLITE_OK)
        cacheSizeBefore = QByteArray(kCacheSizeSql) + " = " + QByteArray::number(cacheSize);
}

BulkNameWriter::~BulkNameWriter()
{
    rollBackChunk();
    sqlite3_finalize(existsStatement);
    sqlite3_finalize(insertStatement);
    if (!cacheSizeBefore.isEmpty())
        sqlite3_exec(db, cacheSizeBefore.constData(), nullptr, nullptr, nullptr);
}

void BulkNameWriter::beginChunkIfNeeded()
{
    if (inChunk && !sqlite3_get_autocommit(db))
        return;
    if (DatabaseConnection::execWithBusyRetry(db, "begin immediate") != SQLITE_OK)
        throw ActionError(
            composeSqliteError(db, QStringLiteral("Error executing SQL statement"), QStringLiteral("begin immediate")));
    if (!inChunk) {
        inChunk = true;
        rowsInChunk = 0;
        chunkTime.start();
    }
    // Between chunks other windows' statements (or another program) may have changed the list.
    if (hashesValid && databaseChangedElsewhere())
        forgetHashes();
}

void BulkNameWriter::expectTitles(qint64 count)
{
    readStoredHashes(count, nullptr);
}

void BulkNameWriter::expectDistinctTitles(qint64 count, const std::function<bool(QByteArrayView folded)> &mayBeChecked)
{
    readStoredHashes(count, &mayBeChecked);
}

void BulkNameWriter::readStoredHashes(qint64 count, const std::function<bool(QByteArrayView folded)> *mayBeChecked)
{
    if (hashesValid || inChunk || count <= 0)
        return;
    bool ok = false;
    const qint64 maxId = singleInteger(db, kMaxIdSql, &ok);
    if (!ok || maxId > count * kStoredRowsPerExpectedTitle)
        return; // few titles beside a long list: looking each one up is cheaper
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, kFoldedTitlesSql, -1, &stmt, nullptr) != SQLITE_OK || !stmt) {
        sqlite3_finalize(stmt);
        return; // the lookups will report what is wrong
    }
    storedHashes.clear();
    if (!mayBeChecked)
        storedHashes.reserve(qMin(maxId + count, kMaxKeptHashes)); // the titles about to be stored too
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const QByteArrayView folded(
            reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)), sqlite3_column_bytes(stmt, 0)); // UTF-8
        if (!mayBeChecked || (*mayBeChecked)(folded))
            storedHashes.insert(foldedHash(folded));
    }
    sqlite3_finalize(stmt);
    hashesValid = rc == SQLITE_DONE && storedHashes.size() < kMaxKeptHashes;
    distinctTitles = mayBeChecked != nullptr;
    if (hashesValid)
        rememberDatabaseState();
    else
        storedHashes = QSet<quint64>();
}

void BulkNameWriter::rememberDatabaseState()
{
    bool ok = false;
    changesSeen = sqlite3_total_changes(db);
    dataVersionSeen = singleInteger(db, "pragma data_version", &ok);
    if (!ok)
        hashesValid = false;
}

bool BulkNameWriter::databaseChangedElsewhere()
{
    bool ok = false;
    const qint64 dataVersion = singleInteger(db, "pragma data_version", &ok);
    return !ok || dataVersion != dataVersionSeen || sqlite3_total_changes(db) != changesSeen;
}

void BulkNameWriter::keepHash(quint64 hash)
{
    if (storedHashes.size() < kMaxKeptHashes)
        storedHashes.insert(hash);
    else
        forgetHashes(); // too many to keep
}

void BulkNameWriter::forgetHashes()
{
    hashesValid = false;
    storedHashes = QSet<quint64>();
    checkedTitle.clear();
}

bool BulkNameWriter::Exists(const QString &title)
{
    if (title.isValidUtf16()) {
        utf8Into(title, &titleBytes);
        return existsUtf8(titleBytes);
    }
    beginChunkIfNeeded();
    bindTitle(existsStatement, asciiLower(title));
    return stepLookup();
}

bool BulkNameWriter::existsUtf8(QByteArrayView utf8Title)
{
    beginChunkIfNeeded();
    // Pairwise different titles need only be told from the stored titles that could be one
    // of them: with none, no title is present.
    if (hashesValid && distinctTitles && storedHashes.isEmpty())
        return false;
    foldInto(utf8Title, &foldedBytes);
    if (hashesValid) {
        const quint64 hash = foldedHash(foldedBytes);
        // Most titles checked are stored next: their hash is kept for Insert.
        checkedTitle.resize(utf8Title.size());
        std::copy(utf8Title.begin(), utf8Title.end(), checkedTitle.begin());
        checkedHash = hash;
        if (!storedHashes.contains(hash))
            return false;
    }
    bindTitleUtf8(existsStatement, foldedBytes);
    return stepLookup();
}

// Steps the lookup, whose folded title is bound.
bool BulkNameWriter::stepLookup()
{
    const int rc = sqlite3_step(existsStatement);
    sqlite3_reset(existsStatement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw ActionError(composeSqliteError(db, QStringLiteral("Could not retrieve data"), kExistsSql));
}

bool BulkNameWriter::Insert(const QString &title)
{
    if (title.isValidUtf16()) {
        utf8Into(title, &titleBytes);
        return insertUtf8(titleBytes);
    }
    beginChunkIfNeeded();
    ++rowsInChunk;
    bindTitle(insertStatement, title);
    if (!stepInsert(insertStatement))
        return insertFailed(title);
    ++chunk.saved;
    keepChunkRow(title);
    if (hashesValid && !distinctTitles)
        forgetHashes(); // stored in a form the hashes cannot follow
    return true;
}

bool BulkNameWriter::insertUtf8(QByteArrayView utf8Title)
{
    beginChunkIfNeeded();
    ++rowsInChunk;
    bindTitleUtf8(insertStatement, utf8Title);
    if (!stepInsert(insertStatement))
        return insertFailed(QString::fromUtf8(utf8Title));
    ++chunk.saved;
    keepChunkRow(utf8Title);
    // Titles told to be pairwise different are never checked against each other.
    if (hashesValid && !distinctTitles) {
        if (QByteArrayView(checkedTitle) == utf8Title) {
            keepHash(checkedHash);
        } else {
            foldInto(utf8Title, &foldedBytes);
            keepHash(foldedHash(foldedBytes));
        }
    }
    return true;
}

bool BulkNameWriter::insertFailed(const QString &title)
{
    const QString key = failureKey(db);
    const QString message =
        composeSqliteError(db, QStringLiteral("Error executing SQL statement"), insertTextFor(title));
    sqlite3_reset(insertStatement);
    ++chunk.failed;
    recordFailure(key, message);
    // Some failures (a full disk, RAISE(ROLLBACK)) take the whole open transaction with them.
    if (sqlite3_get_autocommit(db))
        restoreRolledBackRows();
    return false;
}

void BulkNameWriter::keepChunkRow(QByteArrayView utf8Title)
{
    chunkText.append(utf8Title.data(), utf8Title.size());
    chunkRowEnds.push_back(chunkText.size());
}

void BulkNameWriter::keepChunkRow(const QString &oddTitle)
{
    chunkOddTitles << oddTitle;
    chunkRowEnds.push_back(-1);
}

void BulkNameWriter::clearChunkRows()
{
    chunkText.resize(0); // keeps its room for the next chunk
    chunkRowEnds.clear();
    chunkOddTitles.clear();
}

void BulkNameWriter::restoreRolledBackRows()
{
    const QByteArray text = std::exchange(chunkText, {});
    const std::vector<qsizetype> ends = std::exchange(chunkRowEnds, {});
    const QStringList oddTitles = std::exchange(chunkOddTitles, {});
    const qint64 rows = qint64(ends.size());
    chunk.saved = 0;
    if (rows == 0)
        return;
    if (DatabaseConnection::execWithBusyRetry(db, "begin immediate") != SQLITE_OK) {
        chunk.failed += rows;
        recordFailure(failureKey(db),
            composeSqliteError(db, QStringLiteral("Error executing SQL statement"), QStringLiteral("begin immediate")),
            rows);
        return;
    }
    qsizetype from = 0;
    qsizetype oddAt = 0;
    for (qint64 i = 0; i < rows; ++i) {
        const bool odd = ends[size_t(i)] < 0;
        const QByteArrayView utf8 = odd ? QByteArrayView() : QByteArrayView(text).sliced(from, ends[size_t(i)] - from);
        const QString oddTitle = odd ? oddTitles[oddAt++] : QString();
        if (!odd)
            from = ends[size_t(i)];
        if (odd)
            bindTitle(insertStatement, oddTitle);
        else
            bindTitleUtf8(insertStatement, utf8);
        if (stepInsert(insertStatement)) {
            ++chunk.saved;
            if (odd)
                keepChunkRow(oddTitle);
            else
                keepChunkRow(utf8);
            continue;
        }
        const QString message = composeSqliteError(db, QStringLiteral("Error executing SQL statement"),
            insertTextFor(odd ? oddTitle : QString::fromUtf8(utf8)));
        const QString key = failureKey(db);
        sqlite3_reset(insertStatement);
        if (!sqlite3_get_autocommit(db)) {
            ++chunk.failed;
            recordFailure(key, message);
            continue;
        }
        // Rolled back once more: what this chunk held is not stored, and is said so.
        const qint64 lost = chunk.saved + (rows - i);
        chunk.failed += lost;
        chunk.saved = 0;
        clearChunkRows();
        recordFailure(key, message, lost);
        return;
    }
}

bool BulkNameWriter::chunkDue() const
{
    // The clock is read every few rows only: read for every row it took about one percent of
    // a long run, and a few rows are over in well under a millisecond.
    constexpr int kRowsPerClockReading = 64;
    return inChunk
        && (rowsInChunk >= kChunkRows || (rowsInChunk % kRowsPerClockReading == 0 && chunkTime.elapsed() >= chunkMs));
}

bool BulkNameWriter::endChunk()
{
    bool stored = true;
    if (inChunk && !sqlite3_get_autocommit(db)) {
        QElapsedTimer commitTime;
        commitTime.start();
        const int rc = DatabaseConnection::execWithBusyRetry(db, "commit");
        chunkMs = std::clamp<qint64>(4 * commitTime.elapsed(), kChunkMs, kMaxChunkMs);
        if (rc != SQLITE_OK) {
            const QString key = QStringLiteral("commit ") + failureKey(db);
            const QString message =
                composeSqliteError(db, QStringLiteral("Error executing SQL statement"), QStringLiteral("commit"));
            if (!sqlite3_get_autocommit(db))
                sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr);
            if (chunk.saved > 0)
                recordFailure(key, message, chunk.saved);
            chunk.failed += chunk.saved;
            chunk.saved = 0;
            stored = false;
        }
    }
    if (hashesValid)
        rememberDatabaseState(); // the changes so far are this writer's own
    committed.saved += chunk.saved;
    committed.repeats += chunk.repeats;
    committed.skipped += chunk.skipped;
    committed.failed += chunk.failed;
    chunk = Tally();
    clearChunkRows();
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
    clearChunkRows();
}

void BulkNameWriter::recordFailure(const QString &kindKey, const QString &message, qint64 lines)
{
    for (size_t i = 0; i < failureKeys.size(); ++i) {
        if (failureKeys[i] == kindKey) {
            failures[i].count += lines;
            return;
        }
    }
    failureKeys.push_back(kindKey);
    failures.push_back({message, lines});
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

QString BulkNameWriter::interruptedReport(const QString &error, qint64 linesOfRun) const
{
    const qint64 handled = committed.saved + committed.repeats + committed.skipped;
    return QStringLiteral("保存没有全部完成：已保存 %1 行，共 %2 行未能保存。\r\r%3")
        .arg(committed.saved)
        .arg(qMax<qint64>(0, linesOfRun - handled))
        .arg(error);
}

QString BulkNameWriter::stoppedReport(qint64 linesOfRun) const
{
    const qint64 handled = committed.saved + committed.repeats + committed.skipped + committed.failed;
    return QStringLiteral("已停止：已保存 %1 行，其余 %2 行没有保存。")
        .arg(committed.saved)
        .arg(qMax<qint64>(0, linesOfRun - handled));
}
