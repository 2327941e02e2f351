// Databases of both versions: one made by the first version is upgraded in place without
// loss, and the first version's own statements still work on a database of this one.
#include "TestAppFolder.h"
#include "store/DatabaseConnection.h"
#include "store/DatabaseUpgrade.h"
#include "store/LuckyHelper.h"
#include "store/SqliteHelper.h"

#include <QFile>
#include <QtTest>
#include <sqlite3.h>

namespace {
int Number(const QString &sql)
{
    return int(QueryTable(sql, kDatabaseFile).FieldInteger(0));
}

// Replaces the folder's fresh database by one laid down with the first version's schema.
bool makeFirstVersionDatabase(const TestAppFolder &folder)
{
    closeDatabases();
    QFile schemaFile(QFINDTESTDATA("data/schema_first_version.sql"));
    if (!QFile::remove(folder.databasePath()) || !schemaFile.open(QIODevice::ReadOnly))
        return false;
    sqlite3 *db = nullptr;
    const bool opened = sqlite3_open_v2(folder.databasePath().toUtf8().constData(), &db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        == SQLITE_OK;
    const QByteArray key = DatabaseConnection::DatabaseKey();
    const bool made = opened && sqlite3_key(db, key.constData(), key.size()) == SQLITE_OK
        && sqlite3_exec(db, schemaFile.readAll().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return made;
}
} // namespace

class TestUpgrade : public QObject
{
    Q_OBJECT

private slots:
    void firstVersionDatabaseIsUpgradedInPlace()
    {
        TestAppFolder folder;
        QVERIFY(folder.isValid());
        QVERIFY(makeFirstVersionDatabase(folder));
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open_v2(folder.databasePath().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
            SQLITE_OK);
        const QByteArray key = DatabaseConnection::DatabaseKey();
        QCOMPARE(sqlite3_key(db, key.constData(), key.size()), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db,
                     "insert into tb_Prize(Title, AllNum, PerNum, PrizeTitle, Sort) values('一等奖', 2, 1, '电脑', 1);"
                     "insert into tb_Name(Title) values('甲'); insert into tb_Name(Title, PrizeID) values('乙', 1);",
                     nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(db);
        QCOMPARE(Number("select count(*) from sqlite_master where name = 'tb_Void'"), 0);

        upgradeDatabase();
        upgradeDatabase(); // a second start changes nothing
        QCOMPARE(Number("select count(*) from sqlite_master where name in ('tb_Void', 'tb_RecordMark')"), 2);
        QCOMPARE(columnValues("select Title from tb_Name order by id", "Title"), QStringLiteral("甲,乙"));
        QCOMPARE(columnValues("select HadNum from vb_Prize_HadNum", "HadNum"), QStringLiteral("1"));
        // The new operations work on it.
        QCOMPARE(voidWinners({2}), 1);
        QCOMPARE(columnValues("select HadNum from vb_Prize_HadNum", "HadNum"), QStringLiteral("0"));
        QCOMPARE(columnValues("select Title from tb_Void", "Title"), QStringLiteral("乙"));
    }

    // The schema of a new database (assets/schema.sql through makedb) and that of a first
    // version's database after the upgrade are the same, object by object: the tables added
    // later are written in two places, and this keeps them from drifting apart.
    void upgradedDatabaseHasTheNewSchema()
    {
        const auto schemaOf = [] {
            QStringList objects;
            for (ResultTable rows = QueryTable(
                     "select type, name, sql from sqlite_master where name not like 'sqlite_%' order by name",
                     kDatabaseFile);
                 !rows.AtEnd(); rows.Next()) {
                // Spacing and letter case are the writer's; the statement's words are what count.
                const QString sql = rows.FieldText(2).simplified().toLower().replace(QStringLiteral(" ("), "(");
                objects << rows.FieldText(0) + ' ' + rows.FieldText(1) + ": " + sql;
            }
            return objects;
        };
        QStringList fresh;
        {
            TestAppFolder folder;
            QVERIFY(folder.isValid());
            fresh = schemaOf();
        }
        TestAppFolder folder;
        QVERIFY(folder.isValid());
        QVERIFY(makeFirstVersionDatabase(folder));
        upgradeDatabase();
        QCOMPARE(schemaOf(), fresh);
        QVERIFY(fresh.join('\n').contains("table tb_void"));
        QVERIFY(fresh.join('\n').contains("table tb_recordmark"));
    }

    // The first version's statements, as it sends them, on a database with a void: the
    // planning counts only the winners left, the lists and the board read as they did.
    void firstVersionStatementsWorkOnANewDatabase()
    {
        TestAppFolder folder;
        QVERIFY(folder.isValid());
        QVERIFY(
            ExecuteSql("insert into tb_Prize(Title, AllNum, PerNum, PrizeTitle, Sort) values('一等奖', 3, 3, '', 1)",
                kDatabaseFile));
        for (const char *title : {"甲", "乙", "丙", "丁"})
            QVERIFY(InsertName(sqlQuote(QString::fromUtf8(title))));
        QVERIFY(ExecuteSql("update tb_Name set PrizeID = 1 where id <= 3", kDatabaseFile));
        QCOMPARE(voidWinners({2}), 1);

        const ResultTable plan = QueryTable(sqlText({" select * ", " from vb_Prize_HadNum ", " where AllNum > HadNum ",
                                                " order by Sort asc", " limit 1 "}),
            kDatabaseFile);
        QCOMPARE(plan.Count(), 1);
        QCOMPARE(plan.FieldText(QStringLiteral("HadNum")), QStringLiteral("2"));
        // The earlier program knows nothing of voids: to it the voided is a participant without a prize.
        QCOMPARE(QueryTable(sqlText({" select * ", " from tb_Name ", " where PrizeID is null or PrizeID = '' ",
                                " order by random() "}),
                     kDatabaseFile)
                     .Count(),
            2);
        QCOMPARE(QueryTable(sqlText({" select n.id, n.Title as NameTitle, n.PicName, p.Title PrizeTitle ",
                                " from tb_Name n ", " left join tb_Prize p on n.PrizeID = p.id ",
                                " where n.PrizeID is not null ", " order by p.id asc "}),
                     kDatabaseFile)
                     .Count(),
            2);
        QCOMPARE(columnValues(sqlText({" select Title ", " from tb_Name ", " where PrizeID =1"}), "Title"),
            QStringLiteral("甲,丙"));
        QVERIFY(ExecuteSql(sqlText({" update tb_Name ", " set PrizeID = 1", " where Title ='丁'"}), kDatabaseFile));
        QVERIFY(ExecuteSql(sqlText({" update tb_Name ", " set PrizeID = null "}), kDatabaseFile));
        QCOMPARE(Number("select count(*) from tb_Name where PrizeID is not null"), 0);
    }
};

QTEST_GUILESS_MAIN(TestUpgrade)
#include "tst_upgrade.moc"
