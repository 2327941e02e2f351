#include "WindowPlacement.h"

#include <QRect>
#include <QWidget>

void CentreOnWindow(QWidget *window, QWidget *over)
{
    if (!window || !over)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(over->frameGeometry().center());
    window->move(frame.topLeft());
}
