#pragma once
#include <QWidget>

class QLineEdit;
class QToolButton;

// The up/down arrow pair at the right edge of a number field. A step reads the field's
// number, moves it by one within the range and writes it back as text; typing in the field
// is not bound by the range. The up and down arrow keys in the field step it too.
class NumberSpinner : public QWidget
{
    Q_OBJECT
public:
    NumberSpinner(QLineEdit *field, int minimum, int maximum, QWidget *parent = nullptr);

    void StepBy(int steps);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QLineEdit *field;
    QToolButton *upButton;
    QToolButton *downButton;
    int minimum;
    int maximum;
    int position; // the last value written, used when the field holds no number
};
