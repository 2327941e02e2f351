/*
 * Decides from a key press's key code and typed text whether a number field must discard it.
 */
#include "ui/DigitKeyFilter.h"

#include <QKeyEvent>

bool isNonDigitKey(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Delete: return false;
    default: break;
    }
    const QString typed = event->text();
    if (typed.isEmpty())
        return false;
    // Only the first typed character decides; a digit passes.
    const QChar c = typed.at(0);
    return !(c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}
