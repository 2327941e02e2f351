// The ceremony's statements as the design spells them out, and the drawing order that may
// reach them from the settings file.
#include "store/DrawQueries.h"

#include <QTest>

class DrawQueriesTest : public QObject
{
    Q_OBJECT
private slots:
    // The stored direction is trimmed and lower-cased. Anything other than asc or desc, including
    // an empty value or an appended statement, falls back to asc.
    void prizeSortDirection_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("direction");
        QTest::newRow("asc") << "asc"
                             << "asc";
        QTest::newRow("desc") << "desc"
                              << "desc";
        QTest::newRow("upper case") << "DESC"
                                    << "desc";
        QTest::newRow("spaces") << " desc "
                                << "desc";
        QTest::newRow("empty") << ""
                               << "asc";
        QTest::newRow("statement in the file") << "desc; delete from tb_Name"
                                               << "asc";
    }
    void prizeSortDirection()
    {
        QFETCH(QString, stored);
        QTEST(PrizeSortDirection(stored), "direction");
        // The next-draw statement's last line must be " order by Sort " followed by the same
        // normalized direction.
        QCOMPARE(nextDrawQueryLines(stored).last(), QStringLiteral(" order by Sort ") + PrizeSortDirection(stored));
    }

    // Each line carries its own surrounding spaces, so joining the lines yields a statement with
    // no words run together.
    void statementLines()
    {
        QCOMPARE(nextDrawQueryLines(QStringLiteral("asc")),
            QStringList({" select * ", " from vb_Prize_HadNum ", " where AllNum > HadNum ", " order by Sort asc"}));
        QCOMPARE(candidateQueryLines(true),
            QStringList({" select Title ", " from tb_Name ", " where id not in (select NameID from tb_Void) ",
                " and (PrizeID is null or PrizeID = '') "}));
        // With false, the condition on PrizeID is left out, so candidates who already hold a prize
        // are kept.
        QCOMPARE(candidateQueryLines(false),
            QStringList({" select Title ", " from tb_Name ", " where id not in (select NameID from tb_Void) "}));
        // The single quote in O'Neil is doubled in both conditions, and the second compares
        // against the lower-cased name. The prize id 7 appears unquoted.
        QCOMPARE(recordWinnerLines(7, QStringLiteral("O'Neil")),
            QStringList({" update tb_Name ", " set PrizeID = 7", " where Title ='O''Neil'",
                " and lower(Title) = 'o''neil' ", " and id not in (select NameID from tb_Void) "}));
    }
};

// Standard QtTest entry point, run with a full application object.
QTEST_MAIN(DrawQueriesTest)

#include "tst_drawqueries.moc"
