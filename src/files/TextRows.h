#pragma once
#include <QList>
#include <QStringList>

// The rows of a participant file as text cells, in file order. Rows may differ in length:
// a row ends with its last non-empty cell.
using TextRows = QList<QStringList>;

// The number of columns of the widest row.
inline int columnCount(const TextRows &rows)
{
    qsizetype widest = 0;
    for (const QStringList &row : rows)
        widest = qMax(widest, row.size());
    return int(widest);
}
