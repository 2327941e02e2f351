#pragma once
#include <QColor>
#include <QStringList>
#include <QVector>
#include <QWidget>

// A transparent label for many lines: each line centred (or left-aligned), the label sized to
// its text. Line breaks are CR, LF or CR LF. The lines are measured once when the text
// changes and only the lines in the exposed area are drawn, so moving a board of thousands of
// lines by one pixel costs no more than drawing one screenful.
class MultiLineLabel : public QWidget
{
    Q_OBJECT
public:
    explicit MultiLineLabel(QWidget *parent = nullptr);

    QString text() const { return fullText; }
    void setText(const QString &text);
    // The lines shown: the text split at its line breaks, without the empty line a final
    // break would leave.
    const QStringList &lines() const { return lineList; }

    void setTextColor(const QColor &color);
    QColor textColor() const { return color; }
    void setCentred(bool centred);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void relayout();

    QString fullText;
    QStringList lineList;
    QVector<int> lineWidths;
    int lineHeight = 1;
    int ascent = 0;
    int widest = 0;
    QColor color = Qt::black;
    bool centred = true;
};
