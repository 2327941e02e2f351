#include "files/ParticipantFile.h"

#include "files/CsvFormat.h"
#include "files/TextDecoding.h"
#include "files/XlsxReader.h"
#include "files/ZipArchive.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <memory>
#include <utility>

namespace {
// The first bytes of an OLE compound file: Excel 97-2003 workbooks, and the wrapper Office
// puts around a workbook it has encrypted with a password.
const QByteArray kOleSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

// Text read from a file one piece at a time, with the reading's progress.
constexpr qint64 kPieceBytes = 1 << 20;

// The lines of a text file that arrives in pieces: CR LF, LF or CR each end one; a last line
// without a break counts when it holds anything.
class LineSplitter
{
public:
    explicit LineSplitter(std::function<bool(CellViews &)> lineHandler)
        : onLine(std::move(lineHandler))
    { }

    bool feed(QStringView text)
    {
        const qsizetype size = text.size();
        for (qsizetype i = 0; i < size; ++i) {
            const QChar c = text[i];
            if (crPending) {
                crPending = false;
                if (c == u'\n')
                    continue;
            }
            if (c == u'\n' || c == u'\r') {
                crPending = c == u'\r';
                if (!endLine())
                    return false;
                continue;
            }
            qsizetype end = i;
            while (end < size && text[end] != u'\n' && text[end] != u'\r')
                ++end;
            line += text.mid(i, end - i);
            i = end - 1;
        }
        return true;
    }
    bool finish() { return line.isEmpty() || endLine(); }
    qsizetype pendingLength() const { return line.size(); }

private:
    bool endLine()
    {
        CellViews cells{QStringView(line)};
        const bool goOn = onLine(cells);
        line.resize(0); // keeps its room for the next line
        return goOn;
    }

    std::function<bool(CellViews &)> onLine;
    QString line;
    bool crPending = false;
};

// Our CSV export guards a cell that a spreadsheet would take for a formula with an apostrophe
// (see csvBytes); reading such a cell takes that one apostrophe off again.
void dropFormulaGuards(CellViews &record)
{
    for (QStringView &cell : record) {
        if (cell.size() >= 2 && cell[0] == u'\'' && startsLikeFormula(cell.mid(1)))
            cell = cell.mid(1);
    }
}

// Decodes a text or CSV file piece by piece and gives its rows to the sink. Without a
// byte-order mark the file is read as UTF-8 and, at the first byte sequence UTF-8 does not
// have, read again from its start as GBK.
FileProblem readTextRows(QIODevice &device, qint64 size, bool csv, RowSink &sink, QString *systemReason)
{
    const QByteArray head = device.peek(3);
    qint64 markBytes = 0;
    QList<TextEncoding> encodings = {TextEncoding::Utf8, TextEncoding::Gbk};
    bool bigEndian = false;
    if (head.startsWith("\xEF\xBB\xBF")) {
        markBytes = 3;
        encodings = {TextEncoding::Utf8};
    } else if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
        markBytes = 2;
        encodings = {TextEncoding::Utf16};
        bigEndian = head.startsWith("\xFE\xFF");
    }
    const bool marked = markBytes > 0;
    for (const TextEncoding encoding : encodings) {
        sink.restart();
        if (!device.seek(markBytes)) {
            *systemReason = device.errorString();
            return FileProblem::CannotOpen;
        }
        const auto handler = [&sink, csv](CellViews &record) {
            if (csv)
                dropFormulaGuards(record);
            return sink.add(record);
        };
        CsvParser csvParser(handler);
        LineSplitter lines(handler);
        const auto feed = [&](QStringView text) { return csv ? csvParser.feed(text) : lines.feed(text); };
        PieceDecoder decoder(encoding, bigEndian);
        qint64 done = markBytes;
        bool decoded = true;
        QString text;
        for (;;) {
            const QByteArray piece = device.read(kPieceBytes);
            if (piece.isEmpty())
                break;
            done += piece.size();
            // A NUL byte without a mark: a binary file, or UTF-16 that says nothing of its order.
            if (!marked && piece.contains('\0'))
                return FileProblem::UnknownEncoding;
            if (!decoder.decode(piece, &text)) {
                decoded = false;
                break;
            }
            if (!feed(text))
                return sink.problem();
            const bool fits = csv
                ? sink.fits(csvParser.pendingCost(), csvParser.pendingLongestCell())
                : sink.fits(lines.pendingLength() > 0 ? cellCost(lines.pendingLength()) : 0, lines.pendingLength());
            if (!fits)
                return sink.problem();
            sink.progress(done, size);
            if (!sink.keepGoing())
                return sink.problem();
        }
        if (decoded && done < size) { // the file ended early: the system could not read on
            *systemReason = device.errorString();
            return FileProblem::CannotOpen;
        }
        if (decoded && decoder.finish()) {
            if (!(csv ? csvParser.finish() : lines.finish()))
                return sink.problem();
            return FileProblem::None;
        }
    }
    return FileProblem::UnknownEncoding;
}

enum class FileKind { Workbook, OldOfficeFile, OldExcelName, Text, Csv };

FileKind kindOf(const QByteArray &head, const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (head.startsWith(kOleSignature))
        return FileKind::OldOfficeFile;
    if (head.startsWith("PK\x03\x04") || suffix == u"xlsx")
        return FileKind::Workbook;
    if (suffix == u"xls")
        return FileKind::OldExcelName; // e.g. a web page saved as .xls
    return suffix == u"csv" ? FileKind::Csv : FileKind::Text;
}

FileProblem oldOfficeProblem(const QByteArray &bytes)
{
    // An encrypted workbook keeps its content in a stream of this name.
    const bool encrypted = bytes.contains(QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32));
    return encrypted ? FileProblem::PasswordProtected : FileProblem::OldExcelFormat;
}

// Reads any kind of participant file from device (its name tells CSV from text); openZip
// opens the same bytes as a zip archive.
ParticipantFileContent readContent(QIODevice &device, qint64 size, const QString &fileName,
    const std::function<std::unique_ptr<ZipArchive>()> &openZip, ReadControl *control, const ReadLimits &limits)
{
    ParticipantFileContent content;
    if (size == 0) {
        content.problem = FileProblem::Empty;
        return content;
    }
    if (size > kMaxParticipantFileBytes) {
        content.problem = FileProblem::TooLarge;
        return content;
    }
    const QByteArray head = device.peek(kOleSignature.size());
    RowSink sink(control, limits);
    switch (kindOf(head, fileName)) {
    case FileKind::OldOfficeFile: {
        const QByteArray bytes = device.readAll();
        content.problem = bytes.size() == size ? oldOfficeProblem(bytes) : FileProblem::CannotOpen;
        if (content.problem == FileProblem::CannotOpen)
            content.systemReason = device.errorString();
        return content;
    }
    case FileKind::OldExcelName: content.problem = FileProblem::OldExcelFormat; return content;
    case FileKind::Workbook: {
        const std::unique_ptr<ZipArchive> archive = openZip();
        content.problem = readXlsxRows(*archive, head.startsWith("PK\x03\x04"), sink);
        break;
    }
    case FileKind::Text:
    case FileKind::Csv:
        content.problem =
            readTextRows(device, size, kindOf(head, fileName) == FileKind::Csv, sink, &content.systemReason);
        break;
    }
    if (content.problem != FileProblem::None)
        return content;
    content.rows = sink.takeRows();
    if (content.rows.isEmpty())
        content.problem = FileProblem::NoRows;
    return content;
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
    case FileProblem::TooManyRows:
        return QStringLiteral("行数超过 %1 行（Excel 工作表的行数上限），不像是一份名单。").arg(kMaxParticipantRows);
    case FileProblem::TooMuchText:
        return QStringLiteral("文字总量超过 %1 MB（名单文件的上限），不像是一份名单。")
            .arg(kMaxParticipantTextBytes / (1024 * 1024));
    case FileProblem::CellTooLong:
        return QStringLiteral("有单元格（或一行）的文字超过 %1 个字符（Excel 单元格的上限），不像是一份名单。")
            .arg(kMaxCellCharacters);
    case FileProblem::Cancelled: return QStringLiteral("读取已取消。");
    }
    return QString();
}

// Why the file did not open: the usual causes in the operator's words, since the system's
// own text is often English; anything else as the system says it.
QString openFailureReason(const QFile &file)
{
    const QFileInfo info(file.fileName());
    if (!info.exists())
        return QStringLiteral("文件不存在，可能已被移动、改名或删除。");
    if (info.isDir())
        return QStringLiteral("这是一个文件夹，不是文件。");
    if (!info.isFile())
        return QStringLiteral("这不是普通文件（而是设备或管道）。");
    if (!info.isReadable())
        return QStringLiteral("没有读取这个文件的权限。");
    return file.errorString();
}
} // namespace

ParticipantFileContent readParticipantBytes(
    const QByteArray &bytes, const QString &fileName, ReadControl *control, const ReadLimits &limits)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readContent(
        buffer, bytes.size(), fileName, [&bytes] { return std::make_unique<ZipArchive>(bytes); }, control, limits);
}

ParticipantFileContent readParticipantFile(const QString &path, ReadControl *control, const ReadLimits &limits)
{
    QFile file(path);
    // Only a plain file is opened: opening a pipe waits for a writer that never comes.
    const QFileInfo info(path);
    if ((info.exists() && !info.isFile()) || !file.open(QIODevice::ReadOnly)) {
        ParticipantFileContent content;
        content.problem = FileProblem::CannotOpen;
        content.systemReason = openFailureReason(file);
        return content;
    }
    // A workbook is read through libzip from the file itself: only the parts being read are
    // in memory, never the whole file.
    return readContent(
        file, file.size(), path, [&path] { return ZipArchive::fromFile(path); }, control, limits);
}

TextTable participantRows(const QString &path, ParticipantFileContent content)
{
    if (content.problem != FileProblem::None)
        throw ParticipantFileError(path, content);
    return std::move(content.rows);
}

QString participantFileMessage(const QString &path, const ParticipantFileContent &content)
{
    const QString reason = content.problem == FileProblem::CannotOpen
        ? QStringLiteral("无法打开文件：") + content.systemReason
        : problemReason(content.problem);
    return QStringLiteral("无法读取文件“%1”：\n%2").arg(QFileInfo(path).fileName(), reason);
}
