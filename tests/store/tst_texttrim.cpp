/*
 * Runs every data row through both trimLowCodes and trimLowCodesView, so the two forms are held to
 * the same expected result.
 */
#include "store/TextTrim.h"

#include <QtTest>

// The one trimming of titles and lines: characters of code 32 or below go at either end, every
// other space stays.
class TestTextTrim : public QObject
{
    Q_OBJECT

private slots:
    void trimsLowCodesOnly_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("trimmed");
        QTest::newRow("nothing to trim") << QStringLiteral("张三") << QStringLiteral("张三");
        QTest::newRow("spaces") << QStringLiteral("  张三  ") << QStringLiteral("张三");
        QTest::newRow("tabs and controls") << QStringLiteral("\t\x01张三\x1f\t") << QStringLiteral("张三");
        // Code 32 or below is cut from both ends up to the first higher code: the leading space,
        // tab, CR and LF go, and the trailing 0x01 and space go, leaving the ideographic space at
        // the end.
        QTest::newRow("line breaks and controls")
            << QStringLiteral(" \t\r\nA B\u3000 \x01") << QStringLiteral("A B\u3000");
        QTest::newRow("inner space and tab stay")
            << QStringLiteral(" 张 三\t财务部 ") << QStringLiteral("张 三\t财务部");
        QTest::newRow("full-width space stays")
            << QStringLiteral(" \u3000张三\u3000 ") << QStringLiteral("\u3000张三\u3000");
        QTest::newRow("no-break space stays") << QStringLiteral("张三\u00a0 ") << QStringLiteral("张三\u00a0");
        QTest::newRow("full-width and no-break space at the ends")
            << QStringLiteral("\u3000x\u00a0") << QStringLiteral("\u3000x\u00a0");
        // The '!' is code 33, one past the limit, so it stays.
        QTest::newRow("code 33 stays") << QStringLiteral("!张三!") << QStringLiteral("!张三!");
        // QString equality counts empty and null as equal, so an all-blank line may come back as
        // either.
        QTest::newRow("all blank") << QStringLiteral(" \t \r ") << QString();
        QTest::newRow("spaces and a tab") << QStringLiteral(" \t ") << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void trimsLowCodesOnly()
    {
        QFETCH(QString, line);
        QFETCH(QString, trimmed);
        QCOMPARE(trimLowCodes(line), trimmed);
        QCOMPARE(trimLowCodesView(line).toString(), trimmed);
    }
};

// The tests only handle strings, so no application object is created.
QTEST_APPLESS_MAIN(TestTextTrim)
#include "tst_texttrim.moc"
