// Where the data lives: the choice between a folder given on the command line, Data beside the
// program and the user's own folder, and the laying down of a new folder from the template.
#include "TestAppFolder.h"
#include "dbinit/DatabaseInit.h"
#include "store/AppFolder.h"
#include "store/DataFolder.h"
#include "store/DataFolderLock.h"
#include "store/SqliteHelper.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Makes the parent folders first, ignoring the result, so a failure there shows up as the open
// failing. True only when the file opens and every byte is written.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Gives an empty array when the file cannot be opened, so an unreadable file hashes the same as an
// empty one.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file under folder with its content's hash, and every folder, by relative path.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    // Keys are relative paths, so two trees under different roots compare equal when their
    // contents match. Folders are marked rather than skipped, so an empty folder counts. Hidden
    // entries are included, and QMap keeps keys sorted, so two snapshots compare directly.
    QMap<QString, QByteArray> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const QString relative = QDir(folder).relativeFilePath(entry.filePath());
        entries[relative] = entry.isDir()
            ? QByteArray("<folder>")
            : QCryptographicHash::hash(readFile(entry.filePath()), QCryptographicHash::Sha256);
    }
    return entries;
}

// Sorted names, hidden ones included, without . and ..; used to assert that nothing else sits
// beside a folder.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// Adapts createLotteryDatabase, with false as its second argument, to the DatabaseMaker signature.
// A test can swap in a failing maker in its place.
const DatabaseMaker kEmptyDatabase = [](const QString &path, QString *error) {
    return createLotteryDatabase(path, false, error);
};
} // namespace

// All tests share one temporary root that init empties before each test. Program, template, user
// and chosen folders all live under it, so no real home folder is touched.
class TestDataFolder : public QObject
{
    Q_OBJECT

    QTemporaryDir root;
    // Set by init for each test and copied into every DataFolderPlaces built by places().
    QString templateFolder;

    // An empty chosen string stands for a run without --data. The user folder is a path under root
    // that no test creates ahead of time.
    DataFolderPlaces places(const QString &chosen = QString()) const
    {
        DataFolderPlaces p;
        p.programFolder = root.filePath(QStringLiteral("program"));
        p.chosenFolder = chosen;
        p.userFolder = root.filePath(QStringLiteral("home/.local/share/luckydraw"));
        p.templateFolder = templateFolder;
        return p;
    }

    // The number of prizes in the database of a data folder, read through the program's own seam.
    static QString prizeCount(const QString &dataFolder)
    {
        // Sets the folder, queries and then closes databases before clearing the folder. This
        // leaves no open handle on the file for a later snapshot, resolve or cleanup.
        setDataFolder(dataFolder);
        const QString count = columnValues(QStringLiteral("select count(*) as n from tb_Prize"), QStringLiteral("n"));
        closeDatabases();
        setDataFolder(QString());
        return count;
    }

private slots:
    // Empties the shared root instead of making a new one. Each removal is verified, so a leftover
    // that cannot be removed fails the next test rather than skewing it.
    void init()
    {
        QVERIFY(root.isValid());
        for (const QString &entry : entriesOf(root.path()))
            QVERIFY(QFileInfo(root.filePath(entry)).isDir() ? QDir(root.filePath(entry)).removeRecursively()
                                                            : QFile::remove(root.filePath(entry)));
        // An installed template: read-only files, as a package lays them down.
        templateFolder = root.filePath(QStringLiteral("template"));
        QVERIFY(writeFile(templateFolder + QStringLiteral("/奖品图片/一等奖.png"), "trophy"));
        QVERIFY(writeFile(templateFolder + QStringLiteral("/背景图片/默认背景.jpg"), "background"));
        QVERIFY(writeFile(templateFolder + QStringLiteral("/抽奖音乐/Start/ExeRun.mp3"), "fanfare"));
        // Permissions are lowered only after all the files are written; laying down must then copy
        // the files and make them writable, which the first-start test checks.
        QDirIterator it(templateFolder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            QFile(it.next()).setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        // The program folder exists with no Data inside, so without --data the choice falls to the
        // user's folder.
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("program"))));
    }

    void cleanup()
    {
        closeDatabases();
        setDataFolder(QString());
    }

    // The kind is stored and compared as an int, taken from the DataFolderKind values.
    void folderIsChosenInOrder_data()
    {
        QTest::addColumn<bool>("dataBeside"); // a folder "Data" beside the program
        QTest::addColumn<bool>("fileBeside"); // a file named "Data" beside the program
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("path"); // relative to the temporary root

        QTest::newRow("portable: Data beside the program")
            << true << false << QString() << int(DataFolderKind::BesideProgram) << "program/Data";
        QTest::newRow("installed: the user's own folder")
            << false << false << QString() << int(DataFolderKind::PerUser) << "home/.local/share/luckydraw";
        QTest::newRow("a file named Data is not a data folder")
            << false << true << QString() << int(DataFolderKind::PerUser) << "home/.local/share/luckydraw";
        QTest::newRow("--data wins over the user's folder")
            << false << false << "usb/event" << int(DataFolderKind::Chosen) << "usb/event";
        // Asked for by name, a folder must not be passed over for another event's data.
        QTest::newRow("--data wins over Data beside the program")
            << true << false << "usb/event" << int(DataFolderKind::Chosen) << "usb/event";
        // Worked example: the double slash collapses, x/.. cancels out and the trailing slash is
        // dropped, leaving usb/event.
        QTest::newRow("--data is cleaned up")
            << false << false << "usb//x/../event/" << int(DataFolderKind::Chosen) << "usb/event";
    }
    void folderIsChosenInOrder()
    {
        QFETCH(bool, dataBeside);
        QFETCH(bool, fileBeside);
        QFETCH(QString, chosen);
        QFETCH(int, kind);
        QFETCH(QString, path);
        if (dataBeside)
            QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("program/Data"))));
        if (fileBeside)
            QVERIFY(writeFile(root.filePath(QStringLiteral("program/Data")), "not a folder"));
        // A chosen path is made absolute under the root; an empty one stays empty so that no
        // folder is chosen.
        const DataFolderChoice choice = chooseDataFolder(places(chosen.isEmpty() ? QString() : root.filePath(chosen)));
        QCOMPARE(int(choice.kind), kind);
        // Compared against the cleaned form of the expected path, as the choice is expected to
        // return it.
        QCOMPARE(choice.path, QDir::cleanPath(root.filePath(path)));
        // Choosing must have no side effects: nothing is reported as laid down, and neither home
        // nor usb is created.
        QVERIFY(!choice.laidDown);
        // Choosing touches nothing.
        QVERIFY(!QFileInfo::exists(root.filePath(QStringLiteral("home"))));
        QVERIFY(!QFileInfo::exists(root.filePath(QStringLiteral("usb"))));
    }

    // Relative paths arrive in the stored form, often with backslashes. A leading Data component
    // is redirected to the data folder when one is set, and every other path stays under the
    // program folder.
    void dataPathsFollowTheDataFolder_data()
    {
        QTest::addColumn<QString>("dataFolder");
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("expected"); // "@app/" and "@data/" stand for the two folders

        // With no data folder set, the path resolves under the program folder, and backslashes
        // become forward slashes.
        QTest::newRow("database, portable") << QString() << "Data\\Data.dll"
                                            << "@app/Data/Data.dll";
        QTest::newRow("database, chosen") << "event"
                                          << "Data\\Data.dll"
                                          << "@data/Data.dll";
        QTest::newRow("settings, chosen") << "event"
                                          << "Data\\Config.ini"
                                          << "@data/Config.ini";
        // A leading separator is dropped, while a trailing one is kept.
        QTest::newRow("picture folder, leading separator") << "event"
                                                           << "\\Data\\奖品图片\\"
                                                           << "@data/奖品图片/";
        QTest::newRow("music with forward slashes") << "event"
                                                    << "Data/抽奖音乐/end/end.mp3"
                                                    << "@data/抽奖音乐/end/end.mp3";
        QTest::newRow("the folder itself") << "event"
                                           << "Data"
                                           << "@data";
        QTest::newRow("the folder itself, as a folder") << "event"
                                                        << "Data\\"
                                                        << "@data/";
        QTest::newRow("the folder itself, portable") << QString() << "Data"
                                                     << "@app/Data";
        // Only a whole Data component is redirected, so Database.txt stays under the program
        // folder.
        QTest::newRow("a name that only starts like Data") << "event"
                                                           << "Database.txt"
                                                           << "@app/Database.txt";
        QTest::newRow("outside the data folder") << "event"
                                                 << "readme.txt"
                                                 << "@app/readme.txt";
    }
    void dataPathsFollowTheDataFolder()
    {
        QFETCH(QString, dataFolder);
        QFETCH(QString, relative);
        QFETCH(QString, expected);
        // Both folders sit under the root; usb/ plus an empty name is only a placeholder for
        // portable rows, and those rows never set it.
        const QString app = root.filePath(QStringLiteral("program"));
        const QString data = root.filePath(QStringLiteral("usb/") + dataFolder);
        setAppFolder(app);
        setDataFolder(dataFolder.isEmpty() ? QString() : data);
        expected.replace(QStringLiteral("@app"), app).replace(QStringLiteral("@data"), data);
        const QString actual = GetAppFile(relative);
        const QString folder = DataFolder();
        // The app folder is reset before comparing because a failed QCOMPARE returns at once, and
        // cleanup resets only the data folder.
        setAppFolder(QString());
        QCOMPARE(actual, expected);
        // DataFolder() ends in a separator either way: Data/ under the program folder, or the
        // chosen folder plus /.
        QCOMPARE(folder, dataFolder.isEmpty() ? app + QStringLiteral("/Data/") : data + QLatin1Char('/'));
    }

    // The picture and music folders every window uses, and the database, in the data folder
    // wherever it is.
    void namedDataPathsFollowTheDataFolder_data()
    {
        QTest::addColumn<QString>("dataFolder");
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("expected");
        // Two passes, where the empty string gives the portable rows and event gives the rows with
        // a chosen folder.
        for (const QString &folder : {QString(), QStringLiteral("event")}) {
            const QString data = folder.isEmpty() ? QStringLiteral("@app/Data/") : QStringLiteral("@data/");
            const QByteArray where = folder.isEmpty() ? "portable" : "chosen";
            QTest::newRow("prize pictures, " + where) << folder << 0 << data + "奖品图片/";
            QTest::newRow("a prize picture, " + where) << folder << 1 << data + "奖品图片/tv.jpg";
            QTest::newRow("backgrounds, " + where) << folder << 2 << data + "背景图片/";
            QTest::newRow("a background, " + where) << folder << 3 << data + "背景图片/hall.png";
            QTest::newRow("music, " + where) << folder << 4 << data + "抽奖音乐/";
            QTest::newRow("a cue, " + where) << folder << 5 << data + "抽奖音乐/end/end.mp3";
            QTest::newRow("database, " + where) << folder << 6 << data + "Data.dll";
        }
    }
    void namedDataPathsFollowTheDataFolder()
    {
        QFETCH(QString, dataFolder);
        QFETCH(int, which);
        QFETCH(QString, expected);
        const QString app = root.filePath(QStringLiteral("program"));
        const QString data = root.filePath(QStringLiteral("usb/") + dataFolder);
        setAppFolder(app);
        setDataFolder(dataFolder.isEmpty() ? QString() : data);
        expected.replace(QStringLiteral("@app"), app).replace(QStringLiteral("@data"), data);
        // Every path is computed while both folders are set, and which picks one of them. The cue
        // is passed with a backslash and expected with a forward slash.
        const QString paths[] = {prizePicturePath(), prizePicturePath(QStringLiteral("tv.jpg")),
            backgroundPicturePath(), backgroundPicturePath(QStringLiteral("hall.png")), musicPath(),
            musicPath(QStringLiteral("end\\end.mp3")), DatabasePath()};
        // Reset before comparing, for the same early-return reason as above.
        setAppFolder(QString());
        QCOMPARE(paths[which], expected);
    }

    // The first start of an installed program: the user's folder does not exist yet (nor its
    // parents); it is laid down from the template with a new, empty database that opens.
    // The second start finds it and changes nothing.
    void firstStartLaysDownTheUserFolderAndTheSecondReusesIt()
    {
        // Taken first so that, at the end, the test can show the template was only read.
        const QMap<QString, QByteArray> templateBefore = snapshot(templateFolder);
        DataFolderChoice first;
        QString error;
        // True allows laying down, which the test without laying down turns off. With no chosen
        // folder and no program/Data, the user's folder is picked and, since it is missing along
        // with its parents, it is created.
        QVERIFY2(resolveDataFolder(places(), true, kEmptyDatabase, &first, &error), qPrintable(error));
        QCOMPARE(int(first.kind), int(DataFolderKind::PerUser));
        QVERIFY(first.laidDown);
        const QString user = first.path;

        // The template's files, copied and writable by the user, and a database.
        QMap<QString, QByteArray> expected = templateBefore;
        QMap<QString, QByteArray> laidDown = snapshot(user);
        // The database must be the only entry added. remove returning 1 proves it exists, and the
        // rest must match the template byte for byte.
        QVERIFY(laidDown.remove(QStringLiteral("Data.dll")) == 1);
        QCOMPARE(laidDown, expected);
        QVERIFY(QFileInfo(user + QStringLiteral("/奖品图片/一等奖.png")).isWritable());
        // A freshly made database must open and hold no prizes.
        QCOMPARE(prizeCount(user), QStringLiteral("0"));
        // Nothing left over beside it from the laying down.
        QCOMPARE(entriesOf(QFileInfo(user).path()), QStringList{"luckydraw"});

        // The user's own work since: a changed picture, settings, the database.
        QVERIFY(writeFile(user + QStringLiteral("/奖品图片/一等奖.png"), "my own trophy"));
        QVERIFY(writeFile(user + QStringLiteral("/Config.ini"), "[Main]\r\nTitle=年会\r\n"));
        // The prize is inserted through the program's own SQL path against the database file in
        // this data folder.
        setDataFolder(user);
        QVERIFY(
            ExecuteSql(QStringLiteral("insert into tb_Prize(Title, AllNum, PerNum, Sort) values('一等奖', 1, 1, 1)"),
                kDatabaseFile));
        // Closed and reset before the snapshot, so the hashes reflect the database as written and
        // the second resolve starts from no open folder.
        closeDatabases();
        setDataFolder(QString());
        const QMap<QString, QByteArray> userWork = snapshot(user);

        DataFolderChoice second;
        // Same places as the first call. The folder now exists with the user's work, so it must be
        // reused untouched, and the count of 1 shows the database was not replaced.
        QVERIFY2(resolveDataFolder(places(), true, kEmptyDatabase, &second, &error), qPrintable(error));
        QCOMPARE(second.path, user);
        QVERIFY(!second.laidDown);
        QCOMPARE(snapshot(user), userWork);
        QCOMPARE(prizeCount(user), QStringLiteral("1"));
        // The template was only ever read.
        QCOMPARE(snapshot(templateFolder), templateBefore);
    }

    // --data: a new folder (or an empty one made for it) is laid down like the user's; one that
    // holds an event is used as it is.
    void chosenFolderIsLaidDownOnlyWhenMissingOrEmpty_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("laidDown");
        QTest::newRow("missing") << "missing" << true;
        QTest::newRow("empty") << "empty" << true;
        QTest::newRow("holds an event") << "event" << false;
    }
    void chosenFolderIsLaidDownOnlyWhenMissingOrEmpty()
    {
        QFETCH(QString, state);
        QFETCH(bool, laidDown);
        // The non-ASCII folder name also exercises paths outside plain ASCII.
        const QString chosen = root.filePath(QStringLiteral("usb/年会"));
        // For the missing state nothing is created; empty makes the bare folder; event puts a
        // settings file inside.
        if (state == QLatin1String("empty"))
            QVERIFY(QDir().mkpath(chosen));
        if (state == QLatin1String("event"))
            QVERIFY(writeFile(chosen + QStringLiteral("/Config.ini"), "[Main]\r\n"));
        // Data beside the program too: the chosen folder must win all the same.
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("program/Data"))));
        DataFolderChoice choice;
        QString error;
        QVERIFY2(resolveDataFolder(places(chosen), true, kEmptyDatabase, &choice, &error), qPrintable(error));
        QCOMPARE(int(choice.kind), int(DataFolderKind::Chosen));
        QCOMPARE(choice.path, chosen);
        QCOMPARE(choice.laidDown, laidDown);
        // When laid down, the database and the template's picture appear; otherwise the existing
        // settings file stays and nothing is added.
        QCOMPARE(QFileInfo::exists(chosen + QStringLiteral("/Data.dll")), laidDown);
        QCOMPARE(QFileInfo::exists(chosen + QStringLiteral("/奖品图片/一等奖.png")), laidDown);
        QCOMPARE(QFileInfo::exists(chosen + QStringLiteral("/Config.ini")), !laidDown);
        // Only the chosen folder may exist under usb, with no temporary leftovers beside it.
        QCOMPARE(entriesOf(root.filePath(QStringLiteral("usb"))), QStringList{"年会"});
        // Using the chosen folder must not create the user's folder as a side effect.
        QVERIFY(!QFileInfo::exists(places().userFolder));
    }

    // --verify-record and the like read the data where it is and lay nothing down.
    void withoutLayingDownNothingIsMade()
    {
        DataFolderChoice choice;
        QString error;
        // False forbids laying down; the call still succeeds and names the user's folder, but
        // creates nothing.
        QVERIFY(resolveDataFolder(places(), false, kEmptyDatabase, &choice, &error));
        QCOMPARE(int(choice.kind), int(DataFolderKind::PerUser));
        QVERIFY(!choice.laidDown);
        QVERIFY(!QFileInfo::exists(root.filePath(QStringLiteral("home"))));
    }

    // A folder that cannot be made: a Chinese message naming it, and nothing half made.
    void aFolderThatCannotBeMadeIsReportedAndNothingIsLeft_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a file where the folder should be") << "file at folder"
                                                           << "同名的文件";
        QTest::newRow("a file where a parent folder should be") << "file at parent"
                                                                << "无法建立上一级文件夹";
        QTest::newRow("a folder nobody may write") << "read-only parent"
                                                   << "无法在";
        QTest::newRow("no template installed") << "no template"
                                               << "找不到数据文件夹的模板";
        QTest::newRow("the database cannot be made") << "database fails"
                                                     << "无法建立数据库（disk full）";
    }
    // Each fault blocks one step: a file at the folder's own path, a file where its parent should
    // be, a parent without write permission, a missing template, or a maker that fails. The last
    // one's own error text, disk full, must appear inside the expected reason.
    void aFolderThatCannotBeMadeIsReportedAndNothingIsLeft()
    {
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        DataFolderPlaces p = places();
        const QString home = root.filePath(QStringLiteral("home"));
        // The share folder exists beforehand, so only the fault under test can stop the laying
        // down.
        QVERIFY(QDir().mkpath(home + QStringLiteral("/.local/share")));
        DatabaseMaker maker = kEmptyDatabase;
        if (fault == QLatin1String("file at folder")) {
            QVERIFY(writeFile(p.userFolder, "in the way"));
        } else if (fault == QLatin1String("file at parent")) {
            QVERIFY(writeFile(home + QStringLiteral("/.local/data"), "in the way"));
            p.userFolder = home + QStringLiteral("/.local/data/luckydraw");
        } else if (fault == QLatin1String("read-only parent")) {
            const QString share = home + QStringLiteral("/.local/share");
            QFile(share).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
            // If a folder can still be made inside the read-only share, this user bypasses
            // permissions. Write access is restored before skipping so that init can empty the
            // root.
            if (QTemporaryDir(share + QStringLiteral("/probe-XXXXXX")).isValid()) {
                QFile(share).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                QSKIP("this user may write into read-only folders (root)");
            }
        } else if (fault == QLatin1String("no template")) {
            p.templateFolder = root.filePath(QStringLiteral("not-installed"));
        } else if (fault == QLatin1String("database fails")) {
            maker = [](const QString &, QString *error) {
                *error = QStringLiteral("disk full");
                return false;
            };
        }
        // Taken after the fault is in place. Comparing against it afterwards shows that nothing
        // half made was left behind.
        const QMap<QString, QByteArray> before = snapshot(root.path());

        DataFolderChoice choice;
        QString error;
        QVERIFY(!resolveDataFolder(p, true, maker, &choice, &error));
        // Permissions are restored before any assertion, so an early return on failure cannot
        // leave a folder that init is unable to remove. For the other faults this call is
        // harmless.
        QFile(home + QStringLiteral("/.local/share"))
            .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The message must begin with the fixed prefix followed by the user folder in native
        // separators, wherever the fault lay.
        QVERIFY2(error.startsWith(QStringLiteral("无法建立数据文件夹：") + QDir::toNativeSeparators(p.userFolder)),
            qPrintable(error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        QCOMPARE(snapshot(root.path()), before);
    }
    // A folder another running program holds is refused; a lock file left by a killed
    // program in a folder this user cannot write (a copy made read-only, a write-protected
    // stick) holds nothing: the run goes on without a lock instead of blaming a program
    // that is gone.
    void lockOfARunningProgramKeepsTheFolder()
    {
        QTemporaryDir folder;
        // The lock is taken with the same file name DataFolderLock uses. A zero timeout means the
        // lock is taken at once or not at all.
        QLockFile holder(QDir(folder.path()).filePath(DataFolderLock::lockFileName()));
        QVERIFY(holder.tryLock(0));
        DataFolderLock second(folder.path());
        // While another holder has the file locked, the attempt must report HeldByAnother rather
        // than wait or take the lock over.
        QCOMPARE(second.TryAcquire(), DataFolderLock::Outcome::HeldByAnother);
    }

    void staleLockInAFolderThatCannotBeWrittenHoldsNothing()
    {
        QProcess ended; // a process id that no running program has any more
        // The shell prints its own process id and exits. Once it has finished, that id no longer
        // belongs to this process.
        ended.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo $$")});
        QVERIFY(ended.waitForFinished(10000));
        const qint64 gone = ended.readAllStandardOutput().trimmed().toLongLong();
        QVERIFY(gone > 0);
        QTemporaryDir folder;
        const QString lockPath = QDir(folder.path()).filePath(DataFolderLock::lockFileName());
        // The lock file is written by hand in lines of process id, program name and this machine's
        // host name. The entry then points at a process on this machine that is no longer running.
        QVERIFY(writeFile(
            lockPath, QByteArray::number(gone) + "\nluckydraw\n" + QSysInfo::machineHostName().toUtf8() + "\n"));
        // The folder is made read-only so the stale lock file can be neither removed nor replaced.
        QFile(folder.path()).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        // Checked after lowering the permissions, so it reveals a user, such as root, who can
        // write regardless.
        const bool writable = QFileInfo(folder.path()).isWritable();
        DataFolderLock lock(folder.path());
        const DataFolderLock::Outcome outcome = lock.TryAcquire();
        // Write access is restored before the skip or the comparison, so QTemporaryDir can still
        // delete the folder.
        QFile(folder.path()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (writable)
            QSKIP("this user may write into read-only folders (root)");
        // With the stale lock stuck in place, the outcome must be NotPossible rather than
        // HeldByAnother.
        QCOMPARE(outcome, DataFolderLock::Outcome::NotPossible);
    }
};

// Runs with a core application and no GUI.
QTEST_GUILESS_MAIN(TestDataFolder)
#include "tst_datafolder.moc"
