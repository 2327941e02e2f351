#pragma once
#include <QString>

#include <vector>

// One row of a grid: 51 text cells numbered 0 to 50, all empty in a new row.
// Cell i is what column i shows (columns are numbered in the order they were added).
// Storage grows only up to the highest cell written, so a list of 100,000 rows with four
// filled cells stays small.
class TGridData
{
public:
    static constexpr int kCellCount = 51;

    static bool IsCellNumber(int index) { return index >= 0 && index < kCellCount; }

    // The cell's text; empty for a cell never written or a number outside 0 to 50.
    QString Cell(int index) const { return index >= 0 && index < int(cells.size()) ? cells[size_t(index)] : QString(); }
    // Stores a cell; a number outside 0 to 50 is ignored.
    void SetCell(int index, const QString &value)
    {
        if (!IsCellNumber(index))
            return;
        if (index >= int(cells.size()))
            cells.resize(size_t(index) + 1);
        cells[size_t(index)] = value;
    }
    // Read access without a copy, for comparisons and export.
    const QString &CellRef(int index) const
    {
        static const QString empty;
        return index >= 0 && index < int(cells.size()) ? cells[size_t(index)] : empty;
    }

private:
    std::vector<QString> cells;
};
