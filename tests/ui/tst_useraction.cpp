#include "WindowTestFixture.h"
#include "files/ParticipantFile.h"
#include "store/ActionError.h"
#include "store/DatabaseConnection.h"
#include "store/LuckyHelper.h"
#include "store/SqliteHelper.h"
#include "ui/OperatorWarnings.h"
#include "ui/UserAction.h"

#include <QtTest>
#include <memory>
#include <stdexcept>

// Where a failure inside a user action is shown: once, at the action's start, in the box of its
// kind; and what goes on after a change that was not made.
class TestUserAction : public QObject
{
    Q_OBJECT

private:
    using Kind = ScriptedDialogs::Kind;
    std::unique_ptr<WindowTestFixture> fixture;
    QStringList consoleLines;

    int shownCount() const
    {
        int count = 0;
        for (const Kind kind : {Kind::Error, Kind::Plain, Kind::Report, Kind::Done})
            count += int(fixture->dialogs.count(kind));
        return count;
    }

private slots:
    void init()
    {
        fixture = std::make_unique<WindowTestFixture>();
        QVERIFY(fixture->isValid());
        consoleLines.clear();
    }
    void cleanup()
    {
        OperatorWarnings::setSink(nullptr);
        setBeforeClearingHandler({});
        CHECK_AND_RESET_FIXTURE(fixture);
    }

    // Each kind of failure ends the action where it happens and is shown exactly once.
    void failureIsShownOnceInTheBoxOfItsKind_data()
    {
        QTest::addColumn<int>("failure");
        QTest::addColumn<int>("kind"); // -1: nothing shown
        QTest::addColumn<QString>("text");
        QTest::newRow("failed statement") << 0 << int(Kind::Plain) << "no such table: tb_Nothing";
        QTest::newRow("failed store change") << 1 << int(Kind::Plain) << "refused";
        QTest::newRow("failed query") << 2 << int(Kind::Report) << "no such table: tb_Nothing";
        QTest::newRow("not an integer") << 3 << int(Kind::Report) << "''x'' is not a valid integer value";
        QTest::newRow("called off") << 4 << -1 << "";
        QTest::newRow("other exception") << 5 << int(Kind::Report) << "bad thing";
        QTest::newRow("file that cannot be read") << 6 << int(Kind::Error) << "无法读取文件“名单.csv”：\n文件是空的。";
    }
    void failureIsShownOnceInTheBoxOfItsKind()
    {
        QFETCH(int, failure);
        QFETCH(int, kind);
        QFETCH(QString, text);
        QVERIFY(ExecuteSql("create trigger refuse before insert on tb_Name "
                           "begin select raise(abort, 'refused'); end",
            kDatabaseFile));
        setBeforeClearingHandler([](const QString &) { return false; });
        bool endedThere = true;
        const bool ran = runUserAction([&] {
            switch (failure) {
            case 0: executeBound(QStringLiteral("delete from tb_Nothing")); break;
            case 1: insertParticipant(sqlQuote(QStringLiteral("甲"))); break;
            case 2: queryBound(QStringLiteral("select * from tb_Nothing")); break;
            case 3: idFromText(QStringLiteral("x")); break;
            case 4: clearEveryWinner(); break;
            case 5: throw std::runtime_error("bad thing");
            case 6:
                participantRows(QStringLiteral("/tmp/名单.csv"), readParticipantBytes({}, QStringLiteral("名单.csv")));
                break;
            }
            endedThere = false;
        });
        QVERIFY(!ran);
        QVERIFY(endedThere);
        if (kind < 0) {
            QCOMPARE(shownCount(), 0);
            return;
        }
        QCOMPARE(shownCount(), 1);
        QCOMPARE(fixture->dialogs.count(Kind(kind)), 1);
        QVERIFY2(
            fixture->dialogs.lastText(Kind(kind)).contains(text), qPrintable(fixture->dialogs.lastText(Kind(kind))));
    }

    // A window that goes on after a change that was not made (to reload, to say it failed):
    // the failed statement is shown once, in the plain box, and the action carries on.
    void changeMadeShowsAFailedStatementAndGoesOn()
    {
        bool wentOn = false;
        const bool ran = runUserAction([&] {
            QVERIFY(!changeMade([] { executeBound(QStringLiteral("delete from tb_Nothing")); }));
            QVERIFY(changeMade([] { executeBound(QStringLiteral("delete from tb_Void")); }));
            wentOn = true;
        });
        QVERIFY(ran);
        QVERIFY(wentOn);
        QCOMPARE(shownCount(), 1);
        QVERIFY(fixture->dialogs.lastText(Kind::Plain).contains(QStringLiteral("no such table: tb_Nothing")));
    }

    // Only a change that was not made is caught there: any other error still ends the action.
    void changeMadeLetsOtherErrorsEndTheAction()
    {
        bool wentOn = false;
        runUserAction([&] {
            changeMade([] { queryBound(QStringLiteral("select * from tb_Nothing")); });
            wentOn = true;
        });
        QVERIFY(!wentOn);
        QCOMPARE(shownCount(), 1);
        QCOMPARE(fixture->dialogs.count(Kind::Report), 1);
    }

    // A database file held by another program is the operator's business: while the console is
    // open it goes there, from a failed statement or any other error, and no box is shown.
    void busyFileGoesToTheConsole_data()
    {
        QTest::addColumn<bool>("statement");
        QTest::newRow("failed statement") << true;
        QTest::newRow("other error") << false;
    }
    void busyFileGoesToTheConsole()
    {
        QFETCH(bool, statement);
        OperatorWarnings::setSink([this](const QString &text) { consoleLines << text; });
        const QString busy = busyExplanation() + QStringLiteral("\r\rError executing SQL statement");
        runUserAction([&] {
            if (statement)
                throw StatementError(busy);
            throw ActionError(busy);
        });
        QCOMPARE(consoleLines, QStringList{busy});
        QCOMPARE(shownCount(), 0);

        OperatorWarnings::setSink(nullptr); // the console closed: shown as always
        runUserAction([&] {
            if (statement)
                throw StatementError(busy);
            throw ActionError(busy);
        });
        QCOMPARE(fixture->dialogs.count(statement ? Kind::Plain : Kind::Report), 1);
        QCOMPARE(shownCount(), 1);
    }
};

QTEST_MAIN(TestUserAction)
#include "tst_useraction.moc"
