// The operator's console beside a ceremony on the projector: it opens by itself on the
// laptop, follows and drives the draw, voids, counts the prizes, shows the hall's screen in
// small and takes the warnings the hall must not see. Runs on Qt's offscreen platform with
// two screens (set up in main before the application starts).
#include "FakeCuePlayer.h"
#include "TwoScreens.h"
#include "WindowTestFixture.h"
#include "draw/TFrmMain.h"
#include "draw/TfrmConsole.h"
#include "store/ActionError.h"
#include "store/Clock.h"
#include "store/DatabaseConnection.h"
#include "store/Settings.h"
#include "store/SqliteHelper.h"
#include "ui/OperatorWarnings.h"
#include "ui/ScreenChoice.h"
#include "ui/UserAction.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
using Kind = ScriptedDialogs::Kind;

QStringList numbered(int count)
{
    QStringList titles;
    for (int i = 1; i <= count; ++i)
        titles << QStringLiteral("N%1").arg(i);
    return titles;
}

int winnersOf(const QString &prizeId)
{
    return int(QueryTable(QStringLiteral("select count(*) from tb_Name where PrizeID = ") + prizeId, kDatabaseFile)
                   .FieldInteger(0));
}
} // namespace

class ConsoleTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowTestFixture> fixture;
    FakeCuePlayer *player = nullptr;
    std::unique_ptr<TFrmMain> window;
    std::unique_ptr<TfrmConsole> console;

    // The ceremony with its console, as the program starts them.
    void openWindows()
    {
        player = new FakeCuePlayer;
        window = std::make_unique<TFrmMain>(player);
        console = std::make_unique<TfrmConsole>(window.get());
        window->setConsoleWindow(console.get());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    template <typename T> T *control(const char *name) const
    {
        auto *found = console->findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    QString text(const char *label) const { return control<QLabel>(label)->text(); }
    void click(const char *button) { QTest::mouseClick(control<QPushButton>(button), Qt::LeftButton); }
    QStringList prizeRow(int row) const
    {
        auto *table = control<QTableWidget>("grdPrizes");
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column)
            cells << table->item(row, column)->text();
        return cells;
    }
    // Rolls until a tick has put names up, so that a stop has winners to record.
    void waitForNames() { QTRY_VERIFY(!window->session()->picks().isEmpty()); }

private slots:
    void init()
    {
        fixture = std::make_unique<WindowTestFixture>();
        QVERIFY(fixture->isValid());
    }
    void cleanup()
    {
        console.reset();
        window.reset();
        OperatorWarnings::setSink(nullptr);
        setFixedDateTime(QDateTime());
        CHECK_AND_RESET_FIXTURE(fixture);
    }

    // With two screens the console opens by itself on the screen the ceremony is not on, clear
    // of the hall's screen; closed, the menu opens it again.
    void opensByItselfBesideTheHallsScreen_data()
    {
        QTest::addColumn<QString>("ceremonyScreen");
        QTest::addColumn<QRect>("hall");
        QTest::addColumn<QRect>("operatorScreen");
        QTest::newRow("projector chosen automatically") << QString() << kProjector << kLaptop;
        QTest::newRow("ceremony chosen onto the laptop") << QStringLiteral("laptop") << kLaptop << kProjector;
    }
    void opensByItselfBesideTheHallsScreen()
    {
        QFETCH(QString, ceremonyScreen);
        QFETCH(QRect, hall);
        QFETCH(QRect, operatorScreen);
        writeCeremonyScreen(ceremonyScreen);
        openWindows();
        QVERIFY(console->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(console.get()));
        QCOMPARE(console->windowTitle(), QStringLiteral("抽奖控制台"));
        QVERIFY(operatorScreen.contains(console->frameGeometry()));
        QVERIFY(!console->frameGeometry().intersects(hall));
        QTRY_VERIFY(hall.contains(window->frameGeometry().center()));

        console->close();
        auto *item = window->findChild<QAction *>(QStringLiteral("NConsole"));
        QVERIFY(item && item->isEnabled());
        item->trigger(); // the menu opens it at any time
        QVERIFY(console->isVisible());
    }

    // The buttons and keys of the console take the draw through its states as Space, Esc and
    // "显示中奖名单" do on the ceremony screen; the labels follow.
    void buttonsAndKeysDriveTheDraw()
    {
        const QString id = WindowTestFixture::AddPrize(QStringLiteral("一等奖"), 2, 1, 1);
        WindowTestFixture::addNames(numbered(5));
        openWindows();
        QVERIFY(console->isVisible());
        QCOMPARE(text("lblState"), TfrmConsole::stateText(DrawState::Idle));

        click("btnSpace");
        QCOMPARE(window->session()->drawState(), DrawState::Ready);
        QCOMPARE(text("lblState"), TfrmConsole::stateText(DrawState::Ready));
        QCOMPARE(text("lblPrize"), QStringLiteral("当前奖项：一等奖（一等奖礼品）"));
        QCOMPARE(text("lblStop"), QStringLiteral("第 1 轮 / 共 2 轮，本轮 1 名"));
        QCOMPARE(text("lblAnnouncement"), window->announcement());
        QVERIFY(text("lblAnnouncement").startsWith(QStringLiteral("准备抽取")));

        QTest::keyClick(console.get(), Qt::Key_Space); // Space in the console
        QCOMPARE(window->session()->drawState(), DrawState::Rolling);
        QVERIFY(text("lblAnnouncement").startsWith(QStringLiteral("正在抽取")));
        waitForNames();
        // A held Space repeats: only its first press counts.
        QKeyEvent repeated(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
        QApplication::sendEvent(console.get(), &repeated);
        QCOMPARE(window->session()->drawState(), DrawState::Rolling);
        QTest::keyClick(console.get(), Qt::Key_PageDown); // a presenter's "next"
        QCOMPARE(window->session()->drawState(), DrawState::Ready);
        QCOMPARE(winnersOf(id), 1);
        QCOMPARE(text("lblStop"), QStringLiteral("第 2 轮 / 共 2 轮，本轮 1 名"));
        QCOMPARE(control<QTableWidget>("grdWinners")->rowCount(), 1);
        QCOMPARE(control<QTableWidget>("grdWinners")->item(0, 0)->text(),
            window->session()->lastStoppedWinners().first().title);
        QVERIFY(!control<QPushButton>("btnShowResults")->isEnabled());

        click("btnSpace");
        waitForNames();
        fixture->dialogs.queueConfirm(false); // the last stop asks whether to show the results
        click("btnSpace");
        QCOMPARE(winnersOf(id), 2);
        QCOMPARE(window->session()->drawState(), DrawState::AllDrawn);
        QCOMPARE(text("lblState"), TfrmConsole::stateText(DrawState::AllDrawn));
        QCOMPARE(text("lblStop"), QStringLiteral("第 — 轮"));

        QVERIFY(control<QPushButton>("btnShowResults")->isEnabled());
        fixture->dialogs.queueConfirm(true);
        click("btnShowResults");
        QCOMPARE(window->session()->drawState(), DrawState::ShowingResults);
        QCOMPARE(text("lblState"), TfrmConsole::stateText(DrawState::ShowingResults));

        // Esc's frames: fixed, then full screen on the hall's screen, then fixed again.
        click("btnFullScreen");
        QCOMPARE(window->frameForm(), TFrmMain::FrameForm::Fixed);
        click("btnFullScreen");
        QCOMPARE(window->frameForm(), TFrmMain::FrameForm::None);
        QTRY_COMPARE(window->geometry(), kProjector);
        click("btnFullScreen");
        QCOMPARE(window->frameForm(), TFrmMain::FrameForm::Fixed);
    }

    // A winner's void button voids that winner only, after the question; the place is drawn again.
    void voidButtonVoidsThatWinner_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("confirmed") << true;
        QTest::newRow("declined") << false;
    }
    void voidButtonVoidsThatWinner()
    {
        QFETCH(bool, confirmed);
        const QString id = WindowTestFixture::AddPrize(QStringLiteral("一等奖"), 4, 2, 1);
        WindowTestFixture::addNames(numbered(6));
        openWindows();
        click("btnSpace");
        click("btnSpace");
        waitForNames();
        click("btnSpace");
        QCOMPARE(winnersOf(id), 2);
        auto *winners = control<QTableWidget>("grdWinners");
        QCOMPARE(winners->rowCount(), 2);
        const QString voided = winners->item(1, 0)->text();
        const QString kept = winners->item(0, 0)->text();

        fixture->dialogs.queueConfirm(confirmed);
        click("btnVoid1");
        QVERIFY(fixture->dialogs.lastText(Kind::Confirm).contains(voided));
        QCOMPARE(winnersOf(id), confirmed ? 1 : 2);
        QCOMPARE(winners->rowCount(), confirmed ? 1 : 2);
        QCOMPARE(winners->item(0, 0)->text(), kept);
        QCOMPARE(prizeRow(0), (QStringList{"一等奖", "4", confirmed ? "1" : "2", confirmed ? "3" : "2"}));
        if (confirmed) // the freed place is announced with the next round
            QVERIFY(text("lblAnnouncement").contains(QStringLiteral("已抽1名")));
    }

    // One row per prize in the prize list's order: places, drawn and left.
    void prizeTableCounts()
    {
        const QString first = WindowTestFixture::AddPrize(QStringLiteral("一等奖"), 3, 1, 1);
        WindowTestFixture::AddPrize(QStringLiteral("特等奖"), 1, 1, 0);
        WindowTestFixture::AddPrize(QStringLiteral("二等奖"), 5, 5, 2);
        WindowTestFixture::addNames(numbered(4));
        WindowTestFixture::MakeWinner(QStringLiteral("N1"), first);
        openWindows();
        auto *table = control<QTableWidget>("grdPrizes");
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(prizeRow(0), (QStringList{"特等奖", "1", "0", "1"}));
        QCOMPARE(prizeRow(1), (QStringList{"一等奖", "3", "1", "2"}));
        QCOMPARE(prizeRow(2), (QStringList{"二等奖", "5", "0", "5"}));
        // A stop counts at once.
        click("btnSpace");
        click("btnSpace");
        waitForNames();
        click("btnSpace");
        QCOMPARE(prizeRow(0), (QStringList{"特等奖", "1", "1", "0"}));
    }

    // The miniature follows the hall's screen while the console is open, and stops with it.
    void miniatureFollowsTheHallsScreen()
    {
        WindowTestFixture::AddPrize(QStringLiteral("一等奖"), 2, 1, 1);
        WindowTestFixture::addNames(numbered(5));
        setFixedDateTime(QDateTime(QDate(2026, 12, 12), QTime(20, 0, 0))); // the screen's clock stands still
        openWindows();
        auto *miniature = control<QLabel>("imgMiniature");
        auto *timer = console->findChild<QTimer *>(QStringLiteral("tmrMiniature"));
        QVERIFY(timer && timer->isActive());
        QTRY_VERIFY(!miniature->pixmap().isNull());
        QTRY_COMPARE(window->pos(), kProjector.topLeft()); // the slide-in is over
        // Once the hall's screen stands still, the miniature shows it as it is.
        QTRY_VERIFY_WITH_TIMEOUT(
            miniature->pixmap().toImage() == TfrmConsole::renderMiniature(window.get(), miniature->size()), 5000);
        const QImage before = miniature->pixmap().toImage();
        QVERIFY(before.pixelColor(5, 5) != QColor(Qt::black)); // the background picture, not an empty frame

        click("btnSpace"); // the announcement comes up on the hall's screen
        QTRY_VERIFY(miniature->pixmap().toImage() != before);

        console->close();
        QVERIFY(!timer->isActive());
    }

    // Open, the console takes the warnings the hall must not see; closed, they are message
    // boxes again.
    void warningsGoToTheConsoleWhileItIsOpen()
    {
        WindowTestFixture::AddPrize(QStringLiteral("一等奖"), 2, 1, 1);
        WindowTestFixture::addNames(numbered(5));
        QVERIFY(QDir().mkpath(fixture->folder.file(QStringLiteral("Data/DrawRecord.log")))); // cannot be written
        openWindows();
        player->failAll = true; // no cue can play
        auto *warnings = control<QListWidget>("lstWarnings");

        click("btnSpace");
        click("btnSpace");
        waitForNames();
        click("btnSpace");
        auto listed = [warnings](const QString &part) {
            for (int row = 0; row < warnings->count(); ++row) {
                if (warnings->item(row)->text().contains(part))
                    return true;
            }
            return false;
        };
        QTRY_VERIFY(listed(QStringLiteral("无法播放声音文件")));
        QVERIFY(listed(QStringLiteral("抽奖记录文件写入失败")));
        // The database file held by another program.
        runUserAction(
            [] { throw ActionError(busyExplanation() + QStringLiteral("\r\rCould not prepare SQL statement")); });
        QVERIFY(listed(QStringLiteral("数据库文件正被其他程序使用")));
        QCOMPARE(fixture->dialogs.shown().size(), 0);

        // What the draw says during the ceremony: a prize nobody can be drawn for any more.
        QVERIFY(ExecuteSql(QStringLiteral("update tb_Name set PrizeID = null"), kDatabaseFile));
        QVERIFY(ExecuteSql(QStringLiteral("insert into tb_Void(NameID, Title, PrizeTitle, VoidTime) "
                                          "select id, Title, '一等奖', '2024-05-01 20:00:00' from tb_Name"),
            kDatabaseFile));
        fixture->dialogs.queueConfirm(false); // the draw then ends and asks about the board
        click("btnSpace");
        QVERIFY(listed(QStringLiteral("没有可以抽取的参与者了")));
        QCOMPARE(fixture->dialogs.count(Kind::Error), 0);

        console->close();
        runUserAction([] { throw ActionError(busyExplanation()); });
        QCOMPARE(fixture->dialogs.count(Kind::Report), 1);
        OperatorWarnings::Show(QStringLiteral("测试提醒"));
        QCOMPARE(fixture->dialogs.lastText(Kind::Error), QStringLiteral("测试提醒"));
        fixture->dialogs.clear();
    }
};

int main(int argc, char **argv)
{
    QTemporaryDir config;
    if (!useTwoOffscreenScreens(config))
        return 1;
    QApplication app(argc, argv);
    ConsoleTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_console.moc"
