// Runs rounds through the real ceremony window, one after another, until it is killed:
// stop_rounds_child <application folder>. Prints "stopped <n>" after every stop. The
// crash test kills it at random moments and checks that the record and the database agree.
#include "FakeCuePlayer.h"
#include "ScriptedDialogs.h"
#include "draw/TFrmMain.h"
#include "store/AppFolder.h"
#include "store/DatabaseUpgrade.h"
#include "store/DrawRecord.h"
#include "store/SqliteHelper.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    setAppFolder(QString::fromLocal8Bit(argv[1]));
    ScriptedDialogs dialogs; // every question answered No
    upgradeDatabase();
    DrawRecord::reconcile();
    TFrmMain window(new FakeCuePlayer);
    window.show();
    for (int stops = 1;; ++stops) {
        window.FormKeyDown(Qt::Key_Space); // plan (or, when all is drawn, ask and stay)
        window.FormKeyDown(Qt::Key_Space); // roll
        window.tmrPreviewTimer();
        window.FormKeyDown(Qt::Key_Space); // stop: record line, then commit
        std::printf("stopped %d\n", stops);
        std::fflush(stdout);
    }
}
