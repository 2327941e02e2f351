// Runs the ceremony screen on the data folder beside it and walks through a draw on a fixed
// schedule, so screenshots can be taken of a real display (under Xvfb, for instance):
//   0-3 s   the ready announcement of the first round
//   3-7 s   names rolling with the prize panel
//   7 s on  every prize drawn, the results board scrolling
// Questions are answered Yes; sound plays through the real player.
// Arguments: [run time in ms] [menu]; with "menu" it opens the right-button menu at 2.5 s instead.
#include "DrawState.h"
#include "ScriptedDialogs.h"
#include "SoundCues.h"
#include "SqliteHelper.h"
#include "TFrmMain.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QTimer>
#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ScriptedDialogs dialogs;
    for (int i = 0; i < 8; ++i)
        dialogs.queueConfirm(true);

    TFrmMain window(new QMediaCuePlayer);
    window.show();

    auto space = [&window](const char *what) {
        window.FormKeyDown(Qt::Key_Space);
        std::printf("%s: state %d\n", what, int(window.drawState()));
        std::fflush(stdout);
    };
    QTimer::singleShot(2000, &app, [&] { space("announce"); });
    const bool menuOnly = argc > 2 && QByteArray(argv[2]) == "menu";
    if (!menuOnly)
        QTimer::singleShot(3000, &app, [&] { space("roll"); });
    if (!menuOnly)
        QTimer::singleShot(7000, &app, [&] {
            // Stop and run the remaining rounds at once, up to the board.
            for (int i = 0; i < 400 && window.drawState() != DrawState::ShowingResults; ++i) {
                window.FormKeyDown(Qt::Key_Space);
                if (window.drawState() == DrawState::Rolling)
                    window.tmrPreviewTimer();
            }
            std::printf("board: state %d\n", int(window.drawState()));
            for (const QString &text : dialogs.texts(ScriptedDialogs::Kind::Error))
                std::printf("error shown: %s\n", qPrintable(text));
            std::fflush(stdout);
        });
    if (argc > 2 && QByteArray(argv[2]) == "menu") {
        // Opens the right-button menu over the ready announcement instead of drawing on.
        QTimer::singleShot(2500, &app, [&] {
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(400, 300), window.mapToGlobal(QPoint(400, 300)));
            QApplication::sendEvent(&window, &event);
        });
    }
    QTimer::singleShot(argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 14000, &app, &QApplication::quit);
    const int rc = app.exec();
    CloseDatabases();
    return rc;
}
