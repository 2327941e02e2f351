/*
 * Dialog that lists the database backups and restores a chosen one. Each showing refills the grid
 * from DatabaseBackup::List. paths holds each row's backup file in the same order, so a row index
 * from the grid finds its file. A restore asks for confirmation and backs up the current database
 * through keepBackupOrAsk. It then replaces the database inside changeMade and
 * DrawRecord::runRestore, emits restored and lists the backups again.
 */
#include "backup/TfrmRestore.h"

#include "backup/BackupGuard.h"
#include "store/ActionError.h"
#include "store/DatabaseBackup.h"
#include "store/DrawRecord.h"
#include "store/SqliteHelper.h"
#include "ui/Dialogs.h"
#include "ui/UserAction.h"
#include "ui/WindowPlacement.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

namespace {
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

QString countText(qint64 count)
{
    // A negative count marks a backup whose counts could not be read; that cell shows the
    // unreadable text instead of a number.
    return count < 0 ? QStringLiteral("无法读取") : QString::number(count);
}
} // namespace

TfrmRestore::TfrmRestore(QWidget *mainWindowToCentreOn)
    : QDialog(mainWindowToCentreOn)
    , mainWindow(mainWindowToCentreOn)
{
    setObjectName(QStringLiteral("frmRestore"));
    setWindowTitle(QStringLiteral("恢复备份"));
    vstBackups = new QTreeWidget(this);
    vstBackups->setObjectName(QStringLiteral("vstBackups"));
    vstBackups->setRootIsDecorated(false);
    vstBackups->setSelectionMode(QAbstractItemView::SingleSelection);
    vstBackups->setHeaderLabels({QStringLiteral("备份时间"), QStringLiteral("备份前的操作"), QStringLiteral("参选人"),
        QStringLiteral("中奖者")});
    vstBackups->header()->resizeSection(kColumnTime, 170);
    vstBackups->header()->resizeSection(kColumnAction, 170);
    btnRestore = new QPushButton(QStringLiteral("恢复所选备份"), this);
    btnRestore->setObjectName(QStringLiteral("btnRestore"));
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnRestore);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(vstBackups, 1);
    layout->addLayout(buttons);
    resize(560, 420);

    connect(btnRestore, &QPushButton::clicked, this, [this] { runUserAction([this] { btnRestoreClick(); }); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click goes through the button's click, so it takes the same path as the button,
    // including the user-action wrapper; click() does nothing while the button is disabled.
    connect(vstBackups, &QTreeWidget::itemDoubleClicked, btnRestore, &QPushButton::click);
}

void TfrmRestore::showEvent(QShowEvent *event)
{
    centreOnWindow(this, mainWindow);
    // Reloaded on every showing, since backups are added while the dialog is hidden: at start and
    // before each clearing.
    loadBackups();
    QDialog::showEvent(event);
}

void TfrmRestore::loadBackups()
{
    vstBackups->clear();
    paths.clear();
    for (const DatabaseBackup::Backup &backup : DatabaseBackup::List()) {
        const DatabaseBackup::Counts counts = DatabaseBackup::countsOf(backup.path);
        auto *item = new QTreeWidgetItem(vstBackups);
        item->setText(kColumnTime, backup.time.toString(kTimeFormat));
        item->setText(kColumnAction, backup.action);
        item->setText(kColumnParticipants, countText(counts.participants));
        item->setText(kColumnWinners, countText(counts.winners));
        paths << backup.path;
    }
    // The first row is selected so that the restore button acts without a click in the list.
    if (vstBackups->topLevelItemCount() > 0)
        vstBackups->setCurrentItem(vstBackups->topLevelItem(0));
    // With no backups there is no current item, so the button stays disabled.
    btnRestore->setEnabled(!paths.isEmpty());
}

void TfrmRestore::btnRestoreClick()
{
    const int row = vstBackups->indexOfTopLevelItem(vstBackups->currentItem());
    // indexOfTopLevelItem gives -1 when there is no current item; the upper bound keeps paths.at
    // within range.
    if (row < 0 || row >= paths.size())
        return;
    const QString path = paths.at(row);
    const QString time = vstBackups->topLevelItem(row)->text(kColumnTime);
    const QString action = vstBackups->topLevelItem(row)->text(kColumnAction);
    if (!Dialogs::AskConfirm(QStringLiteral("将用 %1 的备份（“%2”之前）替换现在的全部奖项、名单和中奖记录。"
                                            "现在的数据会先备份，恢复之后仍可找回。是否恢复？")
                                 .arg(time, action)))
        return;
    // The current database is copied before it is overwritten; if the copy fails and the operator
    // declines, nothing is replaced.
    if (!keepBackupOrAsk(QStringLiteral("恢复备份")))
        return;
    // Once replaced, the database stays so even when its line in the record could not be
    // written (shown): every window follows it.
    changeMade([&] { DrawRecord::runRestore([&] { DatabaseBackup::Restore(path); }, QFileInfo(path).fileName()); });
    // Emitted only after changeMade returns, so listeners reload from the replaced database.
    emit restored();
    // Listing again shows the backup that was made just before this restore.
    loadBackups();
    Dialogs::ShowDone(QStringLiteral("已恢复 %1 的备份。").arg(time));
}
