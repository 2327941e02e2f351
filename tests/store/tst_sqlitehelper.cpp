/*
 * Tests the data-access layer: statement text, quoting of literals, reading query results,
 * composing error messages, waiting on locked files, transactions, moving sort places, bound
 * values and per-thread connections. Each test gets a fresh temporary application folder holding
 * its database, plus a handler that gathers every SQL message so the test can check what would
 * have been shown. Failures come in two forms here: QueryTable and a failed open throw
 * ActionError, while ExecuteSql passes the message to the handler and returns false. Some tests
 * hold the file from a second connection or query from another thread to check locking and
 * connection ownership.
 */
#include "OtherConnection.h"
#include "StatementLog.h"
#include "TestAppFolder.h"
#include "store/ActionError.h"
#include "store/AppFolder.h"
#include "store/DatabaseConnection.h"
#include "store/SqliteHelper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>
#include <optional>
#include <sqlite3.h>

#include <limits>
#include <thread>

// Data access against a fresh database in a temporary application folder.
class TestSqliteHelper : public QObject
{
    Q_OBJECT

private:
    // Every text passed to the SQL message handler during the current test, in order.
    QStringList sqlMessages;
    // Fresh for each test; databasePath() and the relative paths used below point into it.
    TestAppFolder *folder = nullptr;

    // Runs action and returns the message of the ActionError it throws. If nothing is thrown it
    // returns a fixed marker, so an expected error and a missing one compare as plain texts. Only
    // ActionError is caught here.
    QString raisedBy(const std::function<void()> &action)
    {
        try {
            action();
        } catch (const ActionError &error) {
            return error.message();
        }
        return QStringLiteral("<nothing raised>");
    }

    // Runs a statement that must succeed; on failure the gathered messages, joined by |, become
    // the failure text.
    void exec(const QString &sql) { QVERIFY2(ExecuteSql(sql, kDatabaseFile), qPrintable(sqlMessages.join('|'))); }

private slots:
    void init()
    {
        sqlMessages.clear();
        // Captures failure messages instead of showing them. It refers to this object, so cleanup
        // clears it.
        setSqlMessageHandler([this](const QString &text) { sqlMessages << text; });
        folder = new TestAppFolder;
        QVERIFY(folder->isValid());
    }
    void cleanup()
    {
        delete folder;
        setSqlMessageHandler({});
    }

    // Each line is followed by CR LF and nothing else is added; no lines give an empty string.
    void statementTextEndsEveryLineWithCrLf()
    {
        QCOMPARE(sqlText({" delete from tb_Prize ", " where id =5"}),
            QStringLiteral(" delete from tb_Prize \r\n where id =5\r\n"));
        QCOMPARE(sqlText({}), QString());
    }

    void quotingAndFolding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("quoted");
        QTest::addColumn<QString>("lowered");
        QTest::newRow("plain") << "Abc"
                               << "'Abc'"
                               << "abc";
        QTest::newRow("inner quote") << "O'Neil"
                                     << "'O''Neil'"
                                     << "o'neil";
        // asciiLower changes only A to Z, so the Chinese and accented capitals keep their case,
        // and quoting leaves them untouched.
        QTest::newRow("chinese and accents stay") << "张三ÄÉ"
                                                  << "'张三ÄÉ'"
                                                  << "张三ÄÉ";
        QTest::newRow("empty") << ""
                               << "''"
                               << "";
        // A NUL is written as char(0) between quoted pieces joined by ||. So a, NUL, quote, B
        // becomes 'a'||char(0)||'''B': the inner quote is doubled inside the second piece.
        QTest::newRow("NUL inside") << QString::fromUtf8("a\0'B", 4) << "'a'||char(0)||'''B'"
                                    << QString::fromUtf8("a\0'b", 4);
        // A lone NUL still gives an empty literal on each side of char(0).
        QTest::newRow("NUL alone") << QString(QChar(0)) << "''||char(0)||''" << QString(QChar(0));
    }
    void quotingAndFolding()
    {
        QFETCH(QString, text);
        QFETCH(QString, quoted);
        QFETCH(QString, lowered);
        QCOMPARE(sqlQuote(text), quoted);
        QCOMPARE(asciiLower(text), lowered);
        QString back;
        // sqlUnquote must reverse sqlQuote exactly, char(0) joints included.
        QVERIFY(sqlUnquote(quoted, &back));
        QCOMPARE(back, text);
        // The engine reads the literal back as the very same text, NUL characters included.
        const ResultTable result = QueryTable("select " + quoted + " as t", kDatabaseFile);
        QCOMPARE(result.FieldText("t"), text);
    }

    // Each text is one sqlQuote never writes: no quotes, no closing quote, a single inner quote,
    // more SQL after the literal, a char() other than char(0), or a joint left open.
    void unquoteRefusesWhatQuoteNeverWrites_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("no quotes") << "abc";
        QTest::newRow("unterminated") << "'abc";
        QTest::newRow("lone inner quote") << "'a'b'";
        QTest::newRow("statement after") << "'a'); drop table tb_Name; --'";
        QTest::newRow("other expression") << "'a'||char(1)||'b'";
        QTest::newRow("trailing joint") << "'a'||char(0)||";
    }
    void unquoteRefusesWhatQuoteNeverWrites()
    {
        QFETCH(QString, text);
        // Refusal is a false return. The output pointer is null because only the verdict is
        // checked.
        QVERIFY(!sqlUnquote(text, nullptr));
    }

    // closeDatabases lets go of the file so it can be removed. The query then has to fail with the
    // path in its message instead of creating an empty database.
    void aMissingDatabaseIsReportedAndNeverCreated()
    {
        closeDatabases();
        QVERIFY(QFile::remove(folder->databasePath()));
        try {
            QueryTable("select 1", kDatabaseFile);
            QFAIL("a query on a missing file ran");
        } catch (const ActionError &error) {
            QVERIFY(error.message().contains(folder->databasePath()));
        }
        // The failed open left no file behind.
        QVERIFY(!QFileInfo::exists(folder->databasePath()));
        QVERIFY(missingDatabaseMessage(folder->databasePath()).contains(folder->databasePath()));
        QVERIFY(missingDatabaseMessage(folder->databasePath()).contains("makedb"));
        // The tool is installed under this name; a plain "makedb" is another package's program.
        const QString command = QStringLiteral("\nluckydraw-makedb --sample \"") + folder->databasePath() + '"';
        QVERIFY(missingDatabaseMessage(folder->databasePath()).contains(command));
        // The message for a file that is not the program's database gives the same command line.
        QVERIFY(notProgramDatabaseMessage(folder->databasePath(), {QStringLiteral("tb_Prize")}).contains(command));
    }

    // Two ways a file cannot be read: content that is not a database, or the real database opened
    // under a different LUCKYDRAW_DB_KEY. Both give a reason containing "not a database".
    void anUnreadableDatabaseIsToldApart_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("key");
        QTest::newRow("not a database") << QByteArray(4096, 'x') << QByteArray();
        QTest::newRow("another key") << QByteArray() << QByteArray("another key");
    }
    void anUnreadableDatabaseIsToldApart()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, key);
        QString reason;
        // The fresh database reads before anything is changed, so the failure below comes from the
        // row's content or key alone.
        QVERIFY(databaseReadable(&reason));
        closeDatabases();
        // The key variable is saved, then restored right after the check, so the rest of the test
        // and later tests open with the usual key.
        const QByteArray savedKey = qgetenv("LUCKYDRAW_DB_KEY");
        if (!content.isEmpty())
            QVERIFY(folder->writeFile("Data/Data.dll", content));
        if (!key.isEmpty())
            qputenv("LUCKYDRAW_DB_KEY", key);
        const bool readable = databaseReadable(&reason);
        qputenv("LUCKYDRAW_DB_KEY", savedKey);
        // Drops the connection made with the other content or key.
        closeDatabases();
        QVERIFY(!readable);
        QVERIFY2(reason.contains("not a database"), qPrintable(reason));
        const QString message = unreadableDatabaseMessage(folder->databasePath(), reason);
        QVERIFY(message.contains(folder->databasePath()) && message.contains("LUCKYDRAW_DB_KEY"));
    }

    void writabilityIsFoundByATrialWrite()
    {
        QString reason;
        QVERIFY(databaseWritable(&reason));
        // The trial leaves the connection outside any transaction: this write is kept.
        QVERIFY(ExecuteSql("insert into tb_Name(Title) values('after')", kDatabaseFile));
        closeDatabases();
        // Read after closeDatabases, so the row comes back from the file and must have been
        // committed.
        QCOMPARE(columnValues("select Title from tb_Name", "Title"), QStringLiteral("after"));

        // A connection that may not write (as on a read-only file or folder) fails the trial.
        QVERIFY(ExecuteSql("pragma query_only = 1", kDatabaseFile));
        QVERIFY(!databaseWritable(&reason));
        QVERIFY2(reason.contains("readonly"), qPrintable(reason));
        // Writing is turned back on; the refused trial changed nothing, and the single row is
        // still there.
        QVERIFY(ExecuteSql("pragma query_only = 0", kDatabaseFile));
        QCOMPARE(columnValues("select Title from tb_Name", "Title"), QStringLiteral("after"));
    }

    // Backslashes become slashes and the path is joined to the folder; a leading backslash is
    // dropped and a trailing one kept.
    void appFileJoinsTheFolderAndTheRelativePath()
    {
        QCOMPARE(GetAppFile("Data\\Data.dll"), folder->path() + "Data/Data.dll");
        QCOMPARE(GetAppFile("\\Data\\奖品图片\\"), folder->path() + "Data/奖品图片/");
    }

    void queryReadsValuesByKindAndName()
    {
        exec(sqlText({" insert into tb_Prize(Title, AllNum, PerNum, PrizeTitle, PicName, Sort) ",
            " values('一等奖', 3, 1, 'TV', null, 1)"}));
        // The columns cover each kind: integers, text, a NULL in a text column, a real, a NULL
        // expression and a blob.
        ResultTable table = QueryTable(sqlText({" select id, Title, AllNum, PicName, Sort, HadNum, 1.5 as r, ",
                                           " null as n, x'414243' as b from vb_Prize_HadNum "}),
            kDatabaseFile);
        QCOMPARE(table.Count(), 1);
        QVERIFY(!table.AtEnd());
        QCOMPARE(table.FieldText("title"), QStringLiteral("一等奖"));
        QCOMPARE(table.FieldText("ALLNUM"), QStringLiteral("3"));
        QCOMPARE(table.FieldText("PicName"), QString()); // NULL in a text column
        QCOMPARE(table.FieldText("HadNum"), QStringLiteral("0"));
        QCOMPARE(table.FieldText("r"), QStringLiteral("1.5"));
        QCOMPARE(table.FieldText("n"), QString()); // expression whose first value is NULL
        // A blob reads as its bytes taken as text.
        QCOMPARE(table.FieldText("b"), QStringLiteral("ABC"));
        // FieldInteger takes a column index: 2 is AllNum and 3 is PicName.
        QCOMPARE(table.FieldInteger(2), qint64(3));
        QCOMPARE(table.FieldInteger(3), qint64(0)); // NULL reads as 0
        // From the only row, Next returns true and reaches the end; a further Next returns false.
        QVERIFY(table.Next());
        QVERIFY(table.AtEnd());
        QVERIFY(!table.Next());
        // Once at the end, reading a field by name or by index throws the same message.
        QCOMPARE(raisedBy([&] { table.FieldText("Title"); }), QStringLiteral("Table is at End of File"));
        QCOMPARE(raisedBy([&] { table.FieldInteger(0); }), QStringLiteral("Table is at End of File"));
    }

    // Column lookup folds only A to Z: ö and ß must match as written, so asking with Ö misses.
    void columnNamesIgnoreAsciiCaseOnly_data()
    {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("found");
        QTest::newRow("exact") << "Größe" << true;
        QTest::newRow("ascii letters folded") << "gRößE" << true;
        QTest::newRow("other letters' case kept") << "GRÖßE" << false;
    }
    void columnNamesIgnoreAsciiCaseOnly()
    {
        QFETCH(QString, asked);
        QFETCH(bool, found);
        ResultTable table = QueryTable(QStringLiteral("select 1 as \"Größe\""), kDatabaseFile);
        // ColumnIndex gives a negative value when no column matches.
        QCOMPARE(table.ColumnIndex(asked) >= 0, found);
    }

    // Columns are named by their alias or by the part after the table prefix. An expression
    // without an alias keeps its full text, such as max(v.Sort).
    void columnsAreNamedWithoutTablePrefix()
    {
        exec("insert into tb_Prize(Title, Sort) values('一等奖', 1)");
        exec("insert into tb_Name(Title, PrizeID) values('张三', 1)");
        ResultTable table = QueryTable(sqlText({" select v.id, v.Title, n.Title as NameTitle, max(v.Sort), v.HadNum ",
                                           " from vb_Prize_HadNum v left join tb_Name n on n.PrizeID = v.id "}),
            kDatabaseFile);
        QCOMPARE(table.ColumnNames(), QStringList({"id", "Title", "NameTitle", "max(v.Sort)", "HadNum"}));
        QCOMPARE(table.FieldText("Title"), QStringLiteral("一等奖"));
        QCOMPARE(table.FieldText("NameTitle"), QStringLiteral("张三"));
    }

    // A NULL reads according to the column's kind: "0" in the integer PrizeID, and an empty text
    // in the text column PicName.
    void nullInAnIntegerColumnReadsAsZeroText()
    {
        exec(sqlText({" insert into tb_Name(Title) values('a')"}));
        ResultTable table = QueryTable(sqlText({" select PrizeID, PicName from tb_Name "}), kDatabaseFile);
        QCOMPARE(table.FieldText("PrizeID"), QStringLiteral("0"));
        QCOMPARE(table.FieldText("PicName"), QString());
    }

    void readingFieldErrors()
    {
        ResultTable empty = QueryTable(sqlText({" select Title from tb_Name "}), kDatabaseFile);
        QCOMPARE(empty.Count(), 0);
        QVERIFY(empty.AtEnd());
        // With no rows, the message reports the empty dataset before any name check.
        QCOMPARE(raisedBy([&] { empty.FieldText("Title"); }), QStringLiteral("Field Title Not found. Empty dataset"));

        exec(sqlText({" insert into tb_Name(Title) values('a')"}));
        ResultTable one = QueryTable(sqlText({" select Title from tb_Name "}), kDatabaseFile);
        // With a row present, an unknown name gives a different message.
        QCOMPARE(raisedBy([&] { one.FieldText("Nope"); }), QStringLiteral("Field not found in dataset: Nope"));
    }

    // A message is built from a heading, the engine's code with its description, then the
    // statement in double quotes followed by the engine's text, with parts separated by CR.
    void queryErrorsAreComposed_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        const QString missing = sqlText({" select * from tb_Missing "});
        QTest::newRow("does not compile")
            << missing
            << QStringLiteral(
                   "Error executing SQL.\rError [1]: SQL error or missing database.\r\"%1\": no such table: tb_Missing")
                   .arg(missing);
        // A text holding only a comment has no statement to prepare, so only the heading is given.
        QTest::newRow("no statement") << QStringLiteral("  -- nothing\r\n")
                                      << QStringLiteral("Could not prepare SQL statement");
        // abs of the smallest 64-bit integer compiles, then overflows when the row is stepped, so
        // the error carries the fetch heading.
        const QString overflow = sqlText({" select abs(-9223372036854775807 - 1) as a "});
        QTest::newRow("fails while fetching")
            << overflow
            << QStringLiteral(
                   "Could not retrieve data.\rError [1]: SQL error or missing database.\r\"%1\": integer overflow")
                   .arg(overflow);
    }
    void queryErrorsAreComposed()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QCOMPARE(raisedBy([&] { QueryTable(sql, kDatabaseFile); }), expected);
    }

    // ExecuteSql catches a failed statement, passes the composed text to the handler once, and
    // returns false.
    void executeSqlShowsFailuresAndReturnsFalse()
    {
        const QString sql = sqlText({" update tb_Missing set x = 1 "});
        QVERIFY(!ExecuteSql(sql, kDatabaseFile));
        QCOMPARE(sqlMessages.size(), 1);
        QCOMPARE(sqlMessages.first(),
            QStringLiteral(
                "Error executing SQL.\rError [1]: SQL error or missing database.\r\"%1\": no such table: tb_Missing")
                .arg(sql));

        sqlMessages.clear();
        // A NULL title is refused while stepping, so the message carries the statement heading and
        // code 19 rather than the prepare heading.
        const QString violating = sqlText({" insert into tb_Name(Title) values(null) "});
        QVERIFY(!ExecuteSql(violating, kDatabaseFile));
        QCOMPARE(sqlMessages.size(), 1);
        QVERIFY2(sqlMessages.first().startsWith(
                     "Error executing SQL statement.\rError [19]: Abort due to contraint violation.\r\""),
            qPrintable(sqlMessages.first()));
    }

    void lockedDatabaseFailsInOrder()
    {
        exec("insert into tb_Name(Title) values('a')");
        // A short wait, so that the other connection's exclusive lock outlasts it.
        DatabaseConnection::setBusyTimeoutMs(50);
        // Another connection holds the file locked longer than the program waits.
        OtherConnection other(folder->databasePath());
        QVERIFY(other.holdExclusive());

        const QString query = QStringLiteral("select Title from tb_Name");
        // Both calls are made while the lock is held: the query throws, and the update reports
        // through the handler.
        const QString raised = raisedBy([&] { QueryTable(query, kDatabaseFile); });
        const QString update = sqlText({" update tb_Name set Title = 'b' "});
        const bool updated = ExecuteSql(update, kDatabaseFile);
        other.release();

        // The operator reads first, in Chinese, that another program holds the file.
        const QString busy = busyExplanation() + QStringLiteral("\r\r");
        QVERIFY(busy.contains(QStringLiteral("正被其他程序使用")));
        QCOMPARE(raised, busy + QStringLiteral("Could not prepare SQL statement"));
        QVERIFY(!updated);
        QCOMPARE(sqlMessages,
            QStringList{busy
                + QStringLiteral("Error executing SQL statement.\rError [5]: The database file is locked.\r\"%1\": "
                                 "database is locked")
                      .arg(update)});
        // Once the lock is gone, the same connection goes on working.
        QCOMPARE(columnValues(query, "Title"), QStringLiteral("a"));
    }

    // Another program reading or writing the file for a while: the program waits for it
    // instead of failing at once, and a commit still blocked after one wait is tried again.
    void busyFileIsWaitedFor_data()
    {
        QTest::addColumn<bool>("exclusive");
        QTest::addColumn<int>("heldMs");
        QTest::addColumn<bool>("inTransaction");
        // The wait is 400 ms here: held 250 ms fits one wait, 600 ms needs the commit's retry.
        QTest::newRow("reader, plain write") << false << 250 << false;
        QTest::newRow("reader, transaction") << false << 250 << true;
        QTest::newRow("reader longer than one wait, transaction") << false << 600 << true;
        QTest::newRow("writer, plain write") << true << 250 << false;
        QTest::newRow("writer, transaction") << true << 250 << true;
    }
    // The other connection lets go on its own after heldMs while this thread writes. It holds
    // either a read lock or an exclusive lock, and the write is either plain or inside a
    // transaction.
    void busyFileIsWaitedFor()
    {
        QFETCH(bool, exclusive);
        QFETCH(int, heldMs);
        QFETCH(bool, inTransaction);
        DatabaseConnection::setBusyTimeoutMs(400);
        OtherConnection other(folder->databasePath());
        QVERIFY(exclusive ? other.holdExclusive() : other.holdRead());
        // The file stays held after this call returns, so the write below starts while the lock is
        // still in place.
        other.releaseAfter(std::chrono::milliseconds(heldMs));
        const QString insert = QStringLiteral("insert into tb_Name(Title) values('等到了')");
        if (inTransaction) {
            SqlTransaction transaction;
            exec(insert);
            transaction.Commit();
        } else {
            exec(insert);
        }
        // No message: the waits covered the whole hold.
        QVERIFY(sqlMessages.isEmpty());
        QCOMPARE(columnValues("select Title from tb_Name", "Title"), QStringLiteral("等到了"));
    }

    // The reader holds its lock through the 40 ms wait and the commit's retry. So the commit
    // fails, its message starts with the busy explanation and names the commit, and neither insert
    // is kept.
    void commitStillBusyAfterItsRetryLeavesNothingHalfWritten()
    {
        DatabaseConnection::setBusyTimeoutMs(40);
        OtherConnection other(folder->databasePath());
        QVERIFY(other.holdRead());
        const QString raised = raisedBy([&] {
            SqlTransaction transaction;
            exec("insert into tb_Name(Title) values('一')");
            exec("insert into tb_Name(Title) values('二')");
            transaction.Commit();
        });
        other.release();
        QVERIFY2(raised.startsWith(busyExplanation()) && raised.contains("commit"), qPrintable(raised));
        // Empty, so both inserts were rolled back together.
        QCOMPARE(columnValues("select Title from tb_Name", "Title"), QString());
        // The connection is free again for the next action.
        exec("insert into tb_Name(Title) values('三')");
        QCOMPARE(columnValues("select Title from tb_Name", "Title"), QStringLiteral("三"));
    }

    // Only the first statement in the text runs; the second is dropped without an error.
    void executeSqlRunsOnlyTheFirstStatement()
    {
        QVERIFY(ExecuteSql(
            "insert into tb_Name(Title) values('one'); insert into tb_Name(Title) values('two');", kDatabaseFile));
        QCOMPARE(QueryTable("select Title from tb_Name", kDatabaseFile).Count(), 1);
    }

    // A statement that changes no row is not a failure, so nothing reaches the handler.
    void statementChangingNoRowSucceeds()
    {
        QVERIFY(ExecuteSql(sqlText({" delete from tb_Name ", " where id =42"}), kDatabaseFile));
        QVERIFY(sqlMessages.isEmpty());
    }

    // Each read right after a write sees the new row; the counts go 1, 2, 3.
    void everyReadSeesEveryEarlierWrite()
    {
        for (int i = 1; i <= 3; ++i) {
            exec(sqlText({" insert into tb_Name(Title) ", QStringLiteral(" values('n%1')").arg(i)}));
            QCOMPARE(QueryTable("select id from tb_Name", kDatabaseFile).Count(), i);
        }
    }

    // A failed open throws with the full resolved path, whether it comes from QueryTable or from
    // ExecuteSql.
    void openFailureNamesThePath()
    {
        const QString path = folder->path() + "NoSuchFolder/Data.dll";
        QCOMPARE(raisedBy([&] { QueryTable("select 1", "NoSuchFolder\\Data.dll"); }),
            QStringLiteral("Failed to open database \"%1\" : unable to open database file").arg(path));
        // ExecuteSql does not catch a failed open either.
        QCOMPARE(raisedBy([&] { ExecuteSql("select 1", "NoSuchFolder\\Data.dll"); }),
            QStringLiteral("Failed to open database \"%1\" : unable to open database file").arg(path));
        // An empty folder is not enough: nothing is created in it.
        QVERIFY(QDir().mkpath(folder->path() + "NoSuchFolder"));
        QCOMPARE(raisedBy([&] { QueryTable("select 1", "NoSuchFolder\\Data.dll"); }),
            QStringLiteral("Failed to open database \"%1\" : unable to open database file").arg(path));
        QVERIFY(!QFileInfo::exists(path));
        // Once a database is put there, the next operation opens it.
        QVERIFY(QFile::copy(folder->databasePath(), path));
        QCOMPARE(QueryTable("select 1 as one", "NoSuchFolder\\Data.dll").FieldText("one"), QStringLiteral("1"));
    }

    // A wrong key and a file that is not a database give the same code 26 and the same text.
    void wrongKeyOrNotADatabaseFailsInOrder_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("key");
        QTest::newRow("wrong key") << QByteArray() << QByteArray("not the key");
        QTest::newRow("not a database") << QByteArray(4096, 'x') << QByteArray();
    }
    void wrongKeyOrNotADatabaseFailsInOrder()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, key);
        if (!content.isEmpty()) {
            // Closed first so the file can be removed and replaced.
            closeDatabases();
            QFile::remove(folder->databasePath());
            QVERIFY(folder->writeFile("Data/Data.dll", content));
        }
        closeDatabases();
        // The key is set before the first open after closing, so this open uses it.
        qputenv("LUCKYDRAW_DB_KEY", key);
        const QString sql = sqlText({" select Title from tb_Name "});
        const QString raised = raisedBy([&] { QueryTable(sql, kDatabaseFile); });
        // ExecuteSql meets the same failure and reports it through the handler instead of
        // throwing.
        const bool executed = ExecuteSql(sql, kDatabaseFile);
        qputenv("LUCKYDRAW_DB_KEY", QByteArray());
        QCOMPARE(raised,
            QStringLiteral("Error executing SQL.\rError [26]: File opened that is not a database file.\r\"%1\": file "
                           "is encrypted or is not a database")
                .arg(sql));
        QVERIFY(!executed);
        // The reported message equals the thrown one.
        QCOMPARE(sqlMessages, QStringList{raised});
        if (content.isEmpty()) // with the right key again, the same file opens
            QCOMPARE(QueryTable(sql, kDatabaseFile).Count(), 0);
    }

    // Folding, when asked for, covers only ASCII letters. A quote in the looked-up value still
    // matches.
    void fieldValueExists_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("looked");
        QTest::addColumn<bool>("ignoreCase");
        QTest::addColumn<bool>("found");
        QTest::newRow("case folded") << "abc"
                                     << "ABC" << true << true;
        QTest::newRow("case kept") << "abc"
                                   << "ABC" << false << false;
        QTest::newRow("exact") << "abc"
                               << "abc" << false << true;
        QTest::newRow("single quote") << "O'Neil"
                                      << "o'neil" << true << true;
        QTest::newRow("chinese exact") << "张三"
                                       << "张三" << true << true;
        QTest::newRow("non-ascii not folded") << "ÄBC"
                                              << "äbc" << true << false;
        QTest::newRow("absent") << "abc"
                                << "abd" << true << false;
    }
    void fieldValueExists()
    {
        QFETCH(QString, stored);
        QFETCH(QString, looked);
        QFETCH(bool, ignoreCase);
        QFETCH(bool, found);
        // The title is quoted with sqlQuote, so O'Neil is stored as written.
        exec(sqlText({" insert into tb_Name(Title) ", " values(" + sqlQuote(stored) + ")"}));
        QCOMPARE(FieldValueExists("tb_Name", "Title", looked, ignoreCase), found);
    }

    void maxFieldValue()
    {
        // On an empty table the maximum reads as 0.
        QCOMPARE(MaxFieldValue("tb_Prize", "Sort", kDatabaseFile), 0);
        exec("insert into tb_Prize(Title, Sort) values('a', 7)");
        exec("insert into tb_Prize(Title, Sort) values('b', 3)");
        QCOMPARE(MaxFieldValue("tb_Prize", "Sort", kDatabaseFile), 7);
        exec("insert into tb_Prize(Title, Sort) values('c', 4294967297)"); // low 32 bits: 1
        QCOMPARE(MaxFieldValue("tb_Prize", "Sort", kDatabaseFile), 1);
        // The maximum of a text column is refused with an error instead of a number.
        QCOMPARE(raisedBy([] { MaxFieldValue("tb_Prize", "Title", kDatabaseFile); }),
            QStringLiteral("Not an integer or numeric field"));
    }

    void moveSortSwapsNeighbours()
    {
        for (int sort = 1; sort <= 3; ++sort)
            exec(QStringLiteral("insert into tb_Prize(Title, Sort) values('p%1', %1)").arg(sort));
        auto order = [] {
            QStringList titles;
            ResultTable t = QueryTable("select Title from tb_Prize order by Sort", kDatabaseFile);
            for (; !t.AtEnd(); t.Next())
                titles << t.FieldText("Title");
            return titles.join(',');
        };
        // The arguments are table, field, the row's id and its current place. Row 2 at place 2
        // swaps with the row at place 1.
        MoveSortUp("tb_Prize", "Sort", "2", "2");
        QCOMPARE(order(), QStringLiteral("p2,p1,p3"));
        MoveSortUp("tb_Prize", "Sort", "2", "1"); // already first
        QCOMPARE(order(), QStringLiteral("p2,p1,p3"));
        MoveSortDown("tb_Prize", "Sort", "2", "1");
        QCOMPARE(order(), QStringLiteral("p1,p2,p3"));
        MoveSortDown("tb_Prize", "Sort", "3", "3"); // already last
        QCOMPARE(order(), QStringLiteral("p1,p2,p3"));
        // Both the place and the id are checked as integers before any statement. Each refusal
        // throws, and nothing reaches the handler.
        QCOMPARE(raisedBy([] { MoveSortUp("tb_Prize", "Sort", "1", "x"); }),
            QStringLiteral("''x'' is not a valid integer value"));
        QCOMPARE(raisedBy([] { MoveSortDown("tb_Prize", "Sort", "1 or 1=1", "2"); }),
            QStringLiteral("''1 or 1=1'' is not a valid integer value"));
        QVERIFY(sqlMessages.isEmpty());
    }

    void genericStatementsAreSentAsDesigned()
    {
        exec("insert into tb_Prize(Title, Sort) values('a', 1)");
        exec("insert into tb_Prize(Title, Sort) values('b', 2)");
        StatementLog log;
        QVERIFY(!FieldValueExists("tb_Name", "Title", "O'Neil", false));
        QCOMPARE(MaxFieldValue("tb_Prize", "Sort", kDatabaseFile), 2);
        MoveSortUp("tb_Prize", "Sort", "2", "2");
        MoveSortDown("tb_Prize", "Sort", "2", "1");
        // Each move reads the maximum place, moves the neighbour into the row's place, then gives
        // the row its new place by id. Up uses -1 where down uses +1.
        QCOMPARE(log.statements(),
            QStringList({" select Title\r\n from tb_Name\r\n where Title = 'O''Neil'\r\n",
                "select max(Sort)  from tb_Prize", " update tb_Prize\r\n set    Sort=2\r\n where  Sort=2-1\r\n",
                " update tb_Prize\r\n set    Sort=2-1\r\n where id =2\r\n", "select max(Sort)  from tb_Prize",
                " update tb_Prize\r\n set    Sort=1\r\n where  Sort=1+1\r\n",
                " update tb_Prize\r\n set    Sort=1+1\r\n where id =2\r\n"}));
    }

    // A move whose second update fails leaves both rows where they were, inside a caller's
    // transaction or not: never two rows with the same place.
    void failedMoveChangesNeitherRow_data()
    {
        QTest::addColumn<bool>("up");
        QTest::addColumn<bool>("inTransaction");
        QTest::newRow("up") << true << false;
        QTest::newRow("down") << false << false;
        QTest::newRow("up, in a transaction") << true << true;
        QTest::newRow("down, in a transaction") << false << true;
    }
    void failedMoveChangesNeitherRow()
    {
        QFETCH(bool, up);
        QFETCH(bool, inTransaction);
        for (int sort = 1; sort <= 3; ++sort)
            exec(QStringLiteral("insert into tb_Prize(Title, Sort) values('p%1', %1)").arg(sort));
        // The moved row itself refuses its new place: the second update fails.
        exec("create trigger stuck before update of Sort on tb_Prize when old.id = 2 "
             "begin select raise(abort, 'stuck'); end");
        bool moved = true;
        {
            // optional lets the same body run with or without an outer transaction, which is
            // committed only when it exists.
            std::optional<SqlTransaction> outer;
            if (inTransaction)
                outer.emplace();
            // Either direction first changes the neighbour's place and then fails on row 2.
            moved = up ? MoveSortUp("tb_Prize", "Sort", "2", "2") : MoveSortDown("tb_Prize", "Sort", "2", "2");
            if (outer)
                outer->Commit();
        }
        QVERIFY(!moved);
        QCOMPARE(sqlMessages.size(), 1);
        QVERIFY(sqlMessages.first().contains("stuck"));
        // The places read 1,2,3 by id, so the neighbour's change was undone too, even inside the
        // outer transaction.
        QCOMPARE(columnValues("select Sort from tb_Prize order by id", "Sort"), QStringLiteral("1,2,3"));
    }

    void moveWithoutANeighbourStillMovesTheRow()
    {
        exec("insert into tb_Prize(Title, Sort) values('a', 1)");
        exec("insert into tb_Prize(Title, Sort) values('b', 5)");
        MoveSortUp("tb_Prize", "Sort", "2", "5"); // no row holds 4
        // No row holds place 4, so the first update changes nothing, yet b still moves from 5 to
        // 4.
        QCOMPARE(columnValues("select Sort from tb_Prize order by id", "Sort"), QStringLiteral("1,4"));
    }

    void transactionCommitsWholeOrNothing()
    {
        {
            SqlTransaction transaction;
            exec("insert into tb_Name(Title) values('kept')");
            transaction.Commit();
        }
        {
            // Without Commit, the insert is rolled back when the transaction goes out of scope.
            SqlTransaction transaction;
            exec("insert into tb_Name(Title) values('dropped')");
        }
        ResultTable t = QueryTable("select Title from tb_Name", kDatabaseFile);
        QCOMPARE(t.Count(), 1);
        QCOMPARE(t.FieldText("Title"), QStringLiteral("kept"));
    }

    // queryTextColumn returns the single column's texts in row order, one entry per row.
    void textColumnFetchesEveryRow()
    {
        for (int i = 0; i < 5; ++i)
            exec(QStringLiteral("insert into tb_Name(Title) values('t%1')").arg(i));
        const QStringList titles = queryTextColumn("select Title from tb_Name order by id");
        QCOMPARE(titles, QStringList({"t0", "t1", "t2", "t3", "t4"}));
    }

    // Rows stepped one by one read every field as the fully fetched result does: by kind, with
    // NULL as "" or "0", an expression typed by its first row, names without ASCII case.
    void rowTextsReadLikeTheFetchedResult()
    {
        // The rows hold an empty title, a negative number, the largest 64-bit integer and
        // characters outside the basic plane.
        exec(sqlText({" insert into tb_Prize(Title, AllNum, PerNum, PrizeTitle, PicName, Sort) ",
            " values('一等奖', 3, 1, 'TV', null, 1), ('', -42, 2, 'x', 'p.png', 2), ",
            " ('😀 \uFFFF', 9223372036854775807, 3, '', null, 3)"}));
        exec(QStringLiteral("update tb_Prize set Title = 'a' || char(65535) || char(55357) where Sort = 3"));
        const QString sql = sqlText({" select id, Title, AllNum, PicName, Sort, HadNum, Sort * 1.5 as r, ",
            " case when Sort = 1 then null else Sort end as n, ",
            " case when Sort = 2 then null else x'41c3a9' end as b from vb_Prize_HadNum order by Sort "});
        // Names are asked in mixed ASCII case, to check that both readers fold them the same way.
        const QStringList names = {"ID", "title", "AllNum", "picname", "Sort", "HadNum", "r", "n", "b"};
        ResultTable table = QueryTable(sql, kDatabaseFile);
        QList<QStringList> fetched;
        for (; !table.AtEnd(); table.Next()) {
            QStringList row;
            for (const QString &name : names)
                row << table.FieldText(name);
            fetched << row;
        }
        QList<QStringList> stepped;
        // queryRowTexts steps the statement and gives the callback one view per asked name, in the
        // order of names. The test copies each view into a QString inside the callback.
        queryRowTexts(sql, names, [&](const QStringView *fields) {
            QStringList row;
            for (int i = 0; i < names.size(); ++i)
                row << fields[i].toString();
            stepped << row;
        });
        QCOMPARE(stepped.size(), 3);
        QCOMPARE(stepped, fetched);
        // Row 2's AllNum: the negative integer as text.
        QCOMPARE(stepped[1][2], QStringLiteral("-42"));
        QCOMPARE(stepped[0][7], QString()); // typed from a first value that is NULL

        // An unknown name throws the same message FieldText gives.
        QCOMPARE(raisedBy([&] { queryRowTexts(sql, {"nope"}, [](const QStringView *) {}); }),
            QStringLiteral("Field not found in dataset: nope"));
        bool called = false;
        // With no rows, the callback is never called.
        queryRowTexts("select Title from tb_Prize where 0", {"Title"}, [&](const QStringView *) { called = true; });
        QVERIFY(!called);
        // A statement that does not compile throws with the engine's message.
        QVERIFY(raisedBy([] {
            queryRowTexts("select * from nowhere", {}, [](const QStringView *) {});
        }).contains("no such table: nowhere"));
    }

    // decimalText writes the digits into the caller's buffer and returns a view on them. The
    // smallest qint64 needs 20 units, sign included, which fits in the 24.
    void decimalTextWritesAsQStringNumber()
    {
        char16_t buffer[24];
        for (qint64 number : {qint64(0), qint64(7), qint64(-7), qint64(1000000), std::numeric_limits<qint64>::max(),
                 std::numeric_limits<qint64>::min()})
            QCOMPARE(decimalText(number, buffer).toString(), QString::number(number));
    }

    // The program's connections are opened without the engine's per-connection lock, so a
    // connection serves only the thread that opened it.
    void aConnectionServesOnlyTheThreadThatOpenedIt()
    {
        QCOMPARE(QueryTable("select 1 as x", kDatabaseFile).FieldText("x"), QStringLiteral("1"));
        QString raised;
        // The query runs on a new thread against the connection the main thread opened first.
        std::thread other([&] { raised = raisedBy([] { QueryTable("select 1 as x", kDatabaseFile); }); });
        other.join();
        QVERIFY2(raised.contains("belongs to another thread"), qPrintable(raised));
        // The main thread's connection still works afterwards.
        QCOMPARE(QueryTable("select 2 as x", kDatabaseFile).FieldText("x"), QStringLiteral("2"));
    }

    // The mark of what the program wrote changes with every row written, and with a reopened
    // connection; reads leave it as it was.
    void dataStampFollowsEveryWrite()
    {
        // Read twice with nothing written in between, the stamp is equal.
        const DatabaseConnection::DataStamp first = storedDataStamp();
        QCOMPARE(storedDataStamp(), first);
        QueryTable("select count(*) from tb_Name", kDatabaseFile);
        QCOMPARE(storedDataStamp(), first);
        exec("update tb_Name set PrizeID = null where 0");
        QCOMPARE(storedDataStamp(), first); // no row written
        exec("insert into tb_Name(Title) values('a')");
        const DatabaseConnection::DataStamp second = storedDataStamp();
        QVERIFY(second != first);
        closeDatabases();
        // After closeDatabases, the reopened connection gives a different stamp even without a
        // write.
        QVERIFY(storedDataStamp() != second);
        // Two default-constructed stamps compare unequal.
        QVERIFY(DatabaseConnection::DataStamp() != DatabaseConnection::DataStamp());
    }

    // Known codes map to fixed descriptions; any other code is given in quotes.
    void errorCodeDescriptions_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("description");
        QTest::newRow("0") << 0 << "Successful result";
        QTest::newRow("19") << 19 << "Abort due to contraint violation";
        QTest::newRow("26") << 26 << "File opened that is not a database file";
        QTest::newRow("100") << 100 << "sqlite3_step() has another row ready";
        QTest::newRow("101") << 101 << "sqlite3_step() has finished executing";
        QTest::newRow("other") << 27 << "Unknown SQLite Error Code \"27\"";
    }
    void errorCodeDescriptions()
    {
        QFETCH(int, code);
        QFETCH(QString, description);
        QCOMPARE(sqliteCodeDescription(code), description);
    }

    // A bound value reaches the statement as it is, whatever it holds: it cannot end the
    // statement's literal, add a clause or be cut at a NUL; a null binds NULL.
    void boundValuesAreStoredAsTheyAre_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("bound"); // typeof || ':' || the value
        QTest::newRow("quote and clause")
            << QVariant(QStringLiteral("x'); delete from tb_Name; --")) << "text:x'); delete from tb_Name; --";
        QTest::newRow("NUL inside") << QVariant(QStringLiteral("a") + QChar(0) + QStringLiteral("b"))
                                    << QStringLiteral("text:a") + QChar(0) + QStringLiteral("b");
        QTest::newRow("Chinese") << QVariant(QStringLiteral("张三")) << "text:张三";
        // A 64-bit integer above 2^53 binds as an integer and stays exact.
        QTest::newRow("integer") << QVariant(qint64(9007199254740993)) << "integer:9007199254740993";
        QTest::newRow("int") << QVariant(42) << "integer:42";
        QTest::newRow("null") << QVariant() << "null:";
    }
    void boundValuesAreStoredAsTheyAre()
    {
        QFETCH(QVariant, value);
        // ?1 appears twice and binds the same value in both places; typeof shows the kind it was
        // bound as.
        QTEST(queryBound("select typeof(?1) || ':' || ifnull(?1, '')", {value}).FieldText(0), "bound");
        // Stored in a text column, it reads back the same, and nothing else was touched.
        exec("insert into tb_Name(Title) values('kept')");
        // changeMade is expected true here, since the insert writes its row.
        QVERIFY(changeMade([&] { executeBound("insert into tb_Name(Title, PicName) values('bound', ?)", {value}); }));
        QVERIFY(sqlMessages.isEmpty());
        const ResultTable row = queryBound("select PicName from tb_Name where Title = ?", {QStringLiteral("bound")});
        QCOMPARE(row.Count(), 1);
        // Read back as text it equals value.toString(); for the null row that is an empty text.
        QCOMPARE(row.FieldText(0), value.toString());
        // Only the kept row and the bound row exist.
        QCOMPARE(queryBound("select count(*) from tb_Name").FieldInteger(0), 2);
    }

    void boundValueErrors()
    {
        // A value of a kind the store never binds is refused before the statement runs.
        QCOMPARE(raisedBy([] { queryBound("select ?", {QVariant(1.5)}); }),
            QStringLiteral("Unsupported value type for SQL statement: double"));
        // More values than placeholders: the engine's range error, as a failed statement.
        QVERIFY(!changeMade([] {
            executeBound("insert into tb_Name(Title) values(?)", {QStringLiteral("a"), QStringLiteral("b")});
        }));
        // The range error goes through the handler once, and no row is inserted.
        QCOMPARE(sqlMessages.size(), 1);
        QVERIFY(sqlMessages.first().contains("column index out of range"));
        QCOMPARE(queryBound("select count(*) from tb_Name").FieldInteger(0), 0);
    }
};

// Supplies main without a GUI application and runs every private slot as a test.
QTEST_GUILESS_MAIN(TestSqliteHelper)
#include "tst_sqlitehelper.moc"
