/*
 * Turns the chosen columns of each row into a participant title and proposes a title column from a
 * header row. composeTitles and composeTitleLines both go through appendTitle, which appends one
 * row's trimmed, non-empty cells to a string and reports whether there were any; the list variant
 * gives each row a fresh string, and the text variant appends every row to one string.
 */
#include "files/TitleColumns.h"

#include "store/TextTrim.h"

namespace {
// Appends the row's title to out (after a separator when out already holds one) and tells
// whether the row gave one.
bool appendTitle(QString &out, const TextTable &rows, qsizetype row, const QList<int> &columns, QChar separator)
{
    const qsizetype start = out.size();
    bool any = false;
    for (int column : columns) {
        const QStringView part = trimLowCodesView(rows.cell(row, column));
        if (part.isEmpty())
            continue;
        // The separator comes only before a row's first part, and only when out already holds
        // text, so the text never starts with a line break; later parts of the row get a space.
        // With out "张三" and cells "李四", "财务部" the result is "张三\n李四 财务部". A row without parts adds
        // nothing, leaving no blank line.
        if (any || (start > 0 && !separator.isNull()))
            out += any ? u' ' : separator;
        out += part;
        any = true;
    }
    return any;
}
} // namespace

QStringList composeTitles(const TextTable &rows, const QList<int> &columns, bool firstRowIsHeader)
{
    QStringList titles;
    titles.reserve(rows.size());
    for (qsizetype row = firstRowIsHeader ? 1 : 0; row < rows.size(); ++row) {
        QString title;
        // A null separator with an empty string means no separator is ever written.
        if (appendTitle(title, rows, row, columns, QChar()))
            titles.append(title);
    }
    return titles;
}

QString composeTitleLines(const TextTable &rows, const QList<int> &columns, bool firstRowIsHeader)
{
    QString text;
    // Room for every cell and a separator after each: grown once, not again and again.
    text.reserve(rows.textSize() + rows.size() * qMax<qsizetype>(columns.size(), 1));
    for (qsizetype row = firstRowIsHeader ? 1 : 0; row < rows.size(); ++row)
        appendTitle(text, rows, row, columns, u'\n');
    return text;
}

int proposedTitleColumn(const QStringList &header)
{
    static const QStringList nameWords = {QStringLiteral("姓名"), QStringLiteral("名字"), QStringLiteral("名称"),
        QStringLiteral("名单"), QStringLiteral("人员"), QStringLiteral("参与者"), QStringLiteral("参选人"),
        QStringLiteral("参会人"), QStringLiteral("嘉宾"), QStringLiteral("抽奖显示内容(不能重复)"),
        QStringLiteral("抽奖显示内容"), QStringLiteral("name"), QStringLiteral("full name"), QStringLiteral("fullname"),
        QStringLiteral("names")};
    // Captions are trimmed and lowercased, so "Name " matches "name".
    const auto caption = [&header](int column) { return trimLowCodesView(header[column]).toString().toLower(); };
    for (int column = 0; column < header.size(); ++column) {
        if (nameWords.contains(caption(column)))
            return column;
    }
    // The substring pass runs only when no column matched a word exactly, so an exact "姓名" in
    // column 3 wins over "员工姓名" in column 1.
    for (int column = 0; column < header.size(); ++column) {
        const QString text = caption(column);
        if (text.contains(QStringLiteral("姓名")) || text.contains(QStringLiteral("名字")))
            return column;
    }
    // Also 0 for an empty header, where no column exists.
    return 0;
}
