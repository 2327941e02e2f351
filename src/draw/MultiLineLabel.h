#pragma once
#include <QColor>
#include <QHash>
#include <QStringList>
#include <QVector>
#include <QWidget>

// A transparent label for many lines: each line centred (or left-aligned), the label sized to
// its text. Line breaks are CR, LF or CR LF. The lines are measured once when the text
// changes and only the lines in the exposed area are drawn, so moving a board of thousands of
// lines by one pixel costs no more than drawing one screenful.
//
// A line wider than its room (the column, or the label's greatest width) never runs out of
// it: it is either wrapped onto further lines at the same font (LongLines::Wrap), or drawn
// smaller, and if that would be too small on two lines, inside its own line
// (LongLines::Shrink), so that it keeps to one cell of the layout.
class MultiLineLabel : public QWidget
{
    Q_OBJECT
public:
    enum class LongLines { Shrink, Wrap };

    explicit MultiLineLabel(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    // The same as setText of the lines each followed by CR LF, without joining and splitting
    // them again: the rolling names are set this way ten times a second.
    void setLines(const QStringList &lines);
    // The lines of the text: split at its line breaks, without the empty line a final break
    // would leave. A line wrapped to fit still counts as one.
    const QStringList &lines() const { return lineList; }

    void setTextColor(const QColor &color);
    QColor textColor() const { return color; }
    void setCentred(bool centred);
    // Lays the lines out in columns of `rows` lines, each column `columnWidth` wide with `gap`
    // between two, filled top to bottom then left to right, each line centred in its column.
    // A wrapped line takes further rows of its column and is not split across two columns.
    // rows 0 returns to one column sized to the widest line.
    void setColumns(int rows, int columnWidth, int gap);
    // The greatest width of the one column; 0 for none.
    void setMaxLineWidth(int width);
    void setLongLines(LongLines how);
    // Where line `index` is drawn, in the label's coordinates (all its pieces when wrapped).
    QRect lineRect(int index) const;
    // The character height line `index` is drawn at: the label's, or smaller when shrunk.
    int linePixelSize(int index) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // One run of text drawn at one place: a whole line, or a part of a wrapped or shrunk one.
    struct Piece
    {
        int line = 0;
        QString text;
        QRect rect; // in the label's coordinates
        int baseline = 0;
        int pixelSize = 0; // 0: the label's font
    };

    void relayout();
    void measure();
    void placePieces();

    mutable QString fullText;
    mutable bool fullTextKnown = true; // false after setLines, until text() joins the lines
    QStringList lineList;
    QVector<int> lineWidths;
    QHash<QString, int> widthCache; // of lines at the label's font
    static constexpr int kWidthCacheLimit = 200000;
    QVector<Piece> pieces;
    QVector<int> firstPiece; // of each line; pieces of a line are consecutive
    int lineHeight = 1;
    int ascent = 0;
    int widest = 0;
    int usedRows = 1; // rows of the one column, or of the tallest column
    int usedColumns = 1;
    QColor color = Qt::black;
    bool centred = true;
    int columnRows = 0;
    int columnWidth = 0;
    int columnGap = 0;
    int maxLineWidth = 0;
    LongLines longLines = LongLines::Wrap;
};
