/*
 * Shared helpers for the setup windows: the Tahoma 12-pixel font with name and caption, centring
 * one window over another, a centring that happens only once, and Enter pressing a default button.
 */
#include "ui/WindowPlacement.h"

#include "ui/ScreenChoice.h"

#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QWidget>

void centreOnWindow(QWidget *window, QWidget *over)
{
    if (!window || !over)
        return;
    // The ceremony screen on a projector: the operator's windows go to the operator's screen.
    if (QGuiApplication::screens().size() > 1 && over->screen() != OperatorScreen()) {
        centreOnOperatorScreen(window);
        return;
    }
    // frameGeometry includes the title bar and borders, so the whole decorated window is centred,
    // then moved by its top-left.
    QRect frame = window->frameGeometry();
    frame.moveCenter(over->frameGeometry().center());
    window->move(frame.topLeft());
}

void setUpSetupWindow(QWidget *window, const QString &objectName, const QString &caption)
{
    window->setObjectName(objectName);
    window->setWindowTitle(caption);
    QFont windowFont(QStringLiteral("Tahoma"));
    windowFont.setPixelSize(12);
    window->setFont(windowFont);
}

void centreOnFirstShow(QWidget *window, QWidget *over, bool *placed)
{
    // placed must not be null; a null `over` leaves *placed false, so a later call can still
    // centre.
    if (*placed || !over)
        return;
    centreOnWindow(window, over);
    *placed = true;
}

bool pressDefaultButtonOnEnter(const QKeyEvent *event, QPushButton *defaultButton)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    defaultButton->click();
    return true;
}
