#include "files/RowSink.h"

#include <algorithm>

namespace {
bool isBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

// One space for every line break (CR LF counts once): the memo would split the cell there.
QString flattenBreaks(const QString &cell)
{
    if (std::none_of(cell.cbegin(), cell.cend(), isBreak))
        return cell;
    QString flat;
    flat.reserve(cell.size());
    for (qsizetype i = 0; i < cell.size(); ++i) {
        if (!isBreak(cell[i])) {
            flat += cell[i];
            continue;
        }
        if (cell[i] == u'\r' && i + 1 < cell.size() && cell[i + 1] == u'\n')
            ++i;
        flat += u' ';
    }
    return flat;
}

bool isBlank(const QString &cell)
{
    return std::all_of(cell.cbegin(), cell.cend(), [](QChar c) { return c.unicode() <= 32; });
}
} // namespace

RowSink::RowSink(ReadControl *readControl, const ReadLimits &limits)
    : control(readControl)
    , limit(limits)
{ }

bool RowSink::keepGoing()
{
    if (stopProblem == FileProblem::None && control && control->cancelled.load(std::memory_order_relaxed))
        stopProblem = FileProblem::Cancelled;
    return stopProblem == FileProblem::None;
}

bool RowSink::add(QStringList row)
{
    if (!keepGoing())
        return false;
    while (!row.isEmpty() && row.constLast().isEmpty())
        row.removeLast();
    if (std::all_of(row.cbegin(), row.cend(), isBlank))
        return true;
    if (kept.size() >= limit.rows) {
        stopProblem = FileProblem::TooManyRows;
        return false;
    }
    for (QString &cell : row) {
        if (cell.size() > kMaxCellCharacters) {
            stopProblem = FileProblem::CellTooLong;
            return false;
        }
        cell = flattenBreaks(cell);
        rowText += cellCost(cell.size());
    }
    if (rowText + otherText > limit.textBytes) {
        stopProblem = FileProblem::TooMuchText;
        return false;
    }
    kept.append(std::move(row));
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
    if (control && total > 0)
        control->permille.store(int(qBound(qint64(0), done * 1000 / total, qint64(1000))), std::memory_order_relaxed);
}

void RowSink::restart()
{
    kept.clear();
    rowText = 0;
    otherText = 0;
}
