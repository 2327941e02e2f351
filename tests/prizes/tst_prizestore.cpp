/*
 * Runs the prize store functions against a fresh database in a test application folder that init
 * creates and cleanup removes. SQL messages go into a list instead of being shown. The helpers
 * read query results back as one comma-joined string, so the draw order can be compared as text
 * such as "A:1,B:2". storeRaw inserts rows with chosen Sort values, bypassing insertPrize, so a
 * test can start from gaps, repeated values or negatives. Each test then checks the rows left
 * behind and, where the change must succeed, that no message was recorded.
 */
#include "TestAppFolder.h"
#include "store/ActionError.h"
#include "store/PrizeStore.h"
#include "store/SqliteHelper.h"

#include <QtTest>
#include <memory>

// The prize statements against a fresh database: what is stored, and the draw order they keep.
class TestPrizeStore : public QObject
{
    Q_OBJECT

private:
    // Recreated in init and reset in cleanup, so every test slot starts from a new database file.
    std::unique_ptr<TestAppFolder> folder;
    // Holds each text the SQL message handler receives, so a test can check that nothing was
    // reported.
    QStringList sqlMessages;

    static QString column(const QString &sql, const QString &name) { return columnValues(sql, name); }
    // Titles in draw order, each with its Sort: "A:1,B:2".
    static QString drawOrder()
    {
        // Ordering by Sort, then by id, keeps the order stable when two rows share a Sort value.
        return column("select Title || ':' || Sort as t from tb_Prize order by Sort, id", "t");
    }
    static void storeRaw(const QString &title, int sort)
    {
        // The title goes through sqlQuote so quotes in it stay part of the value; the other
        // columns are fixed because only Title and Sort matter here.
        QVERIFY(ExecuteSql(QStringLiteral("insert into tb_Prize(Title, AllNum, PerNum, PrizeTitle, Sort) "
                                          "values(%1, 1, 1, '', %2)")
                               .arg(sqlQuote(title))
                               .arg(sort),
            kDatabaseFile));
    }
    static QString idOf(const QString &title)
    {
        return column("select id from tb_Prize where Title = " + sqlQuote(title), "id");
    }

private slots:
    void init()
    {
        sqlMessages.clear();
        // The handler captures this, so cleanup clears it again once the test ends.
        setSqlMessageHandler([this](const QString &text) { sqlMessages << text; });
        folder = std::make_unique<TestAppFolder>();
        QVERIFY(folder->isValid());
    }
    void cleanup()
    {
        folder.reset();
        setSqlMessageHandler({});
    }

    void insertStoresFieldsAfterTheLastPrize()
    {
        storeRaw("old", 7);
        // The apostrophes and non-ASCII text check that values are quoted and stored intact; the
        // new Sort is 8, one past the stored 7, not the row count.
        const QString id = QString::number(insertPrize({"It's 一等奖", 10, 3, "O'Brien 电视", "tv.jpg"}));
        QCOMPARE(id, idOf("It's 一等奖"));
        QCOMPARE(column("select Title || '|' || AllNum || '|' || PerNum || '|' || PrizeTitle || '|' || PicName || '|' "
                        "|| Sort as r "
                        "from tb_Prize where id = "
                         + id,
                     "r"),
            QStringLiteral("It's 一等奖|10|3|O'Brien 电视|tv.jpg|8"));
        QVERIFY(sqlMessages.isEmpty());
    }

    void insertIntoAnEmptyTableStartsAtOne()
    {
        QVERIFY(insertPrize({"A", 1, 1, "", ""}) > 0);
        QVERIFY(insertPrize({"B", 1, 1, "", ""}) > 0);
        // On an empty table the first Sort is 1, and the next prize follows at 2.
        QCOMPARE(drawOrder(), QStringLiteral("A:1,B:2"));
    }

    void updateRewritesOnlyTheFiveFieldsOfThatPrize()
    {
        const qint64 a = insertPrize({"A", 1, 1, "", ""});
        insertPrize({"B", 2, 2, "b", "b.png"});
        // Quotes in the new values test quoting again; Sort is not among the rewritten fields, so
        // A stays at 1 and B is untouched.
        QVERIFY(changeMade([&] { updatePrize(a, {"A'2", 9, 4, "x'y", ""}); }));
        QCOMPARE(column("select Title || '|' || AllNum || '|' || PerNum || '|' || PrizeTitle || '|' || PicName || '|' "
                        "|| Sort as r "
                        "from tb_Prize order by Sort",
                     "r"),
            QStringLiteral("A'2|9|4|x'y||1,B|2|2|b|b.png|2"));
    }

    void deleteFreesWinnersAndClosesTheGap()
    {
        insertPrize({"A", 1, 1, "", ""});
        const QString b = QString::number(insertPrize({"B", 1, 1, "", ""}));
        const QString c = QString::number(insertPrize({"C", 1, 1, "", ""}));
        QVERIFY(ExecuteSql(
            "insert into tb_Name(Title, PrizeID) values('w1', " + b + "), ('w2', " + c + ")", kDatabaseFile));
        // Deleting B from Sort 2 must move C down to 2, set w1's PrizeID to null (shown as '-'),
        // and leave w2 pointing at C.
        QVERIFY(changeMade([&] { deletePrizeAndWinners(b.toLongLong()); }));
        QCOMPARE(drawOrder(), QStringLiteral("A:1,C:2"));
        QCOMPARE(column("select Title || ':' || ifnull(PrizeID, '-') as t from tb_Name order by id", "t"),
            QStringLiteral("w1:-,w2:") + c);
    }

    // A statement refused halfway through a change of several rows leaves every row as it was;
    // the refusal is raised once, as the failed statement it is.
    void refusedStepLeavesNothingWritten_data()
    {
        QTest::addColumn<QString>("trigger"); // refuses one step of the change
        QTest::addColumn<int>("change");
        // Each trigger aborts one kind of update: the delete rows refuse either the Sort shift or
        // the freeing of winners.
        QTest::newRow("delete: closing the gap") << "before update of Sort on tb_Prize" << 0;
        QTest::newRow("delete: freeing winners") << "before update of PrizeID on tb_Name" << 0;
        // Moving B from Sort 2 up writes Sort 1 in the swap, while Sort 3 is written only when C's
        // gap at 5 is closed.
        QTest::newRow("move: the swap") << "before update of Sort on tb_Prize when new.Sort = 1" << 1;
        QTest::newRow("move: closing gaps first") << "before update of Sort on tb_Prize when new.Sort = 3" << 1;
    }
    void refusedStepLeavesNothingWritten()
    {
        QFETCH(QString, trigger);
        QFETCH(int, change);
        storeRaw("A", 1);
        storeRaw("B", 2);
        storeRaw("C", 5);
        const qint64 b = idOf("B").toLongLong();
        QVERIFY(
            ExecuteSql("insert into tb_Name(Title, PrizeID) values('w1', " + QString::number(b) + ")", kDatabaseFile));
        QVERIFY(ExecuteSql(
            "create trigger refuse " + trigger + " begin select raise(abort, 'refused'); end", kDatabaseFile));
        QString raised;
        try {
            change == 0 ? deletePrizeAndWinners(b) : movePrizeUp(b);
        } catch (const StatementError &error) {
            raised = error.message();
        }
        QVERIFY2(raised.contains(QStringLiteral("refused")), qPrintable(raised));
        // The gap at 5 and w1's link to B both remain, so every step before the refused one was
        // rolled back as well.
        QCOMPARE(drawOrder(), QStringLiteral("A:1,B:2,C:5"));
        QCOMPARE(column("select Title || ':' || ifnull(PrizeID, '-') as t from tb_Name", "t"),
            QStringLiteral("w1:") + QString::number(b));
        QVERIFY(sqlMessages.isEmpty()); // raised, not shown here
    }

    void movesSwapWithTheActualNeighbour_data()
    {
        QTest::addColumn<QList<int>>("sorts"); // Sort values of A, B, C as stored
        QTest::addColumn<QString>("moved");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("order");
        // Neighbours are found by order, not by Sort ± 1: C at 9 swaps with B at 5, and all three
        // are renumbered 1 to 3.
        QTest::newRow("up across a gap") << QList<int>{1, 5, 9} << "C" << true << "A:1,C:2,B:3";
        QTest::newRow("down across a gap") << QList<int>{1, 5, 9} << "A" << false << "B:1,A:2,C:3";
        // A and B both sit at 2, so the id breaks the tie: B counts as after A, and moving it up
        // puts it first.
        QTest::newRow("up over a repeated value") << QList<int>{2, 2, 3} << "B" << true << "B:1,A:2,C:3";
        // Moving the first row up keeps the order but still renumbers 3, 4, 8 to 1, 2, 3.
        QTest::newRow("first stays first") << QList<int>{3, 4, 8} << "A" << true << "A:1,B:2,C:3";
        QTest::newRow("last stays last") << QList<int>{3, 4, 8} << "C" << false << "A:1,B:2,C:3";
        QTest::newRow("contiguous down") << QList<int>{1, 2, 3} << "B" << false << "A:1,C:2,B:3";
    }
    void movesSwapWithTheActualNeighbour()
    {
        QFETCH(QList<int>, sorts);
        QFETCH(QString, moved);
        QFETCH(bool, up);
        storeRaw("A", sorts[0]);
        storeRaw("B", sorts[1]);
        storeRaw("C", sorts[2]);
        QVERIFY(
            changeMade([&] { up ? movePrizeUp(idOf(moved).toLongLong()) : movePrizeDown(idOf(moved).toLongLong()); }));
        QTEST(drawOrder(), "order");
        QVERIFY(sqlMessages.isEmpty());
    }

    void renumberKeepsTheOrderAndBreaksTiesById()
    {
        storeRaw("A", 4);
        storeRaw("B", -2);
        storeRaw("C", 4);
        // Sorted by Sort then id, B at -2 comes first and A wins the tie at 4 over C, so they
        // become 1, 2 and 3.
        QVERIFY(changeMade(renumberPrizeSort));
        QCOMPARE(drawOrder(), QStringLiteral("B:1,A:2,C:3"));
    }
};

QTEST_GUILESS_MAIN(TestPrizeStore)

#include "tst_prizestore.moc"
