// Start-up: creates every window once, hidden, then shows the ceremony screen and runs the
// event loop until it closes.
#include "AppFolder.h"
#include "Dialogs.h"
#include "LuckyApplication.h"
#include "SoundCues.h"
#include "SqliteHelper.h"
#include "StartupChecks.h"
#include "TFrmMain.h"
#include "TFrmPrize.h"
#include "TfrmCreateNum.h"
#include "TfrmName.h"
#include "TfrmNameImport.h"
#include "TfrmPrizeEdit.h"
#include "TfrmSetting.h"
#include "UserAction.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace {
// A missing database ends the run before any window tries to read it; one that does not
// take writes is reported at once, not at the first stop in front of the audience.
bool CheckDatabaseAtStart()
{
    const QString path = GetAppFile(kDatabaseFile);
    if (!QFileInfo(path).isFile()) {
        const QString message = MissingDatabaseMessage(QDir::toNativeSeparators(path));
        std::fputs((message + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
        Dialogs::ShowError(message);
        return false;
    }
    RunUserAction([&] {
        QString reason;
        if (!DatabaseWritable(kDatabaseFile, &reason))
            Dialogs::ShowError(ReadOnlyDatabaseMessage(QDir::toNativeSeparators(path), reason));
    });
    return true;
}
} // namespace

int main(int argc, char *argv[])
{
    // Qt aborts when it finds no window system; say so in words instead.
    if (!WindowSystemReachable(argc, argv)) {
        std::fputs(NoDisplayMessage().toLocal8Bit().constData(), stderr);
        return 1;
    }
    LuckyApplication app(argc, argv);
    InstallSqlMessageBox();
    if (!CheckDatabaseAtStart())
        return 1;
    // The other windows stay hidden or open when the ceremony screen closes; closing it ends the run.
    app.setQuitOnLastWindowClosed(false);

    // The windows, in the order of creation; each lives for the whole run.
    TFrmMain mainWindow(new QMediaCuePlayer);
    QObject::connect(&mainWindow, &TFrmMain::closed, &app, &QCoreApplication::quit);
    TfrmNameImport nameImport(&mainWindow);
    TfrmName nameList(&mainWindow);
    TfrmSetting settings(&mainWindow);
    TFrmPrize prizeList(&mainWindow);
    TfrmPrizeEdit prizeEditor(&mainWindow);
    TfrmCreateNum numberGenerator(&mainWindow);

    prizeList.SetEditor(&prizeEditor);
    nameImport.SetNameList(&nameList);
    numberGenerator.SetNameList(&nameList);
    nameList.SetImportWindow(&nameImport);
    nameList.SetNumberGenerator(&numberGenerator);
    mainWindow.SetPrizeListWindow(&prizeList);
    mainWindow.SetNameListWindow(&nameList);
    mainWindow.SetSettingsWindow(&settings);
    settings.SetApplyAction([&mainWindow] { mainWindow.ApplyDisplaySettings(); });
    // The winners go out through the participant list's grid, shown or not.
    mainWindow.SetExportWinnersAction([&nameList] { nameList.ExportWinners(); });

    mainWindow.show();
    const int rc = app.exec();
    CloseDatabases();
    return rc;
}
