#pragma once
#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <QStringList>
#include <QVector>
#include <algorithm>

#include <functional>

// Where a round's rolling titles go when one centred column would run over the titles or the
// announcement line: several columns, filled top to bottom then left to right, centred as a
// block by the same formula as the single column, at the largest font size that fits. The
// choice depends only on the round's size and the screen, so it is made once per round, not
// at every tick.

// The ceremony screen around the rolling titles, in window coordinates.
struct RollingArea
{
    int clientWidth = 0;
    int clientHeight = 0;
    int subTitleTop = 0;
    int subTitleHeight = 0;
    int announcementTop = 0; // lblCurrentPrize's top edge
    // Columns stay left of this edge, e.g. the prize panel's; 0 leaves them the client width.
    // The single column keeps the formula's place on the whole width.
    int columnsRight = 0;

    int columnsWidth() const { return columnsRight > 0 ? std::min(columnsRight, clientWidth) : clientWidth; }
};

// The top edge the rolling formula gives a block of this height: centred in the band that
// runs from one subtitle height above the subtitle's top to the bottom of the client area.
int rollingTop(const RollingArea &area, int blockHeight);
// Whether a block of this height, placed by rollingTop, stays between the subtitle's bottom
// edge and the announcement line's top edge.
bool fitsBetweenTitles(const RollingArea &area, int blockHeight);

// The smallest character height, in pixels, the titles are shrunk to: one fortieth of the
// screen height, never under 20 pixels (25 px at 1024 lines, 27 px at 1080).
int fontFloorPixels(int screenHeight);

// The widest title and the line height at one character height.
struct TitleMetrics
{
    int widest = 0;
    int lineHeight = 1;
};

struct RollingLayout
{
    bool singleColumn = true; // the formula's one column in the settings font
    // A title wider than its column: false while names roll (drawn smaller in its own cell),
    // true for the winners of a stop (wrapped onto further rows of its column, whole).
    bool wrapLong = false;
    int pixelSize = 0; // the titles' character height when not singleColumn
    int rows = 0; // lines per column when not singleColumn
    int columns = 1;
    int columnWidth = 0;
    int gap = 0; // between two columns
    int capacity = 0; // titles shown per tick: the round's count unless even the floor cannot hold them
};

// The layout for `count` titles. basePixels is the settings font's character height; measure
// gives the widest candidate title and the line height at a character height.
RollingLayout chooseRollingLayout(int count, const RollingArea &area, int basePixels, int floorPixels,
    const std::function<TitleMetrics(int pixelSize)> &measure);

// The layout of a stopped round from its winners, every one whole at one font size no smaller
// than minPixels: a winner wider than the column the others need wraps onto further rows of
// its column. measure gives the column width the winners need (see TitleGauge) and the line
// height at a character height; rowsOf the rows each winner takes at a character height in a
// column that wide. capacity is 0 when no size holds them all (the caller keeps the rolling
// layout, whose cells shrink what does not fit).
RollingLayout chooseWinnersLayout(int count, const RollingArea &area, int basePixels, int minPixels,
    const std::function<TitleMetrics(int pixelSize)> &measure,
    const std::function<QVector<int>(int pixelSize, int columnWidth)> &rowsOf);

// A title broken into lines no wider than width: after a space when there is one in the
// line's second half, otherwise between two characters (never inside a surrogate pair).
QStringList wrapToWidth(const QString &text, const QFontMetrics &metrics, int width);

// Where items taking spans[i] rows go in columns of `rows` rows: top to bottom, then left to
// right, an item never split across two columns unless it is taller than a column. Gives the
// number of columns used; places, when given, the (column, row) of each item's first row.
struct CellPlace
{
    int column = 0;
    int row = 0;
};
int placeInColumns(const QVector<int> &spans, int rows, QVector<CellPlace> *places = nullptr);

// A title too wide for its cell, drawn smaller: on one line, or on two when that gives the
// larger characters, the character height chosen so the parts fit the cell's width and height.
struct ShrunkTitle
{
    QStringList parts;
    int pixelSize = 1;
};
ShrunkTitle shrinkToCell(const QString &text, const QFont &font, int cellWidth, int cellHeight);

// What the columns of a round are sized by, found once per round: the width that all but the
// widest hundredth of the titles fit (`coverage` 0.99), so one long name among thousands does
// not narrow every round; with coverage 1 the widest title. Each character's advance is looked
// up once and summed, which is fast enough for a million titles; the title found that way is
// then measured as a whole at every size asked for.
class TitleGauge
{
public:
    static constexpr double kRollingCoverage = 0.99;
    void Reset(const QStringList &titles, const QFont &font, double coverage = kRollingCoverage);
    // Widest title and line height with the font at pixelSize.
    TitleMetrics Measure(int pixelSize) const;
    int BasePixels() const { return basePixels; }

private:
    QFont font;
    QString widestTitle; // the title the columns are sized by
    int widestSum = 0;
    int basePixels = 1;
};
