#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

// Consistent copies of the database in the data folder's backup folder, made before every
// action that deletes or clears and once at each start, and put back on the operator's
// request. Copies are made with the engine's online backup from the program's own keyed
// connection (never by copying a file that may be being written) and keep the same key.
namespace DatabaseBackup {

// Relative to the application folder, like the other data files.
inline const QString kBackupFolder = QStringLiteral("Data\\备份");
// Kept: the newest kKeepNewest, and every one made within kKeepDays.
constexpr int kKeepNewest = 30;
constexpr int kKeepDays = 7;

struct Backup
{
    QString path;
    QDateTime time; // from the file name
    QString action; // what it was made before, as the operator saw it ("清空全部名单")
};

// Runs now and then during a long copy, so the caller can let the window repaint.
void setProgressHandler(std::function<void()> handler);

// Copies the database into a new backup named with the time and the action, then trims
// the folder to what is kept. Gives the new file's path; raises ActionError, with a Chinese
// reason, when the copy failed (a full disk, a folder that takes no writes); nothing
// half-made then remains.
QString Make(const QString &action);

// Every backup in the folder, newest first.
QList<Backup> List();

// Participants and winners in a backup, for the list the operator chooses from.
struct Counts
{
    qint64 participants = -1;
    qint64 winners = -1;
};
Counts countsOf(const QString &backupPath);

// Puts the backup's content in place of the database's, through the program's connection.
// Raises ActionError when the backup cannot be read; the database is then unchanged.
void Restore(const QString &backupPath);

// The part of a file name that stands for an action: characters a file name cannot hold
// become "_".
QString fileNamePart(const QString &action);

} // namespace DatabaseBackup
