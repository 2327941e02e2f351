#pragma once
#include "files/TextRows.h"
#include "files/XlsxWriter.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QAbstractItemModel;
class QTreeView;

// Writing a grid to a text file for the operator: the shown columns in the order they were
// added, a TAB after every cell, CR LF after every line, in GBK.

// The text in GBK (the legacy code page of Simplified Chinese Windows), one "?" for every
// character GBK lacks (an emoji, a surrogate pair, counts as one character).
QByteArray EncodeGbk(const QString &text);

// The grid text: a header line of the columns' captions, then one line per row in the
// model's order, each cell of `columns` (in that order) followed by a TAB, each line by CR LF.
// Cells are written as they are: a TAB or a line break inside a cell is not escaped.
QString gridExportText(const QAbstractItemModel &model, const QList<int> &columns);

// The columns a grid shows, in the order they were added (not the order dragged on screen).
QList<int> shownColumns(const QTreeView &grid);

// Writes the whole file or nothing: the bytes go to a temporary file beside the target,
// which replaces the target only once everything is written. A file that existed stays as
// it was when anything fails. On failure gives false and the reason in *errorMessage.
bool writeWholeFile(const QString &path, const QByteArray &bytes, QString *errorMessage);

// The kinds of file a grid is exported to: the GBK text above (the first and default), CSV
// and an Excel workbook for the spreadsheet programs people open lists in.
enum class ExportFormat { Text, Csv, Xlsx };

// The kind of file a filter entry of the save dialog stands for; Text for any other entry.
ExportFormat exportFormatOfFilter(const QString &filter);
// The kind of file to write: the one the extension the operator typed names (.txt, .csv,
// .xlsx, any letter case), whatever filter entry was chosen; the filter's for any other name.
ExportFormat exportFormatOf(const QString &path, const QString &filter);

// The captions of `columns` and the cells of every row in the model's order.
QStringList gridHeader(const QAbstractItemModel &model, const QList<int> &columns);
TextRows GridRows(const QAbstractItemModel &model, const QList<int> &columns);

// The file content of a grid in one of the formats. False with the reason when it cannot be
// made (a list too large for a worksheet). A workbook gets moreSheets after the grid's; the
// text and CSV files keep their one list.
bool gridExportBytes(const QAbstractItemModel &model, const QList<int> &columns, ExportFormat format, QByteArray *bytes,
    QString *errorMessage, const QList<XlsxSheet> &moreSheets = {});

// Asks for a file (default name without folder or extension) and its kind (see
// exportFormatOf), asks before
// overwriting an existing file and writes the grid's shown columns and every row in the order
// on screen. A failed write raises ActionError naming the file and the reason (the error
// report shows it); nothing is shown on success.
void ExportGridToText(QTreeView *grid, const QString &defaultFileName, const QList<XlsxSheet> &moreSheets = {});

// The texts of the export.
inline const QString kExportFilter = QStringLiteral("txt文件(*.txt)");
inline const QString kCsvExportFilter = QStringLiteral("CSV 文件 (UTF-8)(*.csv)");
inline const QString kXlsxExportFilter = QStringLiteral("Excel 工作簿(*.xlsx)");
inline const QString kExportFilters =
    kExportFilter + QStringLiteral(";;") + kCsvExportFilter + QStringLiteral(";;") + kXlsxExportFilter;
inline const QString kExportDefaultSuffix = QStringLiteral("txt");
inline const QString kOverwriteQuestion = QStringLiteral("该文件已经存在，要覆盖吗？");
