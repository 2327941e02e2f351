// The participant list at event size: LoadNames of 100,000 and 1,000,000 participants through
// the window, the memory its grid holds for them, a search (FindRow) over 1,000,000 rows and
// clearing five winners among 1,000,000 ("清空中奖记录"), each beside a raw baseline measured
// in the same run.
// Goals: LoadNames 1M at most 1.25 times its raw baseline with the grid's heap under 200 MB;
// 100k under 300 ms; FindRow under 100 ms; clearing under 200 ms.
#include "BenchDatabase.h"
#include "BenchLine.h"
#include "ScriptedDialogs.h"
#include "dbinit/DatabaseInit.h"
#include "participants/TfrmName.h"
#include "store/AppFolder.h"
#include "store/DatabaseConnection.h"
#include "store/LuckyHelper.h"
#include "store/NameListQuery.h"
#include "store/SqliteHelper.h"
#include "ui/VirtualTreeHelper.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <malloc.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

double Ms(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

void Bench(const char *name, double ours, double raw, double goal)
{
    std::printf("%-16s ours %9.1f ms   raw %9.1f ms   ratio %5.1f   goal < %.0f ms: %s\n", name, ours, raw,
        raw > 0 ? ours / raw : 0.0, goal, ours < goal ? "met" : "MISSED");
    printBenchLine(name, ours, raw, goal);
}

size_t heapInUse()
{
    malloc_trim(0);
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Adds participants up to `total`, every seventh a winner of one prize.
void fillTo(sqlite3 *db, int from, int total)
{
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    sqlite3_exec(db,
        "insert or ignore into tb_Prize(id, Title, AllNum, PerNum, Sort) values(1, '一等奖', 1000000, 10, 1)", nullptr,
        nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db, "insert into tb_Name(Title, PrizeID) values(?, ?)", -1, &insert, nullptr);
    for (int i = from; i < total; ++i) {
        const QByteArray title = QStringLiteral("参与者%1（财务部）").arg(i, 7, 10, QLatin1Char('0')).toUtf8();
        sqlite3_bind_text(insert, 1, title.constData(), title.size(), SQLITE_TRANSIENT);
        if (i % 7 == 0)
            sqlite3_bind_int(insert, 2, 1);
        else
            sqlite3_bind_null(insert, 2);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
}

// The floor for any loader: the same query stepped on a raw connection, and each row's four
// texts as the grid shows them (running number, id, title, prize) appended to one buffer,
// with no allocation per row or cell and nothing for a grid to find them by but their ends.
double rawLoad(sqlite3 *db)
{
    QElapsedTimer timer;
    timer.start();
    const QByteArray sql = nameListSql(false).toUtf8();
    sqlite3_stmt *query = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &query, nullptr);
    std::u16string texts;
    std::vector<quint32> ends;
    char16_t number[24];
    qint64 row = 0;
    while (sqlite3_step(query) == SQLITE_ROW) {
        const QStringView running = decimalText(++row, number);
        texts.append(running.utf16(), size_t(running.size()));
        ends.push_back(quint32(texts.size()));
        for (int column : {0, 1, 3}) {
            const auto *text = static_cast<const char16_t *>(sqlite3_column_text16(query, column));
            texts.append(text ? text : u"", size_t(sqlite3_column_bytes16(query, column) / 2));
            ends.push_back(quint32(texts.size()));
        }
    }
    sqlite3_finalize(query);
    return Ms(timer);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir folder;
    const QString path = createBenchDatabase(folder);
    if (path.isEmpty())
        return 1;
    sqlite3 *raw = openRawDatabase(path);
    TfrmName list;
    QElapsedTimer timer;

    fillTo(raw, 0, 100000);
    // The program keys its connection once per run, long before the list is shown.
    NameExists(QStringLiteral("warm up"));
    const double raw100k = rawLoad(raw);
    timer.start();
    list.LoadNames(false);
    Bench("loadnames_100k", Ms(timer), raw100k, 300);

    fillTo(raw, 100000, 1000000);
    list.Adapter()->Clear();
    const size_t before = heapInUse();
    const double raw1m = rawLoad(raw);
    timer.start();
    list.LoadNames(false);
    const double load1m = Ms(timer);
    const size_t after = heapInUse();
    Bench("loadnames_1m", load1m, raw1m, 1.25 * raw1m);
    const double heapMb = double(after - before) / (1024.0 * 1024.0);
    std::printf("grid rows %d, heap held by the grid %.1f MB (goal < 200 MB): %s\n", list.Adapter()->RowCount(), heapMb,
        heapMb < 200 ? "met" : "MISSED");

    // A keyword found nowhere: the search walks every row.
    const QString keyword = QStringLiteral("没有这个人");
    QStringList titles;
    for (int row = 0; row < list.Adapter()->RowCount(); ++row)
        titles << list.Adapter()->GetCell(TfrmName::kColumnTitle, row);
    timer.start();
    int rawFound = -1;
    for (int row = int(titles.size()) - 1; row >= 0; --row) {
        if (titles.at(row).contains(keyword, Qt::CaseInsensitive)) {
            rawFound = row;
            break;
        }
    }
    const double rawFind = Ms(timer);
    timer.start();
    const int found = list.Adapter()->FindRow(TfrmName::kColumnTitle, keyword, true);
    Bench("findrow_1m", Ms(timer), rawFind, 100);
    std::printf("found %d / raw %d\n", found, rawFound);

    // Clearing the winners through the window at a million participants with five winners,
    // the list shown as loaded. Raw: the clearing's two statements in one transaction, the
    // winners found through the PrizeID index as the program finds them; no record line.
    const auto makeFiveWinners = [raw] {
        sqlite3_exec(raw, "update tb_Name set PrizeID = null where PrizeID is not null", nullptr, nullptr, nullptr);
        sqlite3_exec(raw, "update tb_Name set PrizeID = 1 where id in (3, 70000, 400000, 800000, 999999)", nullptr,
            nullptr, nullptr);
    };
    makeFiveWinners();
    timer.start();
    sqlite3_exec(raw,
        "begin; update tb_Name set PrizeID = null where PrizeID is not null and PrizeID >= -9e999; "
        "delete from tb_Void; commit",
        nullptr, nullptr, nullptr);
    const double rawClear = Ms(timer);
    makeFiveWinners();
    list.LoadNames(false);
    ScriptedDialogs dialogs;
    dialogs.queueConfirm(true);
    timer.start();
    list.btnCleanAllLucky->click();
    const double clear = Ms(timer);
    Bench("clear_winners_1m", clear, rawClear, 200);
    const ResultTable left =
        QueryTable(QStringLiteral("select count(*) as n from tb_Name where PrizeID is not null"), kDatabaseFile);
    int shownPrizes = 0;
    for (int row = 0; row < list.Adapter()->RowCount(); ++row)
        shownPrizes += list.Adapter()->NodeAt(row)->cellView(TfrmName::kColumnPrize).isEmpty() ? 0 : 1;
    std::printf("winners left %s, prizes shown %d, rows %d\n", qPrintable(left.FieldText(QStringLiteral("n"))),
        shownPrizes, list.Adapter()->RowCount());

    sqlite3_close(raw);
    closeDatabases();
    return 0;
}
