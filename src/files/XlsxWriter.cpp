#include "XlsxWriter.h"

#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <memory>

namespace {
constexpr int kMaxRows = 1048576; // a worksheet's rows, the header included
constexpr double kMinWidth = 6;
constexpr double kMaxWidth = 80; // a 1,000-character name should not make a column of screens

int displayWidth(const QString &text)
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
QString escapeLiteralEscapes(const QString &text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString escaped;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_'
            && std::all_of(text.cbegin() + i + 2, text.cbegin() + i + 6, isHexDigit))
            escaped += QLatin1String("_x005F");
        escaped += text[i];
    }
    return escaped;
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

bool xlsxBytes(const QStringList &header, const TextRows &rows, QByteArray *bytes, QString *errorMessage)
{
    return xlsxBytes(header, rows, {}, bytes, errorMessage);
}

bool xlsxBytes(const QStringList &header, const TextRows &rows, const QList<XlsxSheet> &moreSheets, QByteArray *bytes,
    QString *errorMessage)
{
    bytes->clear();
    if (rows.size() + 1 > kMaxRows) {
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

    const auto writeRow = [&](lxw_row_t row, const QStringList &cells, lxw_format *format) {
        for (qsizetype column = 0; column < cells.size(); ++column) {
            if (cells[column].isEmpty())
                continue;
            const QByteArray utf8 = escapeLiteralEscapes(cells[column]).toUtf8();
            const lxw_error error = worksheet_write_string(sheet, row, lxw_col_t(column), utf8.constData(), format);
            if (error != LXW_NO_ERROR) {
                *errorMessage = writeFailure(error);
                return false;
            }
        }
        return true;
    };
    const auto writeSheet = [&](const QStringList &sheetHeader, const TextRows &sheetRows) {
        const int columns = qMax(int(sheetHeader.size()), columnCount(sheetRows));
        for (int column = 0; column < columns; ++column) {
            worksheet_set_column(
                sheet, lxw_col_t(column), lxw_col_t(column), xlsxColumnWidth(sheetHeader, sheetRows, column), text);
        }
        if (!writeRow(0, sheetHeader, bold))
            return false;
        for (qsizetype row = 0; row < sheetRows.size(); ++row) {
            if (!writeRow(lxw_row_t(row + 1), sheetRows[row], text))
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
        if (!writeSheet(more.header, more.rows))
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
