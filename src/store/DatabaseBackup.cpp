/*
 * Makes, lists, inspects and restores database backups through the engine's online backup API.
 * Make opens a keyed connection to a ".part" file and copies every page from the program's kept
 * connection into it. It then renames the file, so List only ever sees finished backups, and trims
 * old ones. List reads each backup's time and action back from its file name. Restore first checks
 * that a backup reads as a keyed database, then copies its pages over the live connection. One
 * process-wide progress handler is called between copy steps, in both directions.
 */
#include "store/DatabaseBackup.h"

#include "store/ActionError.h"
#include "store/AppFolder.h"
#include "store/Clock.h"
#include "store/DatabaseConnection.h"
#include "store/SqliteHelper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include <algorithm>

namespace DatabaseBackup {
namespace {

// Milliseconds keep two backups made in the same second apart, and the fixed-width stamp makes
// names sort in time order.
const QString kStampFormat = QStringLiteral("yyyyMMdd-HHmmss-zzz");
const QString kSuffix = QStringLiteral(".dll");
// Pages copied between two looks at the window: about a megabyte, some tens of milliseconds.
constexpr int kPagesPerStep = 1024;

std::function<void()> &progressHandler()
{
    // One handler for the whole process. When it is empty, copyPages calls nothing.
    static std::function<void()> handler;
    return handler;
}

// A connection of its own to another database file, keyed with the program's key.
sqlite3 *openKeyed(const QString &path, int flags, QString *error)
{
    sqlite3 *db = nullptr;
    // A failed open usually still gives a handle, which carries the message and must be closed. A
    // null handle means memory ran out.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr) != SQLITE_OK) {
        *error = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, DatabaseConnection::busyTimeoutMs());
    const QByteArray key = DatabaseConnection::DatabaseKey();
    // The same key as the program's connection, so a backup can later be opened by Restore and by
    // countsOf.
    if (sqlite3_key(db, key.constData(), key.size()) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

// Copies every page of `from` into `to`, letting the window repaint between steps.
// Gives the engine's result: SQLITE_DONE when the copy is whole.
int copyPages(sqlite3 *to, sqlite3 *from, QString *error)
{
    // The backup writes into `to`, so an init failure is reported on that handle.
    sqlite3_backup *backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup) {
        *error = QString::fromUtf8(sqlite3_errmsg(to));
        return sqlite3_errcode(to);
    }
    int rc = SQLITE_OK;
    int busyRetries = 0;
    // A step gives SQLITE_OK while pages remain and SQLITE_DONE at the end. A busy result waits 50
    // ms and is retried. The retry count covers the whole copy: with a 5000 ms timeout, the 101st
    // busy result gives up, leaving rc busy so an error is set.
    do {
        rc = sqlite3_backup_step(backup, kPagesPerStep);
        if (isBusyCode(rc) || rc == SQLITE_LOCKED) {
            // The busy timeout does not apply to the backup's own steps: wait here.
            if (++busyRetries * 50 > DatabaseConnection::busyTimeoutMs())
                break;
            sqlite3_sleep(50);
            rc = SQLITE_OK;
        }
        if (progressHandler())
            progressHandler()();
    } while (rc == SQLITE_OK);
    if (rc != SQLITE_DONE)
        *error = QString::fromUtf8(sqlite3_errstr(rc));
    // finish must run even after a failure to release the backup. It can also leave an error on
    // `to`, which is checked next.
    sqlite3_backup_finish(backup);
    if (rc == SQLITE_DONE && sqlite3_errcode(to) != SQLITE_OK && sqlite3_errcode(to) != SQLITE_DONE) {
        *error = QString::fromUtf8(sqlite3_errmsg(to));
        return sqlite3_errcode(to);
    }
    return rc;
}

QString backupFolderPath()
{
    return GetAppFile(kBackupFolder);
}

// The stamp ends at the first "_" because the stamp itself has none; the action may hold more. A
// name without "_" gives an empty action. "Data.dll" has no valid stamp and is skipped, and
// ".part" files fail the suffix test.
bool parseName(const QString &fileName, Backup *backup)
{
    if (!fileName.endsWith(kSuffix))
        return false;
    const QString base = fileName.chopped(kSuffix.size());
    const qsizetype split = base.indexOf(QLatin1Char('_'));
    const QString stamp = split < 0 ? base : base.left(split);
    backup->time = QDateTime::fromString(stamp, kStampFormat);
    backup->action = split < 0 ? QString() : base.mid(split + 1);
    return backup->time.isValid();
}

// The newest kKeepNewest stay, and every backup of the last kKeepDays.
void trim()
{
    // List is newest first, so the first kKeepNewest are skipped. Of the rest, only those older
    // than kKeepDays are removed: of 35 backups, the last five go only if each is more than seven
    // days old.
    const QList<Backup> all = List();
    const QDateTime cutoff = CurrentDateTime().addDays(-kKeepDays);
    for (qsizetype i = kKeepNewest; i < all.size(); ++i) {
        if (all[i].time < cutoff)
            QFile::remove(all[i].path);
    }
}

} // namespace

void setProgressHandler(std::function<void()> handler)
{
    progressHandler() = std::move(handler);
}

QString fileNamePart(const QString &action)
{
    QString part = action;
    // Control characters and the nine listed characters become "_", so "a/b" gives "a_b". The
    // result is then cut to 40 UTF-16 units.
    for (QChar &c : part) {
        if (c.unicode() < 32 || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    }
    return part.left(40);
}

QString Make(const QString &action)
{
    const QString folder = backupFolderPath();
    if (!QDir().mkpath(folder))
        throw ActionError(QStringLiteral("无法建立备份文件夹：%1").arg(QDir::toNativeSeparators(folder)));
    // An empty action gives "<stamp>_.dll", which parseName still reads, with an empty action.
    const QString name = CurrentDateTime().toString(kStampFormat) + QLatin1Char('_') + fileNamePart(action) + kSuffix;
    const QString target = QDir(folder).filePath(name);
    // Written under a temporary name and renamed when whole: a backup in the list is complete.
    const QString partial = target + QStringLiteral(".part");
    // A leftover from an earlier interrupted attempt is removed first, so the copy starts from an
    // empty file.
    QFile::remove(partial);

    // The program's kept connection for this thread. It is not closed here, and Acquire raises
    // ActionError for another thread.
    sqlite3 *source = DatabaseConnection::Acquire(DatabasePath());
    QString error;
    sqlite3 *copy = openKeyed(partial, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &error);
    // When openKeyed failed, its message is already in error.
    int rc = copy ? copyPages(copy, source, &error) : SQLITE_CANTOPEN;
    // Failing to close after a whole copy still counts as a failure, so that file is not renamed
    // into the list.
    if (copy && sqlite3_close(copy) != SQLITE_OK && rc == SQLITE_DONE)
        rc = SQLITE_IOERR;
    // Either failure removes the partial file. An empty error means the rename failed.
    if (rc != SQLITE_DONE || !QFile::rename(partial, target)) {
        QFile::remove(partial);
        throw ActionError(
            QStringLiteral("无法备份数据库到 %1：%2")
                .arg(QDir::toNativeSeparators(folder), error.isEmpty() ? QStringLiteral("写入失败") : error));
    }
    trim();
    return target;
}

QList<Backup> List()
{
    QList<Backup> backups;
    const QDir folder(backupFolderPath());
    for (const QString &fileName : folder.entryList({QStringLiteral("*") + kSuffix}, QDir::Files)) {
        Backup backup;
        if (!parseName(fileName, &backup))
            continue;
        backup.path = folder.filePath(fileName);
        backups << backup;
    }
    // Equal times fall back to the path, so the order does not depend on the folder listing.
    std::sort(backups.begin(), backups.end(),
        [](const Backup &a, const Backup &b) { return a.time != b.time ? a.time > b.time : a.path > b.path; });
    return backups;
}

Counts countsOf(const QString &backupPath)
{
    Counts counts;
    QString error;
    // An unreadable file leaves both counts at -1.
    sqlite3 *db = openKeyed(backupPath, SQLITE_OPEN_READONLY, &error);
    if (!db)
        return counts;
    sqlite3_stmt *stmt = nullptr;
    // count(PrizeID) counts only rows whose PrizeID is not null, which are taken as winners.
    if (sqlite3_prepare_v2(db, "select count(*), count(PrizeID) from tb_Name", -1, &stmt, nullptr) == SQLITE_OK
        && sqlite3_step(stmt) == SQLITE_ROW) {
        counts.participants = sqlite3_column_int64(stmt, 0);
        counts.winners = sqlite3_column_int64(stmt, 1);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return counts;
}

void Restore(const QString &backupPath)
{
    QString error;
    sqlite3 *backup = openKeyed(backupPath, SQLITE_OPEN_READONLY, &error);
    // A file that does not read as one of our databases is refused before anything changes.
    if (backup) {
        sqlite3_stmt *check = nullptr;
        const bool readable =
            sqlite3_prepare_v2(backup, "select count(*) from tb_Name", -1, &check, nullptr) == SQLITE_OK
            && sqlite3_step(check) == SQLITE_ROW;
        if (!readable)
            error = QString::fromUtf8(sqlite3_errmsg(backup));
        sqlite3_finalize(check);
        if (!readable) {
            sqlite3_close(backup);
            backup = nullptr;
        }
    }
    if (!backup)
        throw ActionError(
            QStringLiteral("无法读取备份文件：%1\n\n%2").arg(QDir::toNativeSeparators(backupPath), error));
    // The backup's pages are copied over the live connection's database; this connection stays
    // open, the backup's is closed.
    sqlite3 *live = DatabaseConnection::Acquire(DatabasePath());
    const int rc = copyPages(live, backup, &error);
    sqlite3_close(backup);
    if (rc != SQLITE_DONE)
        throw ActionError(QStringLiteral("恢复备份没有完成，数据库保持原样：%1").arg(error));
}

} // namespace DatabaseBackup
