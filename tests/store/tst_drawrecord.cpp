// The draw record: its chain, the database's mark, the check, and what a crash leaves.
#include "OtherConnection.h"
#include "TestAppFolder.h"
#include "store/ActionError.h"
#include "store/AppFolder.h"
#include "store/Clock.h"
#include "store/DatabaseConnection.h"
#include "store/DatabaseUpgrade.h"
#include "store/DrawRecord.h"
#include "store/LuckyHelper.h"
#include "store/SqliteHelper.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QtTest>

#include <algorithm>
#include <random>

#include <sqlite3.h>

Q_DECLARE_METATYPE(DrawRecord::EventKind)

namespace {
QString AddPrize(const QString &title)
{
    ExecuteSql(
        QStringLiteral("insert into tb_Prize(Title, AllNum, PerNum, PrizeTitle, Sort) values(%1, 100, 10, '', 1)")
            .arg(sqlQuote(title)),
        kDatabaseFile);
    return QueryTable(QStringLiteral("select max(id) from tb_Prize"), kDatabaseFile).FieldText(0);
}

void addNames(int count)
{
    SqlTransaction transaction;
    for (int i = 1; i <= count; ++i)
        InsertName(sqlQuote(QStringLiteral("N%1").arg(i)));
    transaction.Commit();
}

// A stop as the ceremony window makes it: the titles get the prize, then the record line.
bool Stop(const QString &prizeId, const QStringList &titles)
{
    return DrawRecord::runRecorded([&](QJsonObject *event) {
        QList<DrawRecord::StoppedTitle> winners;
        for (const QString &title : titles) {
            ExecuteSql(QStringLiteral("update tb_Name set PrizeID = %1 where Title = %2").arg(prizeId, sqlQuote(title)),
                kDatabaseFile);
            winners.append({title, winnerIds(prizeId.toLongLong(), title)});
        }
        *event = DrawRecord::stopEvent(
            prizeId.toLongLong(), QStringLiteral("一等奖"), 1, 20, DrawRecord::CandidateDigest({}), winners);
        return true;
    });
}

QByteArray RecordBytes(const TestAppFolder &folder)
{
    QFile file(folder.file(QStringLiteral("Data/DrawRecord.log")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeRecord(const TestAppFolder &folder, const QByteArray &bytes)
{
    QFile file(folder.file(QStringLiteral("Data/DrawRecord.log")));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

bool Verify(QString *said = nullptr)
{
    QStringList report;
    const bool holds = DrawRecord::Verify(&report);
    if (said)
        *said = report.join(QLatin1Char('\n'));
    return holds;
}
} // namespace

class TestDrawRecord : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestAppFolder> folder;
    QString prize;
    QStringList failures;

private slots:
    void init()
    {
        folder = std::make_unique<TestAppFolder>();
        QVERIFY(folder->isValid());
        failures.clear();
        DrawRecord::setFailureHandler([this](const QString &text) { failures << text; });
        prize = AddPrize(QStringLiteral("一等奖"));
        addNames(20);
    }
    void cleanup()
    {
        folder.reset();
        DrawRecord::setFailureHandler({});
    }

    // Stops, voids and clearings each add one line linked to the one before; the check
    // replays them to the winners in the database.
    void chainOfEventsHolds()
    {
        QString said;
        QVERIFY2(Verify(&said), qPrintable(said)); // no record and no winners yet
        QVERIFY(Stop(prize, {QStringLiteral("N1"), QStringLiteral("N2"), QStringLiteral("N3")}));
        QVERIFY(Stop(prize, {QStringLiteral("N4")}));
        QVERIFY(DeleteName(
            QueryTable(QStringLiteral("select id from tb_Name where Title = 'N4'"), kDatabaseFile).FieldText(0)));
        QVERIFY(Stop(prize, {QStringLiteral("N5")}));
        QVERIFY2(Verify(&said), qPrintable(said));
        QVERIFY(said.contains(QStringLiteral("4 名中奖者")));

        const QList<QByteArray> lines = RecordBytes(*folder).split('\n');
        QCOMPARE(lines.size(), 5); // four lines and the rest after the last LF
        const QJsonObject stop = QJsonDocument::fromJson(lines.at(0)).object();
        QCOMPARE(stop.value("event").toString(), QStringLiteral("stop"));
        QCOMPARE(stop.value("prev").toString(), QString(64, QLatin1Char('0')));
        QCOMPARE(stop.value("winners").toArray().size(), 3);
        QCOMPARE(stop.value("winners").toArray().at(1).toObject().value("title").toString(), QStringLiteral("N2"));
        const QJsonObject second = QJsonDocument::fromJson(lines.at(1)).object();
        QCOMPARE(second.value("prev").toString().toLatin1(),
            QCryptographicHash::hash(lines.at(0), QCryptographicHash::Sha256).toHex());

        QVERIFY(ClearAllWinners());
        QVERIFY2(Verify(&said), qPrintable(said));
        QVERIFY(failures.isEmpty());
    }

    // Every way of changing what was drawn after the fact is found, and says where.
    void tamperingIsFound_data()
    {
        QTest::addColumn<int>("tamper");
        QTest::addColumn<QString>("found");
        QTest::newRow("one byte of a title edited") << 0 << "第 1 行被改动";
        QTest::newRow("a line in the middle deleted") << 1 << "第 2 行：序号";
        QTest::newRow("the last line deleted") << 2 << "缺少末尾";
        QTest::newRow("the last line edited") << 3 << "第 3 行与数据库";
        QTest::newRow("a winner changed in the database") << 4 << "“N4”";
        QTest::newRow("a winner added in the database") << 5 << "“N9”";
        QTest::newRow("a winner taken out of the database") << 6 << "“N1”";
        QTest::newRow("a winner renamed behind the program's back") << 7 << "“N2改”";
        QTest::newRow("titles swapped between a winner and a non-winner") << 8 << "“N10”";
        QTest::newRow("the middle line edited") << 9 << "第 2 行被改动";
    }
    void tamperingIsFound()
    {
        QFETCH(int, tamper);
        QFETCH(QString, found);
        const QString other = AddPrize(QStringLiteral("二等奖"));
        QVERIFY(Stop(prize, {QStringLiteral("N1"), QStringLiteral("N2")}));
        QVERIFY(Stop(prize, {QStringLiteral("N3")}));
        QVERIFY(Stop(prize, {QStringLiteral("N4")}));
        QVERIFY(Verify());

        QByteArray bytes = RecordBytes(*folder);
        QList<QByteArray> lines = bytes.split('\n');
        switch (tamper) {
        case 0: bytes.replace("\"N1\"", "\"N7\""); break;
        case 1: bytes.replace(lines.at(1) + '\n', ""); break;
        case 2: bytes.chop(lines.at(2).size() + 1); break;
        case 3: bytes.replace("\"N4\"", "\"N8\""); break;
        case 4:
            ExecuteSql(QStringLiteral("update tb_Name set PrizeID = %1 where Title = 'N4'").arg(other), kDatabaseFile);
            break;
        case 5:
            ExecuteSql(QStringLiteral("update tb_Name set PrizeID = %1 where Title = 'N9'").arg(prize), kDatabaseFile);
            break;
        case 6:
            ExecuteSql(QStringLiteral("update tb_Name set PrizeID = null where Title = 'N1'"), kDatabaseFile);
            break;
        case 7:
            ExecuteSql(QStringLiteral("update tb_Name set Title = 'N2改' where Title = 'N2'"), kDatabaseFile);
            break;
        case 8:
            ExecuteSql(QStringLiteral("update tb_Name set Title = 'tmp' where Title = 'N3'"), kDatabaseFile);
            ExecuteSql(QStringLiteral("update tb_Name set Title = 'N3' where Title = 'N10'"), kDatabaseFile);
            ExecuteSql(QStringLiteral("update tb_Name set Title = 'N10' where Title = 'tmp'"), kDatabaseFile);
            break;
        case 9: bytes.replace("\"N3\"", "\"N9\""); break;
        }
        QVERIFY(writeRecord(*folder, bytes));
        QString said;
        QVERIFY(!Verify(&said));
        QVERIFY2(said.contains(found), qPrintable(said));
    }

    // A line on disk whose transaction never committed (a crash between the two) is left out
    // by the check, and the next write says so in the record.
    void uncommittedStopIsLeftOut()
    {
        QVERIFY(Stop(prize, {QStringLiteral("N1")}));
        {
            SqlTransaction crashed; // never committed: the stop joins it and is rolled back
            QVERIFY(Stop(prize, {QStringLiteral("N2")}));
        }
        QCOMPARE(QueryTable(QStringLiteral("select count(*) from tb_Name where PrizeID is not null"), kDatabaseFile)
                     .FieldInteger(0),
            1);
        // Until a start marks it, the line cannot be told from one added afterwards.
        DrawRecord::CheckOutcome unconfirmed = DrawRecord::Check();
        QCOMPARE(unconfirmed.result, DrawRecord::CheckResult::Unconfirmed);
        QVERIFY2(
            unconfirmed.report.join(QLatin1Char('\n')).contains(QStringLiteral("第 2 行起的 1 行没有被数据库确认")),
            qPrintable(unconfirmed.report.join(QLatin1Char('\n'))));
        QString said;

        DrawRecord::reconcile();
        QVERIFY2(Verify(&said), qPrintable(said));
        QVERIFY(Stop(prize, {QStringLiteral("N3")}));
        QVERIFY2(Verify(&said), qPrintable(said));
        const QList<QByteArray> lines = RecordBytes(*folder).split('\n');
        QCOMPARE(lines.size(), 5);
        QCOMPARE(
            QJsonDocument::fromJson(lines.at(2)).object().value("event").toString(), QStringLiteral("interrupted"));
        QCOMPARE(QJsonDocument::fromJson(lines.at(2)).object().value("after").toInteger(), 1);
    }

    // A stop, a clearing or a void while another program reads the file: waited for; when the
    // wait is in vain the change is taken back whole and said so, and the record stays sound.
    void busyFileDuringAChangeWaitsOrTakesItBackWhole_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("freedInTime");
        for (const char *change : {"stop", "clearing", "void"}) {
            QTest::addRow("%s, read for a moment", change) << QString::fromLatin1(change) << true;
            QTest::addRow("%s, read throughout", change) << QString::fromLatin1(change) << false;
        }
    }
    void busyFileDuringAChangeWaitsOrTakesItBackWhole()
    {
        QFETCH(QString, change);
        QFETCH(bool, freedInTime);
        QVERIFY(Stop(prize, {QStringLiteral("N1"), QStringLiteral("N2")}));
        const QString winnersQuery = QStringLiteral("select Title from tb_Name where PrizeID is not null order by id");
        const QString before = columnValues(winnersQuery, "Title");
        const QString after = change == "stop" ? QStringLiteral("N1,N2,N3,N4")
            : change == "clearing"             ? QString()
                                               : QStringLiteral("N2");
        DatabaseConnection::setBusyTimeoutMs(freedInTime ? 1500 : 30);
        QString raised;
        {
            OtherConnection other(folder->databasePath());
            QVERIFY(other.holdRead());
            if (freedInTime)
                other.releaseAfter(std::chrono::milliseconds(300));
            try {
                if (change == "stop")
                    QVERIFY(Stop(prize, {QStringLiteral("N3"), QStringLiteral("N4")}));
                else if (change == "clearing")
                    QVERIFY(ClearAllWinners());
                else
                    QCOMPARE(voidWinners(winnerIds(prize.toLongLong(), QStringLiteral("N1"))), 1);
            } catch (const ActionError &error) {
                raised = error.message();
            }
        }
        if (freedInTime) {
            QCOMPARE(raised, QString());
            QCOMPARE(columnValues(winnersQuery, "Title"), after);
        } else {
            QVERIFY2(raised.startsWith(busyExplanation()), qPrintable(raised));
            QCOMPARE(columnValues(winnersQuery, "Title"), before);
        }
        // Whatever happened, the next change is recorded and the record checks out.
        DatabaseConnection::setBusyTimeoutMs(DatabaseConnection::kDefaultBusyTimeoutMs);
        QVERIFY(Stop(prize, {QStringLiteral("N9")}));
        QString said;
        QVERIFY2(Verify(&said), qPrintable(said));
        QVERIFY(failures.isEmpty());
    }

    // A line cut short by a crash cannot have committed: dropped, and the chain goes on.
    void lineCutShortIsDropped()
    {
        QVERIFY(Stop(prize, {QStringLiteral("N1")}));
        QVERIFY(writeRecord(*folder, RecordBytes(*folder) + "{\"event\":\"stop\",\"pri"));
        QString said;
        QVERIFY2(Verify(&said), qPrintable(said));
        QVERIFY(said.contains(QStringLiteral("不完整")));
        QVERIFY(Stop(prize, {QStringLiteral("N2")}));
        QVERIFY2(Verify(&said), qPrintable(said));
        QCOMPARE(RecordBytes(*folder).count('\n'), 2);
    }

    // A record that cannot be written is reported once; the draw goes on in the database.
    void writeFailureIsReportedOnceAndTheDrawGoesOn()
    {
        QVERIFY(QDir().mkpath(folder->file(QStringLiteral("Data/DrawRecord.log"))));
        QVERIFY(Stop(prize, {QStringLiteral("N1")}));
        QVERIFY(Stop(prize, {QStringLiteral("N2")}));
        QCOMPARE(QueryTable(QStringLiteral("select count(*) from tb_Name where PrizeID is not null"), kDatabaseFile)
                     .FieldInteger(0),
            2);
        QCOMPARE(failures.size(), 1);
        QVERIFY(failures.first().contains(QStringLiteral("抽奖记录文件写入失败")));
    }

    // A line appended after the last confirmed one, with a correct link, is not taken for a
    // stop cut off by a crash: the check fails with its own result.
    void forgedTrailingLineFails()
    {
        QVERIFY(Stop(prize, {QStringLiteral("N1")}));
        const QByteArray bytes = RecordBytes(*folder);
        const QByteArray last = bytes.left(bytes.size() - 1);
        QJsonObject forged = QJsonDocument::fromJson(last).object();
        forged.insert(QStringLiteral("seq"), 2);
        forged.insert(QStringLiteral("prev"),
            QString::fromLatin1(QCryptographicHash::hash(last, QCryptographicHash::Sha256).toHex()));
        QVERIFY(writeRecord(*folder, bytes + QJsonDocument(forged).toJson(QJsonDocument::Compact) + '\n'));
        const DrawRecord::CheckOutcome outcome = DrawRecord::Check();
        QCOMPARE(outcome.result, DrawRecord::CheckResult::Unconfirmed);
        QCOMPARE(int(DrawRecord::CheckResult::Unconfirmed), 3);
        QVERIFY(outcome.report.join(QString()).contains(QStringLiteral("事后添加的行")));
    }

    // A rename through the program of someone who holds or held a prize is written to the
    // record, so the check passes; other renames write nothing.
    void renameThroughTheProgramIsRecorded()
    {
        QVERIFY(Stop(prize, {QStringLiteral("N1"), QStringLiteral("N2")}));
        const QString n1 =
            QueryTable(QStringLiteral("select id from tb_Name where Title = 'N1'"), kDatabaseFile).FieldText(0);
        const QString n2 =
            QueryTable(QStringLiteral("select id from tb_Name where Title = 'N2'"), kDatabaseFile).FieldText(0);
        const QString n5 =
            QueryTable(QStringLiteral("select id from tb_Name where Title = 'N5'"), kDatabaseFile).FieldText(0);
        QCOMPARE(voidWinners({n2.toLongLong()}), 1);
        QVERIFY(UpdateNameTitle(n1, sqlQuote(QStringLiteral("王丽（财务部）"))));
        QVERIFY(UpdateNameTitle(n2, sqlQuote(QStringLiteral("N2 voided")))); // held a prize
        QVERIFY(UpdateNameTitle(n5, sqlQuote(QStringLiteral("N5 never won"))));
        QString said;
        QVERIFY2(Verify(&said), qPrintable(said));
        const QList<QByteArray> lines = RecordBytes(*folder).split('\n');
        QCOMPARE(lines.size(), 5); // stop, void, two renames and the rest after the last LF
        const QJsonObject rename = QJsonDocument::fromJson(lines.at(2)).object();
        QCOMPARE(rename.value("event").toString(), QStringLiteral("rename"));
        QCOMPARE(rename.value("id").toInteger(), n1.toLongLong());
        QCOMPARE(rename.value("from").toString(), QStringLiteral("N1"));
        QCOMPARE(rename.value("to").toString(), QStringLiteral("王丽（财务部）"));
        QCOMPARE(QJsonDocument::fromJson(lines.at(1))
                     .object()
                     .value("winners")
                     .toArray()
                     .at(0)
                     .toObject()
                     .value("title")
                     .toString(),
            QStringLiteral("N2"));
        // The head is that of the last line, and the check ends at it.
        QCOMPARE(DrawRecord::Head(),
            QString::fromLatin1(QCryptographicHash::hash(lines.at(3), QCryptographicHash::Sha256).toHex().left(16)));
    }

    // --head: holds only at the last confirmed line; an earlier head lists what came after it.
    void headIsCheckedAgainstThePublishedCode()
    {
        QCOMPARE(DrawRecord::Head(), QString());
        QVERIFY(Stop(prize, {QStringLiteral("N1")}));
        const QString published = DrawRecord::Head();
        QCOMPARE(published.size(), 16);
        DrawRecord::CheckOutcome outcome = DrawRecord::Check(published.toUpper());
        QCOMPARE(outcome.result, DrawRecord::CheckResult::Holds);
        QCOMPARE(outcome.head, published);

        QVERIFY(Stop(prize, {QStringLiteral("N7"), QStringLiteral("N8")}));
        QVERIFY(DrawRecord::Head() != published);
        outcome = DrawRecord::Check(published);
        QCOMPARE(outcome.result, DrawRecord::CheckResult::NotAtHead);
        const QString said = outcome.report.join(QLatin1Char('\n'));
        QVERIFY2(said.contains(QStringLiteral("此后又写入了 1 行")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("第 2 行")) && said.contains(QStringLiteral("N7、N8")), qPrintable(said));

        QCOMPARE(DrawRecord::Check(QStringLiteral("0123456789abcdef")).result, DrawRecord::CheckResult::NotAtHead);
        QCOMPARE(DrawRecord::Check(QStringLiteral("xyz")).result, DrawRecord::CheckResult::NotAtHead);
        QCOMPARE(DrawRecord::Check(DrawRecord::Head()).result, DrawRecord::CheckResult::Holds);
    }

    void candidateDigestIsOfTheSortedList()
    {
        const QByteArray digest =
            DrawRecord::CandidateDigest({QStringLiteral("乙"), QStringLiteral("甲"), QStringLiteral("a")});
        QCOMPARE(digest.size(), 64);
        QCOMPARE(
            DrawRecord::CandidateDigest({QStringLiteral("a"), QStringLiteral("甲"), QStringLiteral("乙")}), digest);
        // Titles are delimited: the same characters split differently give another digest.
        QVERIFY(DrawRecord::CandidateDigest({QStringLiteral("ab"), QStringLiteral("c")})
            != DrawRecord::CandidateDigest({QStringLiteral("a"), QStringLiteral("bc")}));
    }

    // The digest is written into the record, so it must stay what it always was: the titles
    // sorted as QStrings, each hashed as its 4-byte UTF-8 length and its toUtf8 bytes. Checked
    // against that plain computation on lists full of what could go wrong: shared prefixes,
    // prefixes of each other, duplicates, empty and NUL characters, surrogates (paired and
    // lone) beside U+E000 to U+FFFF, which their code units sort below.
    void candidateDigestIsUnchangedFromThePlainComputation()
    {
        const auto plainDigest = [](QStringList titles) {
            std::sort(titles.begin(), titles.end());
            QCryptographicHash hash(QCryptographicHash::Sha256);
            for (const QString &title : std::as_const(titles)) {
                const QByteArray bytes = title.toUtf8();
                const quint32 size = quint32(bytes.size());
                const char length[4] = {char(size >> 24), char(size >> 16), char(size >> 8), char(size)};
                hash.addData(QByteArrayView(length, 4));
                hash.addData(bytes);
            }
            return hash.result().toHex();
        };
        const QStringList pieces = {"", "a", "A", "参与者", "0", "9", QString(QChar(0)), QString(QChar(0xFFFF)),
            QString(QChar(0xFFFE)), QString(QChar(0xE000)), QStringLiteral("😀"), QString(QChar(0xD83D)),
            QString(QChar(0xDE00)), QString(QChar(0x7FF)), QString(QChar(0x800)), QString(QChar(0x80)), "z"};
        std::mt19937 random(5);
        for (int list = 0; list < 40; ++list) {
            QStringList titles;
            const int count = list == 0 ? 0 : int(random() % 3000);
            for (int i = 0; i < count; ++i) {
                QString title = QStringLiteral("参与者");
                const int parts = int(random() % 6);
                for (int p = 0; p < parts; ++p)
                    title += pieces[int(random() % pieces.size())];
                if (random() % 3 == 0)
                    title = title.mid(int(random() % 4));
                titles << title;
            }
            QCOMPARE(DrawRecord::CandidateDigest(titles), plainDigest(titles));
        }
        // A long list of titles of the ceremony's kind, hashed in many pieces.
        QStringList many;
        for (int i = 0; i < 100000; ++i)
            many << QStringLiteral("参与者%1").arg((i * 7919) % 100000, 7, 10, QLatin1Char('0'));
        QCOMPARE(DrawRecord::CandidateDigest(many), plainDigest(many));
    }

    // Every kind of line, spelled as the record files of earlier runs spell it.
    void eventKindsKeepTheirText_data()
    {
        QTest::addColumn<DrawRecord::EventKind>("kind");
        QTest::addColumn<QString>("text");
        using K = DrawRecord::EventKind;
        QTest::newRow("stop") << K::Stop << "stop";
        QTest::newRow("void") << K::Void << "void";
        QTest::newRow("rename") << K::Rename << "rename";
        QTest::newRow("restore") << K::Restore << "restore";
        QTest::newRow("interrupted") << K::Interrupted << "interrupted";
        QTest::newRow("winners-cleared") << K::WinnersCleared << "winners-cleared";
        QTest::newRow("names-cleared") << K::NamesCleared << "names-cleared";
        QTest::newRow("prizes-cleared") << K::PrizesCleared << "prizes-cleared";
        QTest::newRow("name-deleted") << K::NameDeleted << "name-deleted";
        QTest::newRow("prize-deleted") << K::PrizeDeleted << "prize-deleted";
        QTest::newRow("prize-winners-cleared") << K::PrizeWinnersCleared << "prize-winners-cleared";
    }
    void eventKindsKeepTheirText()
    {
        QFETCH(DrawRecord::EventKind, kind);
        QFETCH(QString, text);
        QCOMPARE(DrawRecord::eventKindText(kind), text);
        QCOMPARE(DrawRecord::eventKindFromText(text), kind);
        QCOMPARE(DrawRecord::KindOf(QJsonObject{{"event", text}}), kind);
    }

    void anUnknownKindIsNoneOfThem()
    {
        for (const char *text : {"", "Stop", "stop ", "cleared"})
            QCOMPARE(DrawRecord::eventKindFromText(QString::fromLatin1(text)), DrawRecord::EventKind::Unknown);
        QCOMPARE(DrawRecord::KindOf(QJsonObject{}), DrawRecord::EventKind::Unknown);
    }

    // A stop and a void write their lines byte for byte as they always did: ids as bare
    // numbers, everyone sharing a title under that title, the fields in their order.
    void stopAndVoidLinesKeepTheirBytes()
    {
        setFixedDateTime(QDateTime(QDate(2024, 5, 1), QTime(20, 15, 3)));
        QVERIFY(ExecuteSql(QStringLiteral("insert into tb_Name(Title) values('N2')"), kDatabaseFile)); // id 21
        QVERIFY(Stop(prize, {QStringLiteral("N1"), QStringLiteral("N2")}));
        QCOMPARE(voidWinners(winnerIds(prize.toLongLong(), QStringLiteral("N2"))), 2);
        setFixedDateTime(QDateTime());

        const QList<QByteArray> lines = RecordBytes(*folder).split('\n');
        QCOMPARE(lines.size(), 3);
        const QByteArray empty = DrawRecord::CandidateDigest({});
        QCOMPARE(lines.at(0),
            "{\"candidates\":20,\"candidatesSha256\":\"" + empty + "\",\"event\":\"stop\",\"prev\":\""
                + QByteArray(64, '0')
                + "\",\"prizeId\":1,\"prizeTitle\":\"一等奖\",\"round\":1,\"seq\":1,"
                  "\"time\":\"2024-05-01T20:15:03.000\",\"winners\":[{\"ids\":[1],\"title\":\"N1\"},"
                  "{\"ids\":[2,21],\"title\":\"N2\"}]}");
        QCOMPARE(lines.at(1),
            "{\"event\":\"void\",\"prev\":\""
                + QCryptographicHash::hash(lines.at(0), QCryptographicHash::Sha256).toHex()
                + "\",\"seq\":2,\"time\":\"2024-05-01T20:15:03.000\",\"winners\":[{\"id\":2,\"prizeId\":1,"
                  "\"prizeTitle\":\"一等奖\",\"title\":\"N2\"},{\"id\":21,\"prizeId\":1,"
                  "\"prizeTitle\":\"一等奖\",\"title\":\"N2\"}]}");
    }

    // The clearing operations write their lines byte for byte as before: the kind, then the
    // id where there is one, then the chain's fields.
    void clearingLinesKeepTheirBytes_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("start"); // %1: the id
        QTest::newRow("prize deleted") << 0 << "{\"event\":\"prize-deleted\",\"id\":%1,\"prev\":\"";
        QTest::newRow("prize's winners cleared") << 1 << "{\"event\":\"prize-winners-cleared\",\"id\":%1,\"prev\":\"";
        QTest::newRow("prizes cleared") << 2 << "{\"event\":\"prizes-cleared\",\"prev\":\"";
        QTest::newRow("winners cleared") << 3 << "{\"event\":\"winners-cleared\",\"prev\":\"";
        QTest::newRow("name deleted") << 4 << "{\"event\":\"name-deleted\",\"id\":%1,\"prev\":\"";
        QTest::newRow("names cleared") << 5 << "{\"event\":\"names-cleared\",\"prev\":\"";
    }
    void clearingLinesKeepTheirBytes()
    {
        QFETCH(int, operation);
        QFETCH(QString, start);
        const QString name = QueryTable(QStringLiteral("select max(id) from tb_Name"), kDatabaseFile).FieldText(0);
        QString id = prize;
        switch (operation) {
        case 0: QVERIFY(DeletePrize(prize)); break;
        case 1: QVERIFY(ClearPrizeWinners(prize)); break;
        case 2: QVERIFY(DeleteAllPrizes()); break;
        case 3: QVERIFY(ClearAllWinners()); break;
        case 4:
            QVERIFY(DeleteName(name));
            id = name;
            break;
        case 5: QVERIFY(DeleteAllNames()); break;
        }
        const QByteArray line = RecordBytes(*folder).split('\n').first();
        QVERIFY2(line.startsWith(start.arg(id).toUtf8()), line.constData());
        QVERIFY(line.contains(",\"seq\":1,\"time\":\""));
    }
};

QTEST_GUILESS_MAIN(TestDrawRecord)
#include "tst_drawrecord.moc"
