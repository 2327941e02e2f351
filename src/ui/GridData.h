#pragma once
#include <QString>
#include <QStringView>

#include <initializer_list>
#include <memory>

// One row of a grid: 51 text cells numbered 0 to 50, all empty in a new row.
// Cell i is what column i shows (columns are numbered in the order they were added).
//
// The cells up to the highest one written live in a single block: their count, where each
// one ends, then their texts one after the other. A list of a million rows of four short
// cells thus takes one allocation per row, not one per cell plus one for the row, and about
// a third of the memory. A row is as small as a pointer, so rows are kept by value.
class TGridData
{
public:
    static constexpr int kCellCount = 51;

    static bool isCellNumber(int index) { return index >= 0 && index < kCellCount; }

    TGridData() = default;
    TGridData(const TGridData &other);
    TGridData &operator=(const TGridData &other);
    TGridData(TGridData &&) noexcept = default;
    TGridData &operator=(TGridData &&) noexcept = default;
    ~TGridData() = default;

    // The cell's text; a null string for an empty cell, a cell never written or a number
    // outside 0 to 50.
    QString Cell(int index) const;
    // The same without a copy, for comparisons, searches and exports: valid until the row
    // is next written or destroyed.
    QStringView cellView(int index) const;
    // Stores a cell; a number outside 0 to 50 is ignored.
    void SetCell(int index, const QString &value) { setCellText(index, value); }
    void setCellText(int index, QStringView value);
    // Replaces the whole row: cell i takes cells[i], every later cell is empty. More than 51
    // texts: the rest are ignored. One allocation, however many cells.
    void setCells(std::initializer_list<QStringView> cells) { setCells(cells.begin(), int(cells.size())); }
    void setCells(const QStringView *cells, int count);
    // Cells 0 to storedCells() - 1 are held; every later cell is empty.
    int storedCells() const { return block ? int(block[0]) : 0; }

private:
    // The block, in UTF-16 code units: [0] the number of cells held, then two units per cell
    // (low and high half of the offset where its text ends), then the texts.
    static constexpr int kHeaderUnitsPerCell = 2;
    static int TextStart(int cells) { return 1 + kHeaderUnitsPerCell * cells; }
    int cellEnd(int index) const
    {
        const char16_t *end = block.get() + 1 + kHeaderUnitsPerCell * index;
        return int(uint(end[0]) | (uint(end[1]) << 16));
    }

    std::unique_ptr<char16_t[]> block;
};
