#pragma once
#include "files/FileProblem.h"
#include "files/TextTable.h"

#include <atomic>

// What any participant file may hold before it is refused, checked while it is read, so a
// small file that unpacks or splits into millions of rows is stopped long before it fills
// memory.
// Rows: Excel's own limit of a worksheet, 1,048,576 rows holding something.
inline constexpr qint64 kMaxParticipantRows = 1048576;
// Text: the decoded text of every cell kept, counted as the memory it takes: two bytes per
// character (UTF-16) plus kCellOverheadBytes for the cell itself. 128 MiB is room for a million
// rows of long names and departments.
inline constexpr qint64 kMaxParticipantTextBytes = 128 * 1024 * 1024;
inline constexpr qint64 kCellOverheadBytes = 8; // its end in the table the rows are kept in
// A text kept as a string of its own (a workbook's shared strings): its place in the list and
// the string's header.
inline constexpr qint64 kStringOverheadBytes = 48;
// A cell: Excel's own limit of a cell's text, 32,767 characters; a line of a text file counts
// as a cell.
inline constexpr qint64 kMaxCellCharacters = 32767;

struct ReadLimits
{
    qint64 rows = kMaxParticipantRows;
    qint64 textBytes = kMaxParticipantTextBytes;
};

// Shared between a reading running on a worker thread and the window waiting for it.
struct ReadControl
{
    std::atomic<bool> cancelled{false};
    std::atomic<int> permille{0}; // how much of the file has been read, 0..1000
};

// The cost of a cell's text under the text limit.
inline qint64 cellCost(qsizetype characters)
{
    return 2 * qint64(characters) + kCellOverheadBytes;
}
inline qint64 stringCost(qsizetype characters)
{
    return 2 * qint64(characters) + kStringOverheadBytes;
}

// Collects the rows a reader finds, ready to become lines of the import: a line break inside a
// cell becomes a space, empty cells at the end of a row go, rows of nothing but spaces are left
// out. Refuses the row past the limits, and stops on the control's cancel.
class RowSink
{
public:
    explicit RowSink(ReadControl *control = nullptr, const ReadLimits &limits = {});

    // False when reading must stop; problem() then says why. The cells are copied.
    bool add(const CellViews &row);
    // False when the reading was cancelled (for loops that find no row for a long time).
    bool keepGoing();
    // Spends text outside the rows (a workbook's table of shared strings); false past the limit.
    bool spendText(qint64 bytes);
    // Checks a row still being read, before it is whole: the text its cells cost so far and
    // its longest cell. False past a limit, so one endless line or row never fills memory.
    bool fits(qint64 pendingCost, qsizetype longestCell);
    void progress(qint64 done, qint64 total);
    // Forgets every row and the text spent on them, to read the file again from its start.
    void restart();

    FileProblem problem() const { return stopProblem; }
    const TextTable &rows() const { return kept; }
    TextTable takeRows() { return std::move(kept); }
    const ReadLimits &limits() const { return limit; }

private:
    ReadControl *control;
    ReadLimits limit;
    TextTable kept;
    QString flat; // a cell with its line breaks made spaces, kept from cell to cell
    qint64 rowText = 0;
    qint64 otherText = 0;
    FileProblem stopProblem = FileProblem::None;
};
