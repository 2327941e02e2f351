#include "ParticipantFile.h"

#include "CsvFormat.h"
#include "TextDecoding.h"
#include "XlsxReader.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {
// The first bytes of an OLE compound file: Excel 97-2003 workbooks, and the wrapper Office
// puts around a workbook it has encrypted with a password.
const QByteArray kOleSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

bool isBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

// One space for every line break (CR LF counts once): the memo would split the cell there.
QString flattenBreaks(const QString &cell)
{
    if (std::none_of(cell.cbegin(), cell.cend(), isBreak))
        return cell;
    QString flat;
    flat.reserve(cell.size());
    for (qsizetype i = 0; i < cell.size(); ++i) {
        if (!isBreak(cell[i])) {
            flat += cell[i];
            continue;
        }
        if (cell[i] == u'\r' && i + 1 < cell.size() && cell[i + 1] == u'\n')
            ++i;
        flat += u' ';
    }
    return flat;
}

bool isBlank(const QString &cell)
{
    return std::all_of(cell.cbegin(), cell.cend(), [](QChar c) { return c.unicode() <= 32; });
}

// Line breaks flattened, empty cells at the end of a row dropped, blank rows left out.
TextRows cleanRows(TextRows rows)
{
    TextRows clean;
    clean.reserve(rows.size());
    for (QStringList &row : rows) {
        for (QString &cell : row)
            cell = flattenBreaks(cell);
        while (!row.isEmpty() && row.constLast().isEmpty())
            row.removeLast();
        if (!std::all_of(row.cbegin(), row.cend(), isBlank))
            clean.append(std::move(row));
    }
    return clean;
}

// A text file: one participant per line (CR LF, LF or CR).
TextRows textLines(QStringView text)
{
    TextRows rows;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i <= size; ++i) {
        if (i < size && text[i] != u'\n' && text[i] != u'\r')
            continue;
        if (i > start || i < size)
            rows.append(QStringList{text.mid(start, i - start).toString()});
        if (i + 1 < size && text[i] == u'\r' && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    return rows;
}

QString problemReason(FileProblem problem)
{
    switch (problem) {
    case FileProblem::None:
    case FileProblem::CannotOpen: break;
    case FileProblem::Empty: return QStringLiteral("文件是空的。");
    case FileProblem::TooLarge: return QStringLiteral("文件太大，不像是一份名单。");
    case FileProblem::NotWorkbook: return QStringLiteral("这不是 Excel 工作簿（.xlsx）文件。");
    case FileProblem::Damaged: return QStringLiteral("文件已损坏或不完整，无法读取。");
    case FileProblem::PasswordProtected:
        return QStringLiteral("工作簿设有打开密码。请在 Excel 中取消密码后另存，再读取。");
    case FileProblem::OldExcelFormat:
        return QStringLiteral("这是旧版 Excel 97-2003 格式（.xls）的文件。请在 Excel 中另存为 .xlsx 或 CSV 后再读取。");
    case FileProblem::UnknownEncoding:
        return QStringLiteral("无法识别文件的编码（支持 UTF-8、带字节顺序标记的 UTF-16 和 GBK），或这不是文本文件。");
    case FileProblem::NoRows: return QStringLiteral("文件中没有任何内容可以导入。");
    }
    return QString();
}
} // namespace

ParticipantFileContent readParticipantBytes(const QByteArray &bytes, const QString &fileName)
{
    ParticipantFileContent content;
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (bytes.isEmpty()) {
        content.problem = FileProblem::Empty;
        return content;
    }
    if (bytes.size() > kMaxParticipantFileBytes) {
        content.problem = FileProblem::TooLarge;
        return content;
    }
    TextRows rows;
    if (bytes.startsWith(kOleSignature)) {
        // An encrypted workbook keeps its content in a stream of this name.
        const bool encrypted = bytes.contains(QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32));
        content.problem = encrypted ? FileProblem::PasswordProtected : FileProblem::OldExcelFormat;
        return content;
    }
    if (bytes.startsWith("PK\x03\x04") || suffix == u"xlsx") {
        if (!readXlsx(bytes, &rows, &content.problem))
            return content;
    } else if (suffix == u"xls") {
        content.problem = FileProblem::OldExcelFormat; // e.g. a web page saved as .xls
        return content;
    } else {
        QString text;
        if (!decodeText(bytes, &text)) {
            content.problem = FileProblem::UnknownEncoding;
            return content;
        }
        rows = suffix == u"csv" ? parseCsv(text) : textLines(text);
    }
    content.rows = cleanRows(std::move(rows));
    if (content.rows.isEmpty())
        content.problem = FileProblem::NoRows;
    return content;
}

ParticipantFileContent readParticipantFile(const QString &path)
{
    ParticipantFileContent content;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        content.problem = FileProblem::CannotOpen;
        content.systemReason = file.errorString();
        return content;
    }
    if (file.size() > kMaxParticipantFileBytes) {
        content.problem = FileProblem::TooLarge;
        return content;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        content.problem = FileProblem::CannotOpen;
        content.systemReason = file.errorString();
        return content;
    }
    return readParticipantBytes(bytes, path);
}

QString participantFileMessage(const QString &path, const ParticipantFileContent &content)
{
    const QString reason = content.problem == FileProblem::CannotOpen
        ? QStringLiteral("无法打开文件：") + content.systemReason
        : problemReason(content.problem);
    return QStringLiteral("无法读取文件“%1”：\n%2").arg(QFileInfo(path).fileName(), reason);
}
