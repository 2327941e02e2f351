// The draw record and the database agree after the program is killed in the middle of
// stops: a child process runs rounds through the real window and is killed at random moments.
#include "TestAppFolder.h"
#include "store/DrawRecord.h"
#include "store/LuckyHelper.h"
#include "store/SqliteHelper.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

    static QProcessEnvironment noDisplay()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QLatin1String(name));
        return environment;
    }

    // Runs "luckydraw --verify-record" with these arguments beside the folder's data.
    static int runCheck(const TestAppFolder &folder, const QStringList &arguments, QByteArray *said,
        const QProcessEnvironment &environment = noDisplay())
    {
        QProcess check;
        check.setProcessEnvironment(environment);
        check.start(
            folder.file(QStringLiteral("luckydraw")), QStringList{QStringLiteral("--verify-record")} + arguments);
        if (!check.waitForFinished(30000))
            return -1;
        *said = check.readAllStandardOutput() + check.readAllStandardError();
        return check.exitCode();
    }

    static bool copyProgram(const TestAppFolder &folder)
    {
        if (!QFile::copy(binary("luckydraw"), folder.file(QStringLiteral("luckydraw"))))
            return false;
        return QFile(folder.file(QStringLiteral("luckydraw"))).setPermissions(QFile::ExeOwner | QFile::ReadOwner);
    }

private slots:
    // The command prints the head and checks a published one; a wrong key gets the same
    // Chinese message as a window start, not the engine's words.
    void verifyCommandSpeaksForTheRecord()
    {
        TestAppFolder folder;
        QVERIFY(folder.isValid());
        QVERIFY(copyProgram(folder));
        QVERIFY(ExecuteSql(QStringLiteral("insert into tb_Prize(Title, AllNum, PerNum, PrizeTitle, Sort) "
                                          "values('一等奖', 10, 1, '', 1)"),
            kDatabaseFile));
        QVERIFY(InsertName(sqlQuote(QStringLiteral("王丽"))));
        QVERIFY(InsertName(sqlQuote(QStringLiteral("李雷"))));
        const qint64 prizeId = QueryTable(QStringLiteral("select id from tb_Prize"), kDatabaseFile).FieldInteger(0);
        auto stop = [&](const QString &title) {
            return DrawRecord::runRecorded([&](QJsonObject *event) {
                ExecuteSql(QStringLiteral("update tb_Name set PrizeID = %1 where Title = %2")
                               .arg(QString::number(prizeId), sqlQuote(title)),
                    kDatabaseFile);
                *event = DrawRecord::stopEvent(prizeId, QStringLiteral("一等奖"), 1, 2, DrawRecord::CandidateDigest({}),
                    {{title, winnerIds(prizeId, title)}});
                return true;
            });
        };
        QVERIFY(stop(QStringLiteral("王丽")));
        const QString published = DrawRecord::Head();
        QVERIFY(stop(QStringLiteral("李雷")));
        const QString head = DrawRecord::Head();
        closeDatabases();

        QByteArray said;
        QCOMPARE(runCheck(folder, {}, &said), 0);
        QVERIFY2(said.contains(("记录校验码：" + head).toUtf8()), said.constData());
        QCOMPARE(runCheck(folder, {QStringLiteral("--head"), head}, &said), 0);
        QCOMPARE(runCheck(folder, {QStringLiteral("--head"), published}, &said), 4);
        QVERIFY2(said.contains("第 2 行") && said.contains("李雷"), said.constData());
        // --head without its code is a bad command line, like any option without its value.
        QCOMPARE(runCheck(folder, {QStringLiteral("--head")}, &said), 2);
        QVERIFY2(said.contains("--head"), said.constData());

        QProcessEnvironment wrongKey = noDisplay();
        wrongKey.insert(QStringLiteral("LUCKYDRAW_DB_KEY"), QStringLiteral("not the key"));
        QCOMPARE(runCheck(folder, {}, &said, wrongKey), 2);
        QVERIFY2(said.contains("无法读取数据库文件"), said.constData());

        // An empty file where the database should be: the start's words, and left as it was.
        QVERIFY(folder.writeFile(QStringLiteral("Data/Data.dll"), QByteArray()));
        QCOMPARE(runCheck(folder, {}, &said), 2);
        QVERIFY2(said.contains("不是本程序的数据库"), said.constData());
        QCOMPARE(QFileInfo(folder.file(QStringLiteral("Data/Data.dll"))).size(), 0);
    }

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
                InsertName(sqlQuote(QStringLiteral("来宾%1").arg(i)));
            transaction.Commit();
        }
        // The real program beside the data folder, for its command-line check.
        QVERIFY(copyProgram(folder));
        closeDatabases();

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

            // A kill between a stop's line and its commit leaves a line that only the next
            // start can mark: until then the check says so with its own exit code.
            QProcess check;
            check.setProcessEnvironment(noDisplay());
            check.start(folder.file(QStringLiteral("luckydraw")), {QStringLiteral("--verify-record")});
            QVERIFY(check.waitForFinished(30000));
            const QByteArray checkSaid = check.readAllStandardOutput();
            QVERIFY2(check.exitCode() == 0 || check.exitCode() == 3, checkSaid.constData());
            if (check.exitCode() == 3)
                QVERIFY2(checkSaid.contains("崩溃"), checkSaid.constData());

            DrawRecord::reconcile(); // what the next start does
            QStringList report;
            QVERIFY2(DrawRecord::Verify(&report), qPrintable(report.join(QLatin1Char('\n'))));
            closeDatabases();
            QProcess recheck;
            recheck.setProcessEnvironment(noDisplay());
            recheck.start(folder.file(QStringLiteral("luckydraw")), {QStringLiteral("--verify-record")});
            QVERIFY(recheck.waitForFinished(30000));
            QVERIFY2(recheck.exitCode() == 0, recheck.readAllStandardOutput().constData());
        }
        QVERIFY(stopsSeen >= 8);
        const qint64 winners =
            QueryTable(QStringLiteral("select count(*) from tb_Name where PrizeID is not null"), kDatabaseFile)
                .FieldInteger(0);
        QVERIFY(winners > 0);
    }
};

QTEST_MAIN(RecordCrashTest)

#include "tst_recordcrash.moc"
