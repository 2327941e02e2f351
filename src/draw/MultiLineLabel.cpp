#include "MultiLineLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

MultiLineLabel::MultiLineLabel(QWidget *parent)
    : QWidget(parent)
{
    relayout();
}

void MultiLineLabel::setText(const QString &text)
{
    if (text == fullText)
        return;
    fullText = text;
    relayout();
}

void MultiLineLabel::setTextColor(const QColor &newColor)
{
    color = newColor;
    update();
}

void MultiLineLabel::setCentred(bool value)
{
    centred = value;
    update();
}

void MultiLineLabel::setColumns(int rows, int width, int gap)
{
    if (rows == columnRows && width == columnWidth && gap == columnGap)
        return;
    columnRows = std::max(rows, 0);
    columnWidth = width;
    columnGap = gap;
    resize(sizeHint());
    update();
}

QSize MultiLineLabel::sizeHint() const
{
    const int lines = std::max(int(lineList.size()), 1);
    if (columnRows <= 0)
        return {std::max(widest, 1), lineHeight * lines};
    const int columns = (lines + columnRows - 1) / columnRows;
    return {std::max(columns * columnWidth + (columns - 1) * columnGap, 1), lineHeight * std::min(lines, columnRows)};
}

QRect MultiLineLabel::lineRect(int index) const
{
    const int textWidth = lineWidths.value(index);
    if (columnRows <= 0)
        return {centred ? (width() - textWidth) / 2 : 0, index * lineHeight, textWidth, lineHeight};
    const int column = index / columnRows;
    const int row = index % columnRows;
    return {
        column * (columnWidth + columnGap) + (columnWidth - textWidth) / 2, row * lineHeight, textWidth, lineHeight};
}

void MultiLineLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        relayout();
    QWidget::changeEvent(event);
}

void MultiLineLabel::relayout()
{
    QString normalized = fullText;
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lineList = normalized.split(QLatin1Char('\n'));
    if (lineList.size() > 1 && lineList.last().isEmpty())
        lineList.removeLast();

    const QFontMetrics metrics(font());
    lineHeight = std::max(metrics.height(), 1);
    ascent = metrics.ascent();
    lineWidths.resize(lineList.size());
    widest = 0;
    for (int i = 0; i < lineList.size(); ++i) {
        lineWidths[i] = metrics.horizontalAdvance(lineList.at(i));
        widest = std::max(widest, lineWidths[i]);
    }
    resize(sizeHint());
    update();
}

void MultiLineLabel::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setPen(color);
    painter.setFont(font());
    const QRect area = event->rect();
    if (columnRows > 0) {
        for (int i = 0; i < lineList.size(); ++i) {
            const QRect line = lineRect(i);
            if (line.intersects(area))
                painter.drawText(line.x(), line.y() + ascent, lineList.at(i));
        }
        return;
    }
    const int first = std::max(area.top() / lineHeight, 0);
    const int last = std::min(area.bottom() / lineHeight, int(lineList.size()) - 1);
    for (int i = first; i <= last; ++i) {
        const int x = centred ? (width() - lineWidths.at(i)) / 2 : 0;
        painter.drawText(x, i * lineHeight + ascent, lineList.at(i));
    }
}
