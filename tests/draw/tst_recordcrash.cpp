// The draw record and the database agree after the program is killed in the middle of
// stops: a child process runs rounds through the real window and is killed at random moments.
#include "DrawRecord.h"
#include "LuckyHelper.h"
#include "SqliteHelper.h"
#include "TestAppFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

class RecordCrashTest : public QObject
{
    Q_OBJECT

    static QString binary(const char *name)
    {
        return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(name);
    }

private slots:
    void recordAndDatabaseAgreeAfterKills()
    {
        TestAppFolder folder;
        QVERIFY(folder.isValid());
        // Repeat winners allowed and a prize that never runs out: the child stops round after round.
        QVERIFY(folder.writeFile(QStringLiteral("Data/Config.ini"), "[Main]\nNotAllowRepeat=0\n"));
        QVERIFY(ExecuteSql(QStringLiteral("insert into tb_Prize(Title, AllNum, PerNum, PrizeTitle, Sort) "
                                          "values('纪念奖', 1000000, 20, '', 1)"),
            kDatabaseFile));
        {
            SqlTransaction transaction;
            for (int i = 1; i <= 300; ++i)
                InsertName(SqlQuote(QStringLiteral("来宾%1").arg(i)));
            transaction.Commit();
        }
        // The real program beside the data folder, for its command-line check.
        QVERIFY(QFile::copy(binary("luckydraw"), folder.file(QStringLiteral("luckydraw"))));
        QFile(folder.file(QStringLiteral("luckydraw"))).setPermissions(QFile::ExeOwner | QFile::ReadOwner);
        CloseDatabases();

        int stopsSeen = 0;
        for (int kill = 0; kill < 4; ++kill) {
            QProcess child;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            child.setProcessEnvironment(environment);
            child.start(binary("stop_rounds_child"), {folder.path()});
            QVERIFY(child.waitForStarted());
            // Let it stop a few rounds, then kill it at a moment of no choosing.
            const int wanted = 2 + int(QRandomGenerator::global()->bounded(4));
            QByteArray said;
            while (said.count("stopped") < wanted && child.state() == QProcess::Running) {
                child.waitForReadyRead(5000);
                said += child.readAllStandardOutput();
            }
            QVERIFY2(child.state() == QProcess::Running, child.readAllStandardError().constData());
            QTest::qSleep(int(QRandomGenerator::global()->bounded(15)));
            child.kill();
            QVERIFY(child.waitForFinished(5000));
            stopsSeen += int(said.count("stopped"));

            QStringList report;
            QVERIFY2(DrawRecord::Verify(&report), qPrintable(report.join(QLatin1Char('\n'))));
            CloseDatabases();
            QProcess check;
            QProcessEnvironment noDisplay = QProcessEnvironment::systemEnvironment();
            for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
                noDisplay.remove(QLatin1String(name));
            check.setProcessEnvironment(noDisplay);
            check.start(folder.file(QStringLiteral("luckydraw")), {QStringLiteral("--verify-record")});
            QVERIFY(check.waitForFinished(30000));
            QVERIFY2(check.exitCode() == 0, check.readAllStandardOutput().constData());
        }
        QVERIFY(stopsSeen >= 8);
        const qint64 winners =
            QueryTable(QStringLiteral("select count(*) from tb_Name where PrizeID is not null"), kDatabaseFile)
                .FieldInteger(0);
        QVERIFY(winners > 0);
    }
};

int RunRecordCrashTest(int argc, char **argv)
{
    RecordCrashTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recordcrash.moc"
