// Backups of the database: made with the engine's online backup before clearings, trimmed,
// listed and put back, with the draw record still checkable afterwards; the restore window
// driven through its controls.
#include "ScriptedDialogs.h"
#include "TestAppFolder.h"
#include "WindowTestFixture.h"
#include "backup/BackupGuard.h"
#include "backup/TfrmRestore.h"
#include "participants/TfrmName.h"
#include "store/ActionError.h"
#include "store/Clock.h"
#include "store/DatabaseBackup.h"
#include "store/DrawRecord.h"
#include "store/LuckyHelper.h"
#include "store/SqliteHelper.h"
#include "ui/VirtualTreeHelper.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using Kind = ScriptedDialogs::Kind;

namespace {
QString winnersNow()
{
    return columnValues(QStringLiteral("select Title from tb_Name where PrizeID is not null order by id"), "Title");
}

// A stop as the ceremony makes it: the titles get the prize, then the record line.
void Stop(const QString &prizeId, const QStringList &titles)
{
    DrawRecord::runRecorded([&](QJsonObject *event) {
        QList<DrawRecord::StoppedTitle> winners;
        for (const QString &title : titles) {
            ExecuteSql(QStringLiteral("update tb_Name set PrizeID = %1 where Title = %2").arg(prizeId, sqlQuote(title)),
                kDatabaseFile);
            winners.append({title, winnerIds(prizeId.toLongLong(), title)});
        }
        *event = DrawRecord::stopEvent(
            prizeId.toLongLong(), QStringLiteral("一等奖"), 1, 5, DrawRecord::CandidateDigest({}), winners);
        return true;
    });
}

bool VerifyRecord(QString *said)
{
    QStringList report;
    const bool holds = DrawRecord::Verify(&report);
    *said = report.join(QLatin1Char('\n'));
    return holds;
}
} // namespace

class TestBackup : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowTestFixture> fixture;
    QString prize;

private slots:
    void init()
    {
        fixture = std::make_unique<WindowTestFixture>();
        QVERIFY(fixture->isValid());
        prize = WindowTestFixture::AddPrize(QStringLiteral("一等奖"), 10, 2, 1);
        WindowTestFixture::addNames({"甲", "乙", "丙", "丁", "戊"});
        installBackupBeforeClearing();
    }
    void cleanup()
    {
        setBeforeClearingHandler({});
        DatabaseBackup::setProgressHandler({});
        setFixedDateTime(QDateTime());
        CHECK_AND_RESET_FIXTURE(fixture);
    }

    // Every clearing keeps a copy of what it is about to remove, named with its action.
    void clearingsKeepABackupOfWhatTheyRemove_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("清空全部名单") << QStringLiteral("清空全部名单");
        QTest::newRow("删除参选人") << QStringLiteral("删除参选人");
        QTest::newRow("清空全部中奖记录") << QStringLiteral("清空全部中奖记录");
        QTest::newRow("作废中奖者") << QStringLiteral("作废中奖者");
        QTest::newRow("删除奖项") << QStringLiteral("删除奖项");
    }
    void clearingsKeepABackupOfWhatTheyRemove()
    {
        QFETCH(QString, action);
        WindowTestFixture::MakeWinner(QStringLiteral("甲"), prize);
        const QString firstId = columnValues(QStringLiteral("select id from tb_Name where Title = '甲'"), "id");
        if (action == QStringLiteral("清空全部名单"))
            QVERIFY(DeleteAllNames());
        else if (action == QStringLiteral("删除参选人"))
            QVERIFY(DeleteName(firstId));
        else if (action == QStringLiteral("清空全部中奖记录"))
            QVERIFY(ClearAllWinners());
        else if (action == QStringLiteral("作废中奖者"))
            QCOMPARE(voidWinners({firstId.toLongLong()}), 1);
        else
            QVERIFY(DeletePrize(prize));

        const QList<DatabaseBackup::Backup> backups = DatabaseBackup::List();
        QCOMPARE(backups.size(), 1);
        QCOMPARE(backups.first().action, action);
        const DatabaseBackup::Counts counts = DatabaseBackup::countsOf(backups.first().path);
        QCOMPARE(counts.participants, 5);
        QCOMPARE(counts.winners, 1);
        // Only complete copies are left in the folder.
        QCOMPARE(QDir(fixture->folder.file("Data/备份")).entryList(QDir::Files).size(), 1);
    }

    // A copy that cannot be made is said in Chinese; the operator decides whether the
    // clearing goes on without it.
    void failedBackupAsksWhetherToGoOn_data()
    {
        QTest::addColumn<bool>("goOn");
        QTest::newRow("no: nothing is cleared") << false;
        QTest::newRow("yes: cleared without a backup") << true;
    }
    void failedBackupAsksWhetherToGoOn()
    {
        QFETCH(bool, goOn);
        // A file where the backup folder should be: the folder cannot be made.
        QVERIFY(fixture->folder.writeFile("Data/备份", "not a folder"));
        fixture->dialogs.queueConfirm(goOn);
        QCOMPARE(DeleteAllNames(), goOn);
        const QString asked = fixture->dialogs.lastText(Kind::Confirm);
        QVERIFY2(asked.contains(QStringLiteral("备份")) && asked.contains(QStringLiteral("清空全部名单")),
            qPrintable(asked));
        QCOMPARE(WindowTestFixture::StoredTitles().size(), goOn ? 0 : 5);
    }

    // The newest 30 stay, and every one of the last seven days.
    void oldBackupsAreTrimmed()
    {
        const QDateTime now(QDate(2026, 12, 13), QTime(20, 0));
        for (int i = 40; i >= 1; --i) {
            setFixedDateTime(now.addDays(-20).addSecs(i * 60));
            DatabaseBackup::Make(QStringLiteral("旧的%1").arg(i));
        }
        for (int i = 1; i <= 35; ++i) {
            setFixedDateTime(now.addSecs(-i * 60));
            DatabaseBackup::Make(QStringLiteral("新的%1").arg(i));
        }
        setFixedDateTime(now);
        DatabaseBackup::Make(QStringLiteral("最新"));
        const QList<DatabaseBackup::Backup> kept = DatabaseBackup::List();
        // 36 of the last days (more than 30, all kept); every old one went.
        QCOMPARE(kept.size(), 36);
        QCOMPARE(kept.first().action, QStringLiteral("最新"));
        QCOMPARE(kept.last().action, QStringLiteral("新的35"));
    }

    // A restore puts the backup's content back, the record accounts for it, and a database
    // swapped behind the program's back is still caught.
    void restoreBringsBackTheBackupAndTheRecordHolds()
    {
        Stop(prize, {QStringLiteral("甲"), QStringLiteral("乙")});
        const QString backup = DatabaseBackup::Make(QStringLiteral("测试"));
        Stop(prize, {QStringLiteral("丙")});
        QVERIFY(ClearAllWinners());
        QCOMPARE(winnersNow(), QString());
        QVERIFY(changeMade(
            [&] { DrawRecord::runRestore([&] { DatabaseBackup::Restore(backup); }, QStringLiteral("测试")); }));
        QCOMPARE(winnersNow(), QStringLiteral("甲,乙"));
        QString said;
        QVERIFY2(VerifyRecord(&said), qPrintable(said));
        // The draw goes on from the restored state, and stays checkable.
        Stop(prize, {QStringLiteral("丁")});
        QVERIFY2(VerifyRecord(&said), qPrintable(said));
        QCOMPARE(winnersNow(), QStringLiteral("甲,乙,丁"));
    }

    // The same backup copied over the database behind the program's back: the record's
    // later lines are not in that database, and the check says so.
    void backupSwappedInBehindTheProgramsBackFailsTheCheck()
    {
        Stop(prize, {QStringLiteral("甲"), QStringLiteral("乙")});
        const QString backup = DatabaseBackup::Make(QStringLiteral("测试"));
        Stop(prize, {QStringLiteral("丙")});
        QString said;
        QVERIFY2(VerifyRecord(&said), qPrintable(said));
        closeDatabases();
        QVERIFY(QFile::remove(fixture->folder.databasePath()));
        QVERIFY(QFile::copy(backup, fixture->folder.databasePath()));
        QCOMPARE(winnersNow(), QStringLiteral("甲,乙"));
        QVERIFY2(!VerifyRecord(&said), qPrintable(said));
    }

    void unreadableBackupChangesNothing()
    {
        QVERIFY(fixture->folder.writeFile("Data/备份/20261213-200000-000_坏的.dll", QByteArray(4096, 'x')));
        bool raised = false;
        try {
            DrawRecord::runRestore(
                [&] { DatabaseBackup::Restore(DatabaseBackup::List().first().path); }, QStringLiteral("坏的"));
        } catch (const ActionError &error) {
            raised = error.message().contains(QStringLiteral("无法读取备份文件"));
        }
        QVERIFY(raised);
        QCOMPARE(WindowTestFixture::StoredTitles().size(), 5);
    }

    // The window: the operator picks a backup and the list that still shows the old rows
    // shows the restored ones at once.
    void restoreWindowReplacesTheDataEverywhere()
    {
        DatabaseBackup::Make(QStringLiteral("导入之前"));
        WindowTestFixture::addNames({"后来的人"});
        TfrmName list;
        list.LoadNames(false);
        QCOMPARE(list.Adapter()->RowCount(), 6);
        TfrmRestore window;
        connect(&window, &TfrmRestore::restored, &list, [&list] { list.LoadNames(false); });
        window.show();
        QCOMPARE(window.vstBackups->topLevelItemCount(), 1);
        QCOMPARE(window.vstBackups->topLevelItem(0)->text(TfrmRestore::kColumnAction), QStringLiteral("导入之前"));
        QCOMPARE(window.vstBackups->topLevelItem(0)->text(TfrmRestore::kColumnParticipants), QStringLiteral("5"));
        fixture->dialogs.queueConfirm(true);
        QTest::mouseClick(window.btnRestore, Qt::LeftButton);
        QCOMPARE(list.Adapter()->RowCount(), 5);
        QCOMPARE(fixture->dialogs.count(Kind::Done), 1);
        // The data before the restore was kept too, so the restore can be undone.
        QCOMPARE(window.vstBackups->topLevelItemCount(), 2);
        QCOMPARE(window.vstBackups->topLevelItem(0)->text(TfrmRestore::kColumnAction), QStringLiteral("恢复备份"));
        QCOMPARE(window.vstBackups->topLevelItem(0)->text(TfrmRestore::kColumnParticipants), QStringLiteral("6"));
    }
};

QTEST_MAIN(TestBackup)
#include "tst_backup.moc"
