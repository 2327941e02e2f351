#pragma once
#include <QFont>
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

    int ColumnsWidth() const { return columnsRight > 0 ? std::min(columnsRight, clientWidth) : clientWidth; }
};

// The top edge the rolling formula gives a block of this height: centred in the band that
// runs from one subtitle height above the subtitle's top to the bottom of the client area.
int RollingTop(const RollingArea &area, int blockHeight);
// Whether a block of this height, placed by RollingTop, stays between the subtitle's bottom
// edge and the announcement line's top edge.
bool FitsBetweenTitles(const RollingArea &area, int blockHeight);

// The smallest character height, in pixels, the titles are shrunk to: one fortieth of the
// screen height, never under 20 pixels (25 px at 1024 lines, 27 px at 1080).
int FontFloorPixels(int screenHeight);

// The widest title and the line height at one character height.
struct TitleMetrics
{
    int widest = 0;
    int lineHeight = 1;
};

struct RollingLayout
{
    bool singleColumn = true; // the formula's one column in the settings font
    int pixelSize = 0; // the titles' character height when not singleColumn
    int rows = 0; // lines per column when not singleColumn
    int columns = 1;
    int columnWidth = 0;
    int gap = 0; // between two columns
    int capacity = 0; // titles shown per tick: the round's count unless even the floor cannot hold them
};

// The layout for `count` titles. basePixels is the settings font's character height; measure
// gives the widest candidate title and the line height at a character height.
RollingLayout ChooseRollingLayout(int count, const RollingArea &area, int basePixels, int floorPixels,
    const std::function<TitleMetrics(int pixelSize)> &measure);

// The widest of a round's candidate titles in a font, found once per round. Each character's
// advance is looked up once and summed, which is fast enough for a million titles; the
// widest title found that way is then measured as a whole at every size asked for.
class TitleGauge
{
public:
    void Reset(const QStringList &titles, const QFont &font);
    // Widest title and line height with the font at pixelSize.
    TitleMetrics Measure(int pixelSize) const;
    int BasePixels() const { return basePixels; }

private:
    QFont font;
    QString widestTitle;
    int widestSum = 0;
    int basePixels = 1;
};
