#include "files/XlsxWriter.h"

#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <memory>

namespace {
constexpr int kMaxRows = 1048576; // a worksheet's rows, the header included
constexpr double kMinWidth = 6;
constexpr double kMaxWidth = 80; // a 1,000-character name should not make a column of screens

int displayWidth(QStringView text)
{
    int width = 0;
    for (const QChar c : text) {
        if (c.isLowSurrogate())
            continue; // the high surrogate counted the character
        width += c.unicode() >= 0x1100 ? 2 : 1;
    }
    return width;
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Text that reads like one of Excel's escapes ("_x0041_") gets its underscore escaped
// ("_x005F_x0041_"), as Excel does, or a reader would turn it into another character.
// libxlsxwriter escapes the control characters itself.
QByteArray utf8WithLiteralEscapesEscaped(QStringView text)
{
    if (!text.contains(QLatin1String("_x")))
        return text.toUtf8();
    QString escaped;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_'
            && std::all_of(text.cbegin() + i + 2, text.cbegin() + i + 6, isHexDigit))
            escaped += QLatin1String("_x005F");
        escaped += text[i];
    }
    return escaped.toUtf8();
}

struct WorkbookCloser
{
    void operator()(lxw_workbook *workbook) const { workbook_close(workbook); }
};

QString writeFailure(lxw_error error)
{
    if (error == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
        return QStringLiteral("有单元格的文字超过 Excel 的上限（32767 个字符）");
    return QStringLiteral("无法生成 Excel 工作簿：") + QString::fromUtf8(lxw_strerror(error));
}
} // namespace

double xlsxColumnWidth(const QStringList &header, const TextRows &rows, int column)
{
    int widest = displayWidth(header.value(column));
    for (const QStringList &row : rows)
        widest = qMax(widest, displayWidth(row.value(column)));
    return qBound(kMinWidth, widest + 2.0, kMaxWidth);
}

namespace {
TextRowReader readerOf(const TextRows &rows)
{
    TextRowReader reader;
    reader.count = rows.size();
    reader.read = [&rows](qsizetype row, std::vector<QStringView> &cells) {
        cells.assign(rows[row].cbegin(), rows[row].cend());
    };
    return reader;
}
} // namespace

bool xlsxBytes(const QStringList &header, const TextRows &rows, QByteArray *bytes, QString *errorMessage)
{
    return xlsxBytes(header, readerOf(rows), bytes, errorMessage);
}

bool xlsxBytes(const QStringList &header, const TextRows &rows, const QList<XlsxSheet> &moreSheets, QByteArray *bytes,
    QString *errorMessage)
{
    return xlsxBytes(header, readerOf(rows), bytes, errorMessage, moreSheets);
}

bool xlsxBytes(const QStringList &header, const TextRowReader &rows, QByteArray *bytes, QString *errorMessage,
    const QList<XlsxSheet> &moreSheets)
{
    bytes->clear();
    if (rows.count + 1 > kMaxRows) {
        *errorMessage = QStringLiteral("行数超过 Excel 工作表的上限（%1 行）").arg(kMaxRows);
        return false;
    }
    // libxlsxwriter writes to a file of its own; it and its scratch files live in a folder
    // of ours that goes away with everything in it.
    QTemporaryDir folder;
    if (!folder.isValid()) {
        *errorMessage = folder.errorString();
        return false;
    }
    const QByteArray folderPath = QFile::encodeName(folder.path());
    const QByteArray bookPath = QFile::encodeName(folder.filePath(QStringLiteral("book.xlsx")));
    lxw_workbook_options options = {};
    options.tmpdir = const_cast<char *>(folderPath.constData());
    // Each row goes to the scratch file as it is written instead of all of them being held
    // until the end: a list of a million rows took over a gigabyte. (Cells are then written
    // as inline strings rather than through the shared string table; they read the same.)
    options.constant_memory = LXW_TRUE;
    std::unique_ptr<lxw_workbook, WorkbookCloser> workbook(workbook_new_opt(bookPath.constData(), &options));
    lxw_worksheet *sheet = workbook ? workbook_add_worksheet(workbook.get(), nullptr) : nullptr;
    if (!sheet) {
        *errorMessage = QStringLiteral("无法生成 Excel 工作簿");
        return false;
    }
    lxw_format *text = workbook_add_format(workbook.get());
    format_set_num_format(text, "@");
    lxw_format *bold = workbook_add_format(workbook.get());
    format_set_num_format(bold, "@");
    format_set_bold(bold);

    const auto writeRow = [&](lxw_row_t row, const auto &rowCells, lxw_format *format) {
        for (qsizetype column = 0; column < qsizetype(rowCells.size()); ++column) {
            const QStringView cell = rowCells[column];
            if (cell.isEmpty())
                continue;
            const QByteArray utf8 = utf8WithLiteralEscapesEscaped(cell);
            const lxw_error error = worksheet_write_string(sheet, row, lxw_col_t(column), utf8.constData(), format);
            if (error != LXW_NO_ERROR) {
                *errorMessage = writeFailure(error);
                return false;
            }
        }
        return true;
    };
    std::vector<QStringView> cells;
    const auto writeSheet = [&](const QStringList &sheetHeader, const TextRowReader &sheetRows) {
        // Each column as wide as its widest text, header included: a first pass over the rows,
        // since a sheet written row by row takes its column widths before its first row.
        std::vector<int> widest;
        const auto widen = [&widest](const auto &rowCells) {
            if (widest.size() < size_t(rowCells.size()))
                widest.resize(size_t(rowCells.size()), 0);
            for (size_t column = 0; column < size_t(rowCells.size()); ++column)
                widest[column] = qMax(widest[column], displayWidth(rowCells[qsizetype(column)]));
        };
        widen(sheetHeader);
        for (qsizetype row = 0; row < sheetRows.count; ++row) {
            cells.clear();
            sheetRows.read(row, cells);
            widen(cells);
        }
        for (size_t column = 0; column < widest.size(); ++column) {
            worksheet_set_column(
                sheet, lxw_col_t(column), lxw_col_t(column), qBound(kMinWidth, widest[column] + 2.0, kMaxWidth), text);
        }
        if (!writeRow(0, sheetHeader, bold))
            return false;
        for (qsizetype row = 0; row < sheetRows.count; ++row) {
            cells.clear();
            sheetRows.read(row, cells);
            if (!writeRow(lxw_row_t(row + 1), cells, text))
                return false;
        }
        return true;
    };
    if (!writeSheet(header, rows))
        return false;
    for (const XlsxSheet &more : moreSheets) {
        const QByteArray name = more.name.toUtf8();
        sheet = workbook_add_worksheet(workbook.get(), name.isEmpty() ? nullptr : name.constData());
        if (!sheet) {
            *errorMessage = QStringLiteral("无法生成 Excel 工作簿");
            return false;
        }
        if (!writeSheet(more.header, readerOf(more.rows)))
            return false;
    }
    const lxw_error closed = workbook_close(workbook.release());
    if (closed != LXW_NO_ERROR) {
        *errorMessage = writeFailure(closed);
        return false;
    }
    QFile book(folder.filePath(QStringLiteral("book.xlsx")));
    if (!book.open(QIODevice::ReadOnly)) {
        *errorMessage = book.errorString();
        return false;
    }
    *bytes = book.readAll();
    return true;
}
