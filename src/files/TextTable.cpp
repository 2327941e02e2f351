/*
 * Keeps a table as one growing character buffer plus two arrays of end positions: addCell copies a
 * cell's characters after the used ones and records where it ends, and endRow records how many
 * cells came before the next row. Reading subtracts neighbouring ends, so a cell's start is the
 * previous cell's end, and a row's first cell is the previous row's end. Cells must be added in
 * order, each row closed by endRow.
 */
#include "files/TextTable.h"

#include <algorithm>

QStringList cellTexts(const CellViews &cells)
{
    QStringList texts;
    texts.reserve(cells.size());
    for (const QStringView cell : cells)
        texts.append(cell.toString());
    return texts;
}

TextTable::TextTable(const TextRows &rows)
{
    for (const QStringList &row : rows) {
        for (const QString &cellText : row)
            addCell(cellText);
        endRow();
    }
}

qsizetype TextTable::cellCount(qsizetype row) const
{
    // Out-of-range rows count 0 cells, which makes cell() and value() give empty results past the
    // last row; with rowEnds {2, 5}, row 1 has 5 - 2 = 3 cells.
    return row < 0 || row >= size() ? 0 : rowEnds[size_t(row)] - firstCell(row);
}

QStringView TextTable::cell(qsizetype row, qsizetype column) const
{
    if (column < 0 || column >= cellCount(row))
        return {};
    const qsizetype index = firstCell(row) + column;
    // Cell starts run across rows: with cellEnds {3, 7}, index 1 is mid(3, 4).
    const qsizetype start = index == 0 ? 0 : cellEnds[size_t(index - 1)];
    return QStringView(text).mid(start, cellEnds[size_t(index)] - start);
}

QStringList TextTable::value(qsizetype row) const
{
    QStringList cells;
    const qsizetype count = cellCount(row);
    cells.reserve(count);
    for (qsizetype column = 0; column < count; ++column)
        cells.append(cell(row, column).toString());
    return cells;
}

TextRows TextTable::rows(qsizetype first, qsizetype count) const
{
    TextRows list;
    const qsizetype end = qMin(size(), first + count);
    for (qsizetype row = qMax<qsizetype>(first, 0); row < end; ++row)
        list.append(value(row));
    return list;
}

void TextTable::addCell(QStringView cellText)
{
    const qsizetype end = used + cellText.size();
    if (end > text.size())
        text.resize(qMax(end, 2 * text.size() + 4096));
    std::copy(cellText.begin(), cellText.end(), text.data() + used);
    used = end;
    cellEnds.push_back(used);
}

void TextTable::endRow()
{
    rowEnds.push_back(qsizetype(cellEnds.size()));
    // The row just ended is size() - 1; an empty row counts 0 and leaves widest as it was.
    widest = qMax(widest, int(cellCount(size() - 1)));
}
