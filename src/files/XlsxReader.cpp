#include "XlsxReader.h"

#include "CellNumberText.h"
#include "ZipArchive.h"

#include <QDir>
#include <QHash>
#include <QXmlStreamReader>

#include <algorithm>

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

// The text of a string item (<si> or <is>): its <t>, or the <t> of each run, leaving out the
// phonetic guide (<rPh>). Reads up to the item's end tag.
QString readStringItem(QXmlStreamReader &xml)
{
    const QString itemName = xml.name().toString();
    QString text;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == u"t")
                text += xml.readElementText();
            else if (xml.name() == u"rPh")
                xml.skipCurrentElement();
        } else if (token == QXmlStreamReader::EndElement && xml.name() == itemName) {
            break;
        }
    }
    return decodeXlsxEscapes(text);
}

bool readSharedStrings(const QByteArray &xmlBytes, QStringList *strings)
{
    QXmlStreamReader xml(xmlBytes);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si")
            strings->append(readStringItem(xml));
    }
    return !xml.hasError();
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
int columnOfReference(QStringView reference)
{
    int column = 0;
    qsizetype i = 0;
    for (; i < reference.size() && i < 3; ++i) {
        const char16_t c = reference[i].unicode();
        if (c >= u'A' && c <= u'Z')
            column = column * 26 + (c - u'A' + 1);
        else
            break;
    }
    return i == 0 ? -1 : column - 1;
}

class SheetReader
{
public:
    SheetReader(const QStringList &strings, const QStringList &formats)
        : sharedStrings(strings)
        , styleFormats(formats)
    { }

    bool read(const QByteArray &xmlBytes, TextRows *rows)
    {
        QXmlStreamReader xml(xmlBytes);
        QStringList row;
        int nextColumn = 0;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                if (xml.name() == u"row") {
                    row.clear();
                    nextColumn = 0;
                } else if (xml.name() == u"c") {
                    int column = columnOfReference(xml.attributes().value(QLatin1String("r")));
                    if (column < 0)
                        column = nextColumn;
                    QString text;
                    if (!readCell(xml, &text))
                        return false;
                    if (!text.isEmpty()) {
                        while (row.size() < column)
                            row.append(QString());
                        if (row.size() == column)
                            row.append(text);
                        else
                            row[column] = text; // a cell named twice: the later one wins
                    }
                    nextColumn = column + 1;
                }
            } else if (token == QXmlStreamReader::EndElement && xml.name() == u"row") {
                if (!row.isEmpty())
                    rows->append(row);
            }
        }
        return !xml.hasError();
    }

private:
    // Reads a <c> element up to its end tag and gives its text as the sheet shows it.
    bool readCell(QXmlStreamReader &xml, QString *text)
    {
        const QXmlStreamAttributes attributes = xml.attributes();
        const QString type = attributes.value(QLatin1String("t")).toString();
        const int style = attributes.value(QLatin1String("s")).toInt();
        QString value;
        bool hasValue = false;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                if (xml.name() == u"v") {
                    value = xml.readElementText();
                    hasValue = true;
                } else if (xml.name() == u"is") {
                    *text = readStringItem(xml);
                } else {
                    xml.skipCurrentElement(); // a formula, an extension
                }
            } else if (token == QXmlStreamReader::EndElement && xml.name() == u"c") {
                break;
            }
        }
        if (xml.hasError())
            return false;
        if (type == u"inlineStr" || !hasValue)
            return true;
        if (type == u"s") {
            bool ok = false;
            const int index = value.toInt(&ok);
            if (!ok || index < 0 || index >= sharedStrings.size())
                return false;
            *text = sharedStrings.at(index);
        } else if (type == u"b") {
            *text = value == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        } else if (type == u"str" || type == u"e" || type == u"d") {
            *text = value;
        } else {
            bool ok = false;
            const double number = value.toDouble(&ok);
            *text = ok ? cellNumberText(number, styleFormats.value(style)) : value;
        }
        return true;
    }

    const QStringList &sharedStrings;
    const QStringList &styleFormats;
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

bool readXlsx(const QByteArray &bytes, TextRows *rows, FileProblem *problem)
{
    rows->clear();
    *problem = FileProblem::None;
    const ZipArchive archive(bytes);
    if (archive.status() != ZipArchive::Status::Open) {
        // A file that starts like a zip archive but cannot be opened as one is cut off.
        const bool looksLikeZip = bytes.startsWith("PK\x03\x04");
        *problem = archive.status() == ZipArchive::Status::NotZip && !looksLikeZip ? FileProblem::NotWorkbook
                                                                                   : FileProblem::Damaged;
        return false;
    }
    const auto readPart = [&](const QString &name, QByteArray *content) {
        const ZipArchive::Entry entry = archive.read(name, kMaxXlsxPartBytes, content);
        if (entry != ZipArchive::Entry::Read)
            *problem = entryProblem(entry);
        return entry == ZipArchive::Entry::Read;
    };

    // The package's relationships name the workbook; a zip without them is some other file.
    QByteArray xmlBytes;
    if (!readPart(QStringLiteral("_rels/.rels"), &xmlBytes)) {
        if (*problem == FileProblem::Damaged)
            *problem = FileProblem::NotWorkbook;
        return false;
    }
    const QHash<QString, Relationship> packageRelations = readRelationships(xmlBytes);
    const Relationship *office = findByType(packageRelations, u"/officeDocument");
    if (!office) {
        *problem = FileProblem::NotWorkbook;
        return false;
    }
    const QString workbookPart = partName(QString(), office->target);
    QByteArray workbookXml;
    if (!readPart(workbookPart, &workbookXml) || !readPart(relsNameOf(workbookPart), &xmlBytes))
        return false;
    const QHash<QString, Relationship> workbookRelations = readRelationships(xmlBytes);
    const QString workbookFolder = folderOf(workbookPart);
    const auto sheet = workbookRelations.constFind(firstSheetId(workbookXml));
    if (sheet == workbookRelations.cend()) {
        *problem = FileProblem::Damaged;
        return false;
    }

    QStringList sharedStrings;
    if (const Relationship *strings = findByType(workbookRelations, u"/sharedStrings")) {
        if (!readPart(partName(workbookFolder, strings->target), &xmlBytes))
            return false;
        if (!readSharedStrings(xmlBytes, &sharedStrings)) {
            *problem = FileProblem::Damaged;
            return false;
        }
    }
    QStringList styleFormats;
    if (const Relationship *styles = findByType(workbookRelations, u"/styles")) {
        if (!readPart(partName(workbookFolder, styles->target), &xmlBytes))
            return false;
        styleFormats = readStyleFormats(xmlBytes);
    }
    if (!readPart(partName(workbookFolder, sheet->target), &xmlBytes))
        return false;
    SheetReader reader(sharedStrings, styleFormats);
    if (!reader.read(xmlBytes, rows)) {
        rows->clear();
        *problem = FileProblem::Damaged;
        return false;
    }
    return true;
}
