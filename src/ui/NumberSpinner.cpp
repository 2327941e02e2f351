/*
 * Couples a line edit with two auto-repeating arrow buttons and an arrow-key filter on the field,
 * all of which call StepBy. StepBy is the only place the range is applied. position keeps the last
 * value written, so a step can still move from a field that holds no number.
 */
#include "ui/NumberSpinner.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

NumberSpinner::NumberSpinner(QLineEdit *numberField, int minimumValue, int maximumValue, QWidget *parent)
    : QWidget(parent)
    , field(numberField)
    , upButton(new QToolButton(this))
    , downButton(new QToolButton(this))
    , minimum(minimumValue)
    , maximum(maximumValue)
    , position(minimumValue)
{
    upButton->setArrowType(Qt::UpArrow);
    downButton->setArrowType(Qt::DownArrow);
    // With no focus, a click leaves the keyboard focus in the field, and auto-repeat emits clicked
    // over and over while a button is held.
    for (QToolButton *button : {upButton, downButton}) {
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
    }
    upButton->setObjectName(QStringLiteral("up"));
    downButton->setObjectName(QStringLiteral("down"));
    connect(upButton, &QToolButton::clicked, this, [this] { StepBy(1); });
    connect(downButton, &QToolButton::clicked, this, [this] { StepBy(-1); });
    field->installEventFilter(this);
}

void NumberSpinner::StepBy(int steps)
{
    bool ok = false;
    const int current = field->text().toInt(&ok, 10);
    // The sum is taken in 64 bits and clamped afterwards, so it cannot overflow. With range 1..10,
    // a field of "25" clamps to 10, plus one gives 11, and 10 is written.
    const qint64 start = ok ? std::clamp(current, minimum, maximum) : position;
    position = int(std::clamp<qint64>(start + steps, minimum, maximum));
    field->setText(QString::number(position));
}

bool NumberSpinner::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == field && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            StepBy(key == Qt::Key_Up ? 1 : -1);
            // Returning true consumes the key, so the field itself never sees Up or Down.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void NumberSpinner::resizeEvent(QResizeEvent *)
{
    // On an odd height the lower button gets the spare pixel: a height of 21 gives 10 and 11.
    const int half = height() / 2;
    upButton->setGeometry(0, 0, width(), half);
    downButton->setGeometry(0, half, width(), height() - half);
}
