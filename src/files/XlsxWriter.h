#pragma once
#include "files/TextRows.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <functional>
#include <vector>

// Writes a list as an Excel workbook (.xlsx): one worksheet, the header in bold as its first
// row, every cell as text (so 001 stays 001 and a long number keeps its digits), each column
// as wide as its longest text, within reason. The sheet's XML is written row by row straight
// into the compressed archive (ZipWriter), never whole in memory; cells go inline rather
// than through a table of shared strings.

// The workbook's bytes, for the caller to put where it wants them. False with the reason
// when the list does not fit a worksheet or the workbook could not be made.
bool xlsxBytes(const QStringList &header, const TextRows &rows, QByteArray *bytes, QString *errorMessage);

// A list handed over a row at a time, so that a long one need not be copied first: read(row,
// cells) puts the texts of row `row` (0 to count - 1) in `cells`, which need to last only until
// the next call. Every row is read twice, in order: to size the columns, then to write them.
struct TextRowReader
{
    qsizetype count = 0;
    std::function<void(qsizetype row, std::vector<QStringView> &cells)> read;
};
// A further worksheet of a workbook, written after the list in the same way.
struct XlsxSheet
{
    QString name; // the tab's caption
    QStringList header;
    TextRows rows;
};
// The list, then each of moreSheets on a worksheet of its own.
bool xlsxBytes(const QStringList &header, const TextRowReader &rows, QByteArray *bytes, QString *errorMessage,
    const QList<XlsxSheet> &moreSheets = {});
bool xlsxBytes(const QStringList &header, const TextRows &rows, const QList<XlsxSheet> &moreSheets, QByteArray *bytes,
    QString *errorMessage);

// The width of a column, in Excel's units (one digit of the default font), that shows its
// widest text: a CJK or other wide character takes two.
double xlsxColumnWidth(const QStringList &header, const TextRows &rows, int column);
