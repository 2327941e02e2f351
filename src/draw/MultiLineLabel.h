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
    // Lays the lines out in columns of `rows` lines, each column `columnWidth` wide with `gap`
    // between two, filled top to bottom then left to right, each line centred in its column.
    // rows 0 returns to one column sized to the widest line.
    void setColumns(int rows, int columnWidth, int gap);
    // Where line `index` is drawn, in the label's coordinates.
    QRect lineRect(int index) const;
    int lineHeightPixels() const { return lineHeight; }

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
    int columnRows = 0;
    int columnWidth = 0;
    int columnGap = 0;
};
