#include "store/DataFolderLock.h"

#include <QDir>
#include <QSysInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <signal.h>
#endif

DataFolderLock::DataFolderLock(const QString &dataFolder)
    : folder(dataFolder)
    , lock(QDir(dataFolder).filePath(lockFileName()))
{
    // A ceremony runs for hours: a lock never grows stale by age, only when its program is gone.
    lock.setStaleLockTime(0);
}

QString DataFolderLock::lockFileName()
{
    return QStringLiteral(".luckydraw.lock");
}

DataFolderLock::Outcome DataFolderLock::TryAcquire()
{
    if (lock.tryLock(0))
        return Outcome::Acquired;
    if (lock.error() != QLockFile::LockFailedError)
        return Outcome::NotPossible;
    // A lock left by a killed program that could not be taken over (a folder this user may
    // read but not write): nobody holds the folder, it only takes no new lock file.
    return holderIsGone() ? Outcome::NotPossible : Outcome::HeldByAnother;
}

bool DataFolderLock::holderIsGone() const
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (!lock.getLockInfo(&pid, &host, &application) || pid <= 0)
        return false;
    if (!host.isEmpty() && host != QSysInfo::machineHostName())
        return false; // a program on another machine sharing the folder: cannot tell
#ifdef Q_OS_UNIX
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
#else
    return false;
#endif
}

QString DataFolderLock::heldMessage() const
{
    qint64 pid = 0;
    QString host;
    QString application;
    const bool known = lock.getLockInfo(&pid, &host, &application);
    QString message = QStringLiteral("数据文件夹正被另一个正在运行的抽奖程序使用：%1\n\n"
                                     "同一个数据文件夹同时只能由一个程序打开，以免两边的抽奖结果互相覆盖。"
                                     "请切换到已经打开的程序；如果要同时打开两场活动，请为另一场使用别的数据文件夹。")
                          .arg(QDir::toNativeSeparators(folder));
    if (known && pid > 0)
        message += QStringLiteral("\n\n（占用它的程序：进程号 %1）").arg(pid);
    return message;
}
