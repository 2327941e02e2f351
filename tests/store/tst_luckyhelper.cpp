/*
 * Tests the lottery's record operations on names, prizes and winners. Each test runs against a
 * fresh database in a temporary application folder. init creates the folder and installs a handler
 * that collects SQL messages; cleanup removes both, so no rows or messages carry over from one
 * test to the next. The tests check the exact text each operation sends (recorded by
 * StatementLog), the rows left after inserts, renames, deletes and clears, the rollback of a
 * change refused at its last step, the sample database, and the refusal of bad ids and literals
 * before any statement runs.
 */
#include "StatementLog.h"
#include "TestAppFolder.h"
#include "dbinit/DatabaseInit.h"
#include "store/ActionError.h"
#include "store/LuckyHelper.h"
#include "store/SqliteHelper.h"

#include <QtTest>

// Record operations and the schema rules they rely on.
class TestLuckyHelper : public QObject
{
    Q_OBJECT

private:
    // Created in init and deleted in cleanup; the database every operation here reaches lives
    // inside it.
    TestAppFolder *folder = nullptr;
    // Every text the SQL message handler receives during one test, in order; a test that expects
    // no failure checks that it is empty.
    QStringList sqlMessages;

    // Shorthand for columnValues: a column's values in row order joined by commas, compared below
    // as texts such as "1,3".
    static QString column(const QString &sql, const QString &name) { return columnValues(sql, name); }
    // Inserts a prize directly with ExecuteSql, not through the operations under test, with PerNum
    // 1 and an empty PrizeTitle. A QVERIFY failure inside this void helper only leaves the helper,
    // so the calling test is marked failed but keeps running.
    static void addPrize(const QString &title, int allNum, int sort)
    {
        QVERIFY(ExecuteSql(QStringLiteral("insert into tb_Prize(Title, AllNum, PerNum, PrizeTitle, Sort) "
                                          "values(%1, %2, 1, '', %3)")
                               .arg(sqlQuote(title))
                               .arg(allNum)
                               .arg(sort),
            kDatabaseFile));
    }

private slots:
    void init()
    {
        sqlMessages.clear();
        // Installed before the folder is made, so any failure reported during the test is
        // captured. The lambda captures this, which is why cleanup must clear it.
        setSqlMessageHandler([this](const QString &text) { sqlMessages << text; });
        folder = new TestAppFolder;
        QVERIFY(folder->isValid());
    }
    void cleanup()
    {
        // Deleting the folder ends the test's database before the next test makes a new one.
        delete folder;
        // Cleared so the handler never refers to this object after the test.
        setSqlMessageHandler({});
    }

    void statementsAreSentLineByLineAsDesigned_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("sent");
        // The int picks a branch of the switch in the test. Each expected text is exact: every
        // line begins with a space and ends with CR LF, as sqlText builds it.
        QTest::newRow("DeletePrize") << 0 << " delete from tb_Prize \r\n where id =7\r\n";
        QTest::newRow("ClearPrizeWinners") << 1 << " update tb_Name \r\n set PrizeID = null \r\n where PrizeID =7\r\n";
        QTest::newRow("DeleteAllPrizes") << 2 << " delete from tb_Prize \r\n";
        QTest::newRow("ClearAllWinners")
            << 3
            << " update tb_Name \r\n set PrizeID = null \r\n where PrizeID is not null \r\n and PrizeID >= -9e999 \r\n";
        // The looked-up title is lowered in its ASCII letters only: O becomes o and N becomes n,
        // while the Chinese character stays. The inner quote is doubled.
        QTest::newRow("NameExists") << 4 << " select Title\r\n from tb_Name\r\n where Lower(Title) = 'o''neil 张'\r\n";
        QTest::newRow("InsertName") << 5 << " insert into tb_Name(Title) \r\n values('O''Neil 张')\r\n";
        QTest::newRow("UpdateNameTitle") << 6 << " update tb_Name set \r\n Title ='O''Neil 张'\r\n where id =7\r\n";
        QTest::newRow("DeleteName") << 7 << " delete from tb_Name \r\n where id =7\r\n";
        QTest::newRow("DeleteAllNames") << 8 << " delete from tb_Name \r\n";
    }
    void statementsAreSentLineByLineAsDesigned()
    {
        QFETCH(int, operation);
        QFETCH(QString, sent);
        const QString title = QStringLiteral("O'Neil 张");
        // Records the statements sent while it exists; it is created after the title is built, so
        // only the operation's own statements are logged.
        StatementLog log;
        switch (operation) {
        case 0: QVERIFY(DeletePrize("7")); break;
        case 1: QVERIFY(ClearPrizeWinners("7")); break;
        case 2: QVERIFY(DeleteAllPrizes()); break;
        case 3: QVERIFY(ClearAllWinners()); break;
        // The table is empty, so the name cannot exist.
        case 4: QVERIFY(!NameExists(title)); break;
        case 5: QVERIFY(InsertName(sqlQuote(title))); break;
        case 6: QVERIFY(UpdateNameTitle("7", sqlQuote(title))); break;
        case 7: QVERIFY(DeleteName("7")); break;
        case 8: QVERIFY(DeleteAllNames()); break;
        }
        // The transaction and the draw record's mark around a change of the winners are not
        // part of the statement as designed, nor is a rename's look-up of whether the
        // participant is named in the record (it alone reads tb_Void beside tb_Name).
        static const QRegularExpression lotteryTables(QStringLiteral("\\btb_(Name|Prize)\\b"));
        QStringList designed = log.statements().filter(lotteryTables);
        // The word-bounded filter keeps any statement naming tb_Name, including the rename's
        // look-up that also reads tb_Void, so that look-up is removed here.
        if (operation == 6)
            designed.removeIf([](const QString &statement) { return statement.contains(QStringLiteral("tb_Void")); });
        // Each operation sends exactly one designed statement, equal to the row's text.
        QCOMPARE(designed, QStringList{sent});
        // No failure reached the handler.
        QVERIFY(sqlMessages.isEmpty());
    }

    // Ids grow and are not reused. 1 and 2 are inserted, 2 is deleted, and the next insert takes
    // 3, so the ids read 1,3. Both new participants have a null PrizeID and PicName.
    void insertedParticipantHasGrowingIdAndNoPrizeOrPicture()
    {
        QVERIFY(InsertName(sqlQuote("O'Neil")));
        QVERIFY(InsertName(sqlQuote("张三")));
        // The id is read back as text and passed on, since the operations take ids as text.
        QVERIFY(DeleteName(column("select id from tb_Name where Title = '张三'", "id")));
        QVERIFY(InsertName(sqlQuote("李四")));
        QCOMPARE(column("select id from tb_Name order by id", "id"), QStringLiteral("1,3"));
        QCOMPARE(column("select count(*) as n from tb_Name where PrizeID is null and PicName is null", "n"),
            QStringLiteral("2"));
        QCOMPARE(column("select Title from tb_Name order by id", "Title"), QStringLiteral("O'Neil,李四"));
    }

    // Only ASCII letters are folded. A stored quote still matches, and full-width letters are
    // compared as written.
    void nameExistsIgnoresAsciiCaseOnly_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("looked");
        QTest::addColumn<bool>("exists");
        QTest::newRow("capitals stored") << "ALICE"
                                         << "alice" << true;
        QTest::newRow("mixed") << "Bob Smith"
                               << "bOB sMITH" << true;
        QTest::newRow("chinese exact") << "王伟"
                                       << "王伟" << true;
        QTest::newRow("chinese differs") << "王伟"
                                         << "王芳" << false;
        QTest::newRow("quote") << "it's"
                               << "IT'S" << true;
        // Full-width capitals and small letters are not ASCII, so they are not folded and no match
        // is found.
        QTest::newRow("full-width not folded") << "ＡＢ"
                                               << "ａｂ" << false;
    }
    void nameExistsIgnoresAsciiCaseOnly()
    {
        QFETCH(QString, stored);
        QFETCH(QString, looked);
        QFETCH(bool, exists);
        QVERIFY(InsertName(sqlQuote(stored)));
        // The looked-up title is passed unquoted; NameExists does its own quoting, as the logged
        // statement above shows.
        QCOMPARE(NameExists(looked), exists);
    }

    // On a fresh table the first insert has id 1, so the rename hits "a" and gives it a title
    // holding a quote.
    void updateAndDeleteNames()
    {
        QVERIFY(InsertName(sqlQuote("a")));
        QVERIFY(InsertName(sqlQuote("b")));
        QVERIFY(UpdateNameTitle("1", sqlQuote("a'2")));
        QCOMPARE(column("select Title from tb_Name order by id", "Title"), QStringLiteral("a'2,b"));
        QVERIFY(DeleteAllNames());
        QCOMPARE(column("select count(*) as n from tb_Name", "n"), QStringLiteral("0"));
    }

    // HadNum counts the names holding each prize. With a on prize 1 and b and c on prize 2 it
    // reads 1,2. Both counts are still below AllNum (2 and 5), so both prizes are listed as open.
    void winnersAreCountedAndCleared()
    {
        addPrize("一等奖", 2, 1);
        addPrize("二等奖", 5, 2);
        for (const char *name : {"a", "b", "c"})
            QVERIFY(InsertName(sqlQuote(name)));
        QVERIFY(ExecuteSql(sqlText({" update tb_Name ", " set PrizeID = 1", " where Title = 'a'"}), kDatabaseFile));
        QVERIFY(ExecuteSql(sqlText({" update tb_Name ", " set PrizeID = 2", " where Title <> 'a'"}), kDatabaseFile));
        QCOMPARE(column("select HadNum from vb_Prize_HadNum order by Sort", "HadNum"), QStringLiteral("1,2"));
        QCOMPARE(column("select Title from vb_Prize_HadNum where AllNum > HadNum order by Sort", "Title"),
            QStringLiteral("一等奖,二等奖"));

        // Clearing prize 2's winners leaves prize 1's winner in place, so the counts read 1,0.
        QVERIFY(ClearPrizeWinners("2"));
        QCOMPARE(column("select HadNum from vb_Prize_HadNum order by Sort", "HadNum"), QStringLiteral("1,0"));
        // Clearing all winners brings both counts to 0.
        QVERIFY(ClearAllWinners());
        QCOMPARE(column("select HadNum from vb_Prize_HadNum order by Sort", "HadNum"), QStringLiteral("0,0"));
    }

    // Clearing writes only the winners' rows; whatever a winner's PrizeID holds (a prize, a
    // deleted prize, an empty text, odd values written by other tools), it ends null.
    void clearingAllWinnersLeavesNoPrizeOfAnyKind()
    {
        addPrize("一等奖", 9, 1);
        // Twelve SQL expressions, all but the first non-null: integers, 64-bit extremes, texts, a
        // blob and reals. Each is pasted into the insert as written.
        const QStringList values = {"null", "1", "77", "''", "' '", "'x'", "x'00'", "-5", "2.5", "-1e308",
            "-9223372036854775807 - 1", "9223372036854775807"};
        for (int i = 0; i < values.size(); ++i) {
            QVERIFY(ExecuteSql(
                QStringLiteral("insert into tb_Name(Title, PrizeID) values('n%1', %2)").arg(i).arg(values[i]),
                kDatabaseFile));
        }
        // Eleven rows start with a PrizeID.
        QCOMPARE(column("select count(*) as n from tb_Name where PrizeID is not null", "n"),
            QString::number(values.size() - 1));
        QVERIFY(ClearAllWinners());
        QCOMPARE(column("select count(*) as n from tb_Name where PrizeID is not null", "n"), QStringLiteral("0"));
        // No row was deleted; all twelve names remain.
        QCOMPARE(column("select count(*) as n from tb_Name", "n"), QString::number(values.size()));
    }

    // A change of several statements that is refused at its last one leaves everything as it
    // was. The designed operation says so once through the SQL message handler and gives
    // false; our own form raises it as a failed statement and shows nothing itself.
    void refusedLastStepLeavesNothingWritten_data()
    {
        QTest::addColumn<bool>("designed");
        QTest::addColumn<int>("change");
        // A true designed flag runs the operation under test; false runs the form that throws.
        // change picks the branch.
        QTest::newRow("ClearAllWinners") << true << 0;
        QTest::newRow("clearEveryWinner") << false << 0;
        QTest::newRow("DeleteName") << true << 1;
        QTest::newRow("deleteParticipants") << false << 2;
    }
    void refusedLastStepLeavesNothingWritten()
    {
        QFETCH(bool, designed);
        QFETCH(int, change);
        addPrize("一等奖", 9, 1);
        // a and b won prize 1; c has none.
        QVERIFY(ExecuteSql("insert into tb_Name(Title, PrizeID) values('a', 1), ('b', 1), ('c', null)", kDatabaseFile));
        // b's void row, which the trigger below guards.
        QVERIFY(ExecuteSql("insert into tb_Void(NameID, PrizeID, Title, PrizeTitle, VoidTime) "
                           "values(2, 1, 'b', '一等奖', '2026-01-01 20:00:00')",
            kDatabaseFile));
        // Every change here ends with the voids, of which b has one.
        QVERIFY(ExecuteSql(
            "create trigger refuse before delete on tb_Void begin select raise(abort, 'refused'); end", kDatabaseFile));
        // A snapshot of each name with its prize (- for none) plus the void count; before any
        // change it reads a:1,b:1,c:-/1.
        const auto state = [] {
            return column("select Title || ':' || ifnull(PrizeID, '-') as t from tb_Name order by id", "t") + '/'
                + column("select count(*) as n from tb_Void", "n");
        };
        const QString before = state();
        QString raised;
        try {
            switch (change) {
            case 0:
                if (designed)
                    QVERIFY(!ClearAllWinners());
                else
                    clearEveryWinner();
                break;
            // Deleting id 2, which is b, reaches b's void and meets the trigger.
            case 1: QVERIFY(!DeleteName(QStringLiteral("2"))); break;
            case 2: deleteParticipants({1, 2}); break;
            }
        } catch (const StatementError &error) {
            raised = error.message();
        }
        // The whole change was undone, including the updates made before the refused delete.
        QCOMPARE(state(), before);
        if (designed) {
            QVERIFY(raised.isEmpty());
            // Exactly one message, and it carries the trigger's text.
            QCOMPARE(sqlMessages.size(), 1);
            QVERIFY2(sqlMessages.first().contains(QStringLiteral("refused")), qPrintable(sqlMessages.first()));
        } else {
            QVERIFY2(raised.contains(QStringLiteral("refused")), qPrintable(raised));
            QVERIFY(sqlMessages.isEmpty());
        }
    }

    // Deleting a prize leaves tb_Name untouched: a still holds PrizeID 1 afterwards, and clearing
    // it is the caller's job.
    void deletingPrizesLeavesWinnersToTheCaller()
    {
        addPrize("p1", 1, 1);
        addPrize("p2", 1, 2);
        QVERIFY(InsertName(sqlQuote("a")));
        QVERIFY(ExecuteSql("update tb_Name set PrizeID = 1", kDatabaseFile));
        // Only the row with id 1 is deleted; p2 stays.
        QVERIFY(DeletePrize("1"));
        QCOMPARE(column("select Title from tb_Prize", "Title"), QStringLiteral("p2"));
        QCOMPARE(column("select PrizeID from tb_Name", "PrizeID"), QStringLiteral("1"));
        QVERIFY(DeleteAllPrizes());
        QCOMPARE(column("select count(*) as n from tb_Prize", "n"), QStringLiteral("0"));
        // A new prize never takes the id of a deleted one.
        addPrize("p3", 1, 1);
        // p1 and p2 took ids 1 and 2, so p3 gets 3 even though the table was empty.
        QCOMPARE(column("select id from tb_Prize", "id"), QStringLiteral("3"));
    }

    // With true, createLotteryDatabase builds the sample. It is then read through the program's
    // own connection by its relative backslash path.
    void firstDatabaseIsEncryptedAndNeverOverwritten()
    {
        const QString path = folder->file("Data/Sample.dll");
        QString error;
        QVERIFY2(createLotteryDatabase(path, true, &error), qPrintable(error));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.read(16).startsWith("SQLite format 3")); // no plain SQLite header
        file.close();

        // The relative path in backslash form, which the store resolves against the application
        // folder.
        const QString sampleFile = QStringLiteral("Data\\Sample.dll");
        const ResultTable prizes = QueryTable(
            "select count(*) as n, min(Sort) as lo, max(Sort) as hi, sum(HadNum) as had from vb_Prize_HadNum",
            sampleFile);
        QCOMPARE(prizes.FieldText("n"), QStringLiteral("4")); // four prizes in draw order, none drawn yet
        QCOMPARE(prizes.FieldText("lo"), QStringLiteral("1"));
        QCOMPARE(prizes.FieldText("hi"), QStringLiteral("4"));
        QCOMPARE(prizes.FieldText("had"), QStringLiteral("0"));
        const ResultTable names = QueryTable(
            "select count(*) as n, count(distinct lower(Title)) as titles, count(PrizeID) as winners from tb_Name",
            sampleFile);
        QCOMPARE(names.FieldText("n"), QStringLiteral("200"));
        QCOMPARE(names.FieldText("titles"), QStringLiteral("200"));
        QCOMPARE(names.FieldText("winners"), QStringLiteral("0"));

        // Connections are closed so that no open connection holds the file while its bytes are
        // captured.
        closeDatabases();
        const QByteArray before = [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        // A second call, even with false, must fail with "already exists" and leave the file byte
        // for byte as it was.
        QVERIFY(!createLotteryDatabase(path, false, &error));
        QVERIFY(error.contains("already exists"));
        QFile after(path);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), before);
    }

    // Each argument would change the statement if it were pasted in. The expected message is the
    // integer conversion error, with the argument wrapped in two single quotes on each side.
    void idsAndLiteralsAreCheckedBeforeTheStatement_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("message");
        QTest::newRow("delete prize") << 0 << "1 or 1=1"
                                      << "''1 or 1=1'' is not a valid integer value";
        // An empty id is refused as well.
        QTest::newRow("clear winners") << 1 << ""
                                       << "'''' is not a valid integer value";
        QTest::newRow("delete name") << 2 << "2; drop table tb_Name"
                                     << "''2; drop table tb_Name'' is not a valid integer value";
        QTest::newRow("unquoted title") << 3 << "x'); delete from tb_Name; --"
                                        << "Not a quoted SQL text: x'); delete from tb_Name; --";
        // The text begins and ends with a quote but is two literals joined by ||, so it is not one
        // quoted text.
        QTest::newRow("literal ended early") << 3 << "'a' || 'b'"
                                             << "Not a quoted SQL text: 'a' || 'b'";
    }
    void idsAndLiteralsAreCheckedBeforeTheStatement()
    {
        QFETCH(int, operation);
        QFETCH(QString, argument);
        QFETCH(QString, message);
        QVERIFY(InsertName(sqlQuote("keep")));
        QString raised;
        try {
            switch (operation) {
            case 0: DeletePrize(argument); break;
            case 1: ClearPrizeWinners(argument); break;
            case 2: DeleteName(argument); break;
            // InsertName takes a title that is already quoted, and it checks that the title is
            // exactly one literal.
            case 3: InsertName(argument); break;
            }
        } catch (const ActionError &error) {
            raised = error.message();
        }
        QCOMPARE(raised, message);
        // No statement ran: the name inserted first is still the only row.
        QCOMPARE(column("select Title from tb_Name", "Title"), QStringLiteral("keep"));
    }
};

// Supplies main without a GUI application and runs every private slot as a test.
QTEST_GUILESS_MAIN(TestLuckyHelper)
#include "tst_luckyhelper.moc"
