// Start-up: creates every window once, hidden, then shows the ceremony screen and runs the
// event loop until it closes.
#include "LuckyApplication.h"
#include "SoundCues.h"
#include "SqliteHelper.h"
#include "TFrmMain.h"
#include "TFrmPrize.h"
#include "TfrmPrizeEdit.h"
#include "UserAction.h"

int main(int argc, char *argv[])
{
    LuckyApplication app(argc, argv);
    InstallSqlMessageBox();
    // The other windows stay hidden or open when the ceremony screen closes; closing it ends the run.
    app.setQuitOnLastWindowClosed(false);

    // The windows, in the order of creation; each lives for the whole run. The windows still
    // to come (participant list, bulk import, display settings, number generator) join this
    // list as they land, and until then their menu items stay disabled.
    TFrmMain mainWindow(new QMediaCuePlayer);
    QObject::connect(&mainWindow, &TFrmMain::closed, &app, &QCoreApplication::quit);
    TFrmPrize prizeList(&mainWindow);
    TfrmPrizeEdit prizeEditor(&mainWindow);
    prizeList.SetEditor(&prizeEditor);
    mainWindow.SetPrizeListWindow(&prizeList);

    mainWindow.show();
    const int rc = app.exec();
    CloseDatabases();
    return rc;
}
