/*
 * Hooks the database backup into the store's before-clearing question and takes one backup at
 * start. installBackupBeforeClearing registers a repaint callback for the copy's progress and
 * keepBackupOrAsk as the handler. keepBackupOrAsk answers true after a good copy; after an
 * ActionError, the operator's answer to the confirmation decides.
 */
#include "backup/BackupGuard.h"

#include "store/ActionError.h"
#include "store/DatabaseBackup.h"
#include "store/LuckyHelper.h"
#include "ui/Dialogs.h"

#include <QCoreApplication>

namespace {
void allowRepaint()
{
    // Only painting and timers: no key or click may start another change mid-copy.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
} // namespace

bool keepBackupOrAsk(const QString &action)
{
    try {
        DatabaseBackup::Make(action);
        return true;
    } catch (const ActionError &error) {
        return Dialogs::AskConfirm(error.message() + QStringLiteral("\n\n没有备份，是否仍然继续“%1”？").arg(action));
    }
}

void installBackupBeforeClearing()
{
    DatabaseBackup::setProgressHandler(allowRepaint);
    setBeforeClearingHandler(keepBackupOrAsk);
}

void keepStartBackup()
{
    try {
        DatabaseBackup::Make(QStringLiteral("启动"));
    } catch (const ActionError &error) {
        Dialogs::ShowError(error.message());
    }
}
