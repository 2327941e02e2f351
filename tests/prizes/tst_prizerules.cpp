/*
 * Tests the pure prize rules with QtTest data-driven slots. Each *_data slot lists named rows, and
 * its partner slot compares one row at a time through QTEST, which looks up the expected value by
 * column name. drawPlanFor returns a message and a plan text, so one row checks the error and the
 * text together. parsePrizeNumber throws ActionError on bad text, and prizeSaveProblem returns an
 * empty string when a prize may be saved. The last slot checks the mapping both ways between a
 * list item and the stored sort keyword.
 */
#include "prizes/PrizeRules.h"
#include "store/ActionError.h"

#include <QtTest>

// The draw plan, the number parsing, the save checks and the drawing-order mapping.
class TestPrizeRules : public QObject
{
    Q_OBJECT

private slots:
    void drawPlanSplitsThePrizeIntoRounds_data()
    {
        QTest::addColumn<int>("allNum");
        QTest::addColumn<int>("perNum");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("plan");
        // 10 taken 3 at a time needs 10/3 rounded up, 4 rounds: three of 3 and a last one of 10 -
        // 9 = 1, so an uneven split gets the two-part text.
        QTest::newRow("10/3 has a short last round")
            << 10 << 3 << QString()
            << QStringLiteral("该奖项分成 4 次抽取：前 3 次每次抽取 3 个名额，最后一次抽取 1 个名额！");
        // When the total divides evenly, the plan uses the shorter form that names only the
        // per-round count.
        QTest::newRow("6/3 splits evenly")
            << 6 << 3 << QString() << QStringLiteral("该奖项分成 2 次抽取：每次抽取 3 名！");
        QTest::newRow("1/1 is one round")
            << 1 << 1 << QString() << QStringLiteral("该奖项分成 1 次抽取：每次抽取 1 名！");
        // 100/7 rounds up to 15 rounds: the first 14 take 98 places, and the last takes the
        // remaining 2.
        QTest::newRow("100/7") << 100 << 7 << QString()
                               << QStringLiteral(
                                      "该奖项分成 15 次抽取：前 14 次每次抽取 7 个名额，最后一次抽取 2 个名额！");
        QTest::newRow("10/0 per round is zero")
            << 10 << 0 << QStringLiteral("每次抽取名额不能为0！") << QStringLiteral("设置有误");
        // With both numbers zero the per-round message wins, so the per-round check comes before
        // the total is compared.
        QTest::newRow("0/0 checks the per-round number first")
            << 0 << 0 << QStringLiteral("每次抽取名额不能为0！") << QStringLiteral("设置有误");
        // A total below the per-round count has its own message, and every refused row gets the
        // same fixed plan text.
        QTest::newRow("2/5 fewer in all than per round")
            << 2 << 5 << QStringLiteral("中奖名额不能小于每次抽取名额！") << QStringLiteral("设置有误");
    }
    void drawPlanSplitsThePrizeIntoRounds()
    {
        QFETCH(int, allNum);
        QFETCH(int, perNum);
        const DrawPlan plan = drawPlanFor(allNum, perNum);
        QTEST(plan.message, "message");
        QTEST(plan.planText, "plan");
    }

    void numberFieldsReadAsDecimalIntegers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");
        QTest::newRow("leading zeros") << "007" << 7;
        QTest::newRow("largest 32-bit") << "2147483647" << 2147483647;
        QTest::newRow("zero") << "0" << 0;
    }
    void numberFieldsReadAsDecimalIntegers()
    {
        QFETCH(QString, text);
        QTEST(parsePrizeNumber(text), "number");
    }

    void numberFieldsRefuseWhatIsNoInteger_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        // One past the 32-bit maximum, so it is refused rather than wrapped.
        QTest::newRow("beyond 32 bits") << "2147483648";
        QTest::newRow("letters") << "12a";
    }
    void numberFieldsRefuseWhatIsNoInteger()
    {
        QFETCH(QString, text);
        try {
            parsePrizeNumber(text);
            QFAIL("no error raised");
        } catch (const ActionError &error) {
            // The expected message quotes the raw input between doubled single quotes, empty input
            // included.
            QCOMPARE(error.message(), QStringLiteral("''%1'' is not a valid integer value").arg(text));
        }
    }

    void saveRefusesWhatTheDrawCannotUse_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("allNum");
        QTest::addColumn<QString>("perNum");
        QTest::addColumn<QString>("problem");
        QTest::newRow("fine") << "一等奖"
                              << "10"
                              << "3" << QString();
        QTest::newRow("equal numbers") << "一等奖"
                                       << "5"
                                       << "5" << QString();
        QTest::newRow("leading zeros") << "一等奖"
                                       << "007"
                                       << "07" << QString();
        QTest::newRow("empty title") << ""
                                     << "10"
                                     << "3" << QStringLiteral("奖项名称不能为空！");
        // Spaces and tabs alone count as an empty title, but the ideographic space of the next row
        // is kept as a title.
        QTest::newRow("title of control characters and spaces") << " \t "
                                                                << "10"
                                                                << "3" << QStringLiteral("奖项名称不能为空！");
        QTest::newRow("ideographic space is a title") << QStringLiteral("\u3000") << "1"
                                                      << "1" << QString();
        QTest::newRow("per round zero") << "一等奖"
                                        << "10"
                                        << "0" << QStringLiteral("每次抽取名额不能为0！");
        // Zero and negative per-round numbers get two different messages.
        QTest::newRow("per round negative") << "一等奖"
                                            << "10"
                                            << "-1" << QStringLiteral("每次抽取名额不能小于1！");
        QTest::newRow("fewer in all") << "一等奖"
                                      << "2"
                                      << "5" << QStringLiteral("中奖名额不能小于每次抽取名额！");
        QTest::newRow("empty number") << "一等奖"
                                      << ""
                                      << "1" << QStringLiteral("中奖名额和每次抽取必须是整数！");
        // A number beyond 32 bits gets the same message as empty text: the one for input that is
        // not an integer.
        QTest::newRow("too large") << "一等奖"
                                   << "99999999999"
                                   << "1" << QStringLiteral("中奖名额和每次抽取必须是整数！");
    }
    void saveRefusesWhatTheDrawCannotUse()
    {
        QFETCH(QString, title);
        QFETCH(QString, allNum);
        QFETCH(QString, perNum);
        QTEST(prizeSaveProblem(title, allNum, perNum), "problem");
    }

    void drawingOrderMapsItemsToAscAndDesc_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("item");
        QTest::newRow("desc") << "desc" << 0;
        QTest::newRow("capitals") << "DESC" << 0;
        QTest::newRow("asc") << "asc" << 1;
        QTest::newRow("empty") << "" << 1;
        // Only "desc" in any letter case maps to item 0; empty text and any other text, even text
        // that starts with desc, fall back to item 1.
        QTest::newRow("other text") << "desc limit 1" << 1;
    }
    void drawingOrderMapsItemsToAscAndDesc()
    {
        QFETCH(QString, stored);
        QTEST(prizeSortItemForValue(stored), "item");
        // The reverse mapping always writes the keywords in lower case.
        QCOMPARE(prizeSortValueForItem(0), QStringLiteral("desc"));
        QCOMPARE(prizeSortValueForItem(1), QStringLiteral("asc"));
    }
};

QTEST_GUILESS_MAIN(TestPrizeRules)

#include "tst_prizerules.moc"
