/*
 * Picks the ceremony and operator screens from a plain list of screen descriptions, so the choice
 * can be tested without real screens. The QScreen functions build that list from Qt and map the
 * chosen index back onto QGuiApplication::screens(), whose order the list follows.
 */
#include "ui/ScreenChoice.h"

#include "store/Settings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

int chooseCeremonyScreen(const QList<ScreenInfo> &screens, const QString &chosen)
{
    if (screens.isEmpty())
        return -1;
    if (!chosen.isEmpty()) {
        for (qsizetype i = 0; i < screens.size(); ++i) {
            if (screens[i].name == chosen)
                return int(i);
        }
    }
    // When no screen is flagged primary, the first one stands in for it.
    int primary = 0;
    for (qsizetype i = 0; i < screens.size(); ++i) {
        if (screens[i].primary) {
            primary = int(i);
            break;
        }
    }
    // The strict > keeps the earlier screen when areas are equal. A 1920×1080 primary at 0 and a
    // 1280×720 screen at 1 give 1. A lone screen leaves largest at -1, so the primary is returned.
    int largest = -1;
    qint64 largestArea = -1;
    for (qsizetype i = 0; i < screens.size(); ++i) {
        if (int(i) == primary)
            continue;
        const qint64 area = qint64(screens[i].geometry.width()) * screens[i].geometry.height();
        if (area > largestArea) {
            largest = int(i);
            largestArea = area;
        }
    }
    return largest >= 0 ? largest : primary;
}

QList<ScreenInfo> currentScreens()
{
    QList<ScreenInfo> screens;
    const QScreen *primary = QGuiApplication::primaryScreen();
    for (const QScreen *screen : QGuiApplication::screens())
        screens.append({screen->name(), screen->geometry(), screen == primary});
    return screens;
}

QScreen *CeremonyScreen()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    const int chosen = chooseCeremonyScreen(currentScreens(), readCeremonyScreen());
    // The index refers to currentScreens(), built from the same screens() list; anything out of
    // range falls back to the primary.
    return chosen >= 0 && chosen < screens.size() ? screens.at(chosen) : QGuiApplication::primaryScreen();
}

QScreen *OperatorScreen()
{
    QScreen *primary = QGuiApplication::primaryScreen();
    QScreen *ceremony = CeremonyScreen();
    // The operator moves to the first other screen only when the ceremony is on the primary.
    if (ceremony != primary)
        return primary;
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen != ceremony)
            return screen;
    }
    return primary;
}

QString screenCaption(const ScreenInfo &screen)
{
    return QStringLiteral("%1（%2×%3）").arg(screen.name).arg(screen.geometry.width()).arg(screen.geometry.height());
}

void centreOnOperatorScreen(QWidget *window)
{
    const QScreen *screen = OperatorScreen();
    if (!window || !screen)
        return;
    // The frame includes the title bar, so the whole window is centred, not just its contents, and
    // its size is kept.
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

QString screenListText()
{
    const QList<ScreenInfo> screens = currentScreens();
    const int ceremony = chooseCeremonyScreen(screens, readCeremonyScreen());
    QString text;
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const ScreenInfo &screen = screens.at(i);
        text += QStringLiteral("%1 %2  %3×%4  位置 (%5, %6)%7\n")
                    .arg(int(i) == ceremony ? QStringLiteral("*") : QStringLiteral(" "), screen.name)
                    .arg(screen.geometry.width())
                    .arg(screen.geometry.height())
                    .arg(screen.geometry.x())
                    .arg(screen.geometry.y())
                    .arg(screen.primary ? QStringLiteral("  主屏幕") : QString());
    }
    const QString chosen = readCeremonyScreen();
    text += QStringLiteral("* 抽奖界面所用的屏幕（%1）\n")
                .arg(chosen.isEmpty() ? QStringLiteral("自动选择") : QStringLiteral("设置为 ") + chosen);
    return text;
}
