/*
 * Checks the pure line logic behind the bulk import: splitImportLines and countImportLines must
 * agree on one set of line-break rules, and groupLinesInBlocks must regroup a text without
 * changing which lines it holds.
 */
#include "participants/ImportLines.h"

#include <QtTest>

// The lines of a pasted or read text as the bulk import splits and counts them, apart from its
// window.
class TestImportLines : public QObject
{
    Q_OBJECT

private slots:
    void splitsTextIntoLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        // LF, CR LF, a lone CR, U+2028 and U+2029 each end a line; a break at the very end opens
        // no new line, so "\n" alone is one empty line, while blank lines and spaces or tabs stay
        // as they are.
        QTest::newRow("empty") << QString() << QStringList();
        QTest::newRow("one line") << QStringLiteral("张三") << QStringList{"张三"};
        QTest::newRow("LF") << QStringLiteral("张三\n李四") << QStringList{"张三", "李四"};
        QTest::newRow("CR LF is one break") << QStringLiteral("张三\r\n李四") << QStringList{"张三", "李四"};
        QTest::newRow("lone CR") << QStringLiteral("张三\r李四") << QStringList{"张三", "李四"};
        QTest::newRow("LF CR is two breaks") << QStringLiteral("张三\n\r李四") << QStringList{"张三", "", "李四"};
        QTest::newRow("paragraph separator") << QStringLiteral("张三\u2029李四") << QStringList{"张三", "李四"};
        QTest::newRow("line separator") << QStringLiteral("张三\u2028李四") << QStringList{"张三", "李四"};
        QTest::newRow("trailing break adds no line") << QStringLiteral("张三\n李四\n") << QStringList{"张三", "李四"};
        QTest::newRow("trailing CR LF adds no line") << QStringLiteral("张三\r\n") << QStringList{"张三"};
        QTest::newRow("only a break") << QStringLiteral("\n") << QStringList{""};
        QTest::newRow("blank lines kept") << QStringLiteral("\n\n张三\n\n") << QStringList{"", "", "张三", ""};
        QTest::newRow("spaces and tabs kept") << QStringLiteral(" 张\t三 \n") << QStringList{" 张\t三 "};
    }
    void splitsTextIntoLines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(splitImportLines(text), lines);
        // The count must equal the size of the split, so the row counter and the import always see
        // the same lines.
        QCOMPARE(countImportLines(text), lines.size());
    }

    // Lines grouped in blocks are the same lines, and a block breaks after every n of them.
    void groupedLinesAreTheSameLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("blockBreaks");
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("fewer lines than a block") << QStringLiteral("a\nb") << 0;
        QTest::newRow("one block exactly") << QStringLiteral("a\nb\nc") << 0;
        // Three lines with a break after the third: that break stays an LF and the other two
        // become line separators; "a\nb\nc" has no break after its block, so no LF.
        QTest::newRow("a break after the block") << QStringLiteral("a\nb\nc\n") << 1;
        // Seven lines in blocks of 3 keep an LF after the 3rd and 6th lines, and the other 6 - 2 =
        // 4 breaks become line separators.
        QTest::newRow("two blocks and a bit") << QStringLiteral("a\nb\nc\nd\ne\nf\ng") << 2;
        // Four LFs make four empty lines, so one LF stays after the third and three become
        // separators.
        QTest::newRow("empty lines") << QStringLiteral("\n\n\n\n") << 1;
    }
    void groupedLinesAreTheSameLines()
    {
        QFETCH(QString, text);
        QFETCH(int, blockBreaks);
        const QString grouped = groupLinesInBlocks(text, 3);
        QCOMPARE(splitImportLines(grouped), splitImportLines(text));
        QCOMPARE(grouped.count(u'\n'), blockBreaks);
        QCOMPARE(grouped.count(QChar::LineSeparator), text.count(u'\n') - blockBreaks);
    }
};

QTEST_GUILESS_MAIN(TestImportLines)
#include "tst_importlines.moc"
