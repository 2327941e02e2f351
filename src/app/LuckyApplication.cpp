#include "LuckyApplication.h"

#include "UserAction.h"

LuckyApplication::LuckyApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("LuckyDraw"));
    setApplicationDisplayName(QStringLiteral("澄岚抽奖软件"));
}

bool LuckyApplication::notify(QObject *receiver, QEvent *event)
{
    bool handled = false;
    RunUserAction([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
