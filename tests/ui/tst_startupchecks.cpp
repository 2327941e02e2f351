#include "StartupChecks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The program run as a user would start it, on machines it cannot work on.
class TestStartupChecks : public QObject
{
    Q_OBJECT

    static QString program() { return QCoreApplication::applicationDirPath() + QStringLiteral("/luckydraw"); }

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
        const bool found = WindowSystemReachable(argument ? 3 : 1, argv);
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
};

QTEST_GUILESS_MAIN(TestStartupChecks)
#include "tst_startupchecks.moc"
