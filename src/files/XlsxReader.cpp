#include "files/XlsxReader.h"

#include "files/CellNumberText.h"
#include "files/XmlScanner.h"
#include "files/ZipArchive.h"

#include <QDir>
#include <QHash>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstring> // memmem
#include <memory>
#include <utility>

namespace {

// A part of the workbook that could not be had, as the problem it means for the caller.
FileProblem entryProblem(ZipArchive::Entry entry)
{
    switch (entry) {
    case ZipArchive::Entry::Read: return FileProblem::None;
    case ZipArchive::Entry::TooLarge: return FileProblem::TooLarge;
    case ZipArchive::Entry::Encrypted: return FileProblem::PasswordProtected;
    case ZipArchive::Entry::Missing:
    case ZipArchive::Entry::Damaged: break;
    }
    return FileProblem::Damaged;
}

struct Relationship
{
    QString type;
    QString target;
};

// The relationships of a part ("Id" -> type and target), from its .rels part.
QHash<QString, Relationship> readRelationships(const QByteArray &xmlBytes)
{
    QHash<QString, Relationship> relationships;
    QXmlStreamReader xml(xmlBytes);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"Relationship") {
            const QXmlStreamAttributes attributes = xml.attributes();
            relationships.insert(attributes.value(QLatin1String("Id")).toString(),
                {attributes.value(QLatin1String("Type")).toString(),
                    attributes.value(QLatin1String("Target")).toString()});
        }
    }
    return relationships;
}

// A relationship's target as a name in the archive: relative to the folder of the part that
// points to it, or from the archive's root when it starts with "/".
QString partName(const QString &sourceFolder, const QString &target)
{
    if (target.startsWith(u'/'))
        return QDir::cleanPath(target.mid(1));
    return QDir::cleanPath(sourceFolder.isEmpty() ? target : sourceFolder + u'/' + target);
}

QString folderOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash);
}

QString relsNameOf(const QString &part)
{
    const QString folder = folderOf(part);
    const QString file = part.mid(folder.isEmpty() ? 0 : folder.size() + 1);
    return (folder.isEmpty() ? QString() : folder + u'/') + QStringLiteral("_rels/") + file + QStringLiteral(".rels");
}

const Relationship *findByType(const QHash<QString, Relationship> &relationships, QStringView typeEnding)
{
    for (auto it = relationships.cbegin(); it != relationships.cend(); ++it) {
        if (QStringView(it->type).endsWith(typeEnding))
            return &it.value();
    }
    return nullptr;
}

// The r:id of the first sheet in the workbook's tab order.
QString firstSheetId(const QByteArray &workbookXml)
{
    QXmlStreamReader xml(workbookXml);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"sheet") {
            // The relationship id is the attribute "id" of the relationships namespace.
            for (const QXmlStreamAttribute &attribute : xml.attributes()) {
                if (attribute.name() == u"id" && !attribute.namespaceUri().isEmpty())
                    return attribute.value().toString();
            }
            return QString();
        }
    }
    return QString();
}

// Whether the workbook counts its dates from 1904 (as old Mac workbooks do) rather than 1900.
bool usesDate1904(const QByteArray &workbookXml)
{
    QXmlStreamReader xml(workbookXml);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"workbookPr") {
            const QStringView value = xml.attributes().value(QLatin1String("date1904"));
            return value == u"1" || value == u"true";
        }
    }
    return false;
}

// Why a part read with XmlScanner ended early, as the problem it means for the caller.
FileProblem scanProblem(const XmlScanner &xml, const ZipEntryStream &stream)
{
    if (xml.failure() == XmlScanner::Failure::TooLong)
        return FileProblem::CellTooLong; // no cell of a worksheet comes near XmlScanner::kMaxRunBytes
    if (stream.tooLarge())
        return FileProblem::TooLarge;
    return xml.hasError() || stream.damaged() ? FileProblem::Damaged : FileProblem::None;
}

// The text of a string item (<si> or <is>): its <t>, or the <t> of each run, leaving out the
// phonetic guide (<rPh>). Reads up to the item's end tag; false when the part is broken.
// utf8: room for the text's bytes, kept between the items.
bool readStringItem(XmlScanner &xml, QByteArray *utf8, QString *text)
{
    const bool sharedItem = xml.nameIs("si");
    utf8->resize(0); // keeps its room
    for (bool inItem = true; inItem;) {
        switch (xml.next()) {
        case XmlScanner::Token::StartElement:
            if (xml.nameIs("t")) {
                if (!xml.readElementText(utf8))
                    return false;
            } else if (xml.nameIs("rPh")) {
                if (!xml.skipElement())
                    return false;
            }
            break;
        case XmlScanner::Token::EndElement: inItem = !(sharedItem ? xml.nameIs("si") : xml.nameIs("is")); break;
        case XmlScanner::Token::Text: break;
        case XmlScanner::Token::EndDocument:
        case XmlScanner::Token::Invalid: return false;
        }
    }
    *text = decodeXlsxEscapes(QString::fromUtf8(*utf8));
    return true;
}

// Reads the table of shared strings as it is inflated; each string is spent from the text
// limit, so a table of millions of strings is refused before it is all in memory.
FileProblem readSharedStrings(ZipEntryStream &stream, QStringList *strings, RowSink &sink)
{
    XmlScanner xml(&stream);
    QByteArray utf8;
    QString text;
    for (;;) {
        const XmlScanner::Token token = xml.next();
        if (token == XmlScanner::Token::EndDocument || token == XmlScanner::Token::Invalid)
            break;
        if (token == XmlScanner::Token::StartElement && xml.nameIs("si")) {
            if (!readStringItem(xml, &utf8, &text))
                break;
            strings->append(text);
            if (!sink.spendText(stringCost(text.size())))
                return sink.problem();
        }
    }
    return scanProblem(xml, stream);
}
// Counts the <row> elements of a sheet before it is parsed, many times faster than parsing
// them: a sheet of more rows than the limit (a worksheet holds no more than 1,048,576, empty
// ones included) is refused before any of it is parsed. Elements with a namespace prefix are
// not counted here; the parse still stops at the limit.
FileProblem countRows(ZipEntryStream &stream, RowSink &sink)
{
    constexpr qint64 kChunk = 1 << 20;
    constexpr qsizetype kTagLength = 4;
    QByteArray data;
    qint64 rows = 0;
    for (;;) {
        const qsizetype carried = data.size();
        data.resize(carried + kChunk);
        const qint64 got = stream.read(data.data() + carried, kChunk);
        data.resize(carried + qMax<qint64>(got, 0));
        if (got <= 0)
            break;
        // A tag counts once the character after it has arrived: "<row>", "<row r=...", "<row/>".
        const char *const end = data.constData() + data.size();
        for (const char *at = data.constData();
             (at = static_cast<const char *>(memmem(at, size_t(end - at), "<row", kTagLength)))
             && at + kTagLength < end;
             at += kTagLength) {
            const char next = at[kTagLength];
            if (next == ' ' || next == '>' || next == '/' || next == '\t' || next == '\r' || next == '\n')
                ++rows;
        }
        if (rows > sink.limits().rows)
            return FileProblem::TooManyRows;
        if (!sink.keepGoing())
            return sink.problem();
        // A tag cut by the chunk's end is counted with the next; the room stays for it.
        const qsizetype kept = qMin(kTagLength, data.size());
        std::memmove(data.data(), data.constData() + data.size() - kept, size_t(kept));
        data.resize(kept);
    }
    if (stream.tooLarge())
        return FileProblem::TooLarge;
    return stream.damaged() ? FileProblem::Damaged : FileProblem::None;
}

// The number format code of each cell style (index of <cellXfs>), "" for General.
QStringList readStyleFormats(const QByteArray &xmlBytes)
{
    QHash<int, QString> customFormats;
    QStringList formats;
    QXmlStreamReader xml(xmlBytes);
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QXmlStreamAttributes attributes = xml.attributes();
            if (xml.name() == u"numFmt") {
                customFormats.insert(attributes.value(QLatin1String("numFmtId")).toInt(),
                    attributes.value(QLatin1String("formatCode")).toString());
            } else if (xml.name() == u"cellXfs") {
                inCellXfs = true;
            } else if (inCellXfs && xml.name() == u"xf") {
                const int id = attributes.value(QLatin1String("numFmtId")).toInt();
                formats.append(customFormats.contains(id) ? customFormats.value(id) : builtInFormatCode(id));
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs") {
            inCellXfs = false;
        }
    }
    return formats;
}

// The column of a cell reference ("C7" -> 2), or -1 when it does not start with letters.
int columnOfReference(QByteArrayView reference)
{
    int column = 0;
    qsizetype i = 0;
    for (; i < reference.size() && i < 3; ++i) {
        const char c = reference[i];
        if (c >= 'A' && c <= 'Z')
            column = column * 26 + (c - 'A' + 1);
        else
            break;
    }
    return i == 0 ? -1 : column - 1;
}

// A number of the sheet's XML as QString::toInt reads it (0 when it is no number), without
// toInt's general parsing for the plain digits every workbook writes.
int plainNumber(QByteArrayView digits, bool *ok)
{
    constexpr qsizetype kMaxPlainDigits = 9; // cannot overflow an int
    if (digits.isEmpty() || digits.size() > kMaxPlainDigits)
        return QString::fromUtf8(digits).toInt(ok);
    int number = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return QString::fromUtf8(digits).toInt(ok);
        number = number * 10 + (c - '0');
    }
    *ok = true;
    return number;
}

// The kinds of cell the attribute t names; any other is a number.
enum class CellType { Number, Shared, Inline, Boolean, Text };

CellType cellType(QByteArrayView type)
{
    if (type == "s")
        return CellType::Shared;
    if (type == "inlineStr")
        return CellType::Inline;
    if (type == "b")
        return CellType::Boolean;
    if (type == "str" || type == "e" || type == "d")
        return CellType::Text;
    return CellType::Number;
}

class SheetReader
{
public:
    SheetReader(const QStringList &strings, const QStringList &formats, bool dates1904)
        : sharedStrings(strings)
        , styleFormats(formats)
        , date1904(dates1904)
    { }

    // Gives every row to the sink as the part is inflated; stops as soon as the sink refuses.
    FileProblem read(ZipEntryStream &stream, RowSink &sink)
    {
        XmlScanner xml(&stream);
        QStringList row;
        CellViews cells;
        int nextColumn = 0;
        int rowsSinceProgress = 0;
        qint64 rowCost = 0;
        QString text;
        for (;;) {
            const XmlScanner::Token token = xml.next();
            if (token == XmlScanner::Token::StartElement) {
                if (xml.nameIs("row")) {
                    row.clear();
                    nextColumn = 0;
                    rowCost = 0;
                } else if (xml.nameIs("c")) {
                    int column = xml.attribute("r", &attribute) ? columnOfReference(attribute) : -1;
                    if (column < 0)
                        column = nextColumn;
                    text.clear();
                    if (!readCell(xml, &text))
                        return xml.hasError() ? scanProblem(xml, stream) : FileProblem::Damaged;
                    if (!text.isEmpty()) {
                        // A row of millions of cells is refused before it is whole.
                        rowCost += cellCost(text.size()) + qMax<qsizetype>(0, column - row.size()) * cellCost(0);
                        if (!sink.fits(rowCost, text.size()))
                            return sink.problem();
                        while (row.size() < column)
                            row.append(QString());
                        if (row.size() == column)
                            row.append(text);
                        else
                            row[column] = text; // a cell named twice: the later one wins
                    }
                    nextColumn = column + 1;
                }
            } else if (token == XmlScanner::Token::EndElement && xml.nameIs("row")) {
                if (!row.isEmpty()) {
                    cells.clear();
                    for (const QString &cell : std::as_const(row))
                        cells.append(cell);
                    if (!sink.add(cells))
                        return sink.problem();
                    row.clear();
                }
                if (++rowsSinceProgress == 4096) {
                    rowsSinceProgress = 0;
                    if (!sink.keepGoing())
                        return sink.problem();
                    sink.progress(stream.inflated(), stream.statedSize());
                }
            } else if (token == XmlScanner::Token::EndDocument || token == XmlScanner::Token::Invalid) {
                break;
            }
        }
        return scanProblem(xml, stream);
    }

private:
    // Reads a <c> element up to its end tag and gives its text as the sheet shows it.
    bool readCell(XmlScanner &xml, QString *text)
    {
        const CellType type = xml.attribute("t", &attribute) ? cellType(attribute) : CellType::Number;
        bool styled = false;
        const int style = xml.attribute("s", &attribute) ? plainNumber(attribute, &styled) : 0;
        value.resize(0);
        bool hasValue = false;
        for (bool inCell = true; inCell;) {
            switch (xml.next()) {
            case XmlScanner::Token::StartElement:
                if (xml.nameIs("v")) {
                    value.resize(0);
                    if (!xml.readElementText(&value))
                        return false;
                    hasValue = true;
                } else if (xml.nameIs("is")) {
                    if (!readStringItem(xml, &itemText, text))
                        return false;
                } else if (!xml.skipElement()) { // a formula, an extension
                    return false;
                }
                break;
            case XmlScanner::Token::EndElement: inCell = !xml.nameIs("c"); break;
            case XmlScanner::Token::Text: break;
            case XmlScanner::Token::EndDocument:
            case XmlScanner::Token::Invalid: return false;
            }
        }
        if (type == CellType::Inline || !hasValue)
            return true;
        switch (type) {
        case CellType::Shared: {
            bool ok = false;
            const int index = plainNumber(value, &ok);
            if (!ok || index < 0 || index >= sharedStrings.size())
                return false;
            *text = sharedStrings.at(index);
            break;
        }
        case CellType::Boolean: *text = value == "1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); break;
        case CellType::Text: *text = QString::fromUtf8(value); break;
        case CellType::Inline: break;
        case CellType::Number:
            // Only a number needs its style's format.
            *text = cellValueText(QString::fromUtf8(value), styleFormats.value(style), date1904);
            break;
        }
        return true;
    }

    const QStringList &sharedStrings;
    const QStringList &styleFormats;
    bool date1904;
    // Room for the texts of the cell being read, kept from cell to cell.
    QByteArray attribute;
    QByteArray value;
    QByteArray itemText;
};

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

} // namespace

QString decodeXlsxEscapes(const QString &text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString decoded;
    decoded.reserve(text.size());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (text[i] == u'_' && i + 6 < size && text[i + 1] == u'x' && text[i + 6] == u'_') {
            const QStringView digits = QStringView(text).mid(i + 2, 4);
            if (std::all_of(digits.cbegin(), digits.cend(), isHexDigit)) {
                decoded += QChar(digits.toUShort(nullptr, 16));
                i += 6;
                continue;
            }
        }
        decoded += text[i];
    }
    return decoded;
}

FileProblem readXlsxRows(const ZipArchive &archive, bool looksLikeZip, RowSink &sink)
{
    if (archive.status() != ZipArchive::Status::Open) {
        // A file that starts like a zip archive but cannot be opened as one is cut off.
        return archive.status() == ZipArchive::Status::NotZip && !looksLikeZip ? FileProblem::NotWorkbook
                                                                               : FileProblem::Damaged;
    }
    FileProblem problem = FileProblem::None;
    const auto readPart = [&](const QString &name, QByteArray *content) {
        const ZipArchive::Entry entry = archive.read(name, kMaxXlsxPartBytes, content);
        if (entry != ZipArchive::Entry::Read)
            problem = entryProblem(entry);
        return entry == ZipArchive::Entry::Read;
    };
    const auto openPart = [&](const QString &name) {
        ZipArchive::Entry entry = ZipArchive::Entry::Read;
        std::unique_ptr<ZipEntryStream> stream = archive.open(name, kMaxXlsxPartBytes, &entry);
        if (!stream)
            problem = entryProblem(entry);
        return stream;
    };

    // The package's relationships name the workbook; a zip without them is some other file.
    QByteArray xmlBytes;
    if (!readPart(QStringLiteral("_rels/.rels"), &xmlBytes))
        return problem == FileProblem::Damaged ? FileProblem::NotWorkbook : problem;
    const QHash<QString, Relationship> packageRelations = readRelationships(xmlBytes);
    const Relationship *office = findByType(packageRelations, u"/officeDocument");
    if (!office)
        return FileProblem::NotWorkbook;
    const QString workbookPart = partName(QString(), office->target);
    QByteArray workbookXml;
    if (!readPart(workbookPart, &workbookXml) || !readPart(relsNameOf(workbookPart), &xmlBytes))
        return problem;
    const QHash<QString, Relationship> workbookRelations = readRelationships(xmlBytes);
    const QString workbookFolder = folderOf(workbookPart);
    const auto sheet = workbookRelations.constFind(firstSheetId(workbookXml));
    if (sheet == workbookRelations.cend())
        return FileProblem::Damaged;

    const QString sheetPart = partName(workbookFolder, sheet->target);
    if (const std::unique_ptr<ZipEntryStream> stream = openPart(sheetPart)) {
        problem = countRows(*stream, sink);
        if (problem != FileProblem::None)
            return problem;
    } else {
        return problem;
    }
    QStringList sharedStrings;
    if (const Relationship *strings = findByType(workbookRelations, u"/sharedStrings")) {
        const std::unique_ptr<ZipEntryStream> stream = openPart(partName(workbookFolder, strings->target));
        if (!stream)
            return problem;
        problem = readSharedStrings(*stream, &sharedStrings, sink);
        if (problem != FileProblem::None)
            return problem;
    }
    QStringList styleFormats;
    if (const Relationship *styles = findByType(workbookRelations, u"/styles")) {
        if (!readPart(partName(workbookFolder, styles->target), &xmlBytes))
            return problem;
        styleFormats = readStyleFormats(xmlBytes);
    }
    const std::unique_ptr<ZipEntryStream> stream = openPart(sheetPart);
    if (!stream)
        return problem;
    SheetReader reader(sharedStrings, styleFormats, usesDate1904(workbookXml));
    return reader.read(*stream, sink);
}

bool readXlsx(const QByteArray &bytes, TextRows *rows, FileProblem *problem)
{
    const ZipArchive archive(bytes);
    RowSink sink;
    *problem = readXlsxRows(archive, bytes.startsWith("PK\x03\x04"), sink);
    *rows = *problem == FileProblem::None ? sink.takeRows().toRows() : TextRows();
    return *problem == FileProblem::None;
}
