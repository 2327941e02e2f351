// Start-up: creates every window once, hidden, then shows the ceremony screen and runs the
// event loop until it closes.
#include "LuckyApplication.h"
#include "SoundCues.h"
#include "SqliteHelper.h"
#include "TFrmMain.h"
#include "TFrmPrize.h"
#include "TfrmCreateNum.h"
#include "TfrmName.h"
#include "TfrmNameImport.h"
#include "TfrmPrizeEdit.h"
#include "UserAction.h"

int main(int argc, char *argv[])
{
    LuckyApplication app(argc, argv);
    InstallSqlMessageBox();
    // The other windows stay hidden or open when the ceremony screen closes; closing it ends the run.
    app.setQuitOnLastWindowClosed(false);

    // The windows, in the order of creation; each lives for the whole run. The display
    // settings window joins this list when it lands; until then its menu item stays disabled.
    TFrmMain mainWindow(new QMediaCuePlayer);
    QObject::connect(&mainWindow, &TFrmMain::closed, &app, &QCoreApplication::quit);
    TfrmNameImport nameImport(&mainWindow);
    TfrmName nameList(&mainWindow);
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
    // The winners go out through the participant list's grid, shown or not.
    mainWindow.SetExportWinnersAction([&nameList] { nameList.ExportWinners(); });

    mainWindow.show();
    const int rc = app.exec();
    CloseDatabases();
    return rc;
}
