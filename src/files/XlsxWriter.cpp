/*
 * Builds an .xlsx workbook in memory as a ZIP archive of XML parts: seven fixed parts (content
 * types, relationships, properties, workbook, styles), then one worksheet per sheet, numbered from
 * 1 with the list first. Each worksheet is surveyed in a first pass over its rows for column
 * widths, used range and column count. It is then streamed through SheetWriter, which escapes each
 * non-empty cell as an inline string and hands the XML to the archive in pieces. Sheet numbers tie
 * the parts together: sheet N is rIdN in the workbook's relationships and is stored as
 * xl/worksheets/sheetN.xml, and styles takes the next id. Any failure clears the output bytes and
 * leaves a message.
 */
#include "files/XlsxWriter.h"

#include "files/ZipWriter.h"
#include "store/Clock.h"

#include <QStringEncoder>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {
// Checked in xlsxBytes against each sheet's row count plus one for the header, so a sheet takes at
// most 1,048,575 data rows.
constexpr int kMaxRows = 1048576; // a worksheet's rows, the header included
// Checked in writeSheet after the survey, against widest.size(), which is the longest row's cell
// count with empty cells included.
constexpr int kMaxColumns = 16384; // a worksheet's columns
// Compared with appendCell's count of code points, which adds six for each escaped underscore.
constexpr qsizetype kMaxCellCharacters = 32767;
// Bounds for a column's width in characters, applied to the widest text plus two before
// storedWidth converts it: widest 3 gives 5, raised to 6; widest 100 gives 102, cut to 80.
constexpr double kMinWidth = 6;
constexpr double kMaxWidth = 80; // a 1,000-character name should not make a column of screens
// The sheet's XML goes to the archive in pieces of about this size.
constexpr qsizetype kPieceBytes = 256 * 1024;

// The cell styles of styles.xml: the header bold, every cell text ("@").
constexpr int kHeaderStyle = 1;
// Indexes into the cellXfs of styles(). appendCell writes s="1" and s="2" as literals, and any
// style other than kHeaderStyle comes out as 2, so these values must stay in step with both.
constexpr int kTextStyle = 2;

// Every part starts with this declaration; the two namespaces are spliced into several parts
// below.
const char kXmlHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
const char kMainNamespace[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char kRelationshipsNamespace[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Counts a text's width in characters: a UTF-16 unit at or above U+1100 counts two and any other
// counts one, so "ab中" is 4. A supplementary character's high surrogate is above U+1100, so the
// pair counts two.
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

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Text that reads like one of Excel's escapes ("_x0041_") at bytes[at].
bool isLiteralEscape(const char *bytes, qsizetype at, qsizetype size)
{
    // The whole seven-byte pattern _xHHHH_ must lie inside the text: at + 6 < size keeps bytes[at
    // + 6] in range. Hex digits of either case match, as in "_x00a9_".
    return at + 6 < size && bytes[at + 1] == 'x' && bytes[at + 6] == '_'
        && std::all_of(bytes + at + 2, bytes + at + 6, isHexDigit);
}

// The column's letters of a cell reference: 0 -> "A", 26 -> "AA".
QByteArray columnLetters(int column)
{
    QByteArray letters;
    // Bijective base 26. For column 27: rest 28 gives 27 % 26 = 1, 'B'; then rest (27 / 26) = 1
    // gives 'A'; so the result is "AB".
    for (int rest = column + 1; rest > 0; rest = (rest - 1) / 26)
        letters.prepend(char('A' + (rest - 1) % 26));
    return letters;
}

QByteArray escapedAttribute(const QString &text)
{
    return text.toHtmlEscaped().toUtf8(); // & < > and "
}

// A column's width as Excel stores it: the characters of the default font's digit (7 pixels
// wide, 5 of padding) in whole pixels, in 256ths.
double storedWidth(double characters)
{
    // For 10 characters: 70 pixels plus 5 is 75; 75 * 256 / 7 is 2742.86, truncated to 2742; 2742
    // / 256 = 10.7109375.
    const int pixels = int(characters * 7 + 0.5) + 5;
    return int(pixels * 256.0 / 7) / 256.0;
}

// The text of a number for the XML ("6.7109375"), as short as it goes.
QByteArray numberText(double value)
{
    // Seventeen significant digits are enough to give back any double exactly.
    return QByteArray::number(value, 'g', 17);
}

// Bytes a cell's text cannot hold as they are: & < > _ and the control characters.
struct SpecialBytes
{
    // Indexed by the byte as unsigned. Every byte of 0x80 and above stays false, so UTF-8
    // sequences are copied as they are.
    bool special[256] = {};
    constexpr SpecialBytes()
    {
        // Tab and LF pass through unchanged. Every other byte below 0x20, CR included, gets a
        // _x00HH_ escape.
        for (int c = 0; c < 0x20; ++c)
            special[c] = c != '\t' && c != '\n';
        special[int('&')] = special[int('<')] = special[int('>')] = special[int('_')] = true;
    }
};
// Built at compile time, so appendCell's test is a single array read.
constexpr SpecialBytes kSpecialBytes;

// Copies with no bounds check, so the caller must first reserve the space through room(). Returns
// the position just past the copy.
char *put(char *at, QByteArrayView bytes)
{
    std::memcpy(at, bytes.data(), size_t(bytes.size()));
    return at + bytes.size();
}

// The worksheet's XML, written into the archive piece by piece.
class SheetWriter
{
public:
    explicit SheetWriter(ZipWriter &zipWriter)
        : zip(zipWriter)
        , utf8(QStringEncoder::Utf8)
    {
        // Starts with room for two pieces, so a piece can run past kPieceBytes before flush()
        // empties the buffer, without the buffer growing.
        xml.resize(2 * kPieceBytes);
    }

    // Like appendCell, it flushes once kPieceBytes or more are held.
    void append(QByteArrayView bytes)
    {
        used = put(room(bytes.size()), bytes) - xml.data();
        if (used >= kPieceBytes)
            flush();
    }
    // The 32 bytes reserved cover eight for the opening, at most seven digits for a row up to
    // 1048576, and two for the close.
    void appendRowStart(int row)
    {
        char *at = put(room(32), "<row r=\"");
        at = std::to_chars(at, at + 16, row).ptr;
        used = put(at, "\">") - xml.data();
    }
    // Hands the held bytes to the open archive entry and starts again at the front. writeSheet
    // calls it last, before endEntry, so no bytes stay behind.
    void flush()
    {
        zip.write(QByteArrayView(xml.constData(), used));
        used = 0;
    }

    // <c r="B7" s="2" t="inlineStr"><is><t>text</t></is></c>: the text in UTF-8 as a cell holds
    // it: & < > as entities; control characters, which XML cannot carry, as Excel's escapes
    // ("_x0001_"); and text that reads like such an escape with its underscore escaped
    // ("_x005F_x0041_"), as Excel does, or a reader would turn it into another character.
    // False when it has more characters than a cell takes (Excel counts the escaped underscores).
    bool appendCell(const QByteArray &letters, int row, int style, QStringView text)
    {
        // requiredSpace is an upper bound, so the text is encoded first and its real size taken
        // from where appendToBuffer stopped.
        encoded.resize(utf8.requiredSpace(text.size()));
        const qsizetype size = utf8.appendToBuffer(encoded.data(), text) - encoded.data();
        const char *const bytes = encoded.constData();
        constexpr qsizetype kLongestEscape = 7; // "_x0001_" for one byte
        // Reserves the worst case at once so the loop can write without checks. Each byte grows to
        // at most seven ("_x005F_" or "_x001F_"), and 128 covers the tags and the row number.
        char *at = room(128 + letters.size() + kLongestEscape * size);
        at = put(at, "<c r=\"");
        at = put(at, letters);
        at = std::to_chars(at, at + 16, row).ptr;
        at = put(at,
            style == kHeaderStyle ? QByteArrayView("\" s=\"1\" t=\"inlineStr\"><is><t")
                                  : QByteArrayView("\" s=\"2\" t=\"inlineStr\"><is><t"));
        // White space at either end must be kept in so many words.
        const auto isSpace = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n'; };
        // front() and back() need a non-empty text; writeRow skips empty cells before calling.
        at = put(at,
            isSpace(text.front()) || isSpace(text.back()) ? QByteArrayView(" xml:space=\"preserve\">")
                                                          : QByteArrayView(">"));
        qsizetype characters = 0;
        for (qsizetype i = 0; i < size; ++i) {
            const char c = bytes[i];
            // Counts code points: every byte except a UTF-8 continuation byte (10xxxxxx) starts
            // one, so "中", three bytes long, counts 1.
            characters += (uchar(c) & 0xC0) != 0x80;
            if (!kSpecialBytes.special[uchar(c)]) {
                *at++ = c;
                continue;
            }
            switch (c) {
            case '&': at = put(at, "&amp;"); break;
            case '<': at = put(at, "&lt;"); break;
            case '>': at = put(at, "&gt;"); break;
            // Only an underscore that begins the _xHHHH_ pattern is escaped: "_x0041_" becomes
            // "_x005F_x0041_", which adds six characters to the count.
            case '_':
                if (isLiteralEscape(bytes, i, size)) {
                    at = put(at, "_x005F");
                    characters += 6;
                }
                *at++ = '_';
                break;
            // Any other special byte is a control character below 0x20, written as four hex
            // digits: byte 0x01 gives "_x0001_".
            default: {
                static const char hex[] = "0123456789ABCDEF";
                at = put(at, "_x00");
                *at++ = hex[uchar(c) >> 4];
                *at++ = hex[uchar(c) & 0xF];
                *at++ = '_';
            }
            }
        }
        // The count is checked after the cell is written; on false, writeRow stops and xlsxBytes
        // clears all the bytes.
        used = put(at, "</t></is></c>") - xml.data();
        if (used >= kPieceBytes)
            flush();
        return characters <= kMaxCellCharacters;
    }

private:
    // Where `need` more bytes can go.
    char *room(qsizetype need)
    {
        // Flushes before growing so the held bytes keep their order. The buffer grows only for a
        // single request larger than itself, such as a very long cell, and never shrinks.
        if (used + need > xml.size()) {
            flush();
            if (need > xml.size())
                xml.resize(need);
        }
        return xml.data() + used;
    }

    ZipWriter &zip;
    QStringEncoder utf8;
    QByteArray xml;
    qsizetype used = 0;
    // Kept between cells so its capacity is reused from one cell to the next.
    QByteArray encoded;
};

// Wraps a TextRows as a reader. The lambda captures rows by reference and the views point into its
// strings, so rows must outlive every read; xlsxBytes uses each reader only within the call that
// made it.
TextRowReader readerOf(const TextRows &rows)
{
    TextRowReader reader;
    reader.count = rows.size();
    reader.read = [&rows](qsizetype row, std::vector<QStringView> &cells) {
        cells.assign(rows[row].cbegin(), rows[row].cend());
    };
    return reader;
}

// A tab's name Excel takes: 1 to 31 characters, none of []:*?/\, not quoted, not taken.
bool isSheetName(const QString &name, const QStringList &taken)
{
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    // The length counts code points through toUcs4, so a supplementary character counts one. A
    // taken name is matched case-insensitively, so "Data" after "data" fails.
    return !name.isEmpty() && name.toUcs4().size() <= 31
        && std::none_of(name.cbegin(), name.cend(), [](QChar c) { return forbidden.contains(c); })
        && !name.startsWith(u'\'') && !name.endsWith(u'\'') && !taken.contains(name, Qt::CaseInsensitive);
}

// Adds one Override per worksheet, named as writeSheet names its entry, so the count must match
// the number of sheets written.
QByteArray contentTypes(int sheets)
{
    QByteArray xml = kXmlHead;
    xml += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
           "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
           "<Override PartName=\"/docProps/app.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>"
           "<Override PartName=\"/docProps/core.xml\" "
           "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
           "<Override PartName=\"/xl/styles.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
           "<Override PartName=\"/xl/workbook.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>";
    for (int sheet = 1; sheet <= sheets; ++sheet) {
        xml += "<Override PartName=\"/xl/worksheets/sheet" + QByteArray::number(sheet)
            + ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    }
    return xml + "</Types>";
}

// Package-level relationships: their ids rId1 to rId3 are separate from the workbook's ids.
QByteArray packageRelationships()
{
    return kXmlHead
        + QByteArray("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                     "<Relationship Id=\"rId1\" Type=\"")
        + kRelationshipsNamespace
        + "/officeDocument\" Target=\"xl/workbook.xml\"/><Relationship Id=\"rId2\" "
          "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" "
          "Target=\"docProps/core.xml\"/><Relationship Id=\"rId3\" Type=\""
        + kRelationshipsNamespace + "/extended-properties\" Target=\"docProps/app.xml\"/></Relationships>";
}

// Both the HeadingPairs count and the TitlesOfParts vector size are the number of sheet names,
// which are listed in workbook order.
QByteArray appProperties(const QStringList &sheetNames)
{
    const QByteArray count = QByteArray::number(sheetNames.size());
    QByteArray xml = kXmlHead;
    xml += "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
           "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
           "<Application>Microsoft Excel</Application><DocSecurity>0</DocSecurity><ScaleCrop>false</ScaleCrop>"
           "<HeadingPairs><vt:vector size=\"2\" baseType=\"variant\"><vt:variant><vt:lpstr>Worksheets</vt:lpstr>"
           "</vt:variant><vt:variant><vt:i4>"
        + count + "</vt:i4></vt:variant></vt:vector></HeadingPairs><TitlesOfParts><vt:vector size=\"" + count
        + "\" baseType=\"lpstr\">";
    for (const QString &name : sheetNames)
        xml += "<vt:lpstr>" + escapedAttribute(name) + "</vt:lpstr>";
    return xml
        + "</vt:vector></TitlesOfParts><Company></Company><LinksUpToDate>false</LinksUpToDate><SharedDoc>false"
          "</SharedDoc><HyperlinksChanged>false</HyperlinksChanged><AppVersion>12.0000</AppVersion></Properties>";
}

// Created and modified get the same UTC time, read once from CurrentDateTime.
QByteArray coreProperties()
{
    const QByteArray now = CurrentDateTime().toUTC().toString(Qt::ISODate).toLatin1();
    return kXmlHead
        + QByteArray("<cp:coreProperties "
                     "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
                     "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
                     "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" "
                     "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><dc:creator></dc:creator>"
                     "<cp:lastModifiedBy></cp:lastModifiedBy><dcterms:created xsi:type=\"dcterms:W3CDTF\">")
        + now + "</dcterms:created><dcterms:modified xsi:type=\"dcterms:W3CDTF\">" + now
        + "</dcterms:modified></cp:coreProperties>";
}

// Sheet i + 1 gets sheetId i + 1 and relationship id rId(i + 1), matching workbookRelationships
// and the sheetN.xml entries.
QByteArray workbook(const QStringList &sheetNames)
{
    QByteArray xml = kXmlHead;
    xml += QByteArray("<workbook xmlns=\"") + kMainNamespace + "\" xmlns:r=\"" + kRelationshipsNamespace
        + "\"><workbookPr/><bookViews><workbookView xWindow=\"240\" yWindow=\"15\" windowWidth=\"16095\" "
          "windowHeight=\"9660\"/></bookViews><sheets>";
    for (qsizetype i = 0; i < sheetNames.size(); ++i) {
        const QByteArray number = QByteArray::number(i + 1);
        xml += "<sheet name=\"" + escapedAttribute(sheetNames[i]) + "\" sheetId=\"" + number + "\" r:id=\"rId" + number
            + "\"/>";
    }
    return xml + "</sheets></workbook>";
}

// Worksheets take rId1 to rIdN, and styles takes rId(N + 1) so that every id is unique.
QByteArray workbookRelationships(int sheets)
{
    QByteArray xml = kXmlHead;
    xml += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (int sheet = 1; sheet <= sheets; ++sheet) {
        const QByteArray number = QByteArray::number(sheet);
        xml += "<Relationship Id=\"rId" + number + "\" Type=\"" + kRelationshipsNamespace
            + "/worksheet\" Target=\"worksheets/sheet" + number + ".xml\"/>";
    }
    return xml + "<Relationship Id=\"rId" + QByteArray::number(sheets + 1) + "\" Type=\"" + kRelationshipsNamespace
        + "/styles\" Target=\"styles.xml\"/></Relationships>";
}

// Three cell styles: the default, the header's (bold text) and every other cell's (text).
QByteArray styles()
{
    // The order of cellXfs sets the style indexes: 0 is plain, 1 is the bold font with number
    // format 164 ("@", text), and 2 is the regular font with format 164. Every column also
    // defaults to 2.
    return kXmlHead + QByteArray("<styleSheet xmlns=\"") + kMainNamespace
        + "\"><numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"@\"/></numFmts><fonts count=\"2\"><font>"
          "<sz val=\"11\"/><color rgb=\"FF000000\"/><name val=\"Calibri\"/><family val=\"2\"/></font><font><b/>"
          "<sz val=\"11\"/><color rgb=\"FF000000\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
          "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill "
          "patternType=\"gray125\"/></fill></fills><borders count=\"1\"><border><left/><right/><top/><bottom/>"
          "<diagonal/></border></borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
          "borderId=\"0\"/></cellStyleXfs><cellXfs count=\"3\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
          "borderId=\"0\" xfId=\"0\"/><xf numFmtId=\"164\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
          "applyNumberFormat=\"1\" applyFont=\"1\"/><xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" "
          "xfId=\"0\" applyNumberFormat=\"1\"/></cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" "
          "xfId=\"0\" builtinId=\"0\"/></cellStyles><dxfs count=\"0\"/><tableStyles count=\"0\"/></styleSheet>";
}

// Writes one worksheet: the header in bold as row 1, then the rows, every cell as text, each
// column as wide as its widest text. The rows are read twice: a sheet written row by row takes
// its column widths (and the range it covers) before its first row.
bool writeSheet(ZipWriter &zip, int number, bool selected, const QStringList &header, const TextRowReader &rows,
    QString *errorMessage)
{
    // Reused for both passes; its views hold only until the next read.
    std::vector<QStringView> cells;
    std::vector<int> widest;
    // firstRow and lastRow count the header as row 0. They and the column bounds cover only
    // non-empty cells, while widest covers every column seen, empty ones too.
    int firstRow = -1, lastRow = -1, firstColumn = kMaxColumns, lastColumn = -1;
    const auto survey = [&](int row, const auto &rowCells) {
        if (widest.size() < size_t(rowCells.size()))
            widest.resize(size_t(rowCells.size()), 0);
        for (int column = 0; column < int(rowCells.size()); ++column) {
            const QStringView cell = rowCells[column];
            // An empty cell still widens the vector and leaves its column at the minimum width,
            // but it does not move the used range.
            widest[size_t(column)] = qMax(widest[size_t(column)], displayWidth(cell));
            if (cell.isEmpty())
                continue;
            if (firstRow < 0)
                firstRow = row;
            lastRow = row;
            firstColumn = qMin(firstColumn, column);
            lastColumn = qMax(lastColumn, column);
        }
    };
    // Here the header is row 0 and data row r is r + 1; in the XML both shift by one, to rows 1
    // and r + 2.
    survey(0, header);
    for (qsizetype row = 0; row < rows.count; ++row) {
        cells.clear();
        rows.read(row, cells);
        survey(int(row + 1), cells);
    }
    // The caller checked the row limit before writing any part; columns can only be counted here.
    if (widest.size() > size_t(kMaxColumns)) {
        *errorMessage = QStringLiteral("无法生成 Excel 工作簿：列数超过 Excel 工作表的上限（%1 列）").arg(kMaxColumns);
        return false;
    }
    std::vector<QByteArray> letters;
    for (int column = 0; column < int(widest.size()); ++column)
        letters.push_back(columnLetters(column));

    // The entry is opened before SheetWriter exists, and every byte goes through it until flush()
    // and endEntry.
    zip.beginEntry(QByteArray("xl/worksheets/sheet" + QByteArray::number(number) + ".xml"));
    SheetWriter sheet(zip);
    QByteArray head = kXmlHead;
    head += QByteArray("<worksheet xmlns=\"") + kMainNamespace + "\" xmlns:r=\"" + kRelationshipsNamespace
        + "\"><dimension ref=\"";
    // With no non-empty cell the range is "A1". With one cell it is a single reference such as
    // "B2". Otherwise it is a range: a header of "A","B" alone gives "A1:B1".
    if (firstRow < 0) {
        head += "A1";
    } else {
        head += letters[size_t(firstColumn)] + QByteArray::number(firstRow + 1);
        if (firstRow != lastRow || firstColumn != lastColumn)
            head += ':' + letters[size_t(lastColumn)] + QByteArray::number(lastRow + 1);
    }
    // Only sheet 1 is passed as selected, so the first tab opens active.
    head += QByteArray("\"/><sheetViews><sheetView ") + (selected ? "tabSelected=\"1\" " : "")
        + "workbookViewId=\"0\"/></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>";
    if (!widest.empty()) {
        head += "<cols>";
        for (size_t column = 0; column < widest.size(); ++column) {
            const QByteArray index = QByteArray::number(qulonglong(column + 1));
            // Each column gets its own col element: widest 8 gives 10 characters, stored as
            // 10.7109375.
            head += "<col min=\"" + index + "\" max=\"" + index + "\" width=\""
                + numberText(storedWidth(qBound(kMinWidth, widest[column] + 2.0, kMaxWidth))) + "\" style=\""
                + QByteArray::number(kTextStyle) + "\" customWidth=\"1\"/>";
        }
        head += "</cols>";
    }
    head += "<sheetData>";
    sheet.append(head);

    // Writes no row element for a row whose cells are all empty, and no c element for an empty
    // cell. letters has an entry for every column the survey saw.
    const auto writeRow = [&](int row, const auto &rowCells, int style) {
        bool started = false;
        for (int column = 0; column < int(rowCells.size()); ++column) {
            const QStringView cell = rowCells[column];
            if (cell.isEmpty())
                continue;
            if (!started) {
                sheet.appendRowStart(row);
                started = true;
            }
            if (!sheet.appendCell(letters[size_t(column)], row, style, cell)) {
                *errorMessage = QStringLiteral("有单元格的文字超过 Excel 的上限（32767 个字符）");
                return false;
            }
        }
        if (started)
            sheet.append("</row>");
        return true;
    };
    // The first row is written in bold, and data rows start at row 2.
    if (!writeRow(1, header, kHeaderStyle))
        return false;
    for (qsizetype row = 0; row < rows.count; ++row) {
        cells.clear();
        // The widths and range in the head are already written, so rows that differ from the first
        // pass would not match them.
        rows.read(row, cells);
        if (!writeRow(int(row + 2), cells, kTextStyle))
            return false;
    }
    sheet.append("</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
                 "footer=\"0.3\"/></worksheet>");
    // Pushes out the last piece; without this call the tail of the sheet would be missing from the
    // entry.
    sheet.flush();
    // The message here is the same one xlsxBytes gives when zip.finish fails.
    if (!zip.endEntry()) {
        *errorMessage = QStringLiteral("无法生成 Excel 工作簿：文件超过 4 GB");
        return false;
    }
    return true;
}
} // namespace

double xlsxColumnWidth(const QStringList &header, const TextRows &rows, int column)
{
    // Uses the same width rule as writeSheet, before storedWidth. value() gives an empty string
    // for a missing column, so a short row counts 0 there; the result lies between 6 and 80.
    int widest = displayWidth(header.value(column));
    for (const QStringList &row : rows)
        widest = qMax(widest, displayWidth(row.value(column)));
    return qBound(kMinWidth, widest + 2.0, kMaxWidth);
}

bool xlsxBytes(const QStringList &header, const TextRows &rows, QByteArray *bytes, QString *errorMessage)
{
    // Reads the rows through views into their strings, via readerOf.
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
    // Cleared at the start and again on every failure, so a false result never leaves a partial
    // archive.
    bytes->clear();
    const auto fail = [&](const QString &message) {
        *errorMessage = message;
        bytes->clear();
        return false;
    };
    // The header takes one row, hence count + 1. Every sheet is checked before any byte is
    // written.
    if (rows.count + 1 > kMaxRows)
        return fail(QStringLiteral("行数超过 Excel 工作表的上限（%1 行）").arg(kMaxRows));
    for (const XlsxSheet &more : moreSheets) {
        if (more.rows.size() + 1 > kMaxRows)
            return fail(QStringLiteral("行数超过 Excel 工作表的上限（%1 行）").arg(kMaxRows));
    }
    // The first sheet is always Sheet1. An unnamed further sheet takes "Sheet" with its position,
    // so the second is Sheet2, and it is checked against the earlier names like any other.
    QStringList sheetNames = {QStringLiteral("Sheet1")};
    for (const XlsxSheet &more : moreSheets) {
        const QString name = more.name.isEmpty() ? QStringLiteral("Sheet%1").arg(sheetNames.size() + 1) : more.name;
        // A single rejected name fails the whole workbook.
        if (!isSheetName(name, sheetNames))
            return fail(QStringLiteral("无法生成 Excel 工作簿"));
        sheetNames.append(name);
    }

    // ZipWriter writes into *bytes. addPart returns endEntry's result, so the && chain stops at
    // the first part that fails.
    ZipWriter zip(bytes);
    const auto addPart = [&zip](const char *name, const QByteArray &content) {
        zip.beginEntry(name);
        zip.write(content);
        return zip.endEntry();
    };
    bool written = addPart("[Content_Types].xml", contentTypes(int(sheetNames.size())))
        && addPart("_rels/.rels", packageRelationships()) && addPart("docProps/app.xml", appProperties(sheetNames))
        && addPart("docProps/core.xml", coreProperties()) && addPart("xl/workbook.xml", workbook(sheetNames))
        && addPart("xl/_rels/workbook.xml.rels", workbookRelationships(int(sheetNames.size())))
        && addPart("xl/styles.xml", styles());
    // writeSheet has already set the message; fail repeats it and clears the bytes.
    if (written && !writeSheet(zip, 1, true, header, rows, errorMessage))
        return fail(*errorMessage);
    // Further sheets are numbered from 2 in list order, matching the names collected above.
    for (qsizetype i = 0; written && i < moreSheets.size(); ++i) {
        if (!writeSheet(zip, int(i + 2), false, moreSheets[i].header, readerOf(moreSheets[i].rows), errorMessage))
            return fail(*errorMessage);
    }
    // A failed fixed part or a failed finish gives the size message.
    if (!written || !zip.finish())
        return fail(QStringLiteral("无法生成 Excel 工作簿：文件超过 4 GB"));
    return true;
}
