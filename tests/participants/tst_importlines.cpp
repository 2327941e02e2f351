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
        QCOMPARE(countImportLines(text), lines.size());
    }
};

QTEST_GUILESS_MAIN(TestImportLines)
#include "tst_importlines.moc"
