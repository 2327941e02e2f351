#include "draw/RollingLayout.h"

#include <QFontInfo>
#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <vector>

int rollingTop(const RollingArea &area, int blockHeight)
{
    return (area.clientHeight + area.subTitleTop - area.subTitleHeight - blockHeight) / 2;
}

bool fitsBetweenTitles(const RollingArea &area, int blockHeight)
{
    const int top = rollingTop(area, blockHeight);
    return top >= area.subTitleTop + area.subTitleHeight && top + blockHeight <= area.announcementTop;
}

int fontFloorPixels(int screenHeight)
{
    return std::max(20, screenHeight / 40);
}

namespace {
// The most lines of this height that fit between the titles (the block's height only grows
// with its lines, so the first that does not fit ends the search).
int MaxRows(const RollingArea &area, int lineHeight)
{
    int rows = 0;
    while (fitsBetweenTitles(area, (rows + 1) * lineHeight))
        ++rows;
    return rows;
}

int Gap(int pixelSize)
{
    return std::max(pixelSize / 2, 4);
}
} // namespace

RollingLayout chooseRollingLayout(int count, const RollingArea &area, int basePixels, int floorPixels,
    const std::function<TitleMetrics(int pixelSize)> &measure)
{
    RollingLayout layout;
    layout.capacity = count;
    const TitleMetrics base = measure(basePixels);
    // With the prize panel shown, even the one column keeps to the room left of it.
    if (count <= 0 || (fitsBetweenTitles(area, count * base.lineHeight) && base.widest <= area.columnsWidth()))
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
        const bool fits = width <= area.columnsWidth();
        if (!fits && pixels > floorPixels)
            continue;
        if (!fits) // at the floor: as many columns as the width holds
            columns = std::max(1, (area.columnsWidth() + gap) / (metrics.widest + gap));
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

void TitleGauge::Reset(const QStringList &titles, const QFont &baseFont, double coverage)
{
    font = baseFont;
    basePixels = std::max(QFontInfo(font).pixelSize(), 1);
    const QFontMetrics metrics(font);
    // Advances of the characters met so far; -1 for one not looked up yet. A character
    // outside the basic plane counts with the widest advance the font has.
    std::vector<int> advance(0x10000, -1);
    const int widestGlyph = metrics.maxWidth();
    std::vector<int> sums;
    sums.reserve(size_t(titles.size()));
    for (const QString &title : titles) {
        int sum = 0;
        for (const QChar c : title) {
            int &known = advance[c.unicode()];
            if (known < 0)
                known = c.isSurrogate() ? widestGlyph : metrics.horizontalAdvance(c);
            sum += known;
        }
        sums.push_back(sum);
    }
    widestTitle = QString();
    widestSum = 0;
    if (sums.empty())
        return;
    // The width that `coverage` of the titles fit; the widest title when that is all of them.
    const size_t covered =
        std::min(sums.size(), std::max<size_t>(1, size_t(std::floor(coverage * double(sums.size()) + 1e-9))));
    if (covered == sums.size()) {
        widestSum = *std::max_element(sums.begin(), sums.end());
    } else {
        std::vector<int> sorted(sums);
        std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(covered - 1), sorted.end());
        widestSum = sorted[covered - 1];
    }
    widestTitle = titles.at(int(std::find(sums.begin(), sums.end(), widestSum) - sums.begin()));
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

RollingLayout chooseWinnersLayout(int count, const RollingArea &area, int basePixels, int minPixels,
    const std::function<TitleMetrics(int pixelSize)> &measure,
    const std::function<QVector<int>(int pixelSize, int columnWidth)> &rowsOf)
{
    RollingLayout layout;
    layout.wrapLong = true;
    layout.capacity = count;
    if (count <= 0)
        return layout;
    const int room = area.columnsWidth();
    // One column in the settings font, long winners wrapped to the room.
    const TitleMetrics base = measure(basePixels);
    const QVector<int> baseRows = rowsOf(basePixels, room);
    int lines = 0;
    for (const int rows : baseRows)
        lines += rows;
    if (fitsBetweenTitles(area, lines * base.lineHeight))
        return layout;

    layout.singleColumn = false;
    for (int pixels = basePixels; pixels >= std::max(1, minPixels); --pixels) {
        const TitleMetrics metrics = measure(pixels);
        const int maxRows = MaxRows(area, metrics.lineHeight);
        if (maxRows < 1)
            continue;
        const int gap = Gap(pixels);
        const int width = std::min(metrics.widest, room);
        const int columns = placeInColumns(rowsOf(pixels, width), maxRows);
        if (columns * width + (columns - 1) * gap > room)
            continue;
        layout.pixelSize = pixels;
        layout.columns = columns;
        layout.rows = maxRows;
        layout.columnWidth = width;
        layout.gap = gap;
        return layout;
    }
    layout.capacity = 0;
    return layout;
}

QStringList wrapToWidth(const QString &text, const QFontMetrics &metrics, int width)
{
    QStringList lines;
    QString rest = text;
    while (!rest.isEmpty() && metrics.horizontalAdvance(rest) > width) {
        // The longest start of rest that fits, at least one character.
        int fit = 0;
        int next = 0;
        while (next < rest.size()) {
            int after = next + 1;
            if (rest.at(next).isHighSurrogate() && after < rest.size())
                ++after;
            if (fit > 0 && metrics.horizontalAdvance(rest.left(after)) > width)
                break;
            fit = after;
            next = after;
        }
        int cut = fit;
        const int space = rest.lastIndexOf(QLatin1Char(' '), fit - 1);
        if (space > fit / 2 && fit < rest.size())
            cut = space + 1;
        lines << rest.left(cut).trimmed();
        rest = rest.mid(cut);
        if (lines.last().isEmpty())
            lines.removeLast();
    }
    if (!rest.isEmpty() || lines.isEmpty())
        lines << rest;
    return lines;
}

int placeInColumns(const QVector<int> &spans, int rows, QVector<CellPlace> *places)
{
    rows = std::max(rows, 1);
    if (places)
        places->resize(spans.size());
    int column = 0;
    int row = 0;
    int lastColumn = -1;
    for (int i = 0; i < spans.size(); ++i) {
        const int span = std::max(spans.at(i), 1);
        if (row > 0 && row + span > rows && span <= rows) {
            ++column;
            row = 0;
        }
        if (places)
            (*places)[i] = {column, row};
        const int end = row + span;
        lastColumn = column + (end - 1) / rows;
        column += end / rows;
        row = end % rows;
    }
    return lastColumn + 1;
}

ShrunkTitle shrinkToCell(const QString &text, const QFont &font, int cellWidth, int cellHeight)
{
    const int base = std::max(QFontInfo(font).pixelSize(), 1);
    auto metricsAt = [&font](int pixels) {
        QFont sized(font);
        sized.setPixelSize(std::max(pixels, 1));
        return QFontMetrics(sized);
    };
    // The largest size, from `start` down, at which the parts fit the cell.
    auto largestFitting = [&](const QStringList &parts, int start) {
        for (int pixels = std::max(start, 1); pixels > 1; --pixels) {
            const QFontMetrics metrics = metricsAt(pixels);
            bool fits = metrics.height() * int(parts.size()) <= cellHeight;
            for (const QString &part : parts)
                fits = fits && metrics.horizontalAdvance(part) <= cellWidth;
            if (fits)
                return pixels;
        }
        return 1;
    };
    const int wide = std::max(QFontMetrics(font).horizontalAdvance(text), 1);
    ShrunkTitle one{{text}, largestFitting({text}, int(qint64(base) * cellWidth / wide))};
    if (one.pixelSize * 10 >= base * 6 || text.size() < 2)
        return one;
    // Two lines: split at a space near the middle, or at the middle.
    int middle = int(text.size()) / 2;
    const int space = text.indexOf(QLatin1Char(' '), middle - int(text.size()) / 4);
    if (space > 0 && space < middle + int(text.size()) / 4)
        middle = space;
    else if (text.at(middle).isLowSurrogate())
        ++middle;
    const QStringList parts{text.left(middle).trimmed(), text.mid(middle).trimmed()};
    const int halfWide = std::max(
        {QFontMetrics(font).horizontalAdvance(parts.at(0)), QFontMetrics(font).horizontalAdvance(parts.at(1)), 1});
    const ShrunkTitle two{
        parts, largestFitting(parts, std::min(base / 2 + 1, int(qint64(base) * cellWidth / halfWide)))};
    return two.pixelSize > one.pixelSize ? two : one;
}
