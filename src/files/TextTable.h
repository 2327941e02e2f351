#pragma once
#include "files/TextRows.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <vector>

// The cells of one row while it is read: views into the reader's own buffers, valid until the
// reader goes on.
using CellViews = QVarLengthArray<QStringView, 16>;

// The cells as strings of their own, to keep beyond the reader.
QStringList cellTexts(const CellViews &cells);

// Rows of text cells in file order, kept as one text with the end of every cell: a list of a
// million rows costs a few large blocks of memory instead of millions of small strings, and is
// let go as fast. Rows may differ in length; a cell beyond a row's end reads as empty.
class TextTable
{
public:
    TextTable() = default;
    // Implicit, as a list of rows is the same content.
    TextTable(const TextRows &rows);

    qsizetype size() const { return qsizetype(rowEnds.size()); }
    bool isEmpty() const { return rowEnds.empty(); }
    // The number of cells of the widest row.
    int columnCount() const { return widest; }
    // The characters of all cells together.
    qsizetype textSize() const { return used; }
    qsizetype cellCount(qsizetype row) const;
    QStringView cell(qsizetype row, qsizetype column) const;
    // The row's cells; an empty list beyond the last row.
    QStringList value(qsizetype row) const;
    // Up to count rows from first on, as a list of rows.
    TextRows rows(qsizetype first, qsizetype count) const;
    TextRows toRows() const { return rows(0, size()); }

    // Building: the cells of a row one after another, then the row's end.
    void addCell(QStringView cellText);
    void endRow();

private:
    qsizetype firstCell(qsizetype row) const { return row == 0 ? 0 : rowEnds[size_t(row - 1)]; }

    // Every cell's text, one after another: the first `used` characters, the rest room to
    // grow (appending to a QString piece by piece costs more than the copying itself).
    QString text;
    qsizetype used = 0;
    std::vector<qsizetype> cellEnds; // where each cell's text ends in text
    std::vector<qsizetype> rowEnds; // where each row's cells end in cellEnds
    int widest = 0;
};
