// The ceremony on a laptop with a projector: which screen it takes, moving it from the menu,
// and the operator's windows and messages kept on the laptop. Runs on Qt's offscreen platform
// with two screens (set up in main before the application starts).
#include "FakeCuePlayer.h"
#include "TwoScreens.h"
#include "WindowTestFixture.h"
#include "draw/TFrmMain.h"
#include "participants/TfrmName.h"
#include "store/Settings.h"
#include "store/SqliteHelper.h"
#include "ui/Dialogs.h"
#include "ui/ScreenChoice.h"

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

class ScreensTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowTestFixture> fixture;
    std::unique_ptr<TFrmMain> window;

    void openWindow()
    {
        window = std::make_unique<TFrmMain>(new FakeCuePlayer);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    static bool onScreen(const QRect &screen, const QWidget *widget)
    {
        return screen.contains(widget->frameGeometry().center());
    }

private slots:
    void init()
    {
        fixture = std::make_unique<WindowTestFixture>();
        QVERIFY(fixture->isValid());
    }
    void cleanup()
    {
        window.reset();
        CHECK_AND_RESET_FIXTURE(fixture);
    }

    void choiceOfTheCeremonyScreen_data()
    {
        QTest::addColumn<QList<ScreenInfo>>("screens");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("expected");
        const ScreenInfo laptop{QStringLiteral("eDP-1"), kLaptop, true};
        const ScreenInfo projector{QStringLiteral("HDMI-1"), kProjector, false};
        const ScreenInfo small{QStringLiteral("DP-2"), QRect(0, 800, 1024, 768), false};
        QTest::newRow("one screen") << QList<ScreenInfo>{laptop} << QString() << 0;
        QTest::newRow("projector beside the laptop") << QList<ScreenInfo>{laptop, projector} << QString() << 1;
        QTest::newRow("projector listed first") << QList<ScreenInfo>{projector, laptop} << QString() << 0;
        QTest::newRow("the largest that is not primary")
            << QList<ScreenInfo>{laptop, small, projector} << QString() << 2;
        QTest::newRow("chosen by name") << QList<ScreenInfo>{laptop, projector} << QStringLiteral("eDP-1") << 0;
        QTest::newRow("chosen screen unplugged") << QList<ScreenInfo>{laptop, small} << QStringLiteral("HDMI-1") << 1;
        QTest::newRow("no screen") << QList<ScreenInfo>{} << QString() << -1;
    }
    void choiceOfTheCeremonyScreen()
    {
        QFETCH(QList<ScreenInfo>, screens);
        QFETCH(QString, chosen);
        QTEST(chooseCeremonyScreen(screens, chosen), "expected");
    }

    // Automatic: the ceremony slides in and stays on the projector; the operator's list opens
    // on the laptop.
    void ceremonyGoesToTheProjectorAndSetupWindowsStayOnTheLaptop()
    {
        QCOMPARE(QGuiApplication::screens().size(), 2);
        openWindow();
        QTRY_VERIFY_WITH_TIMEOUT(onScreen(kProjector, window.get()), 5000);
        QCOMPARE(window->size(), kProjector.size());
        window->ToggleFullScreen(); // Esc: full screen on that screen
        window->ToggleFullScreen();
        QTRY_COMPARE(window->geometry(), kProjector);

        TfrmName list(window.get());
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QVERIFY(onScreen(kLaptop, &list));
    }

    // The projector unplugged in the middle of a round: the ceremony moves to the laptop and
    // the round goes on there, neither lost nor drawn twice; plugged in again, the ceremony
    // moves back.
    void unpluggedProjectorMovesTheCeremonyAndBack()
    {
        const QString prize = WindowTestFixture::AddPrize(QStringLiteral("一等奖"), 4, 2, 1);
        WindowTestFixture::addNames({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"),
            QStringLiteral("丁"), QStringLiteral("戊")});
        openWindow();
        QTRY_VERIFY_WITH_TIMEOUT(onScreen(kProjector, window.get()), 5000);
        window->ToggleFullScreen();
        window->ToggleFullScreen();
        QTRY_COMPARE(window->geometry(), kProjector);
        window->FormKeyDown(Qt::Key_Space); // announced
        window->FormKeyDown(Qt::Key_Space); // rolling
        QCOMPARE(window->session()->drawState(), DrawState::Rolling);
        window->tmrPreviewTimer();
        const QStringList rolled = window->session()->picks();
        QCOMPARE(rolled.size(), 2);

        QVERIFY(setOffscreenScreens(kLaptopOnlyJson));
        QCOMPARE(QGuiApplication::screens().size(), 1);
        QTRY_COMPARE(window->geometry(), kLaptop);
        QVERIFY(window->isVisible());
        QCOMPARE(window->session()->drawState(), DrawState::Rolling);
        QCOMPARE(window->session()->picks(), rolled);
        const QString announced = window->announcement();

        const auto winners = [&prize] {
            QStringList titles = queryTextColumn(QStringLiteral("select Title from tb_Name where PrizeID = ") + prize);
            titles.sort();
            return titles;
        };
        QStringList expected = rolled;
        expected.sort();
        window->FormKeyDown(Qt::Key_Space); // the stop records the round shown before the move
        QCOMPARE(winners(), expected);
        QVERIFY(announced.contains(QStringLiteral("已抽0名")));
        QVERIFY(window->announcement().contains(QStringLiteral("已抽2名")));

        QVERIFY(setOffscreenScreens(kTwoScreensJson));
        QCOMPARE(QGuiApplication::screens().size(), 2);
        QTRY_COMPARE(window->geometry(), kProjector);
        QCOMPARE(window->session()->drawState(), DrawState::Ready);
        QCOMPARE(winners(), expected);
    }

    // "放映屏幕" lists the screens, the current one checked, and moves the ceremony; the choice
    // is kept in the settings file.
    void screenMenuMovesTheCeremonyAndKeepsTheChoice()
    {
        openWindow();
        auto *menu = window->findChild<QMenu *>(QStringLiteral("NScreens"));
        QVERIFY(menu);
        QStringList captions;
        QAction *laptopEntry = nullptr;
        for (QAction *entry : menu->actions()) {
            captions << entry->text() + (entry->isChecked() ? QStringLiteral(" ✓") : QString());
            if (entry->data().toString() == QStringLiteral("laptop"))
                laptopEntry = entry;
        }
        QCOMPARE(
            captions, (QStringList{"自动选择（有投影时用投影） ✓", "laptop（1366×768）", "projector（1920×1080）"}));
        QVERIFY(laptopEntry);
        laptopEntry->trigger();
        QCOMPARE(readCeremonyScreen(), QStringLiteral("laptop"));
        QTRY_VERIFY_WITH_TIMEOUT(onScreen(kLaptop, window.get()), 5000);
        window->ToggleFullScreen(); // the fixed frame, then full screen on the laptop
        window->ToggleFullScreen();
        QTRY_COMPARE(window->geometry(), kLaptop);
        // Back to automatic while in full screen: straight to the projector.
        menu->actions().first()->trigger();
        QCOMPARE(readCeremonyScreen(), QString());
        QTRY_COMPARE(window->geometry(), kProjector);
    }

    // A message shown while the ceremony on the projector is the active window opens on the
    // laptop, in front of the operator, not the hall.
    void messagesOpenOnTheOperatorsScreen()
    {
        openWindow();
        QTRY_VERIFY_WITH_TIMEOUT(onScreen(kProjector, window.get()), 5000);
        window->activateWindow();
        Dialogs::setBackend(nullptr); // the real message boxes
        QRect shownAt;
        QTimer::singleShot(200, this, [&] {
            if (QWidget *box = QApplication::activeModalWidget()) {
                shownAt = box->frameGeometry();
                box->close();
            }
        });
        Dialogs::ShowError(QStringLiteral("测试"));
        Dialogs::setBackend(&fixture->dialogs);
        QVERIFY(!shownAt.isNull());
        QVERIFY2(
            kLaptop.contains(shownAt.center()), qPrintable(QStringLiteral("%1,%2").arg(shownAt.x()).arg(shownAt.y())));
    }
};

int main(int argc, char **argv)
{
    QTemporaryDir config;
    if (!useTwoOffscreenScreens(config))
        return 1;
    QApplication app(argc, argv);
    ScreensTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screens.moc"
