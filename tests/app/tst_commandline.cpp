// The program's command line: the parsing itself, and the real program run as a process for
// what must happen before any window (help, version, a bad option, the record check).
#include "TestAppFolder.h"
#include "app/CommandLine.h"
#include "app/DataFolderSetup.h"
#include "store/AppFolder.h"
#include "store/SqliteHelper.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Parsing is tested by calling parseCommandLine directly; early answers by starting the luckydraw
// executable that program() expects in the test binary's own folder.
class TestCommandLine : public QObject
{
    Q_OBJECT

    static QString program() { return QCoreApplication::applicationDirPath() + QStringLiteral("/luckydraw"); }

    // exitCode stays -1, with both texts empty, when the child did not finish normally, so no
    // expected code can match it.
    struct Run
    {
        int exitCode = -1;
        QString out;
        QString err;
    };

    // Runs the real program without any display: if it tried to open a window it would end with
    // the "no display" message and code 1 instead of what the test expects.
    static Run runProgram(const QStringList &arguments, const QString &home = QString())
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // QT_QPA_PLATFORM goes too, so no platform chosen by the test environment is inherited; a
        // test that wants one passes -platform itself.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QLatin1String(name));
        // An empty home keeps the inherited HOME; a given one replaces HOME and drops
        // XDG_DATA_HOME, so that variable cannot point the child elsewhere.
        if (!home.isEmpty()) {
            environment.insert(QStringLiteral("HOME"), home);
            environment.remove(QStringLiteral("XDG_DATA_HOME"));
        }
        process.setProcessEnvironment(environment);
        process.start(program(), arguments);
        Run run;
        // A 30-second limit; a timeout or a crash returns the Run with exitCode -1.
        if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
            return run;
        run.exitCode = process.exitCode();
        // Both streams are read once the process has ended, as bytes in the local encoding.
        run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
        run.err = QString::fromLocal8Bit(process.readAllStandardError());
        return run;
    }

private slots:
    // Each row gives the arguments after the program name, whether parsing ends the run and with
    // which code, a piece of the printed text, and the options expected when the run goes on.
    void argumentsAreParsed_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("finished");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output"); // a part of the printed text
        QTest::addColumn<QString>("dataFolder");
        QTest::addColumn<bool>("sample");
        QTest::addColumn<bool>("verifyRecord");

        QTest::newRow("nothing: start the program") << QStringList{} << false << 0 << ""
                                                    << "" << false << false;
        QTest::newRow("--help") << QStringList{"--help"} << true << 0 << "--verify-record"
                                << "" << false << false;
        QTest::newRow("-h") << QStringList{"-h"} << true << 0 << "--data"
                            << "" << false << false;
        QTest::newRow("--version") << QStringList{"--version"} << true << 0 << "luckydraw 1."
                                   << "" << false << false;
        // The folder is kept exactly as given, non-ASCII characters included.
        QTest::newRow("--data DIR") << QStringList{"--data", "/media/usb/年会"} << false << 0 << ""
                                    << "/media/usb/年会" << false << false;
        // The --data=DIR form; the other flags set their own options in the same parse.
        QTest::newRow("--data=DIR with the others")
            << QStringList{"--data=/e", "--sample", "--verify-record"} << false << 0 << ""
            << "/e" << true << true;
        // Qt's options, with their values, are neither reported as unknown nor mistaken for stray
        // arguments.
        QTest::newRow("Qt's own options pass")
            << QStringList{"-platform", "offscreen", "-style", "Fusion", "-reverse"} << false << 0 << ""
            << "" << false << false;
        // Faults finish with exit code 2 and a message naming the argument; for --colour=red only
        // the part before '=' is quoted.
        QTest::newRow("unknown long option") << QStringList{"--bogus"} << true << 2 << "未知的命令行选项：--bogus"
                                             << "" << false << false;
        QTest::newRow("unknown option with a value")
            << QStringList{"--colour=red"} << true << 2 << "未知的命令行选项：--colour"
            << "" << false << false;
        QTest::newRow("unknown short option") << QStringList{"-x"} << true << 2 << "未知的命令行选项：-x"
                                              << "" << false << false;
        QTest::newRow("--data without a folder")
            << QStringList{"--data"} << true << 2 << "--data 后面要写数据文件夹的位置"
            << "" << false << false;
        // An empty value after '=' counts the same as no value at all.
        QTest::newRow("--data with an empty folder")
            << QStringList{"--data="} << true << 2 << "--data 后面要写数据文件夹的位置"
            << "" << false << false;
        QTest::newRow("a stray argument") << QStringList{"Data.dll"} << true << 2 << "多余的命令行参数：Data.dll"
                                          << "" << false << false;
        // The first fault decides: nothing runs, not even the check that was asked for.
        QTest::newRow("a bad option beside a good one")
            << QStringList{"--verify-record", "--colour"} << true << 2 << "未知的命令行选项：--colour"
            << "" << false << false;
    }
    void argumentsAreParsed()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, finished);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        QFETCH(QString, dataFolder);
        QFETCH(bool, sample);
        QFETCH(bool, verifyRecord);
        // parseCommandLine takes the list as a program receives it, with the program's name first.
        const ParsedCommandLine parsed = parseCommandLine(QStringList{"luckydraw"} + arguments);
        QCOMPARE(parsed.finished, finished);
        QCOMPARE(parsed.exitCode, exitCode);
        // An empty expected piece is contained in any text, so such rows check nothing here; on
        // failure the real output is printed.
        QVERIFY2(parsed.output.contains(output), qPrintable(parsed.output));
        // A code-2 message must also point the user at --help.
        if (exitCode == 2)
            QVERIFY2(parsed.output.contains(QStringLiteral("--help")), qPrintable(parsed.output));
        // The options are compared only when the program would go on; after a finish their values
        // are not checked.
        if (!finished) {
            QCOMPARE(parsed.options.dataFolder, dataFolder);
            QCOMPARE(parsed.options.sample, sample);
            QCOMPARE(parsed.options.verifyRecord, verifyRecord);
        }
    }

    // Rows for the real program: its exit code and a piece of its stdout and stderr; an empty
    // piece means that stream must stay entirely empty.
    void theProgramAnswersBeforeAnyWindow_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");

        QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << ""
                                        << "未知的命令行选项：--bogus";
        // A fault after a valid --data pair still ends the run with code 2.
        QTest::newRow("unknown option after a good one") << QStringList{"--data", "/tmp", "--list-all"} << 2 << ""
                                                         << "未知的命令行选项：--list-all";
        QTest::newRow("help") << QStringList{"--help"} << 0 << "用法：luckydraw"
                              << "";
        QTest::newRow("version") << QStringList{"--version"} << 0 << "luckydraw 1."
                                 << "";
    }
    void theProgramAnswersBeforeAnyWindow()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        // Fails with a plain cause when the executable is missing from the test's folder, rather
        // than with a -1 exit code.
        QVERIFY(QFileInfo(program()).isExecutable());
        const Run run = runProgram(arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.out.contains(out), qPrintable(run.out));
        QVERIFY2(run.err.contains(err), qPrintable(run.err));
        // So help and version print nothing on stderr, and a bad option prints nothing on stdout.
        if (out.isEmpty())
            QCOMPARE(run.out, QString());
        if (err.isEmpty())
            QCOMPARE(run.err, QString());
    }

    // --head goes with --verify-record only; --list-screens needs nothing else.
    void headAndScreenOptions()
    {
        // --head takes the next argument as its value, kept verbatim.
        ParsedCommandLine parsed = parseCommandLine({"luckydraw", "--verify-record", "--head", "3F9A0C71D2E4B856"});
        QVERIFY(!parsed.finished);
        QVERIFY(parsed.options.verifyRecord);
        QCOMPARE(parsed.options.recordHead, QStringLiteral("3F9A0C71D2E4B856"));
        // --head without --verify-record is a fault, code 2.
        parsed = parseCommandLine({"luckydraw", "--head", "3F9A0C71D2E4B856"});
        QCOMPARE(parsed.exitCode, 2);
        QVERIFY2(parsed.output.contains(QStringLiteral("--head 只能和 --verify-record 一起使用")),
            qPrintable(parsed.output));
        // --head as the last argument lacks its value; the message names --head.
        parsed = parseCommandLine({"luckydraw", "--verify-record", "--head"});
        QCOMPARE(parsed.exitCode, 2);
        QVERIFY2(parsed.output.contains(QStringLiteral("--head")), qPrintable(parsed.output));
        parsed = parseCommandLine({"luckydraw", "--list-screens"});
        QVERIFY(!parsed.finished);
        QVERIFY(parsed.options.listScreens);

        // The real program lists the screen it has (the offscreen platform's one) and marks it.
        const Run run = runProgram({"-platform", "offscreen", "--list-screens"});
        // The offscreen platform gives the child one screen despite the removed display variables.
        QCOMPARE(run.exitCode, 0);
        // The listing must mark a screen with "* " and show the labels for the primary screen and
        // for the automatic choice.
        QVERIFY2(run.out.contains(QStringLiteral("* ")) && run.out.contains(QStringLiteral("主屏幕"))
                && run.out.contains(QStringLiteral("自动选择")),
            qPrintable(run.out + run.err));
    }

    // The record check reads the folder given with --data and says which one it read.
    void verifyRecordChecksTheChosenFolder()
    {
        TestAppFolder event; // a folder holding a fresh database in Data/
        QVERIFY(event.isValid());
        // Closes this process's database connections before the child opens the same file.
        closeDatabases();
        const QString folder = event.file(QStringLiteral("Data"));
        const Run run = runProgram({"--data", folder, "--verify-record"});
        QCOMPARE(run.exitCode, 0);
        // The report prints the folder with native separators, so the expected path is converted
        // the same way.
        QVERIFY2(
            run.out.contains(QStringLiteral("数据文件夹：") + QDir::toNativeSeparators(folder)), qPrintable(run.out));
        QVERIFY2(run.out.contains(QStringLiteral("结果：通过")), qPrintable(run.out));

        // A folder without a database: the check fails and lays nothing down.
        QTemporaryDir empty;
        const QString missing = empty.filePath(QStringLiteral("nothing-here"));
        // The path lies inside an empty temporary directory and does not exist; the check exits 2
        // with the missing-database message on stderr.
        const Run none = runProgram({"--data", missing, "--verify-record"});
        QCOMPARE(none.exitCode, 2);
        QVERIFY2(none.err.contains(QStringLiteral("找不到数据库文件")), qPrintable(none.err));
        QVERIFY(!QFileInfo::exists(missing));
    }

    // --sample: a data folder laid down by this start holds the sample event; an existing one
    // is left as it is.
    void sampleEventGoesOnlyIntoANewFolder()
    {
        // The data folder is a not-yet-existing subfolder of a temporary directory, so the first
        // setup has to create it.
        QTemporaryDir usb;
        const QString folder = usb.filePath(QStringLiteral("示例活动"));
        CommandLineOptions options;
        options.dataFolder = folder;
        options.sample = true;
        DataFolderChoice choice;
        QString message;
        // The template comes from the build folder's copy (share/luckydraw/template).
        QVERIFY2(setUpDataFolder(options, true, &choice, &message), qPrintable(message));
        QVERIFY(choice.laidDown);
        // DataFolder() reports the folder with a trailing slash.
        QCOMPARE(DataFolder(), folder + QLatin1Char('/'));
        // The sample event holds four prizes.
        QCOMPARE(columnValues(QStringLiteral("select count(*) as n from tb_Prize"), QStringLiteral("n")),
            QStringLiteral("4"));
        // Emptying tb_Prize leaves a mark: the second setup would bring the four prizes back if it
        // laid the sample down again.
        QVERIFY(ExecuteSql(QStringLiteral("delete from tb_Prize"), kDatabaseFile));
        closeDatabases();

        // The same options on the now-existing folder: laidDown stays false and the count stays 0.
        QVERIFY(setUpDataFolder(options, true, &choice, &message));
        QVERIFY(!choice.laidDown);
        QCOMPARE(columnValues(QStringLiteral("select count(*) as n from tb_Prize"), QStringLiteral("n")),
            QStringLiteral("0"));
        // Closes the database and sets the data folder back to an empty path, so later tests start
        // without this one.
        closeDatabases();
        setDataFolder(QString());
    }
};

// QTEST_GUILESS_MAIN creates a QCoreApplication, so no widgets are made here; applicationDirPath
// in program() comes from it.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
