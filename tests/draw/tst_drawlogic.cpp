// The draw's logic without a window: round arithmetic, announcement, picks,
// the results board text and how controls follow the window.
#include "draw/Anchoring.h"
#include "draw/DrawLogic.h"

#include <QTest>
#include <set>

// Calls the draw's functions directly, with fixed inputs and fixed seeds, so every result is
// repeatable.
class DrawLogicTest : public QObject
{
    Q_OBJECT
private slots:
    void planRound_data()
    {
        QTest::addColumn<int>("allNum");
        QTest::addColumn<int>("hadNum");
        QTest::addColumn<int>("perNum");
        QTest::addColumn<int>("roundCount");
        QTest::addColumn<int>("currentRound");
        QTest::addColumn<int>("totalRounds");
        // Ten places at three a round make four rounds. The current round is hadNum / perNum + 1,
        // so with 6 already drawn it is 6/3+1 = 3, and with 9 drawn only 1 place is left for round
        // 4.
        QTest::newRow("10/3 round 1") << 10 << 0 << 3 << 3 << 1 << 4;
        QTest::newRow("10/3 round 2") << 10 << 3 << 3 << 3 << 2 << 4;
        QTest::newRow("10/3 round 3") << 10 << 6 << 3 << 3 << 3 << 4;
        QTest::newRow("10/3 last round") << 10 << 9 << 3 << 1 << 4 << 4;
        // The round is capped at what is left: 5-3 = 2 winners, with ceil(5/10) = 1 round in all.
        QTest::newRow("per round above what is left") << 5 << 3 << 10 << 2 << 1 << 1;
        QTest::newRow("one by one") << 3 << 2 << 1 << 1 << 3 << 3;
        // Drawn counts need not be multiples of perNum: the round is min(5, 12-4) = 5, the round
        // is 4/5+1 = 1, and the total is ceil(12/5) = 3.
        QTest::newRow("uneven had after prize edit") << 12 << 4 << 5 << 5 << 1 << 3;
    }
    void planRound()
    {
        QFETCH(int, allNum);
        QFETCH(int, hadNum);
        QFETCH(int, perNum);
        RoundPlan plan;
        QVERIFY(PlanRound(allNum, hadNum, perNum, &plan));
        QTEST(plan.RoundCount, "roundCount");
        QTEST(plan.CurrentRound, "currentRound");
        QTEST(plan.TotalRounds, "totalRounds");
        QCOMPARE(plan.Remaining, allNum - hadNum);
    }

    void planRoundRefusesNoWinnersPerRound_data()
    {
        QTest::addColumn<int>("perNum");
        QTest::newRow("zero") << 0;
        QTest::newRow("negative") << -2;
    }
    void planRoundRefusesNoWinnersPerRound()
    {
        QFETCH(int, perNum);
        RoundPlan plan;
        // The sentinel shows that a refused plan leaves the struct untouched.
        plan.RoundCount = 7;
        QVERIFY(!PlanRound(10, 0, perNum, &plan));
        QCOMPARE(plan.RoundCount, 7);
    }

    void announcement()
    {
        RoundPlan plan;
        plan.Title = QStringLiteral("一等奖");
        QVERIFY(PlanRound(10, 6, 3, &plan));
        const QString text = AnnouncementText(plan);
        QCOMPARE(text, QStringLiteral("准备抽取 一等奖，本轮抽取 3 名（第3轮 / 总4轮，已抽6名 / 共 10名）"));
        QCOMPARE(rollingAnnouncement(text),
            QStringLiteral("正在抽取 一等奖，本轮抽取 3 名（第3轮 / 总4轮，已抽6名 / 共 10名）"));
    }

    // A round that one stop cannot show whole is drawn in stops of what fits; the counter
    // counts those stops.
    void roundLimitedToTheScreen_data()
    {
        QTest::addColumn<int>("all");
        QTest::addColumn<int>("had");
        QTest::addColumn<int>("per");
        QTest::addColumn<int>("perStop");
        QTest::addColumn<QString>("text");
        QTest::newRow("first of two stops")
            << 500 << 0 << 500 << 338 << "本轮抽取 338 名（第1轮 / 总2轮，已抽0名 / 共 500名）";
        QTest::newRow("last stop") << 500 << 338 << 500 << 338
                                   << "本轮抽取 162 名（第2轮 / 总2轮，已抽338名 / 共 500名）";
        // ceil(500/26) = 20 stops, and 104 already drawn puts this at 104/26+1 = 5.
        QTest::newRow("many stops") << 500 << 104 << 500 << 26
                                    << "本轮抽取 26 名（第5轮 / 总20轮，已抽104名 / 共 500名）";
        // A capacity at or above the round, or an unknown capacity of 0, leaves the plan as
        // PlanRound made it.
        QTest::newRow("everything fits") << 10 << 6 << 3 << 338 << "本轮抽取 3 名（第3轮 / 总4轮，已抽6名 / 共 10名）";
        QTest::newRow("capacity not known") << 10 << 6 << 3 << 0 << "本轮抽取 3 名（第3轮 / 总4轮，已抽6名 / 共 10名）";
        // The capacity equals perNum, so nothing changes: 20/10 gives 2 rounds.
        QTest::newRow("fits exactly") << 20 << 0 << 10 << 10 << "本轮抽取 10 名（第1轮 / 总2轮，已抽0名 / 共 20名）";
    }
    void roundLimitedToTheScreen()
    {
        QFETCH(int, all);
        QFETCH(int, had);
        QFETCH(int, per);
        QFETCH(int, perStop);
        RoundPlan plan;
        plan.Title = QStringLiteral("纪念奖");
        QVERIFY(PlanRound(all, had, per, &plan));
        limitRoundToStops(&plan, perStop);
        QFETCH(QString, text);
        QCOMPARE(AnnouncementText(plan), QStringLiteral("准备抽取 纪念奖，") + text);
        QCOMPARE(plan.PerNum, per); // the prize's own number stays
        // Applying the limit a second time must give the same plan.
        limitRoundToStops(&plan, perStop); // the same again
        QCOMPARE(AnnouncementText(plan), QStringLiteral("准备抽取 纪念奖，") + text);
    }

    void recordHeadEndsTheBoard()
    {
        // An empty head adds nothing to the board.
        QCOMPARE(recordHeadBoardText(QString()), QString());
        QCOMPARE(recordHeadBoardText(QStringLiteral("0123456789abcdef")),
            QStringLiteral("\r记录校验码：0123456789abcdef\r"));
    }

    void rollingReplacesOnlyTheFirst()
    {
        // Only the first "准备" is replaced; the one in the prize title stays.
        QCOMPARE(rollingAnnouncement(QStringLiteral("准备抽取 准备奖，")), QStringLiteral("正在抽取 准备奖，"));
        QCOMPARE(rollingAnnouncement(QStringLiteral("x")), QStringLiteral("x"));
    }

    void picksAreDistinctAndInRange_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("roundCount");
        // A count of a million with 100 picks tests many candidates and a small share picked.
        QTest::newRow("few of many") << 1000000 << 100;
        QTest::newRow("quarter") << 40 << 10;
        QTest::newRow("most") << 10 << 9;
        QTest::newRow("all") << 7 << 7;
        QTest::newRow("one of one") << 1 << 1;
        // More asked than there are gives all three, min(count, roundCount).
        QTest::newRow("more asked than there are") << 3 << 5;
    }
    void picksAreDistinctAndInRange()
    {
        QFETCH(int, count);
        QFETCH(int, roundCount);
        // Fixed seed, with 50 ticks per row, each checked for size, duplicates and range.
        std::mt19937_64 generator(42);
        for (int tick = 0; tick < 50; ++tick) {
            const std::vector<int> picks = pickDistinct(count, roundCount, generator);
            QCOMPARE(int(picks.size()), std::min(count, roundCount));
            const std::set<int> distinct(picks.begin(), picks.end());
            QCOMPARE(int(distinct.size()), int(picks.size()));
            QVERIFY(*distinct.begin() >= 0);
            QVERIFY(*distinct.rbegin() < count);
        }
    }

    // Over many ticks every candidate is picked about equally often, and the first pick of a
    // tick is as likely to be any of them. Chi-square with a fixed seed; the bound is the
    // 99.99th percentile, far above what a uniform pick produces.
    void picksAreUniform_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("roundCount");
        QTest::addColumn<double>("bound"); // chi-square critical value for count - 1 degrees of freedom
        QTest::newRow("redrawing repeats") << 50 << 5 << 99.6;
        QTest::newRow("partial shuffle") << 20 << 15 << 52.4;
    }
    void picksAreUniform()
    {
        QFETCH(int, count);
        QFETCH(int, roundCount);
        QFETCH(double, bound);
        std::mt19937_64 generator(20261212);
        const int ticks = 40000;
        // picked counts every pick of every tick, while first counts only the first pick of each
        // tick.
        std::vector<double> picked(size_t(count), 0.0), first(size_t(count), 0.0);
        for (int tick = 0; tick < ticks; ++tick) {
            const std::vector<int> picks = pickDistinct(count, roundCount, generator);
            for (int index : picks)
                picked[size_t(index)] += 1;
            first[size_t(picks.front())] += 1;
        }
        auto chiSquare = [count](const std::vector<double> &observed, double expected) {
            double sum = 0;
            for (int i = 0; i < count; ++i)
                sum += (observed[size_t(i)] - expected) * (observed[size_t(i)] - expected) / expected;
            return sum;
        };
        // Expected counts: 40000*5/50 = 4000 per candidate for the first row and 40000*15/20 =
        // 30000 for the second. For first picks it is 40000/50 = 800 and 40000/20 = 2000.
        const double all = chiSquare(picked, double(ticks) * roundCount / count);
        const double firsts = chiSquare(first, double(ticks) / count);
        QVERIFY2(all < bound, qPrintable(QString::number(all)));
        QVERIFY2(firsts < bound, qPrintable(QString::number(firsts)));
    }

    void resultsBoard()
    {
        // The cases: a prize with no winners (三等奖) drops out; a gift of only spaces gives no gift
        // line; " 伞" keeps its leading space.
        QVector<PrizeWinners> prizes{
            {QStringLiteral("一等奖"), QStringLiteral("2"), QStringLiteral("电脑"),
                {QStringLiteral("甲"), QStringLiteral("乙")}},
            {QStringLiteral("二等奖"), QStringLiteral("5"), QStringLiteral("  "), {QStringLiteral("丙")}},
            {QStringLiteral("三等奖"), QStringLiteral("3"), QStringLiteral("杯子"), {}},
            {QStringLiteral("纪念奖"), QStringLiteral("9"), QStringLiteral(" 伞"), {QStringLiteral("丁")}},
        };
        // The rule under the heading is 26 copies of U+00A8.
        const QString line = QString(26, QChar(0x00A8));
        QCOMPARE(resultsBoardText(QStringLiteral("年会"), prizes),
            QStringLiteral("年会\r抽奖结果\r") + line
                + QStringLiteral("\r一等奖（2名）\r（奖品：电脑）\r甲\r乙\r"
                                 "\r二等奖（5名）\r丙\r"
                                 "\r纪念奖（9名）\r（奖品： 伞）\r丁\r"));
        // With no prizes only the heading and the rule remain, with no '\r' after the rule.
        QCOMPARE(resultsBoardText(QStringLiteral("年会"), {}), QStringLiteral("年会\r抽奖结果\r") + line);
    }

    void anchoredRect_data()
    {
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<unsigned>("anchors");
        QTest::addColumn<QRect>("expected");
        const unsigned all = AnchorLeft | AnchorTop | AnchorRight | AnchorBottom;
        // The client area grows from 856x462 to 1280x500, so dx = 424 and dy = 38. Bottom-anchored
        // rects move down 38 (435 to 473), and right-anchored ones move right 424 (673 to 1097).
        QTest::newRow("left bottom") << QRect(6, 435, 66, 19) << unsigned(AnchorLeft | AnchorBottom)
                                     << QRect(6, 473, 66, 19);
        QTest::newRow("right bottom") << QRect(673, 435, 176, 19) << unsigned(AnchorRight | AnchorBottom)
                                      << QRect(1097, 473, 176, 19);
        // With no vertical anchor the centre is scaled: (110+11.5)*500/462 ≈ 131.5, less 11.5,
        // gives 120.
        QTest::newRow("right only") << QRect(592, 110, 237, 23) << unsigned(AnchorRight) << QRect(1016, 120, 237, 23);
        QTest::newRow("all edges") << QRect(0, 0, 856, 427) << all << QRect(0, 0, 1280, 465);
        // Both centres are scaled: x (248+180)*1280/856 = 640, giving 460; y (233+24)*500/462 ≈
        // 278, giving 254.
        QTest::newRow("no edge keeps centre") << QRect(248, 233, 360, 48) << 0u << QRect(460, 254, 360, 48);
    }
    void anchoredRect()
    {
        QFETCH(QRect, rect);
        QFETCH(unsigned, anchors);
        QTEST(AnchoredRect(rect, anchors, QSize(856, 462), QSize(1280, 500)), "expected");
    }
};

QTEST_MAIN(DrawLogicTest)

#include "tst_drawlogic.moc"
