// The ceremony screen's costs at scale, each beside a raw baseline measured in the same run:
//  - loading 1,000,000 candidates when a round starts   vs  stepping the same titles raw
//  - one rolling tick, 1,000,000 candidates, 100 names  vs  drawing 100 indexes only
//    (at 1280x1024, where 100 names go in columns; the round's column layout is chosen once)
//  - the same tick with the hall's titles masked          vs  the same tick unmasked
//  - stopping a round of 100 winners (with the planning) vs  100 raw updates in a transaction
//  - building a results board of 10,000 winners         vs  the same titles fetched raw
//  - one scroll tick of that board, with its repaint    vs  repainting the window unmoved
//  - a 500-place round over 20,000 mixed titles (short names, some long, a few very long) on a
//    screen that shows all 500: one rolling tick     vs  drawing 500 indexes only
//    and the stop with its record line                vs  500 raw updates in a transaction
// Run: QT_QPA_PLATFORM=offscreen bench_draw
#include "BenchLine.h"
#include "ScriptedDialogs.h"
#include "dbinit/DatabaseInit.h"
#include "draw/DrawLogic.h"
#include "draw/MultiLineLabel.h"
#include "draw/SoundCues.h"
#include "draw/TFrmMain.h"
#include "draw/TfrmConsole.h"
#include "draw/TitleMask.h"
#include "store/AppFolder.h"
#include "store/DatabaseConnection.h"
#include "store/DrawRecord.h"
#include "store/LuckyHelper.h"
#include "store/RandomSource.h"
#include "store/Settings.h"
#include "store/SqliteHelper.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <algorithm>

#include <cstdio>
#include <ctime>
#include <unordered_set>

namespace {

constexpr int kParticipants = 1000000;
constexpr int kRoundCount = 100;
constexpr int kBoardWinners = 10000;

class SilentPlayer : public CuePlayer
{
public:
    void play(const QString &) override { }
    void stop() override { }
};

double cpuMilliseconds()
{
    return double(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
}

// This thread's processor time: other programs on the machine, and the record's digest that
// runs beside the rolling, do not count.
double threadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

sqlite3 *connection()
{
    return DatabaseConnection::Acquire(GetAppFile(kDatabaseFile));
}

// The raw floor of a stop: the winners' prepared updates in one transaction on the kept
// connection, nothing else.
double rawStopMs(const QStringList &winners)
{
    QElapsedTimer clock;
    clock.start();
    sqlite3_exec(connection(), "begin", nullptr, nullptr, nullptr);
    sqlite3_stmt *update = nullptr;
    sqlite3_prepare_v2(connection(), "update tb_Name set PrizeID = 1 where lower(Title) = lower(?1) and Title = ?1", -1,
        &update, nullptr);
    for (const QString &title : winners) {
        sqlite3_bind_text16(update, 1, title.utf16(), int(title.size() * 2), SQLITE_TRANSIENT);
        sqlite3_step(update);
        sqlite3_reset(update);
    }
    sqlite3_finalize(update);
    sqlite3_exec(connection(), "commit", nullptr, nullptr, nullptr);
    return clock.nsecsElapsed() / 1e6;
}

// The titles of the query stepped raw; with keep, each also copied into a list.
double rawFetchMilliseconds(const char *sql, bool keep, int *rows)
{
    QElapsedTimer clock;
    clock.start();
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(connection(), sql, -1, &stmt, nullptr);
    QStringList titles;
    int count = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const void *text = sqlite3_column_text16(stmt, 0);
        const int bytes = sqlite3_column_bytes16(stmt, 0);
        if (keep)
            titles.append(QString(static_cast<const QChar *>(text), bytes / 2));
        ++count;
    }
    sqlite3_finalize(stmt);
    *rows = count;
    return clock.nsecsElapsed() / 1e6;
}

// Mostly two- to four-character names, one in two hundred of eight to twelve characters and
// one in three hundred of twenty to sixty: the names of a large event.
QStringList mixedTitles(int count)
{
    const QString characters =
        QStringLiteral("王李张刘陈杨黄赵吴周伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂澄岚工程咨询集团股份有限公司");
    std::uniform_int_distribution<int> pick(0, int(characters.size()) - 1);
    QStringList titles;
    for (int i = 0; i < count; ++i) {
        const int length = i % 300 == 7 ? 20 + i % 41 : i % 200 == 3 ? 8 + i % 5 : 2 + i % 3;
        QString title;
        for (int c = 0; c < length; ++c)
            title += characters.at(pick(randomGenerator()));
        titles << title + QString::number(i); // distinct
    }
    return titles;
}

// A 500-place round on a screen large enough to show it in one stop.
int benchBigMixedRound()
{
    constexpr int kMixed = 20000;
    constexpr int kBigRound = 500;
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("Data")));
    QString error;
    if (!createLotteryDatabase(dir.filePath(QStringLiteral("Data/Data.dll")), false, &error)) {
        std::fprintf(stderr, "cannot create the database: %s\n", qPrintable(error));
        return 1;
    }
    setAppFolder(dir.path());
    {
        SqlTransaction transaction;
        for (const QString &title : mixedTitles(kMixed))
            InsertName(sqlQuote(title));
        transaction.Commit();
    }
    ExecuteSql(QStringLiteral("insert into tb_Prize(Title, AllNum, PerNum, PrizeTitle, Sort) "
                              "values('纪念奖', %1, %1, '', 1)")
                   .arg(kBigRound),
        kDatabaseFile);
    ScriptedDialogs dialogs;
    dialogs.queueConfirm(false);
    TFrmMain window(new SilentPlayer);
    window.show();
    QApplication::processEvents();
    window.ToggleFullScreen();
    QApplication::processEvents();
    window.resize(5120, 2880);
    QApplication::processEvents();

    window.FormKeyDown(Qt::Key_Space); // plan
    window.FormKeyDown(Qt::Key_Space); // start
    window.tmrPreviewTimer();
    const int ticks = 300;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < ticks; ++i)
        window.tmrPreviewTimer();
    const double tick = clock.nsecsElapsed() / 1e6 / ticks;
    clock.restart();
    qint64 sink = 0;
    for (int i = 0; i < ticks; ++i)
        sink += pickDistinct(kMixed, kBigRound, randomGenerator()).front();
    const double rawTick = clock.nsecsElapsed() / 1e6 / ticks;
    std::printf("rolling tick, %d mixed titles, %d names in %d columns of %d at %d px (%dx%d window): %.3f ms"
                "   (target < 2 ms)\n",
        kMixed, int(window.session()->picks().size()), window.rollingLayout().columns, window.rollingLayout().rows,
        window.rollingLayout().pixelSize, window.width(), window.height(), tick);
    std::printf("  raw: drawing %d distinct indexes only: %.3f ms (%lld)\n", kBigRound, rawTick, sink % 2);
    printBenchLine("rolling_tick_500_mixed", tick, rawTick, 2);

    const QStringList winners = window.session()->picks();
    clock.restart();
    window.FormKeyDown(Qt::Key_Space); // stop: record, the record's line, the winners laid out, plan
    const double stop = clock.nsecsElapsed() / 1e6;
    const int recorded = int(
        QueryTable(QStringLiteral("select count(*) from tb_Name where PrizeID = 1"), kDatabaseFile).FieldInteger(0));
    const double rawStop = rawStopMs(winners);
    std::printf("stopping a round of %d winners (record + record line + winners laid out + plan): %.1f ms, %d recorded"
                "   (target < 150 ms)\n",
        int(winners.size()), stop, recorded);
    std::printf("  raw: %d prepared updates in one transaction: %.1f ms\n", int(winners.size()), rawStop);
    printBenchLine("stop_500_winners", stop, rawStop, 150);
    closeDatabases();
    return recorded == kBigRound ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("Data")));
    QString error;
    if (!createLotteryDatabase(dir.filePath(QStringLiteral("Data/Data.dll")), false, &error)) {
        std::fprintf(stderr, "cannot create the database: %s\n", qPrintable(error));
        return 1;
    }
    setAppFolder(dir.path());
    ScriptedDialogs dialogs;
    for (int i = 0; i < 4; ++i)
        dialogs.queueConfirm(true);

    QElapsedTimer clock;
    clock.start();
    ExecuteSql(QStringLiteral("with recursive n(x) as (select 1 union all select x + 1 from n where x < %1) "
                              "insert into tb_Name(Title) select '参与者' || substr('0000000' || x, -7) from n")
                   .arg(kParticipants),
        kDatabaseFile);
    ExecuteSql(
        QStringLiteral(
            "insert into tb_Prize(Title, AllNum, PerNum, PrizeTitle, Sort) values('一等奖', 1000, %1, '电脑', 1)")
            .arg(kRoundCount),
        kDatabaseFile);
    std::printf("set-up: %d participants in %.0f ms\n\n", kParticipants, clock.nsecsElapsed() / 1e6);

    TFrmMain window(new SilentPlayer);
    window.show();
    QApplication::processEvents();
    window.ToggleFullScreen(); // a fixed frame: the slide-in no longer resizes the window
    QApplication::processEvents();
    window.resize(1280, 1024);
    QApplication::processEvents();
    std::printf("window %dx%d\n", window.width(), window.height());

    // Loading the candidates.
    int rows = 0;
    const char *candidateSql = "select Title from tb_Name where PrizeID is null or PrizeID = ''";
    rawFetchMilliseconds(candidateSql, false, &rows); // warms the page cache for all that follow
    const double rawStep = rawFetchMilliseconds(candidateSql, false, &rows);
    const double rawCopy = rawFetchMilliseconds(candidateSql, true, &rows);
    clock.restart();
    window.LoadCandidates();
    const double load = clock.nsecsElapsed() / 1e6;
    std::printf("LoadCandidates, %lld candidates (query into the list): %.0f ms   (target < 1500 ms, <= 1.3x raw)\n",
        qlonglong(window.session()->candidates().size()), load);
    std::printf("  raw step of the same %d titles: %.0f ms (x%.2f); raw step + copy into a list: %.0f ms (x%.2f)\n",
        rows, rawStep, load / rawStep, rawCopy, load / rawCopy);
    QStringList shuffled = window.session()->candidates();
    clock.restart();
    std::shuffle(shuffled.begin(), shuffled.end(), randomGenerator());
    printBenchLine("load_candidates_1m", load, rawCopy, 1500);
    std::printf(
        "  a shuffle in memory, which the loading leaves out, would add: %.0f ms\n\n", clock.nsecsElapsed() / 1e6);
    shuffled.clear();

    // One rolling tick: the round is planned and started as the Space keys do.
    window.FormKeyDown(Qt::Key_Space); // plan
    clock.restart();
    window.FormKeyDown(Qt::Key_Space); // start: loads the candidates again, measures the widest title
    const double startRound = clock.nsecsElapsed() / 1e6;
    std::printf("starting a round of %d over %lld candidates (load + widest title): %.0f ms\n", kRoundCount,
        qlonglong(window.session()->candidates().size()), startRound);
    printBenchLine("start_round_1m", startRound, load, 1.2 * load); // raw: the loading alone
    const int ticks = 500;
    clock.restart();
    for (int i = 0; i < ticks; ++i)
        window.tmrPreviewTimer();
    const double tick = clock.nsecsElapsed() / 1e6 / ticks;
    clock.restart();
    std::uniform_int_distribution<int> index(0, kParticipants - 1);
    qint64 sink = 0;
    for (int i = 0; i < ticks; ++i) {
        std::unordered_set<int> seen;
        while (int(seen.size()) < kRoundCount)
            seen.insert(index(randomGenerator()));
        sink += *seen.begin();
    }
    const double rawTick = clock.nsecsElapsed() / 1e6 / ticks;
    std::printf("rolling tick, %lld candidates, %d names in %d columns of %d at %d px (pick + label + place): %.3f ms"
                "   (target < 2 ms)\n",
        qlonglong(window.session()->candidates().size()), int(window.session()->picks().size()),
        window.rollingLayout().columns, window.rollingLayout().rows, window.rollingLayout().pixelSize, tick);
    std::printf("  raw: drawing %d distinct indexes only: %.3f ms (%lld)\n\n", kRoundCount, rawTick, sink % 2);
    printBenchLine("rolling_tick_100_columns", tick, rawTick, 2);

    // The same tick with "中奖者信息遮挡" on: the masked titles are made once, when the setting
    // applies or the candidates load, so a tick only looks them up. Off and on alternate, and
    // each takes the median of its passes in processor time, so both see the machine in the
    // same state.
    auto tickMilliseconds = [&window](int count) {
        const double start = threadCpuMilliseconds();
        for (int i = 0; i < count; ++i)
            window.tmrPreviewTimer();
        return (threadCpuMilliseconds() - start) / count;
    };
    auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values.at(values.size() / 2);
    };
    std::vector<double> unmaskedTicks;
    std::vector<double> maskedTicks;
    QStringList maskedShown;
    for (int pass = 0; pass < 7; ++pass) {
        writeMaskWinnerInfo(false);
        window.ApplyDisplaySettings();
        unmaskedTicks.push_back(tickMilliseconds(200));
        writeMaskWinnerInfo(true);
        window.ApplyDisplaySettings();
        maskedTicks.push_back(tickMilliseconds(200));
        maskedShown = window.findChild<MultiLineLabel *>(QStringLiteral("lblLucky"))->lines();
        std::printf("  pass %d: unmasked %.3f ms, masked %.3f ms (%d columns at %d px)\n", pass + 1,
            unmaskedTicks.back(), maskedTicks.back(), window.rollingLayout().columns, window.rollingLayout().pixelSize);
    }
    writeMaskWinnerInfo(false);
    window.ApplyDisplaySettings();
    const double unmaskedTick = median(unmaskedTicks);
    const double maskedTick = median(maskedTicks);
    std::printf("rolling tick, masked titles: %.3f ms CPU; unmasked in the same passes: %.3f ms CPU (x%.3f, "
                "target <= x1.10)\n",
        maskedTick, unmaskedTick, maskedTick / unmaskedTick);
    std::printf("  e.g. %s\n", qPrintable(maskedShown.value(0)));
    printBenchLine("rolling_tick_100_columns_masked", maskedTick, unmaskedTick, unmaskedTick * 1.1);
    const double maskStart = threadCpuMilliseconds();
    const QStringList masked = MaskTitles(window.session()->candidates());
    const double maskAll = threadCpuMilliseconds() - maskStart;
    std::printf(
        "masking %lld candidates once per round (when they load): %.0f ms CPU\n\n", qlonglong(masked.size()), maskAll);
    printBenchLine("mask_candidates_1m", maskAll, -1, -1);

    // The operator's console beside the rolling names. One frame of its miniature with the
    // hall's screen at 1920 x 1080, against grabbing the window whole and scaling it down.
    window.resize(1920, 1080);
    QApplication::processEvents();
    window.tmrPreviewTimer(); // laid out for the new size
    const QSize miniature(384, 216);
    std::vector<double> frames;
    std::vector<double> grabs;
    for (int i = 0; i < 15; ++i) {
        clock.restart();
        const QImage frame = TfrmConsole::renderMiniature(&window, miniature);
        frames.push_back(clock.nsecsElapsed() / 1e6);
        clock.restart();
        const QImage grabbed = window.grab().toImage().scaled(miniature, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        grabs.push_back(clock.nsecsElapsed() / 1e6);
        sink += frame.width() + grabbed.width();
    }
    const double frameMs = median(frames);
    const double grabMs = median(grabs);
    std::printf("console miniature, %dx%d drawn at %dx%d: %.3f ms (grab whole and scale: %.3f ms)   (target < 8 ms)\n",
        window.width(), window.height(), miniature.width(), miniature.height(), frameMs, grabMs);
    printBenchLine("console_frame", frameMs, grabMs, 8);

    // Rolling ticks with the console open (its miniature timer firing between them) and closed,
    // in alternating passes; wall time per tick, events processed after each one.
    TfrmConsole console(&window);
    auto ticksWithEvents = [&window, &clock](int count) {
        clock.restart();
        for (int i = 0; i < count; ++i) {
            window.tmrPreviewTimer();
            QApplication::processEvents();
        }
        return clock.nsecsElapsed() / 1e6 / count;
    };
    std::vector<double> closedTicks;
    std::vector<double> openTicks;
    for (int pass = 0; pass < 5; ++pass) {
        console.hide();
        QApplication::processEvents();
        closedTicks.push_back(ticksWithEvents(300));
        console.show();
        QApplication::processEvents();
        openTicks.push_back(ticksWithEvents(300));
        std::printf("  pass %d: console closed %.3f ms, open %.3f ms per tick\n", pass + 1, closedTicks.back(),
            openTicks.back());
    }
    console.hide();
    const double closedTick = median(closedTicks);
    const double openTick = median(openTicks);
    std::printf(
        "rolling tick at 1920x1080 with the console open: %.3f ms; closed: %.3f ms (x%.3f, target <= x1.10)\n\n",
        openTick, closedTick, openTick / closedTick);
    printBenchLine("rolling_tick_100_columns_console_open", openTick, closedTick, closedTick * 1.1);
    window.resize(1280, 1024);
    QApplication::processEvents();

    // The record's digest of the candidates (sorted, hashed) runs beside the rolling, which
    // lasts seconds at an event: measured alone here, and given its time before the stop.
    clock.restart();
    const QByteArray digest = DrawRecord::CandidateDigest(window.session()->candidates());
    const double digestTime = clock.nsecsElapsed() / 1e6;
    std::printf("candidate digest for the record, %lld titles sorted and hashed (beside the rolling): %.0f ms\n",
        qlonglong(window.session()->candidates().size()), digestTime);
    printBenchLine("candidate_digest_1m", digestTime, -1, -1);

    // Stopping the round: record 100 winners and plan the next round.
    const QStringList winners = window.session()->picks();
    clock.restart();
    window.FormKeyDown(Qt::Key_Space);
    const double stop = clock.nsecsElapsed() / 1e6;
    const int recorded = int(
        QueryTable(QStringLiteral("select count(*) from tb_Name where PrizeID = 1"), kDatabaseFile).FieldInteger(0));
    const double rawStop = rawStopMs(winners);
    std::printf("stopping a round of %d winners (record in one transaction + plan next): %.1f ms, %d recorded   "
                "(target < 100 ms)\n",
        int(winners.size()), stop, recorded);
    std::printf("  raw: %d prepared updates in one transaction: %.1f ms\n", int(winners.size()), rawStop);
    printBenchLine("stop_100_winners", stop, rawStop, 100);
    // The record's share: the same line written and flushed, with the mark, and nothing else.
    QList<DrawRecord::StoppedTitle> stopped;
    for (const QString &title : winners)
        stopped.append({title, {1}});
    clock.restart();
    DrawRecord::runRecorded([&](QJsonObject *event) {
        *event = DrawRecord::stopEvent(1, QStringLiteral("一等奖"), 1, kParticipants, QByteArray(64, '0'), stopped);
        return true;
    });
    const double recordLine = clock.nsecsElapsed() / 1e6;
    std::printf("  of which the draw record's line (write + fsync + mark): %.1f ms (%.0f%%)\n", recordLine,
        100.0 * recordLine / stop);
    printBenchLine("stop_100_record_line", recordLine, -1, -1);
    // Why the recording names the lower(Title) index: the same update by Title alone scans the table.
    clock.restart();
    sqlite3_exec(connection(), "begin", nullptr, nullptr, nullptr);
    const QByteArray byTitleOnly =
        QStringLiteral("update tb_Name set PrizeID = 1 where Title = %1").arg(sqlQuote(winners.value(0))).toUtf8();
    sqlite3_exec(connection(), byTitleOnly.constData(), nullptr, nullptr, nullptr);
    sqlite3_exec(connection(), "rollback", nullptr, nullptr, nullptr);
    std::printf("  one update by Title alone (no index can serve it): %.1f ms\n\n", clock.nsecsElapsed() / 1e6);

    // The results board with 10,000 winners over four prizes.
    for (int prize = 2; prize <= 4; ++prize)
        ExecuteSql(
            QStringLiteral(
                "insert into tb_Prize(Title, AllNum, PerNum, PrizeTitle, Sort) values('%1等奖', 5000, 100, '', %2)")
                .arg(prize)
                .arg(prize),
            kDatabaseFile);
    ExecuteSql(QStringLiteral("update tb_Name set PrizeID = 2 + (id % 3) where id in "
                              "(select id from tb_Name where PrizeID is null limit %1)")
                   .arg(kBoardWinners - recorded),
        kDatabaseFile);
    clock.restart();
    window.ShowResults();
    const double board = clock.nsecsElapsed() / 1e6;
    int boardRows = 0;
    clock.restart();
    double rawBoard = 0;
    for (int prize = 1; prize <= 4; ++prize) {
        int prizeRows = 0;
        rawBoard += rawFetchMilliseconds(
            QStringLiteral("select Title from tb_Name where PrizeID = %1").arg(prize).toUtf8().constData(), true,
            &prizeRows);
        boardRows += prizeRows;
    }
    std::printf("results board, %d winners (queries + text + measuring the lines): %.0f ms   (target < 1000 ms)\n",
        boardRows, board);
    std::printf("  raw: the same titles fetched into lists: %.1f ms\n\n", rawBoard);
    printBenchLine("results_board_10k", board, rawBoard, 1000);

    // Scrolling: one tick moves the board a pixel; the repaint is forced at once.
    QApplication::processEvents();
    const int scrolls = 300;
    double start = cpuMilliseconds();
    for (int i = 0; i < scrolls; ++i) {
        window.tmrLuckyTimer();
        window.repaint();
    }
    const double scroll = (cpuMilliseconds() - start) / scrolls;
    start = cpuMilliseconds();
    for (int i = 0; i < scrolls; ++i)
        window.repaint();
    const double rawRepaint = (cpuMilliseconds() - start) / scrolls;
    std::printf("scroll tick of the board (%dx%d window), move + repaint: %.2f ms CPU   (target < 5 ms)\n",
        window.width(), window.height(), scroll);
    std::printf("  raw: repainting the window without moving anything: %.2f ms CPU\n", rawRepaint);
    printBenchLine("board_scroll_tick", scroll, rawRepaint, 5);
    std::printf("\n");
    closeDatabases();
    return benchBigMixedRound();
}
