#include "TitleColumns.h"

#include "TextTrim.h"

QStringList composeTitles(const TextRows &rows, const QList<int> &columns, bool firstRowIsHeader)
{
    QStringList titles;
    titles.reserve(rows.size());
    QString title;
    for (qsizetype row = firstRowIsHeader ? 1 : 0; row < rows.size(); ++row) {
        const QStringList &cells = rows[row];
        title.clear();
        for (int column : columns) {
            if (column < 0 || column >= cells.size())
                continue;
            const QStringView part = TrimLowCodesView(cells[column]);
            if (part.isEmpty())
                continue;
            if (!title.isEmpty())
                title += u' ';
            title += part;
        }
        if (!title.isEmpty())
            titles.append(title);
    }
    return titles;
}
