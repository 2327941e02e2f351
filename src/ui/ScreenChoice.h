#pragma once
#include <QList>
#include <QRect>
#include <QString>

class QScreen;
class QWidget;

// Which screen shows the ceremony to the hall and which one the operator works on, when a
// laptop drives a projector. With one screen both are that screen, as always.

struct ScreenInfo
{
    QString name;
    QRect geometry;
    bool primary = false;
};

// The index of the ceremony's screen: the one named `chosen` when it is there; otherwise,
// with two or more screens, the largest that is not the primary (the projector); otherwise
// the primary (or the first). -1 for an empty list.
int chooseCeremonyScreen(const QList<ScreenInfo> &screens, const QString &chosen);

// The same for the screens Qt knows and the choice kept in the settings file.
QList<ScreenInfo> currentScreens();
QScreen *CeremonyScreen();
// The operator's screen: the primary one, unless the ceremony is there and another exists.
QScreen *OperatorScreen();

// A screen as the menu and the console name it: "HDMI-1（1920×1080）".
QString screenCaption(const ScreenInfo &screen);

// Moves a window so that it is centred on the operator's screen (its available area).
void centreOnOperatorScreen(QWidget *window);

// What "luckydraw --list-screens" prints: each screen with its size, position and whether it
// is the primary one, the ceremony's marked.
QString screenListText();
