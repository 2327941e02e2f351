/*
 * Copies, reads and rebuilds the packed block of a grid row: a count, a 32-bit end offset per
 * cell, then all texts. Reads slice the block between neighbouring end offsets. A write that
 * changes a cell builds a whole new block through setCells and swaps it in, so views taken earlier
 * then point into freed memory.
 */
#include "ui/GridData.h"

#include <algorithm>
#include <cstring>

TGridData::TGridData(const TGridData &other)
{
    *this = other;
}

TGridData &TGridData::operator=(const TGridData &other)
{
    if (this == &other)
        return *this;
    if (!other.block) {
        block.reset();
        return *this;
    }
    const int cells = other.storedCells();
    // Block length is the header for all held cells plus the last cell's end, which is the total
    // text length. Example: cells "ab" and "c" give TextStart(2) = 5 plus 3, so 8 units.
    const size_t units = size_t(TextStart(cells)) + size_t(other.cellEnd(cells - 1));
    std::unique_ptr<char16_t[]> copy(new char16_t[units]);
    std::memcpy(copy.get(), other.block.get(), units * sizeof(char16_t));
    block = std::move(copy);
    return *this;
}

QStringView TGridData::cellView(int index) const
{
    if (index < 0 || index >= storedCells())
        return {};
    // Cell 0 starts at offset 0; every other cell starts where the one before it ends.
    const int begin = index == 0 ? 0 : cellEnd(index - 1);
    const int end = cellEnd(index);
    return QStringView(block.get() + TextStart(storedCells()) + begin, end - begin);
}

QString TGridData::Cell(int index) const
{
    const QStringView text = cellView(index);
    // An empty view gives a null QString, the form promised for empty cells.
    return text.isEmpty() ? QString() : text.toString();
}

void TGridData::setCellText(int index, QStringView value)
{
    if (!isCellNumber(index))
        return;
    const int held = storedCells();
    if (index >= held && value.isEmpty())
        return; // a cell past the held ones is empty already
    QStringView cells[kCellCount];
    // Writing past the held cells extends the row; cells in between stay default, empty views.
    const int count = std::max(held, index + 1);
    for (int i = 0; i < held; ++i)
        cells[i] = cellView(i);
    cells[index] = value;
    // The texts are copied into the new block before the old one goes.
    setCells(cells, count);
}

void TGridData::setCells(const QStringView *cells, int count)
{
    // Texts past cell 50 are dropped.
    count = std::min(count, kCellCount);
    // Empty cells at the end need not be held.
    while (count > 0 && cells[count - 1].isEmpty())
        --count;
    if (count == 0) {
        block.reset();
        return;
    }
    qsizetype textUnits = 0;
    for (int i = 0; i < count; ++i)
        textUnits += cells[i].size();
    std::unique_ptr<char16_t[]> made(new char16_t[size_t(TextStart(count) + textUnits)]);
    // The count fits in one unit, since it is at most 51.
    made[0] = char16_t(count);
    char16_t *text = made.get() + TextStart(count);
    qsizetype end = 0;
    for (int i = 0; i < count; ++i) {
        if (!cells[i].isEmpty())
            std::memcpy(text + end, cells[i].utf16(), size_t(cells[i].size()) * sizeof(char16_t));
        end += cells[i].size();
        // Each end offset is split into low and high 16 bits, the order cellEnd reads them back
        // in.
        made[size_t(1 + kHeaderUnitsPerCell * i)] = char16_t(quint32(end) & 0xffff);
        made[size_t(2 + kHeaderUnitsPerCell * i)] = char16_t(quint32(end) >> 16);
    }
    block = std::move(made);
}
