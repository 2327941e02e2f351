// The draw without a window: planning, rolling, stopping, recording and resetting against a
// temporary database, driven as the ceremony window drives it.
#include "DrawTestData.h"
#include "FakeCuePlayer.h"
#include "ScriptedDialogs.h"
#include "WindowTestFixture.h"
#include "draw/DialogPrompts.h"
#include "draw/DrawSession.h"
#include "store/RandomSource.h"
#include "store/Settings.h"

#include <QTest>
#include <climits>
#include <memory>

using Kind = ScriptedDialogs::Kind;

// Each slot runs against a fresh fixture from init with the random generator seeded the same way.
// A test writes its settings and prizes first and only then opens the session, because openSession
// reads the draw options once.
class DrawSessionTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowTestFixture> fixture;
    // Made anew by openSession. Cleanup resets it before the fixture is checked and reset, so no
    // session outlives the fixture its test ran against.
    std::unique_ptr<DrawSession> session;
    // The fake cue player handed to the session, kept so a test can reach it; the test itself
    // never deletes it.
    FakeCuePlayer *player = nullptr;

    // A session with the draw options of the settings file, as the ceremony window makes it.
    void openSession()
    {
        player = new FakeCuePlayer;
        session = std::make_unique<DrawSession>(player, dialogPrompts());
        // The repeat rule is read from the settings file here and at no other point in these
        // tests, so writeSettings must come before openSession for NotAllowRepeat to take effect.
        session->setNotAllowRepeat(readDrawOptions(kCeremonyDrawDefaults).notAllowRepeat);
    }
    // Space, as the window hands it over.
    void space()
    {
        // Space is handed to Run as a callable instead of being called directly, so it is wrapped
        // the way the window wraps it. After each Space, transitionRunning() is expected to be
        // false again, even when the step failed.
        session->Run([this] { session->Space(); });
    }
    // Opens the session, announces the first round, starts it and lets one tick pick names.
    void rollTheFirstRound()
    {
        // The two Spaces move the session from Idle to Ready (announced) and from Ready to
        // Rolling; without the tick the round would have no picks for a stop to record.
        openSession();
        space();
        space();
        tick();
    }
    // One tick of the rolling names on a screen that holds the whole round.
    void tick()
    {
        // When beginTick returns false nothing is picked. INT_MAX as the room on screen means
        // screen capacity never cuts the round short.
        if (session->beginTick())
            session->pickShown(INT_MAX);
    }
    void writeSettings(const QByteArray &lines)
    {
        // The whole file is rewritten with a single [Main] section on each call, so a later call
        // replaces every earlier key; an empty argument leaves [Main] with no keys at all.
        QVERIFY(fixture->folder.writeFile(QStringLiteral("Data/Config.ini"), "[Main]\n" + lines));
    }

private slots:
    void init()
    {
        fixture = std::make_unique<WindowTestFixture>();
        QVERIFY(fixture->isValid());
        // A fixed seed makes every tick pick the same names on every run, so expected titles and
        // counts stay stable.
        seedRandomGenerator(7);
    }
    void cleanup()
    {
        session.reset();
        CHECK_AND_RESET_FIXTURE(fixture);
    }

    // AddPrize takes a title, the total places, the places per round and the Sort value. Without a
    // setting, and with text that is neither asc nor desc, the order stays ascending, so Sort 1
    // (一等奖) is announced first; desc announces Sort 3 (三等奖) first.
    void prizeSortOrder_data()
    {
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<QString>("firstPrize");
        QTest::newRow("no setting") << QByteArray() << "一等奖";
        QTest::newRow("asc") << QByteArray("PrizeSort=asc\n") << "一等奖";
        QTest::newRow("desc") << QByteArray("PrizeSort=desc\n") << "三等奖";
        QTest::newRow("other text") << QByteArray("PrizeSort=desc limit 0\n") << "一等奖";
    }
    void prizeSortOrder()
    {
        QFETCH(QByteArray, setting);
        writeSettings(setting);
        // The prizes are added out of Sort order, so the announced prize depends on the sort
        // setting and not on insertion order.
        AddPrize(QStringLiteral("二等奖"), 2, 1, 2);
        AddPrize(QStringLiteral("三等奖"), 3, 1, 3);
        AddPrize(QStringLiteral("一等奖"), 1, 1, 1);
        addNames(numbered(10));
        openSession();
        space();
        QFETCH(QString, firstPrize);
        // Only the prize named in the first announcement is checked; the text goes on after the
        // full-width comma with the round counts.
        QVERIFY(session->announcement().startsWith(QStringLiteral("准备抽取 ") + firstPrize + QStringLiteral("，")));
    }

    void repeatWinners_data()
    {
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<int>("candidates");
        // Ids 1 and 2 already hold 特等奖, so with repeats barred only the other three names are
        // candidates; with NotAllowRepeat=0 all five are.
        QTest::newRow("no setting: winners stay out") << QByteArray() << 3;
        QTest::newRow("NotAllowRepeat=1") << QByteArray("NotAllowRepeat=1\n") << 3;
        QTest::newRow("NotAllowRepeat=0") << QByteArray("NotAllowRepeat=0\n") << 5;
    }
    void repeatWinners()
    {
        QFETCH(QByteArray, setting);
        writeSettings(setting);
        // The update below fills both places of 特等奖, so planning passes over it and announces 一等奖
        // first.
        const int earlier = AddPrize(QStringLiteral("特等奖"), 2, 2, 1);
        const int next = AddPrize(QStringLiteral("一等奖"), 5, 5, 2);
        addNames(numbered(5));
        // Marks the first two names as winners of the earlier prize directly in the database,
        // without going through the session.
        ExecuteSql(QStringLiteral("update tb_Name set PrizeID = %1 where id <= 2").arg(earlier), kDatabaseFile);
        openSession();
        space();
        QVERIFY(session->announcement().contains(QStringLiteral("一等奖")));
        space();
        QFETCH(int, candidates);
        // Traced: with repeats barred there are 3 candidates, so one tick picks all 3 for the 5
        // places, the stop records 3 for 一等奖 and 特等奖 keeps 2. With repeats allowed, all 5 are
        // picked, both earlier winners move over and 特等奖 is left with 0.
        QCOMPARE(session->candidates().size(), candidates);
        tick();
        space();
        // A winner drawn again keeps only the new prize.
        QCOMPARE(winnersOf(next), candidates);
        QCOMPARE(winnersOf(earlier), 5 - candidates);
    }

    void sharedTitleRecordsEveryone()
    {
        const int id = AddPrize(QStringLiteral("一等奖"), 1, 1, 1);
        // Two rows share the title 王伟. The third already holds an unrelated PrizeID (99), so with
        // repeats barred it is not a candidate.
        addNames({QStringLiteral("王伟"), QStringLiteral("王伟"), QStringLiteral("wang wei")});
        ExecuteSql(QStringLiteral("update tb_Name set PrizeID = 99 where Title = 'wang wei'"), kDatabaseFile);
        rollTheFirstRound();
        // The pick list holds the shared title once, yet the stop below records both rows that
        // carry it, so the 1-place prize ends with 2 winners.
        QCOMPARE(session->picks(), QStringList{QStringLiteral("王伟")});
        // This stop uses up the only prize, so the session asks whether to show the results;
        // answering No keeps it off the results board.
        fixture->dialogs.queueConfirm(false);
        space();
        QCOMPARE(winnersOf(id), 2);
    }

    // A NUL character cannot stand inside an SQL literal; the stop still records the title
    // whole instead of failing at every Space.
    void titleHoldingANulIsRecordedWhole()
    {
        const int id = AddPrize(QStringLiteral("一等奖"), 1, 1, 1);
        // The title mixes a NUL character with a trailing single quote, which an SQL literal would
        // also have to escape.
        const QString title = QStringLiteral("王") + QChar(0) + QStringLiteral("伟'");
        addNames({title});
        rollTheFirstRound();
        QCOMPARE(session->picks(), QStringList{title});
        fixture->dialogs.queueConfirm(false);
        space();
        // No Plain or Report dialog means the stop showed no failure at all.
        QCOMPARE(fixture->dialogs.count(Kind::Plain) + fixture->dialogs.count(Kind::Report), 0);
        QCOMPARE(winnersOf(id), 1);
        const ResultTable stored =
            QueryTable(QStringLiteral("select Title from tb_Name where PrizeID is not null"), kDatabaseFile);
        // Reading the title back compares the whole string, so a title stored only up to the NUL
        // would fail this comparison.
        QCOMPARE(stored.FieldText(QStringLiteral("Title")), title);
    }

    // Voids use up everyone: each prize nobody can win is said once and passed over, to
    // the next prize and then to the end; starting the draw from the menu tries them again.
    void noOneLeftMovesOnToTheNextPrize()
    {
        // Repeats are allowed, so only the void, and not the earlier wins, can leave the prizes
        // without candidates.
        writeSettings("NotAllowRepeat=0\n");
        const int first = AddPrize(QStringLiteral("一等奖"), 2, 2, 1);
        AddPrize(QStringLiteral("二等奖"), 1, 1, 2);
        addNames({QStringLiteral("甲"), QStringLiteral("乙")});
        rollTheFirstRound();
        space();
        QCOMPARE(winnersOf(first), 2);
        QList<qint64> everyone;
        for (const QString &id : queryTextColumn(QStringLiteral("select id from tb_Name")))
            everyone << id.toLongLong();
        // Voiding both winners reopens both places of 一等奖. The session announces it again at once,
        // without a Space.
        QCOMPARE(voidWinners(everyone), 2);
        QVERIFY(session->announcement().startsWith(QStringLiteral("准备抽取 一等奖，本轮抽取 2 名")));

        // The voided never become candidates again, so this Space finds nobody for the 2 reopened
        // places, says so once and plans the next prize.
        space();
        QCOMPARE(fixture->dialogs.texts(Kind::Error).value(0),
            QStringLiteral("没有可以抽取的参与者了：“一等奖”还有 2 个名额无人可抽，将转到下一个奖项。"));
        QCOMPARE(session->drawState(), DrawState::Ready);
        QVERIFY2(
            session->announcement().startsWith(QStringLiteral("准备抽取 二等奖")), qPrintable(session->announcement()));

        fixture->dialogs.queueConfirm(false);
        // 二等奖 has no candidates either. The second error ends the plan, and the all-drawn question
        // is answered No, so no board is shown.
        space();
        QCOMPARE(fixture->dialogs.count(Kind::Error), 2);
        QCOMPARE(session->drawState(), DrawState::AllDrawn);
        QCOMPARE(session->announcement(), QString());

        // planFromTheStart is wrapped in Run like Space. It starts again from the first prize by
        // Sort, so 一等奖 is announced again even though it still has nobody to draw.
        session->Run([this] { session->planFromTheStart(); });
        QVERIFY(session->announcement().startsWith(QStringLiteral("准备抽取 一等奖")));
    }

    void emptyPrizeTableAsksAtOnce()
    {
        // With no prizes at all, the very first Space finds the draw finished and asks the
        // all-drawn question, answered No.
        openSession();
        fixture->dialogs.queueConfirm(false);
        space();
        QCOMPARE(session->drawState(), DrawState::AllDrawn);
        // texts() for Confirm must hold exactly this one question, so the session asked only once.
        QCOMPARE(
            fixture->dialogs.texts(Kind::Confirm), QStringList{QStringLiteral("已经抽奖完毕，是否显示所有抽奖结果？")});
    }

    // A stop whose recording fails records none of the round and keeps its names: the next
    // Space records them. The failure is either a statement refused on one title (shown by
    // the store, part of the round already written) or a commit the database refuses (raised).
    void failedStopKeepsTheNames_data()
    {
        // The first row's trigger aborts the update of one title, so only that single statement
        // fails.
        QTest::addColumn<QStringList>("setup"); // %1 is the title refused
        QTest::addColumn<int>("reports");
        QTest::newRow("statement refused")
            << QStringList{"create trigger refuse before update on tb_Name when new.Title = %1 "
                           "begin select raise(abort, 'disk trouble'); end"}
            << 0;
        // On the update of that title, the second row's trigger inserts a row whose reference has
        // no keeper. Because the reference is deferred, it is checked only at commit, so every
        // update succeeds and the commit is what fails.
        QTest::newRow("commit refused") << QStringList{"pragma foreign_keys = on",
            "create table keeper(id integer primary key)",
            "create table kept(keeperId integer references keeper(id) deferrable initially deferred)",
            "create trigger refuse after update on tb_Name when new.Title = %1 "
            "begin insert into kept values(1); end"}
                                        << 1;
    }
    void failedStopKeepsTheNames()
    {
        QFETCH(QStringList, setup);
        const int id = AddPrize(QStringLiteral("一等奖"), 3, 3, 1);
        addNames(numbered(6));
        rollTheFirstRound();
        const QStringList shown = session->picks();
        QCOMPARE(shown.size(), 3);
        // Each %1 becomes the quoted title of the middle pick, so the refusal falls on one name
        // inside the round.
        for (const QString &statement : setup)
            QVERIFY(ExecuteSql(QString(statement).replace(QStringLiteral("%1"), sqlQuote(shown.at(1))), kDatabaseFile));
        space();
        // No winner is recorded: whichever way it failed, the whole round is undone.
        QCOMPARE(winnersOf(id), 0);
        // Only the refused commit reaches a Report dialog; the refused statement expects 0 of
        // them.
        QTEST(int(fixture->dialogs.count(Kind::Report)), "reports");
        // The session stays Rolling with the same picks, so the next Space is once more a stop for
        // these names.
        QCOMPARE(session->drawState(), DrawState::Rolling);
        QCOMPARE(session->picks(), shown);
        QVERIFY(!session->transitionRunning());

        // Without the trigger the retried stop succeeds. It ends the 3-place prize, which is why a
        // No is queued for the results question.
        ExecuteSql(QStringLiteral("drop trigger refuse"), kDatabaseFile);
        fixture->dialogs.queueConfirm(false);
        space();
        // Each shown title is recorded exactly once against the prize.
        QCOMPARE(winnersOf(id), 3);
        for (const QString &title : shown)
            QCOMPARE(Count(QStringLiteral("Title = %1 and PrizeID = %2").arg(sqlQuote(title)).arg(id)), 1);
    }

    void errorEndsTheTransition()
    {
        AddPrize(QStringLiteral("一等奖"), 6, 3, 1);
        openSession();
        // Dropping a view that planning reads makes every planning attempt fail.
        ExecuteSql(QStringLiteral("drop view vb_Prize_HadNum"), kDatabaseFile);
        space();
        QCOMPARE(fixture->dialogs.count(Kind::Report), 1);
        QVERIFY(!session->transitionRunning());
        // The failed plan leaves the session Idle rather than Ready, so the next Space plans
        // again.
        QCOMPARE(session->drawState(), DrawState::Idle);
        space();
        // Planning fails again and is reported again, so the failure is not remembered and skipped
        // over.
        QCOMPARE(fixture->dialogs.count(Kind::Report), 2);
    }

    void prizeWithoutWinnersPerRoundIsSkipped()
    {
        // A per-round count of 0 cannot be drawn, so this prize is reported and passed over.
        AddPrize(QStringLiteral("坏奖项"), 5, 0, 1);
        AddPrize(QStringLiteral("二等奖"), 2, 1, 2);
        addNames(numbered(3));
        openSession();
        space();
        QCOMPARE(session->drawState(), DrawState::Ready);
        QVERIFY(session->announcement().startsWith(QStringLiteral("准备抽取 二等奖，")));
        QCOMPARE(fixture->dialogs.count(Kind::Error), 1);
        QVERIFY(fixture->dialogs.lastText(Kind::Error).contains(QStringLiteral("坏奖项")));

        // Said once, not after every round.
        space();
        tick();
        space();
        // This is 二等奖's second round with one place already drawn, and the skipped prize was not
        // reported again on the replan.
        QVERIFY(session->announcement().contains(QStringLiteral("已抽1名")));
        QCOMPARE(fixture->dialogs.count(Kind::Error), 1);

        // Removing the only drawable prize leaves just the skipped one. PrepareNextDraw, called
        // directly, finds nothing to draw and asks the all-drawn question.
        ExecuteSql(QStringLiteral("delete from tb_Prize where Title = '二等奖'"), kDatabaseFile);
        fixture->dialogs.queueConfirm(false);
        session->PrepareNextDraw();
        QCOMPARE(session->drawState(), DrawState::AllDrawn);
        QCOMPARE(fixture->dialogs.lastText(Kind::Confirm), QStringLiteral("已经抽奖完毕，是否显示所有抽奖结果？"));
        // There is still only one error: the skip of 坏奖项 is not repeated.
        QCOMPARE(fixture->dialogs.count(Kind::Error), 1);
    }

    // Numbers set outside the program that do not fit 32 bits: the prize is reported once
    // and skipped, and the later prize is drawn, never "本轮抽取 0 名".
    void prizeNumbersBeyond32BitsAreSkipped_data()
    {
        QTest::addColumn<QString>("allNum");
        QTest::addColumn<QString>("perNum");
        QTest::addColumn<QString>("told");
        // 3000000000 is above the 32-bit maximum of 2147483647; the third row's -3000000000 is
        // below the minimum of -2147483648.
        QTest::newRow("total") << "3000000000"
                               << "1"
                               << "中奖名额为 3000000000";
        QTest::newRow("per round") << "5"
                                   << "3000000000"
                                   << "每次抽取名额为 3000000000";
        QTest::newRow("per round below 32 bits") << "5"
                                                 << "-3000000000"
                                                 << "每次抽取名额为 -3000000000";
    }
    void prizeNumbersBeyond32BitsAreSkipped()
    {
        QFETCH(QString, allNum);
        QFETCH(QString, perNum);
        QFETCH(QString, told);
        AddPrize(QStringLiteral("超大奖"), 1, 1, 1);
        // The update has no where clause, so it must run before 二等奖 exists; that way it touches
        // only 超大奖.
        ExecuteSql(QStringLiteral("update tb_Prize set AllNum = ") + allNum + QStringLiteral(", PerNum = ") + perNum,
            kDatabaseFile);
        AddPrize(QStringLiteral("二等奖"), 1, 1, 2);
        addNames(numbered(3));
        openSession();
        space();
        QCOMPARE(session->drawState(), DrawState::Ready);
        // 二等奖 is drawn as it was set, 1 place per round.
        QVERIFY2(session->announcement().startsWith(QStringLiteral("准备抽取 二等奖，本轮抽取 1 名")),
            qPrintable(session->announcement()));
        QCOMPARE(fixture->dialogs.count(Kind::Error), 1);
        // The error quotes the number as stored, not a value cut to 32 bits.
        QVERIFY2(
            fixture->dialogs.lastText(Kind::Error).contains(told), qPrintable(fixture->dialogs.lastText(Kind::Error)));
    }

    void aPrizeTitleHoldingPercentSignsIsToldAsItIs()
    {
        // Stored directly: the test's own AddPrize formats with arg() too.
        QVERIFY(ExecuteSql(QStringLiteral("insert into tb_Prize(Title, AllNum, PerNum, Sort) values(")
                + sqlQuote(QStringLiteral("零%2奖%1")) + QStringLiteral(", 5, 0, 1)"),
            kDatabaseFile));
        addNames(numbered(1));
        openSession();
        // With its only prize skipped, the draw is over at once, so the all-drawn question comes
        // and is answered No.
        fixture->dialogs.queueConfirm(false);
        space();
        QCOMPARE(fixture->dialogs.count(Kind::Error), 1);
        // A message built with chained arg() calls would replace the %1 and %2 inside the title
        // with later arguments; here they must appear literally.
        QVERIFY2(fixture->dialogs.lastText(Kind::Error).contains(QStringLiteral("奖项“零%2奖%1”的每次抽取名额为 0")),
            qPrintable(fixture->dialogs.lastText(Kind::Error)));
    }

    void resetAnsweredNoChangesNothing()
    {
        const int id = AddPrize(QStringLiteral("一等奖"), 2, 2, 1);
        addNames(numbered(3));
        ExecuteSql(QStringLiteral("update tb_Name set PrizeID = %1 where id = 1").arg(id), kDatabaseFile);
        openSession();
        fixture->dialogs.queueConfirm(false);
        // prizeAgain asks before clearing. The queued No must leave the recorded winner, the Idle
        // state and no Done message.
        session->prizeAgain();
        QCOMPARE(winnersOf(id), 1);
        QCOMPARE(session->drawState(), DrawState::Idle);
        QCOMPARE(fixture->dialogs.count(Kind::Done), 0);
    }
};

// QTEST_MAIN builds the application object and runs every private slot, with init before and
// cleanup after each one. Each _data function feeds the slot of the same name.
QTEST_MAIN(DrawSessionTest)

#include "tst_drawsession.moc"
