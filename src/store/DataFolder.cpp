/*
 * Finds the data folder and, when asked, builds a new one from the installed template.
 * chooseDataFolder picks a path and touches nothing. resolveDataFolder calls it, refuses a file
 * standing at that path, and lays a folder down only when the folder is missing or empty.
 * layDownDataFolder fills a temporary folder beside the target with a copy of the template and a
 * new database, then renames it into place. The copying is done by copyTree. dataFolderKindText
 * gives the readable name of each choice.
 */
#include "store/DataFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {
// A relative path is resolved against the current working folder, and cleanPath drops "." and ".."
// parts and any trailing separator.
QString absoluteClean(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString failure(const QString &folder, const QString &reason)
{
    return QStringLiteral("无法建立数据文件夹：%1\n原因：%2").arg(native(folder), reason);
}

// Hidden and system entries count too, so a folder holding only a dot file is not empty.
bool isEmptyFolder(const QString &path)
{
    return QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// Copies every file and folder of source into target (which exists). The copies belong to the
// user and may be written, whatever the template's own permissions are.
bool copyTree(const QString &source, const QString &target, QString *reason)
{
    const QDir from(source);
    QDirIterator it(source, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        // For example, with source "/opt/t" the entry "/opt/t/img/a.png" goes to target +
        // "/img/a.png".
        const QString destination = target + QLatin1Char('/') + from.relativeFilePath(entry.filePath());
        if (entry.isDir()) {
            if (!QDir().mkpath(destination)) {
                *reason = QStringLiteral("无法建立文件夹 %1").arg(native(destination));
                return false;
            }
            continue;
        }
        // The file's own folder is made here as well, so a file never depends on its folder entry
        // having come first.
        QDir().mkpath(QFileInfo(destination).path());
        QFile file(entry.filePath());
        if (!file.copy(destination)) {
            *reason = QStringLiteral("无法复制 %1（%2）").arg(native(entry.filePath()), file.errorString());
            return false;
        }
        QFile(destination).setPermissions(entry.permissions() | QFile::ReadOwner | QFile::WriteOwner);
    }
    return true;
}
} // namespace

// A chosen folder wins even when it does not exist yet. The folder beside the program is taken
// only when it already is a directory; otherwise the per-user folder is used.
DataFolderChoice chooseDataFolder(const DataFolderPlaces &places)
{
    DataFolderChoice choice;
    // For example, programFolder "/opt/ld" gives "/opt/ld/Data".
    const QString beside = absoluteClean(places.programFolder + QStringLiteral("/Data"));
    if (!places.chosenFolder.isEmpty()) {
        choice.kind = DataFolderKind::Chosen;
        choice.path = absoluteClean(places.chosenFolder);
    } else if (QFileInfo(beside).isDir()) {
        choice.kind = DataFolderKind::BesideProgram;
        choice.path = beside;
    } else {
        choice.kind = DataFolderKind::PerUser;
        choice.path = absoluteClean(places.userFolder);
    }
    return choice;
}

bool layDownDataFolder(
    const QString &target, const QString &templateFolder, const DatabaseMaker &makeDatabase, QString *error)
{
    const QFileInfo targetInfo(target);
    if (targetInfo.exists() && !targetInfo.isDir()) {
        *error = failure(target, QStringLiteral("这个位置已有一个同名的文件。"));
        return false;
    }
    if (targetInfo.isDir() && !isEmptyFolder(target)) {
        *error = failure(target, QStringLiteral("这个文件夹已存在且不是空的。"));
        return false;
    }
    if (!QFileInfo(templateFolder).isDir()) {
        *error = failure(
            target, QStringLiteral("找不到数据文件夹的模板 %1，请重新安装本程序。").arg(native(templateFolder)));
        return false;
    }
    // For example, target "/media/usb/Event" gives "/media/usb", which must exist before the
    // temporary folder can be made in it.
    const QString parent = targetInfo.absolutePath();
    if (!QDir().mkpath(parent)) {
        *error = failure(target, QStringLiteral("无法建立上一级文件夹 %1。").arg(native(parent)));
        return false;
    }

    // Made beside the target, on the same disk, so that the last step is one rename.
    QTemporaryDir staging(parent + QStringLiteral("/.") + targetInfo.fileName() + QStringLiteral("-XXXXXX"));
    if (!staging.isValid()) {
        *error = failure(target, QStringLiteral("无法在 %1 中写入（%2）。").arg(native(parent), staging.errorString()));
        return false;
    }
    QString reason;
    if (!copyTree(templateFolder, staging.path(), &reason)) {
        *error = failure(target, reason);
        return false;
    }
    // The database file name here is the one resolveDataFolder looks for when another start may
    // have laid the folder down.
    if (!makeDatabase(staging.path() + QStringLiteral("/Data.dll"), &reason)) {
        *error = failure(target, QStringLiteral("无法建立数据库（%1）。").arg(reason));
        return false;
    }
    // An empty folder made by the user (a new event on a USB stick) gives way to the full one.
    if (targetInfo.isDir() && !QDir().rmdir(target)) {
        *error = failure(target, QStringLiteral("无法替换这个空文件夹。"));
        return false;
    }
    if (!QDir().rename(staging.path(), target)) {
        *error = failure(target, QStringLiteral("无法把准备好的文件夹 %1 改名为它。").arg(native(staging.path())));
        return false;
    }
    // After the rename the staging path no longer exists. This stops the destructor from trying to
    // remove it.
    staging.setAutoRemove(false);
    return true;
}

// The kind and path in choice are set before anything else, so the caller has them even when this
// returns false.
bool resolveDataFolder(const DataFolderPlaces &places, bool layDown, const DatabaseMaker &makeDatabase,
    DataFolderChoice *choice, QString *error)
{
    *choice = chooseDataFolder(places);
    const QFileInfo info(choice->path);
    if (info.exists() && !info.isDir()) {
        *error = failure(choice->path, QStringLiteral("这个位置已有一个同名的文件。"));
        return false;
    }
    // The folder beside the program is chosen only when it exists, so it never needs laying down.
    if (!layDown || choice->kind == DataFolderKind::BesideProgram)
        return true;
    // A folder that already has content is used as it is; its content is not checked.
    if (info.isDir() && !isEmptyFolder(choice->path))
        return true;
    if (!layDownDataFolder(choice->path, places.templateFolder, makeDatabase, error)) {
        // Another copy of the program may have laid it down at the same moment: use that one.
        const QFileInfo now(choice->path);
        // If that other copy succeeded, the answer is true and laidDown stays false.
        return now.isDir() && QFileInfo(choice->path + QStringLiteral("/Data.dll")).isFile();
    }
    choice->laidDown = true;
    return true;
}

QString dataFolderKindText(DataFolderKind kind)
{
    switch (kind) {
    case DataFolderKind::Chosen: return QStringLiteral("命令行指定的数据文件夹");
    case DataFolderKind::BesideProgram: return QStringLiteral("程序旁的数据文件夹");
    case DataFolderKind::PerUser: return QStringLiteral("本用户的数据文件夹");
    }
    // Reached only for a value outside the three kinds.
    return QString();
}
