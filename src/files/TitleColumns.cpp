#include "files/TitleColumns.h"

#include "store/TextTrim.h"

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
            const QStringView part = trimLowCodesView(cells[column]);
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

int proposedTitleColumn(const QStringList &header)
{
    static const QStringList nameWords = {QStringLiteral("姓名"), QStringLiteral("名字"), QStringLiteral("名称"),
        QStringLiteral("名单"), QStringLiteral("人员"), QStringLiteral("参与者"), QStringLiteral("参选人"),
        QStringLiteral("参会人"), QStringLiteral("嘉宾"), QStringLiteral("抽奖显示内容(不能重复)"),
        QStringLiteral("抽奖显示内容"), QStringLiteral("name"), QStringLiteral("full name"), QStringLiteral("fullname"),
        QStringLiteral("names")};
    const auto caption = [&header](int column) { return trimLowCodesView(header[column]).toString().toLower(); };
    for (int column = 0; column < header.size(); ++column) {
        if (nameWords.contains(caption(column)))
            return column;
    }
    for (int column = 0; column < header.size(); ++column) {
        const QString text = caption(column);
        if (text.contains(QStringLiteral("姓名")) || text.contains(QStringLiteral("名字")))
            return column;
    }
    return 0;
}
