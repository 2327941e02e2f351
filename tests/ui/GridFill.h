#pragma once
#include "ui/VirtualTreeHelper.h"

#include <QList>
#include <QStringList>

// Fills a grid as the list windows do (Clear, BeginUpdate, AddRows, SetCell, EndUpdate):
// each row gives the texts of cells 0, 1, 2 ...
inline void fillGrid(TVirtualTreeAdapter &adapter, const QList<QStringList> &rows)
{
    adapter.Clear();
    adapter.BeginUpdate();
    adapter.AddRows(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c)
            adapter.SetCell(c, r, rows[r][c]);
    }
    adapter.EndUpdate();
}
