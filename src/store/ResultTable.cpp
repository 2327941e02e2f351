/*
 * Reads a fully fetched query result row by row: a cursor walks the rows, columns are found by
 * ASCII-case-insensitive name or by index, and each value is turned into text or an integer by the
 * kind fixed for its column.
 */
#include "store/ResultTable.h"

#include "store/ActionError.h"

#include <QLocale>

namespace {
QChar foldAscii(QChar c)
{
    // Only A to Z are folded, so non-ASCII letters must match exactly.
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z') ? QChar(c.unicode() + ('a' - 'A')) : c;
}

// ASCII letters only, as the engine matches names: "sort" finds Sort, "ö" does not find Ö.
bool sameColumnName(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (foldAscii(a.at(i)) != foldAscii(b.at(i)))
            return false;
    }
    return true;
}
} // namespace

bool ResultTable::Next()
{
    // At the end the cursor stays at Count, so AtEnd keeps holding and further calls give false.
    if (AtEnd())
        return false;
    ++cursor;
    return true;
}

void ResultTable::setColumns(const QStringList &names, const std::vector<Kind> &columnKinds)
{
    columnNames = names;
    kinds = columnKinds;
}

int ResultTable::ColumnIndex(const QString &columnName) const
{
    // Linear scan; when names repeat, the first column wins.
    for (int i = 0; i < columnNames.size(); ++i) {
        if (sameColumnName(columnNames.at(i), columnName))
            return i;
    }
    return -1;
}

ResultTable::Kind ResultTable::kindOfDeclaredType(const QString &declaredType)
{
    // Only whole names match after upper-casing: "integer" gives Integer, but "INT" or
    // "varchar(20)" fall to Text.
    const QString type = declaredType.toUpper();
    if (type == QLatin1String("INTEGER") || type == QLatin1String("BOOLEAN"))
        return Kind::Integer;
    if (type == QLatin1String("NUMERIC") || type == QLatin1String("FLOAT") || type == QLatin1String("DOUBLE")
        || type == QLatin1String("REAL"))
        return Kind::Real;
    if (type == QLatin1String("BLOB"))
        return Kind::Blob;
    return Kind::Text;
}

QString ResultTable::FieldText(const QString &columnName) const
{
    // An empty result is reported before an unknown column, so a wrong name goes undetected when
    // no rows came back.
    if (Count() == 0)
        throw ActionError(QStringLiteral("Field %1 Not found. Empty dataset").arg(columnName));
    const int column = ColumnIndex(columnName);
    if (column < 0)
        throw ActionError(QStringLiteral("Field not found in dataset: %1").arg(columnName));
    if (AtEnd())
        throw ActionError(QStringLiteral("Table is at End of File"));
    return textOf(column);
}

QString ResultTable::FieldText(int columnIndex) const
{
    if (AtEnd())
        throw ActionError(QStringLiteral("Table is at End of File"));
    if (columnIndex < 0 || columnIndex >= ColumnCount())
        throw ActionError(QStringLiteral("Field index out of range: %1").arg(columnIndex));
    return textOf(columnIndex);
}

QString ResultTable::textOf(int column) const
{
    const QVariant &value = rows[size_t(cursor)][size_t(column)];
    switch (kinds[size_t(column)]) {
    case Kind::Null: return QString();
    // NULL reads as "0" in numeric columns but as an empty string in Text, since a null QVariant
    // converts to one; reals use the shortest round-trip form, so 2.5 gives "2.5".
    case Kind::Integer: return value.isNull() ? QStringLiteral("0") : QString::number(value.toLongLong());
    case Kind::Real:
        return value.isNull() ? QStringLiteral("0")
                              : QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case Kind::Blob: return QString::fromUtf8(value.toByteArray());
    case Kind::Text: return value.toString();
    }
    return QString();
}

qint64 ResultTable::FieldInteger(int columnIndex) const
{
    if (AtEnd())
        throw ActionError(QStringLiteral("Table is at End of File"));
    if (columnIndex < 0 || columnIndex >= ColumnCount())
        throw ActionError(QStringLiteral("Field index out of range: %1").arg(columnIndex));
    const QVariant &value = rows[size_t(cursor)][size_t(columnIndex)];
    if (value.isNull())
        return 0;
    switch (kinds[size_t(columnIndex)]) {
    case Kind::Null: return 0;
    case Kind::Integer: return value.toLongLong();
    // Truncates toward zero: 2.9 gives 2, -2.9 gives -2.
    case Kind::Real: return qint64(value.toDouble());
    case Kind::Text:
    case Kind::Blob: {
        const QString text = textOf(columnIndex);
        bool ok = false;
        // Surrounding spaces are allowed, so " 42 " gives 42; "4x" raises with the text as read.
        const qint64 number = text.trimmed().toLongLong(&ok);
        if (!ok)
            throw ActionError(notAnIntegerMessage(text));
        return number;
    }
    }
    return 0;
}
