#include "ui/TextExport.h"

#include "files/CsvFormat.h"
#include "files/XlsxWriter.h"
#include "store/ActionError.h"
#include "ui/Dialogs.h"
#include "ui/VirtualTreeHelper.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QSaveFile>
#include <QStringEncoder>
#include <QTreeView>

QByteArray EncodeGbk(const QString &text)
{
    // GBK comes from ICU; a Qt built without it (Windows) has the system code page instead,
    // which on the Simplified Chinese systems the program is made for is GBK too.
    QStringEncoder encoder("GBK");
    if (!encoder.isValid())
        encoder = QStringEncoder(QStringConverter::System);
    // The encoder puts one "?" in place of each code point it cannot map.
    return encoder.encode(text);
}

QString gridExportText(const QAbstractItemModel &model, const QList<int> &columns)
{
    static const QString tab = QStringLiteral("\t");
    static const QString lineEnd = QStringLiteral("\r\n");
    QString text;
    for (int column : columns)
        text += model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() + tab;
    text += lineEnd;
    const int rows = model.rowCount();
    if (const auto *grid = qobject_cast<const TGridModel *>(&model)) {
        // The adapter's own rows: read the cells directly rather than through QVariant.
        for (int row = 0; row < rows; ++row) {
            const TGridData *data = grid->Row(row);
            for (int column : columns) {
                text += data->cellView(column);
                text += tab;
            }
            text += lineEnd;
        }
        return text;
    }
    for (int row = 0; row < rows; ++row) {
        for (int column : columns) {
            text += model.data(model.index(row, column), Qt::DisplayRole).toString();
            text += tab;
        }
        text += lineEnd;
    }
    return text;
}

QList<int> shownColumns(const QTreeView &grid)
{
    QList<int> columns;
    const QAbstractItemModel *model = grid.model();
    if (!model)
        return columns;
    for (int column = 0; column < model->columnCount(); ++column) {
        if (!grid.isColumnHidden(column))
            columns.append(column);
    }
    return columns;
}

bool writeWholeFile(const QString &path, const QByteArray &bytes, QString *errorMessage)
{
    QSaveFile file(path);
    // Unbuffered, so a short write (a full disk) shows here: through the buffer it can go
    // unnoticed and a cut-off file would replace the target on commit.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *errorMessage = file.errorString();
        return false;
    }
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 chunk = file.write(bytes.constData() + written, bytes.size() - written);
        if (chunk <= 0) { // the call after a short write gives the system's reason
            *errorMessage = file.errorString();
            file.cancelWriting(); // the temporary file goes; the target stays as it was
            return false;
        }
        written += chunk;
    }
    if (!file.commit()) { // renames over the target; removes the temporary on failure
        *errorMessage = file.errorString();
        return false;
    }
    return true;
}

ExportFormat exportFormatOfFilter(const QString &filter)
{
    if (filter == kCsvExportFilter)
        return ExportFormat::Csv;
    if (filter == kXlsxExportFilter)
        return ExportFormat::Xlsx;
    return ExportFormat::Text;
}

ExportFormat exportFormatOf(const QString &path, const QString &filter)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"txt")
        return ExportFormat::Text;
    if (suffix == u"csv")
        return ExportFormat::Csv;
    if (suffix == u"xlsx")
        return ExportFormat::Xlsx;
    return exportFormatOfFilter(filter);
}

QStringList gridHeader(const QAbstractItemModel &model, const QList<int> &columns)
{
    QStringList header;
    for (int column : columns)
        header << model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    return header;
}

TextRows GridRows(const QAbstractItemModel &model, const QList<int> &columns)
{
    TextRows rows;
    const int count = model.rowCount();
    rows.reserve(count);
    const auto *grid = qobject_cast<const TGridModel *>(&model);
    for (int row = 0; row < count; ++row) {
        QStringList cells;
        cells.reserve(columns.size());
        for (int column : columns) {
            cells << (grid ? grid->Row(row)->Cell(column)
                           : model.data(model.index(row, column), Qt::DisplayRole).toString());
        }
        rows.append(cells);
    }
    return rows;
}

bool gridExportBytes(const QAbstractItemModel &model, const QList<int> &columns, ExportFormat format, QByteArray *bytes,
    QString *errorMessage, const QList<XlsxSheet> &moreSheets)
{
    switch (format) {
    case ExportFormat::Text: break;
    case ExportFormat::Csv: *bytes = csvBytes(gridHeader(model, columns), GridRows(model, columns)); return true;
    case ExportFormat::Xlsx: {
        // Read from the grid row by row: a copy of a million rows' texts would be held twice
        // (the copy and the grid) while the workbook is written.
        TextRowReader reader;
        reader.count = model.rowCount();
        const auto *grid = qobject_cast<const TGridModel *>(&model);
        std::vector<QString> held;
        reader.read = [&](qsizetype row, std::vector<QStringView> &cells) {
            held.clear();
            held.reserve(size_t(columns.size())); // the views below must not move
            for (int column : columns) {
                if (grid) {
                    cells.push_back(grid->Row(int(row))->cellView(column));
                } else {
                    held.push_back(model.data(model.index(int(row), column), Qt::DisplayRole).toString());
                    cells.push_back(held.back());
                }
            }
        };
        return xlsxBytes(gridHeader(model, columns), reader, bytes, errorMessage, moreSheets);
    }
    }
    *bytes = EncodeGbk(gridExportText(model, columns));
    return true;
}

void ExportGridToText(QTreeView *grid, const QString &defaultFileName, const QList<XlsxSheet> &moreSheets)
{
    if (!grid || !grid->model())
        return;
    QString filter;
    const QString path =
        Dialogs::SaveFileName(QString(), kExportFilters, kExportDefaultSuffix, defaultFileName, &filter);
    if (path.isEmpty())
        return;
    if (QFileInfo::exists(path) && !Dialogs::AskConfirm(kOverwriteQuestion))
        return;
    // The existing file is not deleted first: it is replaced only by a complete new one.
    QByteArray bytes;
    QString error;
    if (!gridExportBytes(*grid->model(), shownColumns(*grid), exportFormatOf(path, filter), &bytes, &error, moreSheets)
        || !writeWholeFile(path, bytes, &error))
        throw ActionError(QDir::toNativeSeparators(path) + QStringLiteral("\n") + error);
}
