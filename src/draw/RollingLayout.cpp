#include "RollingLayout.h"

#include <QFontInfo>
#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <vector>

int RollingTop(const RollingArea &area, int blockHeight)
{
    return (area.clientHeight + area.subTitleTop - area.subTitleHeight - blockHeight) / 2;
}

bool FitsBetweenTitles(const RollingArea &area, int blockHeight)
{
    const int top = RollingTop(area, blockHeight);
    return top >= area.subTitleTop + area.subTitleHeight && top + blockHeight <= area.announcementTop;
}

int FontFloorPixels(int screenHeight)
{
    return std::max(20, screenHeight / 40);
}

namespace {
// The most lines of this height that fit between the titles (the block's height only grows
// with its lines, so the first that does not fit ends the search).
int MaxRows(const RollingArea &area, int lineHeight)
{
    int rows = 0;
    while (FitsBetweenTitles(area, (rows + 1) * lineHeight))
        ++rows;
    return rows;
}

int Gap(int pixelSize)
{
    return std::max(pixelSize / 2, 4);
}
} // namespace

RollingLayout ChooseRollingLayout(int count, const RollingArea &area, int basePixels, int floorPixels,
    const std::function<TitleMetrics(int pixelSize)> &measure)
{
    RollingLayout layout;
    layout.capacity = count;
    const TitleMetrics base = measure(basePixels);
    if (count <= 0 || (FitsBetweenTitles(area, count * base.lineHeight) && base.widest <= area.clientWidth))
        return layout;

    layout.singleColumn = false;
    floorPixels = std::min(floorPixels, basePixels);
    for (int pixels = basePixels; pixels >= floorPixels; --pixels) {
        const TitleMetrics metrics = measure(pixels);
        const int maxRows = MaxRows(area, metrics.lineHeight);
        if (maxRows < 1)
            continue;
        const int gap = Gap(pixels);
        int columns = (count + maxRows - 1) / maxRows;
        const int width = columns * metrics.widest + (columns - 1) * gap;
        const bool fits = width <= area.ColumnsWidth();
        if (!fits && pixels > floorPixels)
            continue;
        if (!fits) // at the floor: as many columns as the width holds
            columns = std::max(1, (area.ColumnsWidth() + gap) / (metrics.widest + gap));
        layout.pixelSize = pixels;
        layout.capacity = std::min(count, columns * maxRows);
        layout.columns = columns;
        layout.rows = (layout.capacity + columns - 1) / columns;
        layout.columnWidth = metrics.widest;
        layout.gap = gap;
        return layout;
    }
    // Not even one line fits between the titles at the floor: one line at the floor.
    const TitleMetrics metrics = measure(floorPixels);
    layout.pixelSize = floorPixels;
    layout.capacity = std::min(count, 1);
    layout.rows = 1;
    layout.columnWidth = metrics.widest;
    layout.gap = Gap(floorPixels);
    return layout;
}

void TitleGauge::Reset(const QStringList &titles, const QFont &baseFont)
{
    font = baseFont;
    basePixels = std::max(QFontInfo(font).pixelSize(), 1);
    const QFontMetrics metrics(font);
    // Advances of the characters met so far; -1 for one not looked up yet. A character
    // outside the basic plane counts with the widest advance the font has.
    std::vector<int> advance(0x10000, -1);
    const int widestGlyph = metrics.maxWidth();
    widestTitle.clear();
    widestSum = 0;
    for (const QString &title : titles) {
        int sum = 0;
        for (const QChar c : title) {
            int &known = advance[c.unicode()];
            if (known < 0)
                known = c.isSurrogate() ? widestGlyph : metrics.horizontalAdvance(c);
            sum += known;
        }
        if (sum > widestSum || widestTitle.isNull()) {
            widestSum = sum;
            widestTitle = title;
        }
    }
}

TitleMetrics TitleGauge::Measure(int pixelSize) const
{
    QFont sized(font);
    if (pixelSize != basePixels) // the base size as set, so its line height is the label's own
        sized.setPixelSize(std::max(pixelSize, 1));
    const QFontMetrics metrics(sized);
    // The summed advances of the widest title, scaled, cover shaping that widens a title a
    // little at another size.
    const int scaled = int(std::ceil(double(widestSum) * pixelSize / basePixels));
    return {std::max(metrics.horizontalAdvance(widestTitle), scaled), std::max(metrics.height(), 1)};
}
