#pragma once
#include <QDialog>
#include <QStringList>

class QPushButton;
class QTreeWidget;

// "恢复备份…": the backups of the data folder (time, action, participants, winners), newest
// first; the chosen one replaces the database after a question, with the current database
// backed up first so the restore itself can be undone.
class TfrmRestore : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmRestore(QWidget *mainWindow = nullptr);

    // Fills the list from the backup folder.
    void loadBackups();

    // Grid columns.
    static constexpr int kColumnTime = 0;
    static constexpr int kColumnAction = 1;
    static constexpr int kColumnParticipants = 2;
    static constexpr int kColumnWinners = 3;

    QTreeWidget *vstBackups;
    QPushButton *btnRestore;
    QPushButton *btnClose;

signals:
    // The database was replaced: every window shows its data afresh.
    void restored();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void btnRestoreClick();

    QWidget *mainWindow;
    QStringList paths;
};
