/*
 * Collects the rows a reader hands over into a TextTable, dropping empty trailing cells and blank
 * rows and turning line breaks inside cells into spaces. The first problem found is kept in
 * stopProblem, and from then on keepGoing, add, spendText and fits all answer false. The text
 * limit weighs rowText (kept cells) plus otherText (text spent outside rows); restart zeroes both
 * and the table.
 */
#include "files/RowSink.h"

#include <algorithm>

namespace {
bool isBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

bool hasBreak(QStringView cell)
{
    return std::any_of(cell.cbegin(), cell.cend(), isBreak);
}

// One space for every line break (CR LF counts once): the memo would split the cell there.
void flattenBreaks(QStringView cell, QString *flat)
{
    flat->resize(0);
    for (qsizetype i = 0; i < cell.size(); ++i) {
        if (!isBreak(cell[i])) {
            *flat += cell[i];
            continue;
        }
        if (cell[i] == u'\r' && i + 1 < cell.size() && cell[i + 1] == u'\n')
            ++i;
        *flat += u' ';
    }
}

bool isBlank(QStringView cell)
{
    // Every character at or below U+0020 counts, so tabs and control characters too; an empty cell
    // is blank.
    return std::all_of(cell.cbegin(), cell.cend(), [](QChar c) { return c.unicode() <= 32; });
}
} // namespace

RowSink::RowSink(ReadControl *readControl, const ReadLimits &limits)
    : control(readControl)
    , limit(limits)
{ }

bool RowSink::keepGoing()
{
    // The cancel is only looked at while no other problem is set, so the first problem found stays
    // the reason.
    if (stopProblem == FileProblem::None && control && control->cancelled.load(std::memory_order_relaxed))
        stopProblem = FileProblem::Cancelled;
    return stopProblem == FileProblem::None;
}

bool RowSink::add(const CellViews &row)
{
    if (!keepGoing())
        return false;
    qsizetype count = row.size();
    // For example, "a", "", "" keeps one cell.
    while (count > 0 && row[count - 1].isEmpty())
        --count; // empty cells at the end
    const auto end = row.cbegin() + count;
    // A row with no kept cells is blank as well; it is skipped without counting toward the row
    // limit.
    if (std::all_of(row.cbegin(), end, isBlank))
        return true;
    if (kept.size() >= limit.rows) {
        stopProblem = FileProblem::TooManyRows;
        return false;
    }
    if (std::any_of(row.cbegin(), end, [](QStringView cell) { return cell.size() > kMaxCellCharacters; })) {
        stopProblem = FileProblem::CellTooLong;
        return false;
    }
    for (auto cell = row.cbegin(); cell != end; ++cell) {
        QStringView text = *cell;
        if (hasBreak(text)) {
            flattenBreaks(text, &flat);
            text = flat;
        }
        // Counted after flattening: "a\r\nb" becomes "a b" and costs cellCost(3) = 14.
        rowText += cellCost(text.size());
        kept.addCell(text);
    }
    kept.endRow();
    // Past the limit the reading stops, and what was read is dropped.
    if (rowText + otherText > limit.textBytes) {
        stopProblem = FileProblem::TooMuchText;
        return false;
    }
    return true;
}

bool RowSink::spendText(qint64 bytes)
{
    otherText += bytes;
    if (rowText + otherText > limit.textBytes && stopProblem == FileProblem::None)
        stopProblem = FileProblem::TooMuchText;
    return keepGoing();
}

bool RowSink::fits(qint64 pendingCost, qsizetype longestCell)
{
    if (stopProblem == FileProblem::None) {
        if (longestCell > kMaxCellCharacters)
            stopProblem = FileProblem::CellTooLong;
        else if (rowText + otherText + pendingCost > limit.textBytes)
            stopProblem = FileProblem::TooMuchText;
    }
    return keepGoing();
}

void RowSink::progress(qint64 done, qint64 total)
{
    // Guarding total against zero avoids a division by zero; 512 of 2048 bytes stores 250.
    if (control && total > 0)
        control->permille.store(int(qBound(qint64(0), done * 1000 / total, qint64(1000))), std::memory_order_relaxed);
}

void RowSink::restart()
{
    kept = TextTable();
    rowText = 0;
    otherText = 0;
}
