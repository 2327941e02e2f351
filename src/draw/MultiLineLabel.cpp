/*
 * Draws many lines of text as a widget: setText splits the text into lines (relayout), setLines
 * takes lines directly, and both go through measure, which finds each line's width through a
 * cache. placePieces then fits over-wide lines, places each line in its row and column, resizes
 * the label and rebuilds the pieces, so paintEvent only walks the pieces. The layout setters
 * change only where lines go, so they call placePieces alone. A font change clears the width cache
 * and measures again. text() joins the lines lazily after setLines.
 */
#include "draw/MultiLineLabel.h"

#include "draw/RollingLayout.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

#include <QHash>
#include <algorithm>

MultiLineLabel::MultiLineLabel(QWidget *parent)
    : QWidget(parent)
{
    // With the empty text, relayout gives one empty line, so the line height and the size are set
    // from the start.
    relayout();
}

QString MultiLineLabel::text() const
{
    // After setLines the text is rebuilt on demand: lines {"a","b"} give "a\r\nb\r\n", and setText
    // of that splits back to the same two lines because the final empty line is dropped.
    if (!fullTextKnown) {
        fullText.clear();
        for (const QString &line : lineList)
            fullText += line + QStringLiteral("\r\n");
        fullTextKnown = true;
    }
    return fullText;
}

void MultiLineLabel::setText(const QString &text)
{
    // fullText is only worth comparing when it is known; after setLines it is stale, so the text
    // is always laid out.
    if (fullTextKnown && text == fullText)
        return;
    fullText = text;
    fullTextKnown = true;
    relayout();
}

void MultiLineLabel::setLines(const QStringList &lines)
{
    // Skips only a repeat of the last setLines; an empty list is stored as one empty line, so a
    // second empty list is measured again.
    if (!fullTextKnown && lines == lineList)
        return;
    fullTextKnown = false;
    lineList = lines;
    if (lineList.isEmpty())
        lineList.append(QString()); // as setText of an empty text gives
    measure();
}

void MultiLineLabel::setTextColor(const QColor &newColor)
{
    color = newColor;
    // The colour only affects painting, so no layout is needed.
    update();
}

void MultiLineLabel::setCentred(bool value)
{
    if (centred == value)
        return;
    centred = value;
    placePieces();
}

void MultiLineLabel::setColumns(int rows, int width, int gap)
{
    // Negative rows count as 0, the one-column layout.
    rows = std::max(rows, 0);
    if (rows == columnRows && width == columnWidth && gap == columnGap)
        return;
    columnRows = rows;
    columnWidth = width;
    columnGap = gap;
    placePieces();
}

void MultiLineLabel::setMaxLineWidth(int width)
{
    // A negative width counts as 0, no limit.
    width = std::max(width, 0);
    if (width == maxLineWidth)
        return;
    maxLineWidth = width;
    placePieces();
}

void MultiLineLabel::setLongLines(LongLines how)
{
    if (how == longLines)
        return;
    longLines = how;
    placePieces();
}

QSize MultiLineLabel::sizeHint() const
{
    // One column: the widest line capped at the limit, so widest 900 with a limit of 600 and 5
    // rows of 40 gives 600 by 200. Columns: 3 of 200 with a gap of 20 give 640 wide, at most
    // columnRows tall.
    if (columnRows <= 0) {
        const int across = maxLineWidth > 0 ? std::min(widest, maxLineWidth) : widest;
        return {std::max(across, 1), lineHeight * std::max(usedRows, 1)};
    }
    return {std::max(usedColumns * columnWidth + (usedColumns - 1) * columnGap, 1),
        lineHeight * std::max(std::min(usedRows, columnRows), 1)};
}

QRect MultiLineLabel::lineRect(int index) const
{
    // Relies on a line's pieces being consecutive from firstPiece, and unites them so that a
    // wrapped line gives one rectangle.
    if (index < 0 || index >= firstPiece.size())
        return {};
    QRect rect;
    for (int i = firstPiece.at(index); i < pieces.size() && pieces.at(i).line == index; ++i)
        rect |= pieces.at(i).rect;
    return rect;
}

int MultiLineLabel::linePixelSize(int index) const
{
    // An index outside the lines, or a piece at the label's font (pixelSize 0), answers with the
    // label's own pixel size.
    if (index < 0 || index >= firstPiece.size() || firstPiece.at(index) >= pieces.size())
        return QFontInfo(font()).pixelSize();
    const int size = pieces.at(firstPiece.at(index)).pixelSize;
    return size > 0 ? size : QFontInfo(font()).pixelSize();
}

void MultiLineLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        // The cache is keyed by text alone, so widths from the old font must go before measuring.
        widthCache.clear();
        measure();
    }
    QWidget::changeEvent(event);
}

void MultiLineLabel::relayout()
{
    // CR LF is replaced first so that it becomes one break, not two: "a\r\nb\rc\n" becomes three
    // lines. A lone empty line is kept, so an empty text still has one line.
    QString normalized = fullText;
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lineList = normalized.split(QLatin1Char('\n'));
    if (lineList.size() > 1 && lineList.last().isEmpty())
        lineList.removeLast();
    measure();
}

void MultiLineLabel::measure()
{
    const QFontMetrics metrics(font());
    lineHeight = std::max(metrics.height(), 1);
    ascent = metrics.ascent();
    // Rolling names come back tick after tick: a title is shaped and measured once per font.
    if (widthCache.size() > kWidthCacheLimit)
        widthCache.clear();
    // When the cache passes its limit it is emptied whole, not trimmed.
    lineWidths.resize(lineList.size());
    widest = 0;
    for (int i = 0; i < lineList.size(); ++i) {
        auto known = widthCache.constFind(lineList.at(i));
        if (known == widthCache.cend())
            known = widthCache.insert(lineList.at(i), metrics.horizontalAdvance(lineList.at(i)));
        lineWidths[i] = *known;
        widest = std::max(widest, lineWidths[i]);
    }
    placePieces();
}

// Builds the pieces in four steps: fit the over-wide lines, find each line's first cell, resize
// the label, then lay out every part.
void MultiLineLabel::placePieces()
{
    // The room one line has: its column, or the label's greatest width.
    const int room = columnRows > 0 ? columnWidth : maxLineWidth;

    // The lines wider than their room, as the parts they are drawn in: wrapped (further
    // rows at the label's size) or shrunk (smaller, within their own row).
    struct Fitted
    {
        QStringList parts;
        QVector<int> widths;
        int pixelSize = 0; // 0: the label's font
        int partHeight = 0;
        int partAscent = 0;
    };
    QHash<int, Fitted> fitted;
    // Rows each line takes: 1, or the number of its parts when wrapped.
    QVector<int> spans(lineList.size(), 1);
    // With no column width and no greatest width, no line is fitted.
    if (room > 0) {
        const QFontMetrics metrics(font());
        for (int i = 0; i < lineList.size(); ++i) {
            if (lineWidths.at(i) <= room)
                continue;
            Fitted line;
            if (longLines == LongLines::Wrap) {
                line.parts = wrapToWidth(lineList.at(i), metrics, room);
                for (const QString &part : std::as_const(line.parts))
                    line.widths << metrics.horizontalAdvance(part);
                // A line wrapped into 3 parts takes 3 rows; a shrunk line keeps its span of 1.
                spans[i] = int(line.parts.size());
            } else {
                const ShrunkTitle shrunk = shrinkToCell(lineList.at(i), font(), room, lineHeight);
                QFont smaller(font());
                smaller.setPixelSize(shrunk.pixelSize);
                const QFontMetrics small(smaller);
                line.parts = shrunk.parts;
                line.pixelSize = shrunk.pixelSize;
                line.partHeight = small.height();
                line.partAscent = small.ascent();
                for (const QString &part : std::as_const(line.parts))
                    line.widths << small.horizontalAdvance(part);
            }
            fitted.insert(i, line);
        }
    }

    // Where each line's first row goes.
    QVector<CellPlace> places;
    if (columnRows > 0) {
        // Spans {1,3,1} in columns of 4 rows place the lines at (0,0), (0,1) and (1,0): 2 columns,
        // and usedRows = max(1, 4, 1) = 4.
        usedColumns = placeInColumns(spans, columnRows, &places);
        usedRows = 0;
        for (int i = 0; i < places.size(); ++i)
            usedRows = std::max(usedRows, std::min(places.at(i).row + spans.at(i), columnRows));
    } else {
        // One column: each line starts right after the rows of the line before.
        places.resize(spans.size());
        int row = 0;
        for (int i = 0; i < spans.size(); ++i) {
            places[i] = {0, row};
            row += spans.at(i);
        }
        usedColumns = 1;
        usedRows = std::max(row, 1);
    }
    // Resized before width() is read below, so centring in one column uses the new width.
    resize(sizeHint());

    // The width each line is centred in.
    const int across = columnRows > 0 ? columnWidth : width();
    pieces.clear();
    pieces.reserve(lineList.size() + fitted.size());
    firstPiece.resize(lineList.size());
    for (int i = 0; i < lineList.size(); ++i) {
        // Recorded before appending, so a line's pieces start here and follow one another.
        firstPiece[i] = int(pieces.size());
        int column = places.at(i).column;
        int row = places.at(i).row;
        const auto special = fitted.constFind(i);
        if (special == fitted.cend()) {
            // Centred offset is (across - width) / 2: across 300 and a line of 120 start at 90. In
            // one column, column is 0.
            const int x = column * (columnWidth + columnGap) + (centred ? (across - lineWidths.at(i)) / 2 : 0);
            const int top = row * lineHeight;
            pieces.append({i, lineList.at(i), QRect(x, top, lineWidths.at(i), lineHeight), top + ascent, 0});
            continue;
        }
        const Fitted &line = *special;
        if (line.pixelSize > 0) {
            // Smaller characters, the parts centred together in the line's own cell.
            int top = row * lineHeight + (lineHeight - line.partHeight * int(line.parts.size())) / 2;
            const int left = column * (columnWidth + columnGap);
            for (int p = 0; p < line.parts.size(); ++p) {
                const int x = left + (centred ? (across - line.widths.at(p)) / 2 : 0);
                pieces.append({i, line.parts.at(p), QRect(x, top, line.widths.at(p), line.partHeight),
                    top + line.partAscent, line.pixelSize});
                top += line.partHeight;
            }
            continue;
        }
        for (int p = 0; p < line.parts.size(); ++p) {
            if (columnRows > 0 && row >= columnRows) { // a wrapped line taller than a column
                row = 0;
                ++column;
            }
            // In one column, row never wraps back to 0 and parts simply stack.
            const int left = columnRows > 0 ? column * (columnWidth + columnGap) : 0;
            const int x = left + (centred ? (across - line.widths.at(p)) / 2 : 0);
            const int top = row * lineHeight;
            pieces.append({i, line.parts.at(p), QRect(x, top, line.widths.at(p), lineHeight), top + ascent, 0});
            ++row;
        }
    }
    update();
}

void MultiLineLabel::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setPen(color);
    painter.setFont(font());
    // Only pieces that touch the exposed area are drawn.
    const QRect area = event->rect();
    int fontPixels = 0;
    for (const Piece &piece : std::as_const(pieces)) {
        if (!piece.rect.intersects(area))
            continue;
        // The font is set again only when the size changes between pieces; 0 matches the label's
        // font set above.
        if (piece.pixelSize != fontPixels) {
            QFont pieceFont(font());
            if (piece.pixelSize > 0)
                pieceFont.setPixelSize(piece.pixelSize);
            painter.setFont(pieceFont);
            fontPixels = piece.pixelSize;
        }
        // Text is drawn from its baseline, not from the top of its rectangle.
        painter.drawText(piece.rect.x(), piece.baseline, piece.text);
    }
}
