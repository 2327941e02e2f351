#include "WindowPlacement.h"

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

void CentreOnWindow(QWidget *window, QWidget *over)
{
    if (!window || !over)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(over->frameGeometry().center());
    window->move(frame.topLeft());
}

void SetUpSetupWindow(QWidget *window, const QString &objectName, const QString &caption)
{
    window->setObjectName(objectName);
    window->setWindowTitle(caption);
    QFont windowFont(QStringLiteral("Tahoma"));
    windowFont.setPixelSize(12);
    window->setFont(windowFont);
}
