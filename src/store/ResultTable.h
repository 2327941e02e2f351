#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

// The fully fetched result of one query, independent of the connection.
// Column names match without regard to ASCII letter case; each column has one value kind,
// fixed from its declared type or, for expressions, from the first row's value.
class ResultTable
{
public:
    enum class Kind { Integer, Real, Text, Blob, Null };

    int Count() const { return int(rows.size()); }
    bool AtEnd() const { return cursor >= Count(); }
    bool Next();

    // The current row's value of the named column as text. NULL reads as "" in a text
    // column and "0" in a numeric one.
    QString FieldText(const QString &columnName) const;
    // The same by column index, for loops over many rows (no name lookup per value).
    QString FieldText(int columnIndex) const;
    // The current row's value of the column at this index as an integer; NULL reads as 0.
    qint64 FieldInteger(int columnIndex) const;

    int ColumnCount() const { return int(columnNames.size()); }
    const QStringList &ColumnNames() const { return columnNames; }
    Kind columnKind(int columnIndex) const { return kinds.at(size_t(columnIndex)); }
    int ColumnIndex(const QString &columnName) const; // -1 when absent

    // Filled by the query runner.
    void setColumns(const QStringList &names, const std::vector<Kind> &columnKinds);
    void appendRow(std::vector<QVariant> &&row) { rows.push_back(std::move(row)); }

    // Maps a declared column type ("INTEGER", "varchar(20)", ...) to a value kind.
    static Kind kindOfDeclaredType(const QString &declaredType);

private:
    QString textOf(int columnIndex) const;

    QStringList columnNames;
    std::vector<Kind> kinds;
    std::vector<std::vector<QVariant>> rows;
    int cursor = 0;
};
