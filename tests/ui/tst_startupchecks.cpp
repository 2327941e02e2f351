#include "TestAppFolder.h"
#include "store/DataFolderLock.h"
#include "ui/StartupChecks.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

#include "store/DatabaseConnection.h"

// The program run as a user would start it, on machines it cannot work on.
class TestStartupChecks : public QObject
{
    Q_OBJECT

    static QString program() { return QCoreApplication::applicationDirPath() + QStringLiteral("/luckydraw"); }

    // The program copied into a folder of its own, beside a data folder with a fresh database
    // (or the given database bytes).
    struct ProgramCopy
    {
        QTemporaryDir dir;
        bool ready = false;
        explicit ProgramCopy(const QByteArray *database = nullptr)
        {
            QByteArray bytes;
            if (database) {
                bytes = *database;
            } else {
                TestAppFolder fresh;
                QFile made(fresh.databasePath());
                if (!made.open(QIODevice::ReadOnly))
                    return;
                bytes = made.readAll();
            }
            ready = QDir(dir.path()).mkpath(QStringLiteral("Data")) && QFile::copy(program(), executable());
            QFile(executable()).setPermissions(QFile::ExeOwner | QFile::ReadOwner | QFile::WriteOwner);
            QFile out(databasePath());
            ready = ready && out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
        }
        QString executable() const { return dir.filePath(QStringLiteral("luckydraw")); }
        QString dataFolder() const { return dir.filePath(QStringLiteral("Data")); }
        QString databasePath() const { return dir.filePath(QStringLiteral("Data/Data.dll")); }
        QString lockPath() const { return QDir(dataFolder()).filePath(DataFolderLock::lockFileName()); }
        // Every file of the data folder with a digest of its bytes.
        QStringList dataState() const
        {
            QStringList state;
            const QDir data(dataFolder());
            for (const QString &name : data.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
                QFile file(data.filePath(name));
                file.open(QIODevice::ReadOnly);
                state << name + QLatin1Char(' ')
                        + QString::fromLatin1(
                            QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
            }
            return state;
        }
        void start(QProcess &run) const
        {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            run.setProcessEnvironment(environment);
            run.start(executable(), {});
        }
    };

    // The process id a lock file names, 0 when it names none.
    static qint64 lockHolder(const QString &lockPath)
    {
        QFile file(lockPath);
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        return file.readLine().trimmed().toLongLong();
    }

private slots:
    void windowSystemIsFoundByPlatformOrDisplay_data()
    {
        QTest::addColumn<QByteArray>("platform");
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("wayland");
        QTest::addColumn<bool>("argument");
        QTest::addColumn<bool>("reachable");
        QTest::newRow("nothing") << QByteArray() << QByteArray() << QByteArray() << false << false;
        QTest::newRow("X11") << QByteArray() << QByteArray(":0") << QByteArray() << false << true;
        QTest::newRow("Wayland") << QByteArray() << QByteArray() << QByteArray("wayland-0") << false << true;
        QTest::newRow("offscreen") << QByteArray("offscreen") << QByteArray() << QByteArray() << false << true;
        QTest::newRow("-platform argument") << QByteArray() << QByteArray() << QByteArray() << true << true;
    }
    void windowSystemIsFoundByPlatformOrDisplay()
    {
        QFETCH(QByteArray, platform);
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, wayland);
        QFETCH(bool, argument);
        QFETCH(bool, reachable);
        const QByteArray saved[] = {qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY")};
        qputenv("QT_QPA_PLATFORM", platform);
        qputenv("DISPLAY", display);
        qputenv("WAYLAND_DISPLAY", wayland);
        char name[] = "luckydraw", option[] = "-platform", value[] = "xcb";
        char *argv[] = {name, option, value, nullptr};
        const bool found = windowSystemReachable(argument ? 3 : 1, argv);
        qputenv("QT_QPA_PLATFORM", saved[0]);
        qputenv("DISPLAY", saved[1]);
        qputenv("WAYLAND_DISPLAY", saved[2]);
        QCOMPARE(found, reachable);
    }

    // Without a display the program says why and ends with code 1 instead of aborting, and
    // it touches nothing in its folder.
    void withoutADisplayTheProgramExplainsAndExits()
    {
        QVERIFY(QFileInfo(program()).isExecutable());
        QTemporaryDir dir;
        QVERIFY(QFile::copy(program(), dir.filePath("luckydraw")));
        QFile(dir.filePath("luckydraw")).setPermissions(QFile::ExeOwner | QFile::ReadOwner | QFile::WriteOwner);
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QLatin1String(name));
        run.setProcessEnvironment(environment);
        run.start(dir.filePath("luckydraw"), {});
        QVERIFY(run.waitForFinished(30000));
        QCOMPARE(run.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.exitCode(), 1);
        const QString said = QString::fromLocal8Bit(run.readAllStandardError());
        QVERIFY2(said.contains(QStringLiteral("找不到图形显示")), qPrintable(said));
        QVERIFY(said.contains(QStringLiteral("DISPLAY")) && said.contains(QStringLiteral("WAYLAND_DISPLAY")));
        QVERIFY(said.contains(QStringLiteral("QT_QPA_PLATFORM=offscreen")));
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"luckydraw"});
    }

    // A second start on a data folder that a running copy uses says so, naming the folder,
    // and ends with code 1 without touching the folder; once the first copy is killed, its
    // lock file does not keep the next start out.
    void oneRunningProgramPerDataFolder()
    {
        ProgramCopy copy;
        QVERIFY(copy.ready);
        QProcess first;
        copy.start(first);
        QVERIFY(first.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(lockHolder(copy.lockPath()), first.processId(), 30000);
        QTest::qWait(500); // let it finish its start-up writes (the upgrade) before the snapshot
        const QStringList before = copy.dataState();

        QProcess second;
        copy.start(second);
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 1);
        const QString said = QString::fromLocal8Bit(second.readAllStandardError());
        QVERIFY2(said.contains(QStringLiteral("正被另一个正在运行的抽奖程序使用"))
                && said.contains(QDir::toNativeSeparators(copy.dataFolder())),
            qPrintable(said));
        QCOMPARE(copy.dataState(), before);
        QCOMPARE(first.state(), QProcess::Running);

        first.kill(); // as a crash or a power cut would end it: the lock file stays behind
        QVERIFY(first.waitForFinished(30000));
        QVERIFY(QFileInfo::exists(copy.lockPath()));
        QProcess third;
        copy.start(third);
        QVERIFY(third.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(lockHolder(copy.lockPath()), third.processId(), 30000);
        QCOMPARE(third.state(), QProcess::Running);
        third.kill();
        QVERIFY(third.waitForFinished(30000));
    }

    // A database file without the program's tables is refused in words, before anything is
    // written to it: the file stays exactly as it was.
    void databaseWithoutTheProgramsTablesIsRefusedUntouched_data()
    {
        QTest::addColumn<QByteArray>("database");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("another program's database") << QByteArray("made below");
    }
    void databaseWithoutTheProgramsTablesIsRefusedUntouched()
    {
        QFETCH(QByteArray, database);
        if (!database.isEmpty()) {
            // A keyed database with a table of its own and none of the program's.
            TestAppFolder scratch;
            QVERIFY(QFile::remove(scratch.databasePath()));
            sqlite3 *db = nullptr;
            QCOMPARE(sqlite3_open(scratch.databasePath().toUtf8().constData(), &db), SQLITE_OK);
            const QByteArray key = DatabaseConnection::DatabaseKey();
            sqlite3_key(db, key.constData(), key.size());
            QCOMPARE(sqlite3_exec(db, "create table tb_Other(x)", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
            QFile made(scratch.databasePath());
            QVERIFY(made.open(QIODevice::ReadOnly));
            database = made.readAll();
        }
        ProgramCopy copy(&database);
        QVERIFY(copy.ready);
        QProcess run;
        copy.start(run);
        QVERIFY(run.waitForFinished(30000));
        QCOMPARE(run.exitCode(), 1);
        const QString said = QString::fromLocal8Bit(run.readAllStandardError());
        QVERIFY2(said.contains(QStringLiteral("不是本程序的数据库")) && said.contains(QStringLiteral("tb_Prize"))
                && said.contains(QDir::toNativeSeparators(copy.databasePath()))
                && said.contains(QStringLiteral("makedb")),
            qPrintable(said));
        QFile after(copy.databasePath());
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), database);
    }

    // Qt's own buttons and dialogs speak Chinese like the rest of the program.
    void qtsOwnTextsAreChinese()
    {
        QVERIFY(installQtChineseTranslations(*QCoreApplication::instance()));
        QVERIFY(QCoreApplication::translate("QPlatformTheme", "&Yes").contains(QStringLiteral("是")));
        QVERIFY(QCoreApplication::translate("QPlatformTheme", "OK").contains(QStringLiteral("确定")));
        for (const char *english : {"Look in:", "File &name:", "Save As", "Files of type:"}) {
            const QString shown = QCoreApplication::translate("QFileDialog", english);
            QVERIFY2(shown != QLatin1String(english) && shown.at(0).unicode() >= 0x2e80, english);
        }
    }
};

QTEST_GUILESS_MAIN(TestStartupChecks)
#include "tst_startupchecks.moc"
