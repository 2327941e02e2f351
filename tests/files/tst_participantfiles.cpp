#include "CellNumberText.h"
#include "CsvFormat.h"
#include "ParticipantFile.h"
#include "TextDecoding.h"
#include "TitleColumns.h"
#include "XlsxReader.h"
#include "XlsxWriter.h"
#include "ZipArchive.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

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
    static QByteArray fixture(const QString &name)
    {
        QFile file(QFINDTESTDATA("data/" + name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static ParticipantFileContent readFixture(const QString &name)
    {
        return readParticipantFile(QFINDTESTDATA("data/" + name));
    }
    // Titles that trip up files: separators, quotes, a tab, a leading zero, characters outside
    // the BMP and GBK, a very long name.
    static QStringList awkwardTitles()
    {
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
        const QString name = QStringLiteral("张三·李四");
        QTest::newRow("UTF-8") << name.toUtf8() << true << name << TextEncoding::Utf8;
        QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF") + name.toUtf8() << true << name
                                         << TextEncoding::Utf8;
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
        QTest::newRow("plain ASCII") << QByteArray("Li Si\r\n") << true << QStringLiteral("Li Si\r\n")
                                     << TextEncoding::Utf8;
        QTest::newRow("no character in any") << QByteArray("\x80\x80\xFF") << false << QString() << TextEncoding::Gbk;
        QTest::newRow("GBK cut off") << QByteArray("\xD5\xC5\xC8") << false << QString() << TextEncoding::Gbk;
        QTest::newRow("NUL without mark") << QByteArray("a\0b", 3) << false << QString() << TextEncoding::Utf8;
    }
    void decodesTheEncodingsPeopleSave()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ok);
        QFETCH(QString, text);
        QFETCH(TextEncoding, encoding);
        QString decoded = QStringLiteral("left over");
        TextEncoding found = TextEncoding::Utf16;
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
        QTest::newRow("lone CR") << QStringLiteral("a\rb") << TextRows{{"a"}, {"b"}};
        QTest::newRow("quoted comma") << QStringLiteral("\"a,b\",c\n") << TextRows{{"a,b", "c"}};
        QTest::newRow("doubled quotes") << QStringLiteral("\"say \"\"hi\"\"\"\n") << TextRows{{"say \"hi\""}};
        QTest::newRow("break in quotes") << QStringLiteral("\"张\r\n三\",x\n\"a\nb\"\n")
                                         << TextRows{{"张\r\n三", "x"}, {"a\nb"}};
        QTest::newRow("empty fields") << QStringLiteral(",,\n\"\",a,\n") << TextRows{{"", "", ""}, {"", "a", ""}};
        QTest::newRow("empty line") << QStringLiteral("a\n\nb\n") << TextRows{{"a"}, {""}, {"b"}};
        QTest::newRow("quote inside unquoted") << QStringLiteral("ab\"c,d\n") << TextRows{{"ab\"c", "d"}};
        QTest::newRow("text after closing quote") << QStringLiteral("\"ab\"c,d\n") << TextRows{{"abc", "d"}};
        QTest::newRow("quote left open") << QStringLiteral("a,\"b,c\nd") << TextRows{{"a", "b,c\nd"}};
        QTest::newRow("empty") << QString() << TextRows{};
    }
    void parsesCsvAsRfc4180()
    {
        QFETCH(QString, text);
        QFETCH(TextRows, rows);
        QCOMPARE(parseCsv(text), rows);
    }

    void writesCsvForExcel()
    {
        const QByteArray bytes = csvBytes({QStringLiteral("序号"), QStringLiteral("名字")},
            {{"1", "a,b"}, {"2", "say \"hi\""}, {"3", "x\ny"}, {"4", ""}});
        QCOMPARE(bytes,
            QByteArray("\xEF\xBB\xBF")
                + QStringLiteral("序号,名字\r\n1,\"a,b\"\r\n2,\"say \"\"hi\"\"\"\r\n"
                                 "3,\"x\ny\"\r\n4,\r\n")
                      .toUtf8());
    }

    void csvReadsBackWhatItWrote()
    {
        TextRows rows;
        for (const QString &title : awkwardTitles())
            rows.append({title, QStringLiteral("x\r\ny")});
        QString text;
        QVERIFY(decodeText(csvBytes({"a", "b"}, rows), &text));
        const TextRows expected = TextRows{{"a", "b"}} + rows;
        QCOMPARE(parseCsv(text), expected);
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
        QTest::newRow("binary noise") << 0.1 + 0.2 << ""
                                      << "0.3";
        QTest::newRow("phone number") << 13800138000.0 << ""
                                      << "13800138000";
        QTest::newRow("huge") << 1e20 << ""
                              << "1E+20";
        QTest::newRow("employee number") << 123.0 << "00000"
                                         << "00123";
        QTest::newRow("wider than format") << 1234567.0 << "00000"
                                           << "1234567";
        QTest::newRow("two decimals") << 7.0 << "0.00"
                                      << "7.00";
        QTest::newRow("rounded") << 2.675 << "0"
                                 << "3";
        QTest::newRow("negative padded") << -3.0 << "000"
                                         << "-003";
        QTest::newRow("rounds to zero") << -0.001 << "0.00"
                                        << "0.00";
        QTest::newRow("text format") << 12.5 << "@"
                                     << "12.5";
        QTest::newRow("date shown as General") << 45000.0 << "yyyy-mm-dd"
                                               << "45000";
    }
    void showsNumbersAsTheSheet()
    {
        QFETCH(double, value);
        QFETCH(QString, format);
        QFETCH(QString, text);
        QCOMPARE(cellNumberText(value, format), text);
    }

    void decodesExcelEscapes_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("text");
        QTest::newRow("control character") << "a_x0001_b" << QStringLiteral("a\u0001b");
        QTest::newRow("escaped underscore") << "_x005F_x0041_"
                                            << "_x0041_";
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
        QTest::addColumn<QList<int>>("columns");
        QTest::addColumn<bool>("header");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("name only, header") << QList<int>{1} << true << QStringList{"李四", "李四", "王五"};
        QTest::newRow("name and department")
            << QList<int>{1, 2} << true << QStringList{"李四 财务部", "李四 人事部", "王五"};
        QTest::newRow("order as chosen") << QList<int>{2, 1} << true
                                         << QStringList{"财务部 李四", "人事部 李四", "王五"};
        QTest::newRow("first row kept") << QList<int>{1} << false << QStringList{"姓名", "李四", "李四", "王五"};
        QTest::newRow("empty column only") << QList<int>{3} << true << QStringList{};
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
    }

    // --- workbooks

    void xlsxReadsBackWhatItWrote()
    {
        TextRows rows;
        int number = 0;
        for (const QString &title : awkwardTitles())
            rows.append(
                {QString::number(++number), title, number % 2 ? QStringLiteral("一等奖") : QStringLiteral("007")});
        rows.append({"99", QStringLiteral("控制\u0001字符")});
        const QStringList header = {
            QStringLiteral("序号"), QStringLiteral("抽奖显示内容(不能重复)"), QStringLiteral("中奖奖项")};
        QByteArray bytes;
        QString error;
        QVERIFY2(xlsxBytes(header, rows, &bytes, &error), qPrintable(error));
        TextRows read;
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
        QVERIFY(styles.contains("formatCode=\"@\"") || styles.contains("numFmtId=\"49\""));
    }

    void columnWidthsFitTheirText()
    {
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
        QVERIFY(!xlsxBytes({"a"}, {{QString(40000, u'x')}}, &bytes, &error));
        QVERIFY2(error.contains("32767"), qPrintable(error));
        QVERIFY(bytes.isEmpty());
    }

    void anEntryPastTheLimitIsRefused()
    {
        const QByteArray bytes = fixture("staff_libreoffice.xlsx");
        const ZipArchive archive(bytes);
        QByteArray content;
        QCOMPARE(archive.read("xl/worksheets/sheet1.xml", kMaxXlsxPartBytes, &content), ZipArchive::Entry::Read);
        const qint64 size = content.size();
        QCOMPARE(archive.read("xl/worksheets/sheet1.xml", size - 1, &content), ZipArchive::Entry::TooLarge);
        QVERIFY(content.isEmpty());
        QCOMPARE(archive.read("xl/worksheets/sheet1.xml", size, &content), ZipArchive::Entry::Read);
        QCOMPARE(archive.read("../../etc/passwd", kMaxXlsxPartBytes, &content), ZipArchive::Entry::Missing);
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
        QTest::newRow("UTF-16 text") << "names_utf16.txt" << TextRows{{"林晓雯\t财务部"}, {"陈志远\t人事部"}};
        QTest::newRow("GBK text") << "names_gbk.txt" << TextRows{{"周婉清"}, {"郭子昂"}};
    }
    void readsFilesOthersMade()
    {
        QFETCH(QString, file);
        QFETCH(TextRows, rows);
        const ParticipantFileContent content = readFixture(file);
        QCOMPARE(content.problem, FileProblem::None);
        QCOMPARE(content.rows, rows);
    }

    void namesWhatIsWrongWithABadFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<FileProblem>("problem");
        const QByteArray workbook = fixture("staff_libreoffice.xlsx");
        QTest::newRow("text named .xlsx") << "名单.xlsx" << fixture("text_named.xlsx") << FileProblem::NotWorkbook;
        QTest::newRow("truncated workbook")
            << "名单.xlsx" << workbook.left(workbook.size() / 2) << FileProblem::Damaged;
        QTest::newRow("workbook without its end")
            << "名单.xlsx" << workbook.left(workbook.size() - 10) << FileProblem::Damaged;
        QTest::newRow("old .xls") << "名单.xls" << fixture("staff_libreoffice.xls") << FileProblem::OldExcelFormat;
        QTest::newRow("old .xls renamed .xlsx")
            << "名单.xlsx" << fixture("staff_libreoffice.xls") << FileProblem::OldExcelFormat;
        QTest::newRow("empty csv") << "名单.csv" << fixture("empty.csv") << FileProblem::Empty;
        QTest::newRow("empty xlsx") << "名单.xlsx" << QByteArray() << FileProblem::Empty;
        QTest::newRow("unreadable text") << "名单.txt" << QByteArray("\x80\x80\xFF\r\n")
                                         << FileProblem::UnknownEncoding;
        QTest::newRow("binary") << "名单.csv" << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)
                                << FileProblem::UnknownEncoding;
        QTest::newRow("blank lines only") << "名单.csv" << QByteArray(" ,\t\r\n,,\r\n") << FileProblem::NoRows;
    }
    void namesWhatIsWrongWithABadFile()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(FileProblem, problem);
        QTemporaryDir dir;
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        const ParticipantFileContent content = readParticipantFile(file.fileName());
        QCOMPARE(content.problem, problem);
        QVERIFY(content.rows.isEmpty());
        const QString message = participantFileMessage(file.fileName(), content);
        QVERIFY2(message.contains(name) && !message.contains(dir.path()), qPrintable(message));
        QVERIFY2(message.section(u'\n', 1).size() > 4, qPrintable(message)); // a reason follows
    }

    void eachProblemHasItsOwnReason()
    {
        QStringList reasons;
        for (FileProblem problem : {FileProblem::Empty, FileProblem::TooLarge, FileProblem::NotWorkbook,
                 FileProblem::Damaged, FileProblem::PasswordProtected, FileProblem::OldExcelFormat,
                 FileProblem::UnknownEncoding, FileProblem::NoRows}) {
            ParticipantFileContent content;
            content.problem = problem;
            reasons << participantFileMessage(QStringLiteral("a.csv"), content);
        }
        reasons.removeDuplicates();
        QCOMPARE(reasons.size(), 8);
    }

    void aMissingFileGivesTheSystemReason()
    {
        QTemporaryDir dir;
        const ParticipantFileContent content = readParticipantFile(dir.filePath("没有.csv"));
        QCOMPARE(content.problem, FileProblem::CannotOpen);
        QVERIFY(!content.systemReason.isEmpty());
        QVERIFY(participantFileMessage(dir.filePath("没有.csv"), content).contains(content.systemReason));
    }
};

QTEST_GUILESS_MAIN(TestParticipantFiles)
#include "tst_participantfiles.moc"
