// The ceremony screen with "中奖者信息遮挡": what the hall sees is masked, what is stored,
// recorded and shown to the operator is not.
#include "FakeCuePlayer.h"
#include "ScriptedDialogs.h"
#include "WindowTestFixture.h"
#include "draw/MultiLineLabel.h"
#include "draw/TFrmMain.h"
#include "draw/TitleMask.h"
#include "store/DrawRecord.h"
#include "store/RandomSource.h"
#include "store/SqliteHelper.h"

#include <QAction>
#include <QFile>
#include <QTest>
#include <memory>

namespace {
// The titles mix Chinese, digits, Latin letters and an underscore, so that masking is checked on
// varied strings.
const QStringList kTitles = {QStringLiteral("张三丰 13800138000"), QStringLiteral("欧阳娜娜"),
    QStringLiteral("Alice Wong"), QStringLiteral("李四_0012345")};

// prizeId goes into the SQL unquoted, while the title is quoted.
int winnersNamed(const QString &title, const QString &prizeId)
{
    return int(QueryTable(
        QStringLiteral("select count(*) from tb_Name where Title = %1 and PrizeID = %2").arg(sqlQuote(title), prizeId),
        kDatabaseFile)
                   .FieldInteger(0));
}
} // namespace

// Each test gets a new fixture and a fixed seed in init, and opens the window itself, so that it
// can write settings first. Cleanup destroys the window before it checks and resets the fixture.
class AudiencePrivacyTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowTestFixture> fixture;
    std::unique_ptr<TFrmMain> window;

    void openWindow()
    {
        window = std::make_unique<TFrmMain>(new FakeCuePlayer);
        window->show();
        // Key clicks sent before the window is exposed could be lost.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void space() { QTest::keyClick(window.get(), Qt::Key_Space); }
    MultiLineLabel *lucky() const { return window->findChild<MultiLineLabel *>(QStringLiteral("lblLucky")); }
    QAction *action(const char *name) const { return window->findChild<QAction *>(QLatin1String(name)); }
    void writeSettings(const QByteArray &lines)
    {
        // Replaces the whole Config.ini with a single [Main] section, so any earlier setting is
        // dropped.
        QVERIFY(fixture->folder.writeFile(QStringLiteral("Data/Config.ini"), "[Main]\n" + lines));
    }
    void setMasking(bool on)
    {
        writeSettings(on ? "MaskWinnerInfo=1\n" : "MaskWinnerInfo=0\n");
        // The running window rereads the file; masksTitles must then match what was written.
        QVERIFY(window->ApplyDisplaySettings());
        QCOMPARE(window->session()->masksTitles(), on);
    }
    QByteArray recordBytes() const
    {
        QFile file(fixture->folder.file(QStringLiteral("Data/DrawRecord.log")));
        // A record that is missing or cannot be read gives empty bytes, so the contains checks
        // below fail for every pick.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void init()
    {
        fixture = std::make_unique<WindowTestFixture>();
        QVERIFY(fixture->isValid());
        // The fixed seed makes the picks, and so the voided winner, the same on every run.
        seedRandomGenerator(5);
    }
    void cleanup()
    {
        window.reset();
        CHECK_AND_RESET_FIXTURE(fixture);
    }

    // Masking on: the rolling names, the stopped round, the names left after a void and the
    // board are masked; the database, the draw record and the operator's void dialog keep
    // the titles whole.
    void hallSeesMaskedTitlesOnly()
    {
        // Written before the window opens, so that masking is on from the start.
        writeSettings("MaskWinnerInfo=1\n");
        // The prize has three places and three winners per round, so one round draws them all.
        const QString id = WindowTestFixture::AddPrize(QStringLiteral("一等奖"), 3, 3, 1);
        WindowTestFixture::addNames(kTitles);
        openWindow();
        QVERIFY(window->session()->masksTitles());
        // The first Space plans the round and the second starts rolling.
        space();
        space();
        // Each shown candidate is the masked form of the candidate at the same index.
        QCOMPARE(window->session()->shownCandidates().size(), window->session()->candidates().size());
        for (int i = 0; i < window->session()->candidates().size(); ++i)
            QCOMPARE(window->session()->shownCandidates().at(i), MaskTitle(window->session()->candidates().at(i)));
        // One preview tick puts the round's picks up.
        window->tmrPreviewTimer();
        const QStringList picks = window->session()->picks();
        QCOMPARE(picks.size(), 3);
        for (const QString &title : picks)
            QVERIFY2(kTitles.contains(title), qPrintable(title));
        QCOMPARE(lucky()->lines(), MaskTitles(picks));

        // After the last round the stop asks whether to show the board; answering No leaves the
        // draw in AllDrawn.
        fixture->dialogs.queueConfirm(false); // everything drawn: no board yet
        space();
        QCOMPARE(window->session()->drawState(), DrawState::AllDrawn);
        QCOMPARE(lucky()->lines(), MaskTitles(picks));
        const QByteArray record = recordBytes();
        for (const QString &title : picks) {
            QCOMPARE(winnersNamed(title, id), 1);
            QVERIFY2(record.contains(title.toUtf8()), record.constData());
            // The masked form must never reach the record, only the full title.
            QVERIFY(!record.contains(MaskTitle(title).toUtf8()));
        }

        // The dialog answers with its first item, which voids picks[0]; the dialog must have
        // listed the full titles, and the hall keeps the rest, masked.
        fixture->dialogs.queueItems({0});
        action("NVoidWinner")->trigger();
        QCOMPARE(fixture->dialogs.lastItems, picks);
        QCOMPARE(lucky()->lines(), MaskTitles(picks.mid(1)));

        // The board separates lines with '\r'. Each remaining winner stands on a line of its own,
        // while the voided one is followed by "（一等奖，".
        window->ShowResults();
        const QString board = lucky()->text();
        for (const QString &title : picks)
            QVERIFY2(!board.contains(title), qPrintable(board));
        for (const QString &title : picks.mid(1))
            QVERIFY2(board.contains(QLatin1Char('\r') + MaskTitle(title) + QLatin1Char('\r')), qPrintable(board));
        QVERIFY(board.contains(QLatin1Char('\r') + MaskTitle(picks.at(0)) + QStringLiteral("（一等奖，")));
        QStringList report;
        // On failure Verify fills report, and the report is printed.
        QVERIFY2(DrawRecord::Verify(&report), qPrintable(report.join(QLatin1Char('\n'))));
    }

    // Off unless set: the hall sees the titles as stored.
    void offByDefault()
    {
        // No MaskWinnerInfo is written, so the fixture's default settings apply.
        WindowTestFixture::AddPrize(QStringLiteral("一等奖"), 2, 2, 1);
        WindowTestFixture::addNames(kTitles);
        openWindow();
        QVERIFY(!window->session()->masksTitles());
        space();
        space();
        window->tmrPreviewTimer();
        QCOMPARE(lucky()->lines(), window->session()->picks());
        QCOMPARE(window->session()->shownCandidates(), window->session()->candidates());
        const QStringList picks = window->session()->picks();
        // Yes to the question at the end, so the stop goes straight to the board.
        fixture->dialogs.queueConfirm(true);
        space();
        QCOMPARE(window->session()->drawState(), DrawState::ShowingResults);
        for (const QString &title : picks)
            QVERIFY(lucky()->text().contains(QLatin1Char('\r') + title + QLatin1Char('\r')));
    }

    // Applied like the other display settings: rolling names change from the next tick, the
    // stopped round and the board at once, both ways.
    void switchedWhileTheDrawRuns()
    {
        WindowTestFixture::AddPrize(QStringLiteral("一等奖"), 2, 2, 1);
        WindowTestFixture::addNames(kTitles);
        openWindow();
        space();
        space();
        window->tmrPreviewTimer();
        QCOMPARE(lucky()->lines(), window->session()->picks());

        // Switched on during the draw: the next tick must show masked names.
        setMasking(true);
        window->tmrPreviewTimer();
        const QStringList picks = window->session()->picks();
        QCOMPARE(lucky()->lines(), MaskTitles(picks));

        fixture->dialogs.queueConfirm(false);
        space();
        QCOMPARE(window->session()->drawState(), DrawState::AllDrawn);
        // While AllDrawn, the stopped round is shown again at once in the new form.
        setMasking(false);
        QCOMPARE(lucky()->lines(), picks);
        setMasking(true);
        QCOMPARE(lucky()->lines(), MaskTitles(picks));

        fixture->dialogs.queueConfirm(true);
        action("NShowLuckyName")->trigger();
        QCOMPARE(window->session()->drawState(), DrawState::ShowingResults);
        QVERIFY(!lucky()->text().contains(picks.at(0)));
        setMasking(false);
        QVERIFY(lucky()->text().contains(QLatin1Char('\r') + picks.at(0) + QLatin1Char('\r')));
        // After the board's text changes, the label is centred again across the window.
        QCOMPARE(lucky()->x(), (window->width() - lucky()->width()) / 2);
        setMasking(true);
        QVERIFY(!lucky()->text().contains(picks.at(0)));
        QVERIFY(lucky()->text().contains(MaskTitle(picks.at(0))));

        // Back on the draw screen the prompt stays as it is.
        action("NReturnBack")->trigger();
        // After returning to the draw screen, changing the setting must leave the prompt
        // untouched.
        setMasking(false);
        QCOMPARE(lucky()->text(), QStringLiteral("请按空格键开始抽奖"));
    }
};

// Creates the application and runs every private slot, each between init and cleanup.
QTEST_MAIN(AudiencePrivacyTest)

#include "tst_audienceprivacy.moc"
