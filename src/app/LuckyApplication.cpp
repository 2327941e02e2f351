#include "app/LuckyApplication.h"

#include "ui/UserAction.h"

#include <QIcon>

LuckyApplication::LuckyApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    // The name titles the program's own message boxes. It is not set as the display name:
    // Qt would append that to every window's title bar ("… — 澄岚抽奖软件").
    setApplicationName(QStringLiteral("澄岚抽奖软件"));
    // The installed desktop entry and icon: desktops match the windows to the menu entry by it.
    setDesktopFileName(QStringLiteral("cn.chenglan.LuckyDraw"));
    setWindowIcon(QIcon::fromTheme(QStringLiteral("luckydraw")));
}

bool LuckyApplication::notify(QObject *receiver, QEvent *event)
{
    bool handled = false;
    runUserAction([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
