/*
 * Tests the participant-file layer: text decoding with encoding detection, the CSV parser and
 * writer with its formula guard, the number and date text of sheet cells, titles built from chosen
 * columns, the .xlsx writer and reader over a zip archive, the read limits, and the message for
 * each FileProblem. Helpers at the top build inputs: fixtures loaded from data/, and small
 * workbooks put together in memory from raw XML parts with libzip, so reader tests can feed exact
 * XML. Each data-driven slot pairs a _data method that fills QTest rows with a body that fetches
 * them. Limit tests pass their own row and text limits to readParticipantBytes, so small inputs
 * can cross them.
 */
#include "XlsxBomb.h"
#include "files/CellNumberText.h"
#include "files/CsvFormat.h"
#include "files/ParticipantFile.h"
#include "files/TextDecoding.h"
#include "files/TitleColumns.h"
#include "files/XlsxReader.h"
#include "files/XlsxWriter.h"
#include "files/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <zip.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

// Registers both enums with QMetaType so QTest columns and QFETCH can carry them;
// addColumn<TextEncoding> and addColumn<FileProblem> need this.
Q_DECLARE_METATYPE(TextEncoding)
Q_DECLARE_METATYPE(FileProblem)

// The participant file readers and writers, apart from any window.
//
// The files in data/ that our writers did not make were made once by data/make_fixtures.sh:
// the .xlsx, .xls and UTF-8 .csv by LibreOffice 7.4 (soffice --headless --convert-to) from our
// own sheet staff.fods; the GBK CSV (as Excel on Chinese Windows saves it), the UTF-16 and
// GBK text files with iconv.
class TestParticipantFiles : public QObject
{
    Q_OBJECT

private:
    // Returns the bytes of a file under data/, found through QFINDTESTDATA, or an empty array when
    // it cannot be opened, so a missing fixture shows up as a failing comparison.
    static QByteArray fixture(const QString &name)
    {
        QFile file(QFINDTESTDATA("data/" + name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Same as fixture but for a full path; used to load workbooks that XlsxBomb or workbookOfParts
    // wrote into a temporary directory.
    static QByteArray fixtureFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A worksheet of these <sheetData> contents, the table of shared strings of these items.
    static QByteArray sheetXml(const QByteArray &sheetData)
    {
        // Declares the main namespace both as the default and under the prefix x, so sheetData may
        // use plain or x:-prefixed elements; the namespace-prefixes row of readsTheXmlOfASheet
        // relies on that.
        return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
               "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
               "xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
            + sheetData + "</sheetData></worksheet>";
    }
    // Same double namespace declaration as sheetXml, so shared-string items may be prefixed or
    // not.
    static QByteArray stringsXml(const QByteArray &items)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
               "xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
            + items + "</sst>";
    }
    // A workbook of this sheet and these shared strings; by default its second cell style a date.
    static QByteArray workbookOfParts(const QByteArray &sheet, const QByteArray &strings,
        const QByteArray &styles =
            "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><cellXfs count=\"2\">"
            "<xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>")
    {
        // Common prefix of the relationship type URIs; chopped(1) below drops its trailing slash
        // to give the namespace URI bound to r:.
        const QByteArray relationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
        // A minimal package: the root relationships point to the workbook, the workbook's one
        // sheet refers to rId1, and the workbook relationships map rId1 to the sheet and name the
        // shared strings and styles; the content-types part is left empty.
        const QList<std::pair<const char *, QByteArray>> parts = {
            {"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
            {"_rels/.rels",
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" Type=\""
                    + relationships + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
            {"xl/workbook.xml",
                "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\""
                    + relationships.chopped(1)
                    + "\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
            {"xl/_rels/workbook.xml.rels",
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" Type=\""
                    + relationships + "worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\""
                    + relationships + "sharedStrings\" Target=\"sharedStrings.xml\"/><Relationship Id=\"rId3\" Type=\""
                    + relationships + "styles\" Target=\"styles.xml\"/></Relationships>"},
            {"xl/styles.xml", styles},
            {"xl/worksheets/sheet1.xml", sheet},
            {"xl/sharedStrings.xml", strings},
        };
        // The temporary directory lasts only for this call; the archive is read back into memory
        // by fixtureFile before the directory is removed on return.
        QTemporaryDir dir;
        const QString path = dir.filePath("parts.xlsx");
        int error = 0;
        // ZIP_TRUNCATE empties any file already at the path; on failure the libzip code in error
        // is ignored and an empty array is returned.
        zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        if (!archive)
            return QByteArray();
        for (const auto &part : parts) {
            // The last argument 0 tells libzip not to free the buffer: parts owns the data and
            // outlives zip_close, which is where libzip reads the buffers.
            zip_source_t *source =
                zip_source_buffer(archive, part.second.constData(), zip_uint64_t(part.second.size()), 0);
            // When zip_file_add fails the archive has not taken over the source, so it is freed
            // here; zip_discard then drops the unfinished archive without writing it.
            if (!source || zip_file_add(archive, part.first, source, ZIP_FL_ENC_UTF_8) < 0) {
                zip_source_free(source);
                zip_discard(archive);
                return QByteArray();
            }
        }
        // zip_close writes the archive and frees it; only when it succeeds are the written bytes
        // read back and returned.
        return zip_close(archive) == 0 ? fixtureFile(path) : QByteArray();
    }
    static ParticipantFileContent readFixture(const QString &name)
    {
        // Goes through the path, as a file a user picks would be read, rather than through
        // readParticipantBytes.
        return readParticipantFile(QFINDTESTDATA("data/" + name));
    }
    // Titles that trip up files: separators, quotes, a tab, a leading zero, characters outside
    // the BMP and GBK, a very long name.
    static QStringList awkwardTitles()
    {
        // Among these, =1+1 is caught by the CSV formula guard, and _x0041_ stays has text that
        // looks like an Excel escape but must read back literally.
        return {QStringLiteral("张三"), QStringLiteral("李四,财务部"), QStringLiteral("say \"hi\""),
            QStringLiteral("tab\there"), QStringLiteral("007"), QStringLiteral("😀 笑脸"), QString(1000, QChar(u'名')),
            QStringLiteral("a;b"), QStringLiteral("=1+1"), QStringLiteral("_x0041_ stays")};
    }

private slots:
    // --- encodings

    void decodesTheEncodingsPeopleSave_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("text");
        QTest::addColumn<TextEncoding>("encoding");
        // A name of CJK characters and a middle dot, all inside the BMP, so each QChar below is
        // one UTF-16 unit.
        const QString name = QStringLiteral("张三·李四");
        QTest::newRow("UTF-8") << name.toUtf8() << true << name << TextEncoding::Utf8;
        QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF") + name.toUtf8() << true << name
                                         << TextEncoding::Utf8;
        // UTF-16 built by hand after the matching byte-order mark: low byte first for LE, high
        // byte first for BE.
        QByteArray le("\xFF\xFE");
        QByteArray be("\xFE\xFF");
        for (const QChar c : name) {
            le += char(c.unicode() & 0xFF);
            le += char(c.unicode() >> 8);
            be += char(c.unicode() >> 8);
            be += char(c.unicode() & 0xFF);
        }
        QTest::newRow("UTF-16 LE") << le << true << name << TextEncoding::Utf16;
        QTest::newRow("UTF-16 BE") << be << true << name << TextEncoding::Utf16;
        // 张三·李四 in GBK, as Notepad's ANSI writes it on Chinese Windows.
        QTest::newRow("GBK") << QByteArray("\xD5\xC5\xC8\xFD\xA1\xA4\xC0\xEE\xCB\xC4") << true << name
                             << TextEncoding::Gbk;
        // Pure ASCII is valid UTF-8 and is reported as UTF-8; line ends pass through decoding
        // untouched.
        QTest::newRow("plain ASCII") << QByteArray("Li Si\r\n") << true << QStringLiteral("Li Si\r\n")
                                     << TextEncoding::Utf8;
        // In the failing rows the encoding column is never checked, because the body compares the
        // encoding only when ok is true.
        QTest::newRow("no character in any") << QByteArray("\x80\x80\xFF") << false << QString() << TextEncoding::Gbk;
        // The bytes of the GBK row cut short: decoding must fail rather than give part of the
        // name.
        QTest::newRow("GBK cut off") << QByteArray("\xD5\xC5\xC8") << false << QString() << TextEncoding::Gbk;
        // A NUL byte without a byte-order mark makes the bytes count as not text, although a and b
        // alone decode in every encoding.
        QTest::newRow("NUL without mark") << QByteArray("a\0b", 3) << false << QString() << TextEncoding::Utf8;
    }
    void decodesTheEncodingsPeopleSave()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ok);
        QFETCH(QString, text);
        QFETCH(TextEncoding, encoding);
        // decoded starts non-empty, so the failing rows prove decodeText clears it to an empty
        // string; found starts as Utf16, so a UTF-8 or GBK result must have been written.
        QString decoded = QStringLiteral("left over");
        TextEncoding found = TextEncoding::Utf16;
        // decodeText returns whether the bytes decoded and gives the text and the encoding it
        // found through the two pointers.
        QCOMPARE(decodeText(bytes, &decoded, &found), ok);
        QCOMPARE(decoded, text);
        if (ok)
            QCOMPARE(found, encoding);
    }

    // --- CSV

    void parsesCsvAsRfc4180_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<TextRows>("rows");
        QTest::newRow("plain") << QStringLiteral("a,b\r\nc,d\r\n") << TextRows{{"a", "b"}, {"c", "d"}};
        QTest::newRow("no final break") << QStringLiteral("a,b\nc") << TextRows{{"a", "b"}, {"c"}};
        // A lone CR ends a record just as LF and CRLF do.
        QTest::newRow("lone CR") << QStringLiteral("a\rb") << TextRows{{"a"}, {"b"}};
        QTest::newRow("quoted comma") << QStringLiteral("\"a,b\",c\n") << TextRows{{"a,b", "c"}};
        QTest::newRow("doubled quotes") << QStringLiteral("\"say \"\"hi\"\"\"\n") << TextRows{{"say \"hi\""}};
        QTest::newRow("break in quotes") << QStringLiteral("\"张\r\n三\",x\n\"a\nb\"\n")
                                         << TextRows{{"张\r\n三", "x"}, {"a\nb"}};
        // A trailing comma gives a final empty field, and a quoted empty field is an empty string.
        QTest::newRow("empty fields") << QStringLiteral(",,\n\"\",a,\n") << TextRows{{"", "", ""}, {"", "a", ""}};
        // An empty line is a record of one empty field at this level; dropping blank rows is left
        // to the file reader, as the blank-lines rows of stopsAtTheLimits show.
        QTest::newRow("empty line") << QStringLiteral("a\n\nb\n") << TextRows{{"a"}, {""}, {"b"}};
        // More lenient than RFC 4180: a quote inside an unquoted field is kept as an ordinary
        // character.
        QTest::newRow("quote inside unquoted") << QStringLiteral("ab\"c,d\n") << TextRows{{"ab\"c", "d"}};
        // Text after a closing quote is added to the same field instead of failing the parse.
        QTest::newRow("text after closing quote") << QStringLiteral("\"ab\"c,d\n") << TextRows{{"abc", "d"}};
        // An unclosed quote runs to the end of the input, taking in the line break and the comma.
        QTest::newRow("quote left open") << QStringLiteral("a,\"b,c\nd") << TextRows{{"a", "b,c\nd"}};
        // Empty input gives no records at all, not one record with an empty field.
        QTest::newRow("empty") << QString() << TextRows{};
    }
    void parsesCsvAsRfc4180()
    {
        QFETCH(QString, text);
        QFETCH(TextRows, rows);
        QCOMPARE(parseCsv(text), rows);
    }

    // Text fed in pieces, cut anywhere (inside a quoted field, between CR and LF, between two
    // quotes of a pair), reads as the whole text does.
    void parsesCsvCutAnywhere()
    {
        // The text has a doubled quote followed by more text, CRLF, a lone CR, a line break inside
        // quotes, and a quote in an unquoted field at the end with no final line break.
        const QString text = QStringLiteral("a,\"b,\"\"c\"\"\"x,\r\n张三,,\"\"\r\"多\n行\"\nlast\"q\",end");
        const TextRows whole = parseCsv(text);
        // Four records: the first ends at CRLF, the second at the lone CR, the third, holding a
        // quoted break, at LF, and the last at the end of the text.
        QCOMPARE(whole.size(), 4);
        const auto parseInPieces = [&text](const QList<qsizetype> &cuts) {
            TextRows rows;
            // The callback turns each record into strings with cellTexts right away, so the rows
            // kept do not depend on the pieces fed.
            CsvParser parser([&rows](CellViews &record) {
                rows.append(cellTexts(record));
                return true;
            });
            qsizetype from = 0;
            for (const qsizetype cut : cuts) {
                // Each piece its own string, gone after it was fed, as when a file is read.
                auto piece = std::make_unique<QString>(text.mid(from, cut - from));
                parser.feed(*piece);
                // Freeing the piece at once means the parser must already have copied whatever it
                // still needs from it.
                piece.reset();
                from = cut;
            }
            // The remainder after the last cut is fed as a final piece; finish then ends the last
            // record, which has no line break after it.
            const QString rest = text.mid(from);
            parser.feed(rest);
            parser.finish();
            return rows;
        };
        // Every single cut position, 0 and the full length included, which give an empty first or
        // last piece.
        for (qsizetype cut = 0; cut <= text.size(); ++cut)
            QCOMPARE(parseInPieces({cut}), whole);
        // Three cuts close together also make pieces of one and two characters, so a quote pair or
        // a CR LF can straddle two boundaries.
        for (qsizetype cut = 0; cut + 3 <= text.size(); ++cut)
            QCOMPARE(parseInPieces({cut, cut + 1, cut + 3}), whole);
    }

    void writesCsvForExcel()
    {
        // Expects a UTF-8 byte-order mark, CRLF after every record, quotes only around fields
        // holding a comma, a quote or a line break, and an empty last field left bare.
        const QByteArray bytes = csvBytes({QStringLiteral("序号"), QStringLiteral("名字")},
            {{"1", "a,b"}, {"2", "say \"hi\""}, {"3", "x\ny"}, {"4", ""}});
        QCOMPARE(bytes,
            QByteArray("\xEF\xBB\xBF")
                + QStringLiteral("序号,名字\r\n1,\"a,b\"\r\n2,\"say \"\"hi\"\"\"\r\n"
                                 "3,\"x\ny\"\r\n4,\r\n")
                      .toUtf8());
    }

    // Each row pairs an awkward title with a cell holding CRLF, which must come back inside its
    // quoted field.
    void csvReadsBackWhatItWrote()
    {
        TextRows rows;
        for (const QString &title : awkwardTitles())
            rows.append({title, QStringLiteral("x\r\ny")});
        QString text;
        // Decodes the written bytes as a file's would be, so the byte-order mark must not reach
        // the parsed text.
        QVERIFY(decodeText(csvBytes({"a", "b"}, rows), &text));
        TextRows expected = TextRows{{"a", "b"}} + rows;
        // Raw parsing keeps the apostrophe the writer puts before a leading =, so the expected
        // rows carry it; of the titles only =1+1 starts with one.
        for (QStringList &row : expected) {
            if (row[0].startsWith(u'='))
                row[0].prepend(u'\''); // the formula guard: see formulaCellsAreGuarded
        }
        QCOMPARE(parseCsv(text), expected);
    }

    void formulaCellsAreGuarded_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("written"); // the field as it stands in the file
        // Cells starting with =, +, -, @, a tab or a CR get a leading apostrophe; a cell with = in
        // the middle is written as it is.
        QTest::newRow("equals") << "=1+1"
                                << "'=1+1";
        QTest::newRow("plus") << "+86 138 0013 8000"
                              << "'+86 138 0013 8000";
        QTest::newRow("minus") << "-2+3"
                               << "'-2+3";
        QTest::newRow("at") << "@SUM(A1)"
                            << "'@SUM(A1)";
        QTest::newRow("tab") << "\t=cmd"
                             << "'\t=cmd";
        // A CR also forces quoting, so the apostrophe goes inside the quotes, as it does for the
        // formula with a comma below.
        QTest::newRow("carriage return") << "\r=cmd"
                                         << "\"'\r=cmd\"";
        QTest::newRow("formula with comma") << "=HYPERLINK(\"x\",1)"
                                            << "\"'=HYPERLINK(\"\"x\"\",1)\"";
        QTest::newRow("inside is harmless") << "a=1"
                                            << "a=1";
        // A leading apostrophe before an ordinary letter is left alone, but before = one more is
        // added.
        QTest::newRow("own apostrophe") << "'Neill"
                                        << "'Neill";
        QTest::newRow("apostrophe then formula") << "'=1"
                                                 << "''=1";
    }
    void formulaCellsAreGuarded()
    {
        QFETCH(QString, cell);
        QFETCH(QString, written);
        const QByteArray bytes = csvBytes({QStringLiteral("名字")}, {{cell}, {QStringLiteral("x")}});
        // mid(3) skips the UTF-8 byte-order mark; the following record x shows the guarded field
        // ended where it should.
        QCOMPARE(QString::fromUtf8(bytes.mid(3)), QStringLiteral("名字\r\n") + written + QStringLiteral("\r\nx\r\n"));
        // The reader takes the guard off: our own export reads back as it was (a break in
        // a cell reads as a space, as always).
        const ParticipantFileContent content = readParticipantBytes(bytes, QStringLiteral("名单.csv"));
        QCOMPARE(content.problem, FileProblem::None);
        QString expected = cell;
        // Only the carriage-return row changes here.
        expected.replace(u'\r', u' ');
        // Row 0 is the header, so the cell under test is row 1.
        QCOMPARE(content.rows.value(1), QStringList{expected});
    }

    // --- numbers as a sheet shows them

    void showsNumbersAsTheSheet_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 42.0 << ""
                               << "42";
        QTest::newRow("negative whole") << -7.0 << "General"
                                        << "-7";
        QTest::newRow("fraction") << 3.5 << ""
                                  << "3.5";
        // The binary noise of the sum does not show: the text is 0.3.
        QTest::newRow("binary noise") << 0.1 + 0.2 << ""
                                      << "0.3";
        QTest::newRow("phone number") << 13800138000.0 << ""
                                      << "13800138000";
        // Very large values switch to E notation with a capital E and a signed exponent.
        QTest::newRow("huge") << 1e20 << ""
                              << "1E+20";
        // A format of zeros pads to at least that many digits and never cuts: 123 under 00000 is
        // 00123, while 1234567 stays whole.
        QTest::newRow("employee number") << 123.0 << "00000"
                                         << "00123";
        QTest::newRow("wider than format") << 1234567.0 << "00000"
                                           << "1234567";
        QTest::newRow("two decimals") << 7.0 << "0.00"
                                      << "7.00";
        QTest::newRow("rounded") << 2.675 << "0"
                                 << "3";
        // The minus sign goes before the zero padding.
        QTest::newRow("negative padded") << -3.0 << "000"
                                         << "-003";
        // -0.001 rounds to zero at two decimals and is shown without a minus sign.
        QTest::newRow("rounds to zero") << -0.001 << "0.00"
                                        << "0.00";
        QTest::newRow("text format") << 12.5 << "@"
                                     << "12.5";
        // Serial days as Excel counts them: 45000 is 2023-03-15, and every date comes out in
        // year-month-day order whatever the format's own layout.
        QTest::newRow("date") << 45000.0 << "yyyy-mm-dd"
                              << "2023-03-15";
        // The .5 is noon; a format with hours adds the time as hours and minutes.
        QTest::newRow("date with time") << 45307.5 << "yyyy/m/d h:mm"
                                        << "2024-01-16 12:00";
        QTest::newRow("Chinese date") << 45306.0 << "yyyy\"年\"m\"月\"d\"日\";@"
                                      << "2024-01-15";
        // A format with only time parts gives the time alone, on a 24-hour clock though the format
        // asks for AM/PM, and with seconds because the format has them.
        QTest::newRow("time only, seconds") << 0.75 << "[$-409]h:mm:ss AM/PM"
                                            << "18:00:00";
        // 45306 is 2024-01-15; a fraction of a second before midnight rounds up to the minute and
        // so into the next day.
        QTest::newRow("rounds to the next day") << 45306.9999999 << "yyyy-mm-dd hh:mm"
                                                << "2024-01-16 00:00";
        // Excel counts a 29 February 1900 as serial 60; 59 and 61 must still map to the real days
        // either side of it.
        QTest::newRow("before the false leap day") << 59.0 << "yyyy-mm-dd"
                                                   << "1900-02-28";
        QTest::newRow("after it") << 61.0 << "yyyy-mm-dd"
                                  << "1900-03-01";
        // Letters inside quotes are literal text, not date codes, so the value is a plain number,
        // shown without the literal.
        QTest::newRow("quoted letters are no date") << 12.0 << "0\"days\""
                                                    << "12";
        // A negative serial has no date and falls back to the plain number.
        QTest::newRow("negative is no date") << -1.0 << "yyyy-mm-dd"
                                             << "-1";
        // 2^53 is the last point up to which a double holds every integer exactly; it prints in
        // full, not in E notation.
        QTest::newRow("2^53") << 9007199254740992.0 << ""
                              << "9007199254740992";
        QTest::newRow("16 digits") << 1234567890123456.0 << "General"
                                   << "1234567890123456";
    }
    void showsNumbersAsTheSheet()
    {
        QFETCH(double, value);
        QFETCH(QString, format);
        QFETCH(QString, text);
        QCOMPARE(cellNumberText(value, format), text);
    }

    void showsSheetValuesAsTheSheet_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        // Here the value is the text stored in the sheet: a 17-digit integer keeps every digit,
        // which a double would not.
        QTest::newRow("17 digits keep every one") << "12345678901234567"
                                                  << ""
                                                  << "12345678901234567";
        // An 18-digit ID with a minus sign, under format 0, stays exactly as written.
        QTest::newRow("ID number") << "-110101199003077777"
                                   << "0"
                                   << "-110101199003077777";
        // An exponent form is written out as plain digits.
        QTest::newRow("written with exponent") << "1.2345678901234E+15"
                                               << ""
                                               << "1234567890123400";
        // builtInFormatCode gives the code for a numeric format id that a style uses without
        // defining it; 14, 22 and 31 render as dates here.
        QTest::newRow("built-in date 14") << "45306" << builtInFormatCode(14) << "2024-01-15";
        QTest::newRow("built-in date and time 22") << "45307.5" << builtInFormatCode(22) << "2024-01-16 12:00";
        QTest::newRow("Chinese built-in 31") << "45306" << builtInFormatCode(31) << "2024-01-15";
        QTest::newRow("not a number") << "abc"
                                      << ""
                                      << "abc";
    }
    void showsSheetValuesAsTheSheet()
    {
        QFETCH(QString, value);
        QFETCH(QString, format);
        QFETCH(QString, text);
        QCOMPARE(cellValueText(value, format), text);
    }

    void readsDatesAndLongNumbersOfAWorkbook()
    {
        // Styles 1 to 3: a custom date format, the built-in date 14, a custom date and time.
        const QByteArray styles =
            "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><numFmts count=\"2\">"
            "<numFmt numFmtId=\"164\" formatCode=\"yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;\"/><numFmt "
            "numFmtId=\"165\" formatCode=\"yyyy-mm-dd hh:mm\"/></numFmts><cellXfs count=\"4\"><xf numFmtId=\"0\"/>"
            "<xf numFmtId=\"164\" applyNumberFormat=\"1\"/><xf numFmtId=\"14\" applyNumberFormat=\"1\"/><xf "
            "numFmtId=\"165\" applyNumberFormat=\"1\"/></cellXfs></styleSheet>";
        // A1, B1 and C1 use styles 1 to 3 by index into cellXfs; D1 and E1 have no s attribute and
        // so take style 0, a General format.
        const QByteArray sheet = sheetXml("<row r=\"1\"><c r=\"A1\" s=\"1\"><v>45306</v></c><c r=\"B1\" s=\"2\">"
                                          "<v>45307</v></c><c r=\"C1\" s=\"3\"><v>45307.5</v></c><c r=\"D1\">"
                                          "<v>9007199254740992</v></c><c r=\"E1\"><v>13800138000</v></c></row>");
        QTemporaryDir dir;
        QFile file(dir.filePath("dates.xlsx"));
        // Written to disk and read through readParticipantFile, as a user's workbook would be.
        const QByteArray workbook = workbookOfParts(sheet, stringsXml({}), styles);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(workbook) == workbook.size());
        file.close();
        const ParticipantFileContent content = readParticipantFile(dir.filePath("dates.xlsx"));
        QCOMPARE(content.problem, FileProblem::None);
        // B1's built-in format has no time part, so 45307 shows as a date alone; the long integers
        // in D1 and E1 stay whole.
        QCOMPARE(content.rows.toRows(),
            TextRows({{"2024-01-15", "2024-01-16", "2024-01-16 12:00", "9007199254740992", "13800138000"}}));
    }

    void decodesExcelEscapes_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("text");
        // _xHHHH_ with exactly four hex digits stands for that UTF-16 unit; _x005F_ is an escaped
        // underscore, so the text after it stays literal.
        QTest::newRow("control character") << "a_x0001_b" << QStringLiteral("a\u0001b");
        QTest::newRow("escaped underscore") << "_x005F_x0041_"
                                            << "_x0041_";
        // Anything that is not four hex digits between _x and _ is left as written.
        QTest::newRow("not hex") << "_x00zz_"
                                 << "_x00zz_";
        QTest::newRow("too short") << "_x41_"
                                   << "_x41_";
    }
    void decodesExcelEscapes()
    {
        QFETCH(QString, stored);
        QFETCH(QString, text);
        QCOMPARE(decodeXlsxEscapes(stored), text);
    }

    // --- titles from columns

    void composesTitlesFromColumns_data()
    {
        // columns are zero-based indices into each row, used in the order given; header drops the
        // first row.
        QTest::addColumn<QList<int>>("columns");
        QTest::addColumn<bool>("header");
        QTest::addColumn<QStringList>("titles");
        // Cells are trimmed of spaces and tabs, and duplicate titles stay: both 李四 rows give one.
        QTest::newRow("name only, header") << QList<int>{1} << true << QStringList{"李四", "李四", "王五"};
        // Several columns are joined with one space; a blank cell adds nothing, so 王五 gets no
        // trailing space.
        QTest::newRow("name and department")
            << QList<int>{1, 2} << true << QStringList{"李四 财务部", "李四 人事部", "王五"};
        QTest::newRow("order as chosen") << QList<int>{2, 1} << true
                                         << QStringList{"财务部 李四", "人事部 李四", "王五"};
        QTest::newRow("first row kept") << QList<int>{1} << false << QStringList{"姓名", "李四", "李四", "王五"};
        // A column blank in every row gives no titles at all.
        QTest::newRow("empty column only") << QList<int>{3} << true << QStringList{};
        // A row whose chosen cells are all blank gives no title, so the last row drops out.
        QTest::newRow("last row gives none") << QList<int>{2} << true << QStringList{"财务部", "人事部"};
        // An index past a row's end counts as a blank cell instead of failing.
        QTest::newRow("beyond the rows") << QList<int>{0, 9} << true << QStringList{"001", "002", "003"};
    }
    void composesTitlesFromColumns()
    {
        QFETCH(QList<int>, columns);
        QFETCH(bool, header);
        QFETCH(QStringList, titles);
        const TextRows rows = {
            {"工号", "姓名", "部门"}, {"001", " 李四\t", "财务部"}, {"002", "李四", " 人事部 "}, {"003", "王五", "  "}};
        QCOMPARE(composeTitles(rows, columns, header), titles);
        // composeTitleLines must agree with composeTitles joined by newlines; no titles give an
        // empty string.
        QCOMPARE(composeTitleLines(rows, columns, header), titles.join(u'\n'));
    }

    // Rows kept in one buffer read back as the rows they were made of, ragged ones included.
    void aTableKeepsItsRows()
    {
        // An empty row and rows of different lengths, so the table must keep each row's own length
        // instead of padding every row to columnCount.
        const TextRows rows = {{"工号", "姓名", "部门"}, {}, {"", "李四"}, {"002", "", "", "备注"}};
        const TextTable table(rows);
        QCOMPARE(table.toRows(), rows);
        QCOMPARE(table.size(), rows.size());
        // columnCount is the length of the longest row, four here.
        QCOMPARE(table.columnCount(), 4);
        QCOMPARE(table.cellCount(1), 0);
        QCOMPARE(table.cell(2, 1), QStringLiteral("李四"));
        QVERIFY(table.cell(2, 2).isEmpty()); // beyond the row
        QVERIFY(table.cell(9, 0).isEmpty()); // beyond the table
        // value(i) gives the row as a list, and an empty list past the end.
        QCOMPARE(table.value(3), rows[3]);
        QVERIFY(table.value(4).isEmpty());
        // rows(from, count) follows QList::mid, clamping a count that runs past the end.
        QCOMPARE(table.rows(1, 2), rows.mid(1, 2));
        QCOMPARE(table.rows(3, 10), rows.mid(3));
    }

    void proposesTheColumnHeadedAsAName_data()
    {
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<int>("column");
        // The answer is a zero-based column: a header that is exactly a name word such as 姓名, 名字
        // or name, trimmed and in any case, wins over one that merely contains 姓名, and 0 comes
        // back when nothing fits or there is no header.
        QTest::newRow("姓名 second") << QStringList{"工号", "姓名", "部门"} << 1;
        QTest::newRow("名字 with spaces") << QStringList{"序号", " 名字 "} << 1;
        QTest::newRow("English, any case") << QStringList{"ID", "NAME"} << 1;
        QTest::newRow("our own export") << QStringList{"序号", "抽奖显示内容(不能重复)", "中奖奖项"} << 1;
        QTest::newRow("exact word before a mere mention") << QStringList{"部门", "员工姓名", "名称"} << 2;
        QTest::newRow("holds 姓名") << QStringList{"部门", "员工姓名"} << 1;
        QTest::newRow("none reads as a name") << QStringList{"工号", "部门"} << 0;
        QTest::newRow("no header") << QStringList{} << 0;
    }
    void proposesTheColumnHeadedAsAName()
    {
        QFETCH(QStringList, header);
        QFETCH(int, column);
        QCOMPARE(proposedTitleColumn(header), column);
    }

    // --- workbooks

    void xlsxReadsBackWhatItWrote()
    {
        TextRows rows;
        int number = 0;
        // Numbers every awkward title and alternates the prize cell between 一等奖 and 007, whose
        // leading zero must survive as text.
        for (const QString &title : awkwardTitles())
            rows.append(
                {QString::number(++number), title, number % 2 ? QStringLiteral("一等奖") : QStringLiteral("007")});
        // A shorter row with a control character, which XML cannot carry raw, so the writer must
        // escape it and the reader undo that.
        rows.append({"99", QStringLiteral("控制\u0001字符")});
        const QStringList header = {
            QStringLiteral("序号"), QStringLiteral("抽奖显示内容(不能重复)"), QStringLiteral("中奖奖项")};
        QByteArray bytes;
        QString error;
        QVERIFY2(xlsxBytes(header, rows, &bytes, &error), qPrintable(error));
        TextRows read;
        // problem starts as Damaged, so the comparison proves readXlsx set it.
        FileProblem problem = FileProblem::Damaged;
        QVERIFY(readXlsx(bytes, &read, &problem));
        QCOMPARE(problem, FileProblem::None);
        const TextRows expected = TextRows{header} + rows;
        QCOMPARE(read, expected);

        // Every cell a string, the header in bold, the columns given widths.
        const ZipArchive archive(bytes);
        QByteArray sheet;
        QByteArray styles;
        QCOMPARE(archive.read("xl/worksheets/sheet1.xml", kMaxXlsxPartBytes, &sheet), ZipArchive::Entry::Read);
        QCOMPARE(archive.read("xl/styles.xml", kMaxXlsxPartBytes, &styles), ZipArchive::Entry::Read);
        // (Written row by row, strings go inline rather than through the shared table.)
        QCOMPARE(sheet.count("<c "), sheet.count("t=\"s\"") + sheet.count("t=\"inlineStr\""));
        QVERIFY(sheet.contains("<col "));
        QVERIFY(styles.contains("<b/>"));
        // The text format may be given as a custom @ code or by the built-in id 49, which is the
        // same text format.
        QVERIFY(styles.contains("formatCode=\"@\"") || styles.contains("numFmtId=\"49\""));
    }

    void writesEveryPartAWorkbookNeeds()
    {
        // A second sheet whose cell holds an ampersand, to check that text is escaped in the XML.
        const XlsxSheet record{QStringLiteral("抽奖记录"), {QStringLiteral("项目"), QStringLiteral("内容")},
            {{QStringLiteral("第一轮"), QStringLiteral("张三 & 李四")}}};
        QByteArray bytes;
        QString error;
        QVERIFY2(xlsxBytes({QStringLiteral("姓名")}, {{QStringLiteral("张三")}}, {record}, &bytes, &error),
            qPrintable(error));
        const ZipArchive archive(bytes);
        QCOMPARE(archive.status(), ZipArchive::Status::Open);
        QByteArray contentTypes;
        QCOMPARE(archive.read("[Content_Types].xml", kMaxXlsxPartBytes, &contentTypes), ZipArchive::Entry::Read);
        const QStringList parts = {"_rels/.rels", "docProps/app.xml", "docProps/core.xml", "xl/workbook.xml",
            "xl/_rels/workbook.xml.rels", "xl/styles.xml", "xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml"};
        // Each part, the content-types part included, is parsed to its end with QXmlStreamReader
        // to prove it is well-formed XML.
        for (const QString &name : parts + QStringList{"[Content_Types].xml"}) {
            QByteArray part;
            // Read to its end, so its checksum is checked too.
            QCOMPARE(archive.read(name, kMaxXlsxPartBytes, &part), ZipArchive::Entry::Read);
            QXmlStreamReader xml(part);
            while (!xml.atEnd())
                xml.readNext();
            QVERIFY2(!xml.hasError(), qPrintable(name + ": " + xml.errorString()));
            // Every part other than relationship parts and the content-types part itself must be
            // named by a PartName in [Content_Types].xml.
            if (!name.contains("rels") && !name.startsWith('['))
                QVERIFY2(contentTypes.contains("PartName=\"/" + name.toUtf8() + '"'), qPrintable(name));
        }
        QByteArray workbook;
        QCOMPARE(archive.read("xl/workbook.xml", kMaxXlsxPartBytes, &workbook), ZipArchive::Entry::Read);
        QVERIFY(workbook.contains("name=\"Sheet1\"") && workbook.contains("name=\"抽奖记录\""));
        QByteArray second;
        QCOMPARE(archive.read("xl/worksheets/sheet2.xml", kMaxXlsxPartBytes, &second), ZipArchive::Entry::Read);
        QVERIFY(second.contains("张三 &amp; 李四"));

        // A tab's name Excel would not take.
        QVERIFY(!xlsxBytes({"a"}, {{"b"}}, {XlsxSheet{"a/b", {"a"}, {}}}, &bytes, &error));
        // A refused workbook leaves bytes empty rather than holding the workbook written before.
        QVERIFY(bytes.isEmpty());
    }

    void columnWidthsFitTheirText()
    {
        // Each width is the widest text in the column in characters, wide characters counting two,
        // plus 2, then held between 6 and 80.
        const QStringList header = {QStringLiteral("序号"), QStringLiteral("名字")};
        QCOMPARE(xlsxColumnWidth(header, {{"1", "abc"}}, 0), 6.0); // at least 6
        QCOMPARE(xlsxColumnWidth(header, {{"1", "abcdefghijkl"}}, 1), 14.0); // 12 + 2
        QCOMPARE(xlsxColumnWidth(header, {{"1", QStringLiteral("一二三四五六")}}, 1), 14.0); // wide: 2 each
        QCOMPARE(xlsxColumnWidth(header, {{"1", QString(1000, u'x')}}, 1), 80.0); // capped
    }

    void refusesCellsLongerThanExcelTakes()
    {
        QByteArray bytes;
        QString error;
        // 40000 characters is past the 32767 one Excel cell holds; the error must name the limit
        // and bytes must stay empty.
        QVERIFY(!xlsxBytes({"a"}, {{QString(40000, u'x')}}, &bytes, &error));
        QVERIFY2(error.contains("32767"), qPrintable(error));
        QVERIFY(bytes.isEmpty());
    }

    void anEntryPastTheLimitIsRefused()
    {
        const QByteArray bytes = fixture("staff_libreoffice.xlsx");
        const ZipArchive archive(bytes);
        QByteArray content;
        // Reads the sheet once to learn its size, then shows the limit is inclusive: size - 1 is
        // refused and empties the output, size itself is read.
        QCOMPARE(archive.read("xl/worksheets/sheet1.xml", kMaxXlsxPartBytes, &content), ZipArchive::Entry::Read);
        const qint64 size = content.size();
        QCOMPARE(archive.read("xl/worksheets/sheet1.xml", size - 1, &content), ZipArchive::Entry::TooLarge);
        QVERIFY(content.isEmpty());
        QCOMPARE(archive.read("xl/worksheets/sheet1.xml", size, &content), ZipArchive::Entry::Read);
        // A name that is not in the archive comes back Missing, parent-directory steps or not.
        QCOMPARE(archive.read("../../etc/passwd", kMaxXlsxPartBytes, &content), ZipArchive::Entry::Missing);
    }

    // --- the XML of a sheet and its strings, as other programs write it

    void readsTheXmlOfASheet_data()
    {
        QTest::addColumn<QByteArray>("sheetData");
        QTest::addColumn<QByteArray>("sharedItems");
        QTest::addColumn<TextRows>("rows");
        // Inline string cells carry their text in is and t inside the cell, so no shared table is
        // needed.
        const QByteArray inlineStr = "<c t=\"inlineStr\"><is><t>";
        const QByteArray inlineEnd = "</t></is></c>";
        // Predefined entities and both decimal and hex character references, one of them outside
        // the BMP.
        QTest::newRow("entities and character references")
            << "<row>" + inlineStr + "a&amp;b &lt;&gt;&quot;&apos; &#x4E2D;&#25991;&#x1F600;" + inlineEnd + "</row>"
            << QByteArray() << TextRows{{QStringLiteral("a&b <>\"' 中文😀")}};
        // References are resolved in attributes too: r reads as B1, putting b in the second
        // column, and t reads as inlineStr.
        QTest::newRow("entities in attributes")
            << QByteArray("<row><c r=\"&#66;1\" t=\"&#105;nlineStr\"><is><t>b</t></is></c></row>") << QByteArray()
            << TextRows{{"", "b"}};
        QTest::newRow("CDATA") << "<row>" + inlineStr + "<![CDATA[<张三> & ]]>李四" + inlineEnd + "</row>"
                               << QByteArray() << TextRows{{QStringLiteral("<张三> & 李四")}};
        // Elements are matched by namespace, not by prefix; shared-string indices 1 and 0 select
        // the second and the first item.
        QTest::newRow("namespace prefixes")
            << QByteArray("<x:row><x:c t=\"s\"><x:v>1</x:v></x:c><x:c t=\"s\"><x:v>0</x:v></x:c></x:row>")
            << QByteArray("<x:si><x:t>张三</x:t></x:si><x:si><x:t>财务部</x:t></x:si>")
            << TextRows{{QStringLiteral("财务部"), QStringLiteral("张三")}};
        // Rich-text runs are joined, preserved spaces are kept, and the phonetic runs in rPh are
        // left out.
        QTest::newRow("rich text runs without the phonetic guide")
            << QByteArray("<row><c t=\"s\"><v>0</v></c></row>")
            << QByteArray("<si><r><rPr><b/><sz val=\"11\"/></rPr><t>张</t></r><r><t xml:space=\"preserve\"> 三 "
                          "</t></r><rPh sb=\"0\" eb=\"1\"><t>ちょう</t></rPh><phoneticPr fontId=\"1\"/></si>")
            << TextRows{{QStringLiteral("张 三 ")}};
        QTest::newRow("inline rich text") << QByteArray("<row><c t=\"inlineStr\"><is><r><t>a</t></r><r><t>b</t></r>"
                                                        "<rPh><t>x</t></rPh></is></c></row>")
                                          << QByteArray() << TextRows{{"ab"}};
        // A reference sets the column, and a cell without one follows the cell before it: row 1
        // gets c in column C and d in D. In row 5 the unreferenced a lands in A and A5 then
        // replaces it; sheet rows 2 to 4 give no empty rows.
        QTest::newRow("references with gaps, and none")
            << "<row r=\"1\"><c r=\"C1\" t=\"inlineStr\"><is><t>c</t></is></c>" + inlineStr + "d" + inlineEnd
                + "</row><row r=\"5\">" + inlineStr + "a" + inlineEnd + "<c r=\"A5\" t=\"inlineStr\"><is><t>again</t>"
                + "</is></c></row>"
            << QByteArray() << TextRows{{"", "", "c", "d"}, {"again"}};
        // Booleans read as TRUE and FALSE, errors and cached formula results as stored, 45306
        // under the default style 1 as a date, and the exponent form as plain digits.
        QTest::newRow("numbers, booleans, errors, formulas")
            << QByteArray("<row><c><v>42</v></c><c t=\"n\"><v>0.5</v></c><c t=\"b\"><v>1</v></c><c t=\"b\"><v>0</v>"
                          "</c><c t=\"e\"><v>#N/A</v></c><c t=\"str\"><f>A1&amp;\"x\"</f><v>42x</v></c><c s=\"1\">"
                          "<v>45306</v></c><c><v>1.2345678901234E+15</v></c></row>")
            << QByteArray()
            << TextRows{{"42", "0.5", "TRUE", "FALSE", "#N/A", "42x", "2024-01-15", "1234567890123400"}};
        // Every line break, literal or by reference, reads as one space, a CR LF pair counting as
        // one break.
        QTest::newRow("line ends") << "<row>" + inlineStr + "a\r\nb\rc\nd&#13;&#10;e" + inlineEnd + "</row>"
                                   << QByteArray() << TextRows{{"a b c d e"}};
        // Comments, processing instructions, single-quoted attributes and spaces around = or
        // before > are ordinary XML the reader must accept.
        QTest::newRow("comments, instructions, white space in tags") << QByteArray(
            "<!-- a comment --><row ><?mso x?><c r = 'B1'  t = \"inlineStr\" ><is><t>x<!-- <c> -->y</t></is></c>"
            "</row >") << QByteArray() << TextRows{{"", "xy"}};
        // An empty row element gives no row; cells without a value are blank but still take their
        // column.
        QTest::newRow("empty elements, empty rows and cells")
            << "<row/><row><c r=\"A2\"/><c r=\"B2\" t=\"s\"/>" + inlineStr + "z" + inlineEnd + "</row>" << QByteArray()
            << TextRows{{"", "", "z"}};
        // _x0009_ becomes a tab, and the escaped underscore keeps _x0041_ literal.
        QTest::newRow("Excel's escapes") << QByteArray("<row><c t=\"s\"><v>0</v></c></row>")
                                         << QByteArray("<si><t>a_x0009_b_x005F_x0041_</t></si>")
                                         << TextRows{{QStringLiteral("a\tb_x0041_")}};
        // Over many pieces of reading, so pieces end inside tags, references and characters.
        QByteArray longSheet;
        TextRows longRows;
        // Each row has an entity in its text and a numeric cell, so piece boundaries can fall
        // inside &amp; or a multi-byte character.
        for (int i = 0; i < 40000; ++i) {
            longSheet += QStringLiteral("<row r=\"%1\"><c r=\"A%1\" t=\"inlineStr\"><is><t>名&amp;%1</t></is></c><c "
                                        "r=\"B%1\"><v>%1</v></c></row>")
                             .arg(i + 1)
                             .toUtf8();
            longRows.append({QStringLiteral("名&%1").arg(i + 1), QString::number(i + 1)});
        }
        QTest::newRow("over many pieces") << longSheet << QByteArray() << longRows;
    }
    void readsTheXmlOfASheet()
    {
        QFETCH(QByteArray, sheetData);
        QFETCH(QByteArray, sharedItems);
        QFETCH(TextRows, rows);
        TextRows read;
        FileProblem problem = FileProblem::Damaged;
        // A fresh workbook around each sheet; its default styles make style 1 a date.
        QVERIFY(readXlsx(workbookOfParts(sheetXml(sheetData), stringsXml(sharedItems)), &read, &problem));
        QCOMPARE(problem, FileProblem::None);
        QCOMPARE(read, rows);
    }

    void readsASheetInUtf16()
    {
        // Only the declaration changes to UTF-16, and the bytes are written as UTF-16 LE behind a
        // byte-order mark, so the reader must follow the part's own encoding rather than assume
        // UTF-8.
        const QString xml = QString::fromUtf8(sheetXml("<row><c t=\"inlineStr\"><is><t>张三</t></is></c></row>"))
                                .replace(QStringLiteral("UTF-8"), QStringLiteral("UTF-16"));
        QByteArray utf16("\xFF\xFE");
        for (const QChar c : xml) {
            utf16 += char(c.unicode() & 0xFF); // little endian, as the mark says
            utf16 += char(c.unicode() >> 8);
        }
        TextRows read;
        FileProblem problem = FileProblem::Damaged;
        QVERIFY(readXlsx(workbookOfParts(utf16, stringsXml({})), &read, &problem));
        QCOMPARE(read, TextRows{{QStringLiteral("张三")}});
    }

    void refusesABrokenSheet_data()
    {
        QTest::addColumn<QByteArray>("sheet");
        QTest::addColumn<QByteArray>("strings");
        const QByteArray goodStrings = stringsXml("<si><t>a</t></si>");
        const auto sheet = [](const QByteArray &data) { return sheetXml(data); };
        // Each row breaks one rule of well-formed XML or points to a shared string that is not
        // there; every one must give Damaged and no rows.
        QTest::newRow("end tag of another element") << sheet("<row><c><v>1</v></row>") << goodStrings;
        QTest::newRow("unknown entity") << sheet("<row><c t=\"str\"><v>&nbsp;</v></c></row>") << goodStrings;
        QTest::newRow("bare ampersand") << sheet("<row><c t=\"str\"><v>a & b</v></c></row>") << goodStrings;
        QTest::newRow("no such character") << sheet("<row><c t=\"str\"><v>&#0;</v></c></row>") << goodStrings;
        QTest::newRow("unquoted attribute") << sheet("<row><c t=s><v>0</v></c></row>") << goodStrings;
        QTest::newRow("attribute twice") << sheet("<row><c t=\"s\" t=\"s\"><v>0</v></c></row>") << goodStrings;
        QTest::newRow("element inside a value") << sheet("<row><c><v>1<b/></v></c></row>") << goodStrings;
        QTest::newRow("cut off") << sheetXml("<row><c><v>1</v></c></row>").chopped(20) << goodStrings;
        // A second root element after the worksheet.
        QTest::newRow("two roots") << sheet("") + "<worksheet/>" << goodStrings;
        QTest::newRow("text after the root") << sheet("") + "text" << goodStrings;
        // An empty sheet part is no XML document at all.
        QTest::newRow("empty sheet") << QByteArray() << goodStrings;
        // The package format forbids document types, and with them entities of a part's own.
        QTest::newRow("entities of its own")
            << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!ENTITY a \"aaaaaaaaaa\">]>"
                          "<worksheet><sheetData><row><c t=\"str\"><v>&a;</v></c></row></sheetData></worksheet>")
            << goodStrings;
        // Index 1 where the table has only item 0.
        QTest::newRow("shared string that is not there") << sheet("<row><c t=\"s\"><v>1</v></c></row>") << goodStrings;
        // The shared-strings part is held to the same strictness as the sheet.
        QTest::newRow("broken strings") << sheet("<row><c t=\"s\"><v>0</v></c></row>") << stringsXml("<si><t>a</si>");
        QTest::newRow("strings cut off") << sheet("<row><c t=\"s\"><v>0</v></c></row>") << goodStrings.chopped(8);
    }
    void refusesABrokenSheet()
    {
        QFETCH(QByteArray, sheet);
        QFETCH(QByteArray, strings);
        TextRows read;
        // problem starts as None, so Damaged must have been written; read must stay empty, without
        // the rows parsed before the error.
        FileProblem problem = FileProblem::None;
        QVERIFY(!readXlsx(workbookOfParts(sheet, strings), &read, &problem));
        QCOMPARE(problem, FileProblem::Damaged);
        QVERIFY(read.isEmpty());
    }

    // --- files made by other programs

    void readsFilesOthersMade_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<TextRows>("rows");
        // The empty row is left out, the second sheet is not read, the line break in a cell
        // is a space, the rich-text cell is whole, numbers show as formatted.
        const TextRows staff = {{"工号", "姓名", "部门", "积分"}, {"00123", "李四", "财务部", "42"},
            {"00456", "李四", "人事部", "3.5"}, {"00789", "王五", "", "7.00"},
            {"13800138000", "张 三", "市场部, 华东", "0.1"}};
        QTest::newRow("xlsx by LibreOffice") << "staff_libreoffice.xlsx" << staff;
        QTest::newRow("csv by LibreOffice") << "staff_libreoffice.csv" << staff;
        QTest::newRow("GBK csv as Excel saves it")
            << "staff_excel_gbk.csv"
            << TextRows{{"工号", "姓名", "部门"}, {"00123", "李四", "财务部"}, {"00456", "李四", "人事部"},
                   {"789", "王\"小\"五", "市场部, 华东"}, {"1001", "张 三", "行政部·综合"}};
        // A .txt line is one cell: the tab stays inside it instead of splitting the line.
        QTest::newRow("UTF-16 text") << "names_utf16.txt" << TextRows{{"林晓雯\t财务部"}, {"陈志远\t人事部"}};
        QTest::newRow("GBK text") << "names_gbk.txt" << TextRows{{"周婉清"}, {"郭子昂"}};
    }
    void readsFilesOthersMade()
    {
        QFETCH(QString, file);
        QFETCH(TextRows, rows);
        // Read through the path, so the encoding and the kind of file are worked out as for a
        // user's file.
        const ParticipantFileContent content = readFixture(file);
        QCOMPARE(content.problem, FileProblem::None);
        QCOMPARE(content.rows.toRows(), rows);
    }

    void namesWhatIsWrongWithABadFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<FileProblem>("problem");
        // The valid workbook cut short two ways, to half its length and by its last ten bytes, so
        // damage at the very end is caught too.
        const QByteArray workbook = fixture("staff_libreoffice.xlsx");
        // A text file under an .xlsx name is told apart from a damaged workbook.
        QTest::newRow("text named .xlsx") << "名单.xlsx" << fixture("text_named.xlsx") << FileProblem::NotWorkbook;
        QTest::newRow("truncated workbook")
            << "名单.xlsx" << workbook.left(workbook.size() / 2) << FileProblem::Damaged;
        QTest::newRow("workbook without its end")
            << "名单.xlsx" << workbook.left(workbook.size() - 10) << FileProblem::Damaged;
        QTest::newRow("old .xls") << "名单.xls" << fixture("staff_libreoffice.xls") << FileProblem::OldExcelFormat;
        // The old format is recognised by its content whatever the extension says.
        QTest::newRow("old .xls renamed .xlsx")
            << "名单.xlsx" << fixture("staff_libreoffice.xls") << FileProblem::OldExcelFormat;
        QTest::newRow("empty csv") << "名单.csv" << fixture("empty.csv") << FileProblem::Empty;
        QTest::newRow("empty xlsx") << "名单.xlsx" << QByteArray() << FileProblem::Empty;
        QTest::newRow("unreadable text") << "名单.txt" << QByteArray("\x80\x80\xFF\r\n")
                                         << FileProblem::UnknownEncoding;
        // NUL bytes mark it as not text, as in the NUL row of decodesTheEncodingsPeopleSave.
        QTest::newRow("binary") << "名单.csv" << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)
                                << FileProblem::UnknownEncoding;
        // Only spaces, tabs and commas: every cell is blank, so no row is kept and the problem is
        // NoRows, not Empty.
        QTest::newRow("blank lines only") << "名单.csv" << QByteArray(" ,\t\r\n,,\r\n") << FileProblem::NoRows;
        QTest::newRow("GBK cut off") << "名单.txt" << QByteArray("\xD5\xC5\xC8") << FileProblem::UnknownEncoding;
        QTest::newRow("UTF-8 cut off") << "名单.csv" << QByteArray("a\n\xE5") << FileProblem::UnknownEncoding;
        // After the mark come three bytes, one more than whole two-byte units, so the odd byte
        // must fail decoding.
        QTest::newRow("UTF-16 with a byte over") << "名单.txt"
                                                 << QByteArray("\xFF\xFE"
                                                               "a\0b",
                                                        5)
                                                 << FileProblem::UnknownEncoding;
    }
    void namesWhatIsWrongWithABadFile()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(FileProblem, problem);
        QTemporaryDir dir;
        // Each file is written under its row's name so the message can be checked to quote that
        // name.
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        const ParticipantFileContent content = readParticipantFile(file.fileName());
        QCOMPARE(content.problem, problem);
        QVERIFY(content.rows.isEmpty());
        const QString message = participantFileMessage(file.fileName(), content);
        // The message names the file but not the directory it lies in.
        QVERIFY2(message.contains(name) && !message.contains(dir.path()), qPrintable(message));
        // section(u'\n', 1) is the text from the second line on, which must be more than a few
        // characters.
        QVERIFY2(message.section(u'\n', 1).size() > 4, qPrintable(message)); // a reason follows
    }

    // --- limits, checked while the file is read

    void refusesAFileOverTheRowLimit_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("workbook whose sheet inflates to 100 MB") << QStringLiteral("炸弹.xlsx");
        QTest::newRow("csv") << QStringLiteral("名单.csv");
        QTest::newRow("txt") << QStringLiteral("名单.txt");
    }
    void refusesAFileOverTheRowLimit()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        if (name.endsWith(".xlsx")) {
            // Three million rows, yet the file stays under 2 MB on disk, so the refusal must come
            // from the row count and not the file size.
            QVERIFY(XlsxBomb::make(path, 3000000));
            QVERIFY(QFileInfo(path).size() < 2 * 1024 * 1024);
        } else {
            QFile file(path);
            // One line more than kMaxParticipantRows; the .csv and .txt rows get the same bytes.
            const QByteArray lines = QByteArray("张三,财务部\r\n").repeated(kMaxParticipantRows + 1);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(lines) == lines.size());
        }
        const ParticipantFileContent content = readParticipantFile(path);
        QCOMPARE(content.problem, FileProblem::TooManyRows);
        QVERIFY(content.rows.isEmpty());
        QCOMPARE(participantFileMessage(path, content),
            QStringLiteral("无法读取文件“%1”：\n行数超过 1048576 行（Excel 工作表的行数上限），不像是一份名单。")
                .arg(name));
    }

    void stopsAtTheLimits_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("rowLimit");
        QTest::addColumn<qint64>("textLimit");
        QTest::addColumn<FileProblem>("problem");
        // Ten non-blank lines; each row passes its own limits so small inputs can reach them.
        const QByteArray tenLines = QByteArray("张三\n").repeated(10);
        QTest::newRow("csv at the row limit")
            << "a.csv" << tenLines << qint64(10) << kMaxParticipantTextBytes << FileProblem::None;
        QTest::newRow("csv past it") << "a.csv" << tenLines + "李四\n"
                                     << qint64(10) << kMaxParticipantTextBytes << FileProblem::TooManyRows;
        // Thirty lines, of which ten hold a name: lines of only spaces or nothing do not count
        // against a limit of 10.
        QTest::newRow("blank lines do not count") << "a.txt" << QByteArray("张三\n \n\n").repeated(10) << qint64(10)
                                                  << kMaxParticipantTextBytes << FileProblem::None;
        // Ten cells of two characters.
        QTest::newRow("txt at the text limit")
            << "a.txt" << tenLines << qint64(100) << 10 * cellCost(2) << FileProblem::None;
        QTest::newRow("txt past it") << "a.txt" << tenLines << qint64(100) << 10 * cellCost(2) - 1
                                     << FileProblem::TooMuchText;
        // Empty cells before the last take room too.
        QTest::newRow("csv cells each count") << "a.csv" << QByteArray(",,,,,,,,,x\n").repeated(10) << qint64(100)
                                              << 10 * (9 * cellCost(0) + cellCost(1)) - 1 << FileProblem::TooMuchText;
        QByteArray workbook;
        QString error;
        TextRows rows;
        for (int i = 0; i < 10; ++i)
            rows.append({QStringLiteral("员工%1").arg(i)});
        QVERIFY(xlsxBytes({QStringLiteral("姓名")}, rows, &workbook, &error));
        // The written workbook has a header and ten rows, eleven in all, so a limit of 11 passes
        // and 10 does not.
        QTest::newRow("workbook at the row limit")
            << "a.xlsx" << workbook << qint64(11) << kMaxParticipantTextBytes << FileProblem::None;
        QTest::newRow("workbook past it")
            << "a.xlsx" << workbook << qint64(10) << kMaxParticipantTextBytes << FileProblem::TooManyRows;
        // 32768 characters is one past what a cell may hold; exactly 32767 passes in the next row.
        QTest::newRow("txt line longer than a cell")
            << "a.txt"
            << "张三\n" + QByteArray(32768, 'a') << qint64(100) << kMaxParticipantTextBytes << FileProblem::CellTooLong;
        QTest::newRow("txt line as long as a cell")
            << "a.txt"
            << "张三\n" + QByteArray(32767, 'a') << qint64(100) << kMaxParticipantTextBytes << FileProblem::None;
        // An open quote makes the rest of the 3 MB one field, which must be refused for its
        // length.
        QTest::newRow("csv field longer than a cell, quote left open")
            << "a.csv"
            << "张三\n\"" + QByteArray(3 * 1024 * 1024, 'a') << qint64(100) << kMaxParticipantTextBytes
            << FileProblem::CellTooLong;
        // 3 MB of commas is one record of about three million empty cells, against a limit of a
        // thousand.
        QTest::newRow("one endless csv record") << "a.csv" << QByteArray(3 * 1024 * 1024, ',') << qint64(100)
                                                << 1000 * cellCost(0) << FileProblem::TooMuchText;
        // Rows the quick count before the parse does not see: the parse stops at the limit.
        QTemporaryDir dir;
        const QString prefixed = dir.filePath("prefixed.xlsx");
        // Eleven rows; as with the written workbook, a limit of 11 passes and 10 fails.
        QVERIFY(XlsxBomb::make(prefixed, 11, true));
        QTest::newRow("prefixed workbook at the row limit")
            << "a.xlsx" << fixtureFile(prefixed) << qint64(11) << kMaxParticipantTextBytes << FileProblem::None;
        QTest::newRow("prefixed workbook past it")
            << "a.xlsx" << fixtureFile(prefixed) << qint64(10) << kMaxParticipantTextBytes << FileProblem::TooManyRows;
        // The header 姓名 costs cellCost(2) and each of the ten 员工N cells cellCost(3); one unit
        // short of their sum fails.
        QTest::newRow("workbook past the text limit")
            << "a.xlsx" << workbook << qint64(100) << cellCost(2) + 10 * cellCost(3) - 1 << FileProblem::TooMuchText;
        // The shared strings alone are past it, each kept as a string of its own: refused before
        // any row.
        const QByteArray sharedOnly = workbookOfParts(sheetXml("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"),
            stringsXml("<si><t>张三</t></si><si><t>李四</t></si>"));
        // At the limit: the two shared strings of two characters each, plus the one cell of two
        // characters that refers to one of them.
        QTest::newRow("shared strings at the text limit")
            << "a.xlsx" << sharedOnly << qint64(100) << 2 * stringCost(2) + cellCost(2) << FileProblem::None;
        // One unit short of the two shared strings alone, with nothing left over for any cell.
        QTest::newRow("shared strings past it")
            << "a.xlsx" << sharedOnly << qint64(100) << 2 * stringCost(2) - 1 << FileProblem::TooMuchText;
    }

    // A staff list of a million rows and three columns is a participant list, not a bomb.
    void aMillionRowsOfThreeColumnsAreRead()
    {
        QByteArray bytes;
        // Around 30 bytes a line for a million lines; reserving spares the buffer repeated growth.
        bytes.reserve(40 * 1000 * 1000);
        bytes += "工号,姓名,部门\n";
        // The header plus 999999 data rows make exactly a million rows, which must stay under the
        // row limit.
        for (int i = 1; i < 1000000; ++i)
            bytes += "E" + QByteArray::number(1000000 + i) + ",员工" + QByteArray::number(i) + ",财务部\n";
        const ParticipantFileContent content = readParticipantBytes(bytes, QStringLiteral("名单.csv"));
        QCOMPARE(content.problem, FileProblem::None);
        QCOMPARE(content.rows.size(), 1000000);
        // Index 999999 is the last row, written when i was 999999.
        QCOMPARE(content.rows.value(999999), QStringList({"E1999999", "员工999999", "财务部"}));
    }

    void refusesAWorkbookCellOfMegabytes()
    {
        // Before the parser takes it whole: the text runs on for 64 MB between two tags.
        QTemporaryDir dir;
        const QString path = dir.filePath("长单元格.xlsx");
        // The problem must be CellTooLong, and its message names the file by its name alone.
        QVERIFY(XlsxBomb::makeLongCell(path, 64 * 1024));
        const ParticipantFileContent content = readParticipantFile(path);
        QCOMPARE(content.problem, FileProblem::CellTooLong);
        QCOMPARE(participantFileMessage(path, content),
            QStringLiteral(
                "无法读取文件“长单元格.xlsx”：\n有单元格（或一行）的文字超过 32767 个字符（Excel 单元格的上限），"
                "不像是一份名单。"));
    }

    void stopsAtTheLimits()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, rowLimit);
        QFETCH(qint64, textLimit);
        QFETCH(FileProblem, problem);
        // No ReadControl here; the last argument sets the row and text limits for this read.
        const ParticipantFileContent content = readParticipantBytes(bytes, name, nullptr, {rowLimit, textLimit});
        QCOMPARE(content.problem, problem);
        // Rows come back only on success; any problem leaves them empty.
        QCOMPARE(content.rows.isEmpty(), problem != FileProblem::None);
    }

    void aCancelledReadingStopsWithNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("txt") << "a.txt" << QByteArray("张三\n李四\n");
        QTest::newRow("csv") << "a.csv" << QByteArray("张三,1\n李四,2\n");
        QTest::newRow("xlsx") << "a.xlsx" << fixture("staff_libreoffice.xlsx");
    }
    void aCancelledReadingStopsWithNothing()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        // The same control first reads to the end, proving the input is good, then with cancelled
        // set the next read must give Cancelled and no rows.
        ReadControl control;
        QCOMPARE(readParticipantBytes(bytes, name, &control).problem, FileProblem::None);
        control.cancelled = true;
        const ParticipantFileContent content = readParticipantBytes(bytes, name, &control);
        QCOMPARE(content.problem, FileProblem::Cancelled);
        QVERIFY(content.rows.isEmpty());
    }

    void readsInPiecesAsInOne_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<TextRows>("rows");
        // Over two pieces of reading, so pieces end inside characters, CR LF and quoted cells.
        constexpr int kLines = 150000;
        QString csv;
        QString text;
        TextRows csvRows;
        TextRows textRows;
        const QString endings[] = {QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\r")};
        for (int i = 0; i < kLines; ++i) {
            // The emoji lies outside the BMP, so in UTF-16 it is a surrogate pair that a piece
            // boundary can split.
            const QString title = QStringLiteral("张三丰%1😀").arg(i);
            // Each record has a quoted field with CRLF and doubled quotes and a guarded formula,
            // ending in the three line ends in turn; the expected row has the break as a space,
            // single quotes and no apostrophe.
            csv += title + QStringLiteral(",\"李\r\n四,\"\"x\"\"\",'=%1").arg(i) + endings[i % 3];
            csvRows.append({title, QStringLiteral("李 四,\"x\""), QStringLiteral("=%1").arg(i)});
            text += title + endings[i % 3];
            textRows.append({title});
        }
        // UTF-16 written by hand behind a byte-order mark; iterating QChars gives surrogate
        // halves, so characters outside the BMP come out as pairs.
        const auto utf16 = [](const QString &plain, bool bigEndian) {
            QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
            for (const QChar c : plain) {
                const char high = char(c.unicode() >> 8);
                const char low = char(c.unicode() & 0xFF);
                bytes += bigEndian ? high : low;
                bytes += bigEndian ? low : high;
            }
            return bytes;
        };
        // GB18030, the superset of GBK that also covers the emoji, makes the GBK rows.
        QStringEncoder gb18030("GB18030");
        QTest::newRow("csv UTF-8") << "a.csv" << csv.toUtf8() << csvRows;
        QTest::newRow("csv UTF-8 with mark") << "a.csv" << QByteArray("\xEF\xBB\xBF") + csv.toUtf8() << csvRows;
        QTest::newRow("csv UTF-16 LE") << "a.csv" << utf16(csv, false) << csvRows;
        QTest::newRow("csv GBK") << "a.csv" << QByteArray(gb18030.encode(csv)) << csvRows;
        QTest::newRow("txt UTF-16 BE") << "a.txt" << utf16(text, true) << textRows;
        QTest::newRow("txt GBK") << "a.txt" << QByteArray(gb18030.encode(text)) << textRows;
        // Only the last line tells that the file is not UTF-8: read again from its start.
        QByteArray lateGbk = QByteArray("Li Si\n").repeated(3 * kLines) + QByteArray("\xD6\xDC\xCD\xF1\xC7\xE5");
        // 3 * kLines lines of plain ASCII come first, so the bytes that decide the encoding arrive
        // only at the very end.
        TextRows lateRows(3 * kLines, {QStringLiteral("Li Si")});
        lateRows.append({QStringLiteral("周婉清")});
        QTest::newRow("GBK found late") << "a.txt" << lateGbk << lateRows;
    }
    void readsInPiecesAsInOne()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(TextRows, rows);
        // Keeps each input large enough to be read in more than one piece.
        QVERIFY(bytes.size() > 2 * 1024 * 1024);
        ReadControl control;
        const ParticipantFileContent content = readParticipantBytes(bytes, name, &control);
        QCOMPARE(content.problem, FileProblem::None);
        QCOMPARE(content.rows.size(), rows.size());
        QCOMPARE(content.rows.toRows(), rows);
        // permille gives progress in thousandths and must reach 1000 at the end, even when reading
        // started again from the start.
        QCOMPARE(control.permille.load(), 1000);
    }

    void eachProblemHasItsOwnReason()
    {
        QStringList reasons;
        // Eight problems, each of which must get a message of its own: after removing duplicates
        // all eight remain.
        for (FileProblem problem : {FileProblem::Empty, FileProblem::TooLarge, FileProblem::NotWorkbook,
                 FileProblem::Damaged, FileProblem::PasswordProtected, FileProblem::OldExcelFormat,
                 FileProblem::UnknownEncoding, FileProblem::NoRows}) {
            ParticipantFileContent content;
            content.problem = problem;
            reasons << participantFileMessage(QStringLiteral("a.csv"), content);
        }
        reasons.removeDuplicates();
        QCOMPARE(reasons.size(), 8);
        ParticipantFileContent content;
        content.problem = FileProblem::TooMuchText;
        QCOMPARE(participantFileMessage(QStringLiteral("a.csv"), content),
            QStringLiteral("无法读取文件“a.csv”：\n文字总量超过 128 MB（名单文件的上限），不像是一份名单。"));
    }

    // What keeps a file from being opened is said in the operator's words, not the system's
    // (which here are English).
    void saysWhyAFileCannotBeOpened_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "没有.csv"
                                 << "文件不存在，可能已被移动、改名或删除。";
        QTest::newRow("a folder") << "x.csv"
                                  << "这是一个文件夹，不是文件。";
        QTest::newRow("no read permission") << "locked.csv"
                                            << "没有读取这个文件的权限。";
        QTest::newRow("a pipe") << "pipe.csv"
                                << "这不是普通文件（而是设备或管道）。";
    }
    void saysWhyAFileCannotBeOpened()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        // Each row sets up its own obstacle: a directory of that name, a file with only write
        // permission, or a FIFO; the missing row makes nothing.
        if (name == QStringLiteral("x.csv")) {
            QVERIFY(QDir(dir.path()).mkdir(name));
        } else if (name == QStringLiteral("locked.csv")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("张三\n") > 0);
            file.close();
            // With only WriteOwner set, nobody has read permission.
            QVERIFY(file.setPermissions(QFileDevice::WriteOwner));
            if (QFile(path).open(QIODevice::ReadOnly))
                QSKIP("this user reads files without read permission (root)");
        } else if (name == QStringLiteral("pipe.csv")) {
            // Opening a FIFO for reading blocks until a writer opens it, so a reader that opens
            // before checking the file type would hang.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        }
        // Read on another thread so a hang shows up as a timeout instead of stopping the test run.
        auto reading = std::async(std::launch::async, [&path] { return readParticipantFile(path); });
        if (reading.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            // Stuck opening the pipe: a writer lets it go, so the test can end.
            const int writer = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
            reading.wait();
            ::close(writer);
            QFAIL("the reading waited for the pipe");
        }
        const ParticipantFileContent content = reading.get();
        QCOMPARE(content.problem, FileProblem::CannotOpen);
        QCOMPARE(participantFileMessage(path, content),
            QStringLiteral("无法读取文件“%1”：\n无法打开文件：%2").arg(name, reason));
        QVERIFY(content.rows.isEmpty());
    }

    void aMissingFileGivesTheSystemReason()
    {
        QTemporaryDir dir;
        // Besides the operator's wording, the system's own reason is kept in systemReason and also
        // shown in the message.
        const ParticipantFileContent content = readParticipantFile(dir.filePath("没有.csv"));
        QCOMPARE(content.problem, FileProblem::CannotOpen);
        QVERIFY(!content.systemReason.isEmpty());
        QVERIFY(participantFileMessage(dir.filePath("没有.csv"), content).contains(content.systemReason));
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication; the moc include gives the class its
// meta-object, since Q_OBJECT is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestParticipantFiles)
#include "tst_participantfiles.moc"
