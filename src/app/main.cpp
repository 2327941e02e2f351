// Start-up: creates every window once, hidden, then shows the ceremony screen and runs the
// event loop until it closes.
#include "AppFolder.h"
#include "BackupGuard.h"
#include "CommandLine.h"
#include "DataFolderLock.h"
#include "DataFolderSetup.h"
#include "DatabaseUpgrade.h"
#include "Dialogs.h"
#include "DrawRecord.h"
#include "LuckyApplication.h"
#include "OperatorWarnings.h"
#include "ScreenChoice.h"
#include "SoundCues.h"
#include "SqliteHelper.h"
#include "StartupChecks.h"
#include "TFrmMain.h"
#include "TFrmPrize.h"
#include "TfrmConsole.h"
#include "TfrmCreateNum.h"
#include "TfrmName.h"
#include "TfrmNameImport.h"
#include "TfrmPrizeEdit.h"
#include "TfrmRestore.h"
#include "TfrmSetting.h"
#include "UserAction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>

namespace {
// A missing, unreadable or foreign database ends the run before any window tries to read it,
// and before anything is written to it; one that does not take writes is reported at once,
// not at the first stop in front of the audience.
bool CheckDatabaseAtStart()
{
    const QString path = DatabasePath();
    const QString shownPath = QDir::toNativeSeparators(path);
    if (!QFileInfo(path).isFile()) {
        ReportStartupProblem(MissingDatabaseMessage(shownPath));
        return false;
    }
    // A damaged file, or one made with another key, would fail every window's first query.
    QString unreadable;
    if (!DatabaseReadable(&unreadable)) {
        ReportStartupProblem(UnreadableDatabaseMessage(shownPath, unreadable));
        return false;
    }
    // An empty file or another program's database opens, but the upgrade below would write
    // tables into it and every draw would then fail on the missing ones.
    QStringList missing;
    if (!RunUserAction([&] { missing = MissingProgramObjects(); }))
        return false;
    if (!missing.isEmpty()) {
        ReportStartupProblem(NotProgramDatabaseMessage(shownPath, missing));
        return false;
    }
    RunUserAction([&] {
        QString reason;
        if (!DatabaseWritable(&reason))
            Dialogs::ShowError(ReadOnlyDatabaseMessage(shownPath, reason));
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
    if (!SetUpDataFolder(options, /*layDown=*/false, &dataFolder, &failure)) {
        std::fputs((failure + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
        return 1;
    }
    return DrawRecord::RunVerifyCommand(options.recordHead);
}

// "luckydraw --list-screens": each screen and the one the ceremony would take; no window.
int ListScreens(int argc, char *argv[], const CommandLineOptions &options)
{
    QGuiApplication app(argc, argv);
    DataFolderChoice dataFolder;
    QString failure;
    // The choice kept in the settings file counts; nothing is laid down for it.
    SetUpDataFolder(options, /*layDown=*/false, &dataFolder, &failure);
    std::fputs(ScreenListText().toLocal8Bit().constData(), stdout);
    return 0;
}
} // namespace

int main(int argc, char *argv[])
{
    // --help, --version and a bad command line end here, before any window.
    const ParsedCommandLine commandLine = ParseCommandLine(ArgumentList(argc, argv));
    if (commandLine.finished) {
        PrintCommandLineOutput(commandLine);
        return commandLine.exitCode;
    }
    if (commandLine.options.verifyRecord)
        return VerifyRecord(argc, argv, commandLine.options);
    // Qt aborts when it finds no window system; say so in words instead.
    if (!WindowSystemReachable(argc, argv)) {
        std::fputs(NoDisplayMessage().toLocal8Bit().constData(), stderr);
        return 1;
    }
    if (commandLine.options.listScreens)
        return ListScreens(argc, argv, commandLine.options);
    LuckyApplication app(argc, argv);
    InstallQtChineseTranslations(app);
    InstallSqlMessageBox();
    DataFolderChoice dataFolder;
    QString failure;
    if (!SetUpDataFolder(commandLine.options, /*layDown=*/true, &dataFolder, &failure)) {
        ReportStartupProblem(failure);
        return 1;
    }
    // One running program per data folder; nothing in it is touched before this holds.
    DataFolderLock folderLock(GetAppFile(kDataFolder));
    if (folderLock.TryAcquire() == DataFolderLock::Outcome::HeldByAnother) {
        ReportStartupProblem(folderLock.HeldMessage());
        return 1;
    }
    if (!CheckDatabaseAtStart())
        return 1;
    // A database of an earlier version gets the tables this one added; the draw record learns
    // of a stop that a crash kept from the database.
    DrawRecord::SetFailureHandler([](const QString &message) { OperatorWarnings::Show(message); });
    RunUserAction([] {
        UpgradeDatabase();
        DrawRecord::Reconcile();
    });
    // A copy of the database as it was at start, and one before every clearing from now on.
    InstallBackupBeforeClearing();
    KeepStartBackup();
    // The other windows stay hidden or open when the ceremony screen closes; closing it ends the run.
    app.setQuitOnLastWindowClosed(false);

    // The windows, in the order of creation; each lives for the whole run.
    TFrmMain mainWindow(new QMediaCuePlayer);
    mainWindow.setWindowTitle(mainWindow.windowTitle() + QStringLiteral(" — ") + QDir::toNativeSeparators(dataFolder.path));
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

    prizeList.SetEditor(&prizeEditor);
    nameImport.SetNameList(&nameList);
    numberGenerator.SetNameList(&nameList);
    nameList.SetImportWindow(&nameImport);
    nameList.SetNumberGenerator(&numberGenerator);
    mainWindow.SetPrizeListWindow(&prizeList);
    mainWindow.SetNameListWindow(&nameList);
    mainWindow.SetSettingsWindow(&settings);
    mainWindow.SetConsoleWindow(&console);
    settings.SetApplyAction([&mainWindow] { mainWindow.ApplyDisplaySettings(); });
    // The winners go out through the participant list's grid, shown or not.
    mainWindow.SetExportWinnersAction([&nameList] { nameList.ExportWinners(); });
    mainWindow.SetRestoreBackupAction([&restoreWindow] { restoreWindow.exec(); });
    // A restored database is shown at once everywhere; the ceremony starts over from waiting.
    QObject::connect(&restoreWindow, &TfrmRestore::restored, &mainWindow, [&] {
        mainWindow.ReturnToWaiting();
        RunUserAction([&] {
            nameList.LoadNames(false);
            prizeList.FillPrizeGrid();
        });
    });

    mainWindow.show();
    const int rc = app.exec();
    CloseDatabases();
    return rc;
}
