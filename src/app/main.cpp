// Start-up: creates every window once, hidden, then shows the ceremony screen and runs the
// event loop until it closes.
#include "app/CommandLine.h"
#include "app/DataFolderSetup.h"
#include "app/LuckyApplication.h"
#include "backup/BackupGuard.h"
#include "backup/TfrmRestore.h"
#include "display_settings/TfrmSetting.h"
#include "draw/SoundCues.h"
#include "draw/TFrmMain.h"
#include "draw/TfrmConsole.h"
#include "participants/TfrmCreateNum.h"
#include "participants/TfrmName.h"
#include "participants/TfrmNameImport.h"
#include "prizes/TFrmPrize.h"
#include "prizes/TfrmPrizeEdit.h"
#include "store/AppFolder.h"
#include "store/DataFolderLock.h"
#include "store/DatabaseUpgrade.h"
#include "store/DrawRecord.h"
#include "store/SqliteHelper.h"
#include "ui/Dialogs.h"
#include "ui/OperatorWarnings.h"
#include "ui/ScreenChoice.h"
#include "ui/StartupChecks.h"
#include "ui/UserAction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>

namespace {
// A missing, unreadable or foreign database ends the run before any window tries to read it,
// and before anything is written to it; one that does not take writes is reported at once,
// not at the first stop in front of the audience.
bool checkDatabaseAtStart()
{
    const QString path = DatabasePath();
    const QString shownPath = QDir::toNativeSeparators(path);
    if (!QFileInfo(path).isFile()) {
        reportStartupProblem(missingDatabaseMessage(shownPath));
        return false;
    }
    // A damaged file, or one made with another key, would fail every window's first query.
    QString unreadable;
    if (!databaseReadable(&unreadable)) {
        reportStartupProblem(unreadableDatabaseMessage(shownPath, unreadable));
        return false;
    }
    // An empty file or another program's database opens, but the upgrade below would write
    // tables into it and every draw would then fail on the missing ones.
    QStringList missing;
    if (!runUserAction([&] { missing = missingProgramObjects(); }))
        return false;
    if (!missing.isEmpty()) {
        reportStartupProblem(notProgramDatabaseMessage(shownPath, missing));
        return false;
    }
    runUserAction([&] {
        QString reason;
        if (!databaseWritable(&reason))
            Dialogs::ShowError(readOnlyDatabaseMessage(shownPath, reason));
    });
    return true;
}

// "luckydraw --verify-record [--head <hex>]": checks the draw record of the data folder
// without a window; the exit code says what was found (DrawRecord::CheckResult).
int VerifyRecord(int argc, char *argv[], const CommandLineOptions &options)
{
    QCoreApplication app(argc, argv);
    DataFolderChoice dataFolder;
    QString failure;
    if (!setUpDataFolder(options, /*layDown=*/false, &dataFolder, &failure)) {
        std::fputs((failure + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
        return 1;
    }
    return DrawRecord::runVerifyCommand(options.recordHead);
}

// "luckydraw --list-screens": each screen and the one the ceremony would take; no window.
int ListScreens(int argc, char *argv[], const CommandLineOptions &options)
{
    QGuiApplication app(argc, argv);
    DataFolderChoice dataFolder;
    QString failure;
    // The choice kept in the settings file counts; nothing is laid down for it.
    setUpDataFolder(options, /*layDown=*/false, &dataFolder, &failure);
    std::fputs(screenListText().toLocal8Bit().constData(), stdout);
    return 0;
}
} // namespace

int main(int argc, char *argv[])
{
    // --help, --version and a bad command line end here, before any window.
    const ParsedCommandLine commandLine = parseCommandLine(argumentList(argc, argv));
    if (commandLine.finished) {
        printCommandLineOutput(commandLine);
        return commandLine.exitCode;
    }
    if (commandLine.options.verifyRecord)
        return VerifyRecord(argc, argv, commandLine.options);
    // Qt aborts when it finds no window system; say so in words instead.
    if (!windowSystemReachable(argc, argv)) {
        std::fputs(noDisplayMessage().toLocal8Bit().constData(), stderr);
        return 1;
    }
    if (commandLine.options.listScreens)
        return ListScreens(argc, argv, commandLine.options);
    LuckyApplication app(argc, argv);
    installQtChineseTranslations(app);
    installSqlMessageBox();
    DataFolderChoice dataFolder;
    QString failure;
    if (!setUpDataFolder(commandLine.options, /*layDown=*/true, &dataFolder, &failure)) {
        reportStartupProblem(failure);
        return 1;
    }
    // One running program per data folder; nothing in it is touched before this holds.
    DataFolderLock folderLock(GetAppFile(kDataFolder));
    if (folderLock.TryAcquire() == DataFolderLock::Outcome::HeldByAnother) {
        reportStartupProblem(folderLock.heldMessage());
        return 1;
    }
    if (!checkDatabaseAtStart())
        return 1;
    // A database of an earlier version gets the tables this one added; the draw record learns
    // of a stop that a crash kept from the database.
    DrawRecord::setFailureHandler([](const QString &message) { OperatorWarnings::Show(message); });
    runUserAction([] {
        changeMade(upgradeDatabase); // a table that cannot be added is shown; the start goes on
        DrawRecord::reconcile();
    });
    // A copy of the database as it was at start, and one before every clearing from now on.
    installBackupBeforeClearing();
    keepStartBackup();
    // The other windows stay hidden or open when the ceremony screen closes; closing it ends the run.
    app.setQuitOnLastWindowClosed(false);

    // The windows, in the order of creation; each lives for the whole run.
    TFrmMain mainWindow(new QMediaCuePlayer);
    mainWindow.setWindowTitle(
        mainWindow.windowTitle() + QStringLiteral(" — ") + QDir::toNativeSeparators(dataFolder.path));
    QObject::connect(&mainWindow, &TFrmMain::closed, &app, &QCoreApplication::quit);
    TfrmNameImport nameImport(&mainWindow);
    TfrmName nameList(&mainWindow);
    TfrmSetting settings(&mainWindow);
    TFrmPrize prizeList(&mainWindow);
    TfrmPrizeEdit prizeEditor(&mainWindow);
    TfrmCreateNum numberGenerator(&mainWindow);
    TfrmRestore restoreWindow(&mainWindow);
    // Its own top-level window, so that it never stays over the ceremony.
    TfrmConsole console(&mainWindow);

    prizeList.setEditor(&prizeEditor);
    nameImport.setNameList(&nameList);
    numberGenerator.setNameList(&nameList);
    nameList.setImportWindow(&nameImport);
    nameList.setNumberGenerator(&numberGenerator);
    mainWindow.setPrizeListWindow(&prizeList);
    mainWindow.setNameListWindow(&nameList);
    mainWindow.setSettingsWindow(&settings);
    mainWindow.setConsoleWindow(&console);
    settings.setApplyAction([&mainWindow] { mainWindow.ApplyDisplaySettings(); });
    // The winners go out through the participant list's grid, shown or not.
    mainWindow.setExportWinnersAction([&nameList] { nameList.ExportWinners(); });
    mainWindow.setRestoreBackupAction([&restoreWindow] { restoreWindow.exec(); });
    // A restored database is shown at once everywhere; the ceremony starts over from waiting.
    QObject::connect(&restoreWindow, &TfrmRestore::restored, &mainWindow, [&] {
        mainWindow.returnToWaiting();
        runUserAction([&] {
            nameList.LoadNames(false);
            prizeList.FillPrizeGrid();
        });
    });

    mainWindow.show();
    const int rc = app.exec();
    closeDatabases();
    return rc;
}
