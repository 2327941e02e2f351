// Runs the ceremony screen on the data folder beside it and walks through a draw on a fixed
// schedule, so screenshots can be taken of a real display (under Xvfb, for instance):
//   0-3 s   the ready announcement of the first round
//   3-7 s   names rolling with the prize panel
//   7 s on  every prize drawn, the results board scrolling
// Questions are answered Yes; sound plays through the real player.
// Arguments: [run time in ms] [menu|big]; with "menu" it opens the right-button menu at 2.5 s
// instead; with "big" it first adds a 500-place prize drawn first, with a long article name,
// and 20,000 short names with one very long one, and at 7 s stops that round only.
#include "ScriptedDialogs.h"
#include "draw/DrawState.h"
#include "draw/SoundCues.h"
#include "draw/TFrmMain.h"
#include "store/LuckyHelper.h"
#include "store/SqliteHelper.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QTimer>
#include <cstdio>

namespace {
// A big event's round: once per data folder.
void addBigRound()
{
    if (QueryTable(QStringLiteral("select count(*) from tb_Prize where Title = '纪念大奖'"), kDatabaseFile)
            .FieldInteger(0)
        > 0)
        return;
    ExecuteSql(
        QStringLiteral("insert into tb_Prize(Title, AllNum, PerNum, PrizeTitle, PicName, Sort) values("
                       "'纪念大奖', 500, 500, '澄岚旗舰智能手机（256GB 雅川青）及原装快充套装', '纪念奖.jpg', -1)"),
        kDatabaseFile);
    const QString family = QStringLiteral("王李张刘陈杨黄赵吴周");
    const QString given = QStringLiteral("伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂");
    SqlTransaction transaction;
    for (int i = 0; i < 20000; ++i) {
        QString name = family.at(i % family.size());
        for (int c = 0; c < 1 + i % 3; ++c)
            name += given.at((i / (c + 1) + c * 7) % given.size());
        InsertName(sqlQuote(name + QString::number(i)));
    }
    InsertName(
        sqlQuote(QStringLiteral("澄岚国际工程咨询（集团）股份有限公司华东区域第三分公司市场部高级项目经理王大明")));
    InsertName(sqlQuote(QStringLiteral("欧阳娜娜（外聘顾问）")));
    transaction.Commit();
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const bool big = argc > 2 && QByteArray(argv[2]) == "big";
    if (big)
        addBigRound();
    ScriptedDialogs dialogs;
    for (int i = 0; i < 8; ++i)
        dialogs.queueConfirm(true);

    TFrmMain window(new QMediaCuePlayer);
    window.show();

    auto space = [&window](const char *what) {
        window.FormKeyDown(Qt::Key_Space);
        std::printf("%s: state %d\n", what, int(window.session()->drawState()));
        std::fflush(stdout);
    };
    QTimer::singleShot(2000, &app, [&] { space("announce"); });
    const bool menuOnly = argc > 2 && QByteArray(argv[2]) == "menu";
    if (!menuOnly)
        QTimer::singleShot(3000, &app, [&] { space("roll"); });
    if (big)
        QTimer::singleShot(7000, &app, [&] { space("stop"); });
    if (!menuOnly && !big)
        QTimer::singleShot(7000, &app, [&] {
            // Stop and run the remaining rounds at once, up to the board.
            for (int i = 0; i < 400 && window.session()->drawState() != DrawState::ShowingResults; ++i) {
                window.FormKeyDown(Qt::Key_Space);
                if (window.session()->drawState() == DrawState::Rolling)
                    window.tmrPreviewTimer();
            }
            std::printf("board: state %d\n", int(window.session()->drawState()));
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
    closeDatabases();
    return rc;
}
