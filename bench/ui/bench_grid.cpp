// The grid adapter with 100,000 rows of 4 cells: fill, header sort by a numeric column,
// search and text export, each beside a raw baseline measured in the same run.
// Goals: fill under 300 ms, sort under 500 ms.
#include "BenchLine.h"
#include "ui/GridSort.h"
#include "ui/TextExport.h"
#include "ui/VirtualTreeHelper.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardItemModel>
#include <QStringEncoder>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <random>

namespace {

constexpr int kRows = 100000;

// One row's four cell texts, in the grid's column order.
struct Record
{
    QString number, id, title, prize;
};

std::vector<Record> makeRecords()
{
    // The fixed seed 42 gives the same rows on every run, so figures compare from run to run.
    std::mt19937 random(42);
    std::vector<Record> records;
    records.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        // The id is random in 0..999,999 so the numeric sort has work to do; title numbers in
        // 0..99,999 can repeat; rows 0, 7, 14 and so on get a prize, the rest an empty cell.
        records.push_back({QString::number(i + 1), QString::number(random() % 1000000),
            QStringLiteral("参加者%1").arg(random() % 100000, 6, 10, QLatin1Char('0')),
            i % 7 == 0 ? QStringLiteral("一等奖") : QString()});
    }
    return records;
}

double Ms(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Prints a readable line and the matching BENCH line; a goal of 0 or below drops the met/MISSED
// verdict, and a negative one also drops goal_ms from the BENCH line.
void Report(
    const char *benchName, const char *what, double ours, double baseline, const char *baselineName, double goal = -1)
{
    std::printf("%-34s %9.1f ms   | baseline %-34s %9.1f ms", what, ours, baselineName, baseline);
    if (goal > 0)
        std::printf("   goal < %.0f ms: %s", goal, ours < goal ? "met" : "MISSED");
    std::printf("\n");
    printBenchLine(benchName, ours, baseline, goal);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const std::vector<Record> records = makeRecords();

    QTreeView grid;
    grid.resize(800, 600);
    TVirtualTreeAdapter adapter(&grid, true);
    adapter.BeginUpdate();
    adapter.AddColumn(QStringLiteral("序号"), 70, true);
    adapter.AddColumn("id", 80, true);
    adapter.AddColumn(QStringLiteral("抽奖显示内容(不能重复)"), 300, true);
    adapter.AddColumn(QStringLiteral("中奖奖项"), 150, true);
    adapter.EndUpdate();
    grid.show();
    app.processEvents();

    // --- fill, as every owner does it ---
    for (int round = 0; round < 2; ++round) { // the second round also clears 100,000 rows first
        QElapsedTimer timer;
        timer.start();
        // Clear is inside the timing, so in round two it counts the removal of the 100,000 rows
        // already there.
        adapter.Clear();
        adapter.BeginUpdate();
        adapter.AddRows(kRows);
        for (int r = 0; r < kRows; ++r) {
            const Record &record = records[size_t(r)];
            adapter.SetCell(0, r, record.number);
            adapter.SetCell(1, r, record.id);
            adapter.SetCell(2, r, record.title);
            adapter.SetCell(3, r, record.prize);
        }
        adapter.EndUpdate();
        // Processing events inside the timing counts the layout and paint along with the fill.
        app.processEvents(); // the grid lays out and paints once
        const double ours = Ms(timer);

        // The baseline view and model are new each round, and are shown with events processed
        // before the timer restarts, so their creation is not counted.
        QTreeView plainView;
        plainView.resize(800, 600);
        plainView.setUniformRowHeights(true);
        QStandardItemModel plain(0, 4);
        plainView.setModel(&plain);
        plainView.show();
        app.processEvents();
        timer.restart();
        // The row count is set once up front so each setItem fills an existing row.
        plain.setRowCount(kRows);
        for (int r = 0; r < kRows; ++r) {
            const Record &record = records[size_t(r)];
            plain.setItem(r, 0, new QStandardItem(record.number));
            plain.setItem(r, 1, new QStandardItem(record.id));
            plain.setItem(r, 2, new QStandardItem(record.title));
            plain.setItem(r, 3, new QStandardItem(record.prize));
        }
        app.processEvents();
        Report(round == 0 ? "grid_fill_100k" : "grid_refill_100k",
            round == 0 ? "fill 100k x 4 (empty grid)" : "fill 100k x 4 (over 100k rows)", ours, Ms(timer),
            "QStandardItemModel + QTreeView", 300);
    }

    // --- header sort by the numeric id column ---
    for (int click = 0; click < 2; ++click) {
        // The ordering step alone, on the same rows in the same direction as the click below.
        std::vector<const TGridData *> rows;
        // A snapshot of the rows in their current display order, the input the click below sorts.
        for (int r = 0; r < adapter.RowCount(); ++r)
            rows.push_back(adapter.NodeAt(r));
        QElapsedTimer timer;
        timer.start();
        // Passes the opposite of the current direction, the one the click below switches to; the
        // first click is reported as descending.
        const std::vector<int> order = sortedRowOrder(rows, 1, !adapter.SortDescending());
        const double orderingOnly = Ms(timer);

        timer.restart();
        adapter.HeaderClick(1);
        app.processEvents();
        const double ours = Ms(timer);

        // Raw: parse every text once, then a stable sort of (number, row) pairs.
        timer.restart();
        // The baseline parses each id text once, then sorts (number, row) pairs.
        std::vector<std::pair<double, int>> parsed;
        parsed.reserve(kRows);
        for (int r = 0; r < kRows; ++r)
            parsed.emplace_back(records[size_t(r)].id.toDouble(), r);
        // Read after HeaderClick, so it is the direction the click just set.
        if (adapter.SortDescending())
            std::stable_sort(
                parsed.begin(), parsed.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
        else
            std::stable_sort(
                parsed.begin(), parsed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        Report(click == 0 ? "grid_sort_numeric_desc_100k" : "grid_sort_numeric_asc_100k",
            click == 0 ? "header sort numeric (descending)" : "header sort numeric (ascending)", ours, Ms(timer),
            "parse once + std::stable_sort", 500);
        std::printf(
            "  (the row ordering step alone: %.1f ms; the rest moves the rows and lays out the view)\n", orderingOnly);
        // An ordering that does not cover every row ends the benchmark with exit code 1.
        if (order.size() != size_t(kRows))
            return 1;
    }
    {
        QElapsedTimer timer;
        timer.start();
        adapter.HeaderClick(2);
        app.processEvents();
        const double ours = Ms(timer);
        std::vector<const QString *> texts;
        for (const Record &record : records)
            texts.push_back(&record.title);
        timer.restart();
        // Sorting pointers avoids copying the 100,000 strings.
        std::stable_sort(
            texts.begin(), texts.end(), [](const QString *a, const QString *b) { return a->compare(*b) < 0; });
        Report("grid_sort_text_100k", "header sort text", ours, Ms(timer), "std::stable_sort, QString::compare", 500);
    }

    // --- sort with every row selected (Ctrl+A): the selection follows its rows ---
    {
        // Selects every row, then sorts the numeric column again; the count printed below shows
        // the selection moved with its rows.
        grid.selectAll();
        app.processEvents();
        QElapsedTimer timer;
        timer.start();
        adapter.HeaderClick(1);
        app.processEvents();
        const double ours = Ms(timer);
        std::printf("%-34s %9.1f ms   (%lld rows still selected)\n", "header sort, all rows selected", ours,
            qlonglong(grid.selectionModel()->selectedRows().size()));
        printBenchLine("grid_sort_selected_100k", ours, -1, -1);
        grid.clearSelection();
    }

    // --- search: the last match of a partial text ---
    {
        QElapsedTimer timer;
        timer.start();
        const int found = adapter.FindRow(2, QStringLiteral("参加者09999"), true);
        const double ours = Ms(timer);
        timer.restart();
        int raw = -1;
        for (int r = 0; r < kRows; ++r) {
            // The baseline keeps overwriting raw, so it ends at the last row whose title contains
            // the text, ignoring case.
            if (records[size_t(r)].title.contains(QStringLiteral("参加者09999"), Qt::CaseInsensitive))
                raw = r;
        }
        Report("grid_findrow_100k", "FindRow partial", ours, Ms(timer), "QString::contains over a vector");
        // Only whether each search found anything is compared; row numbers differ since the grid
        // has been sorted.
        if ((found < 0) != (raw < 0))
            std::printf("  (search results disagree)\n");
    }

    // --- export text and GBK bytes ---
    {
        QElapsedTimer timer;
        timer.start();
        // Exports columns 0, 2 and 3 (number, title, prize), leaving the id column out.
        const QByteArray bytes = EncodeGbk(gridExportText(*adapter.Model(), {0, 2, 3}));
        const double ours = Ms(timer);
        timer.restart();
        QString raw;
        for (const Record &record : records)
            raw += record.number + '\t' + record.title + '\t' + record.prize + QStringLiteral("\t\r\n");
        QStringEncoder encoder("GBK");
        const QByteArray rawBytes = encoder.encode(raw);
        Report("grid_export_gbk_100k", "export text + GBK", ours, Ms(timer), "QString append + QStringEncoder");
        std::printf("  (%lld bytes, baseline %lld bytes)\n", qlonglong(bytes.size()), qlonglong(rawBytes.size()));
    }
    return 0;
}
