// The ceremony window driven by real key presses against a temporary database.
#include "DrawTestData.h"
#include "FakeCuePlayer.h"
#include "ScriptedDialogs.h"
#include "TestAppFolder.h"
#include "WindowTestFixture.h"
#include "draw/MultiLineLabel.h"
#include "draw/RollingLayout.h"
#include "draw/TFrmMain.h"
#include "store/Clock.h"
#include "store/DrawRecord.h"
#include "store/IniHelper.h"
#include "store/LuckyHelper.h"
#include "store/RandomSource.h"
#include "store/SqliteHelper.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <memory>

using Kind = ScriptedDialogs::Kind;

// Drives TFrmMain through real key events, menu actions and direct calls of its timer slots, so
// each tick happens when the test calls it rather than when the timer fires. Checks read the
// window's child widgets by object name and read the database through the test helpers.
class FrmMainTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowTestFixture> fixture;
    // Recreated by openWindow, or by a test that builds the window itself; cleanup destroys it
    // before the fixture is checked and reset.
    std::unique_ptr<TFrmMain> window;
    // The fake cue player the window is built with; tests read played and stops on it, and set
    // failAll or onPlay.
    FakeCuePlayer *player = nullptr;

    void openWindow()
    {
        player = new FakeCuePlayer;
        window = std::make_unique<TFrmMain>(player);
        window->show();
        // Waiting until the window is exposed means key events reach a shown window and its
        // geometry is final before anything is measured.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    // keyClick sends a press and a release to the window, as a real key would.
    void space() { QTest::keyClick(window.get(), Qt::Key_Space); }
    // Opens the window, announces the first round, starts it and lets one tick put names up.
    void rollTheFirstRound()
    {
        openWindow();
        space();
        space();
        // Calling the preview tick directly puts the round's names up without waiting for the 100
        // ms timer.
        window->tmrPreviewTimer();
    }
    // Opens the window, draws the one round the prizes have left and answers Yes to showing
    // the results.
    void drawTheOnlyRoundAndShowTheBoard()
    {
        rollTheFirstRound();
        // The round ends the prize, so the stop asks about the results; answering Yes takes the
        // window to the board.
        fixture->dialogs.queueConfirm(true);
        space();
        QCOMPARE(window->session()->drawState(), DrawState::ShowingResults);
    }
    // Looks a child up by object name. findChild yields null when no child matches both the name
    // and the type, and callers use the result at once.
    template <class T = QLabel> T *control(const char *name) const
    {
        return window->findChild<T *>(QLatin1String(name));
    }
    // The announcement line; before any planning, lblCurrentPrize shows the program name (see
    // controlsOfTheWindow).
    QString announcement() const { return control("lblCurrentPrize")->text(); }
    MultiLineLabel *lucky() const { return control<MultiLineLabel>("lblLucky"); }
    QAction *action(const char *name) const { return window->findChild<QAction *>(QLatin1String(name)); }
    QTimer *timer(const char *name) const { return window->findChild<QTimer *>(QLatin1String(name)); }
    void writeSettings(const QByteArray &lines)
    {
        // As in the session tests, the file is rewritten whole with a single [Main] section.
        QVERIFY(fixture->folder.writeFile(QStringLiteral("Data/Config.ini"), "[Main]\n" + lines));
    }

private slots:
    void init()
    {
        fixture = std::make_unique<WindowTestFixture>();
        QVERIFY(fixture->isValid());
        // With a fixed seed, the same names are picked in the same order on every run.
        seedRandomGenerator(7);
    }
    void cleanup()
    {
        window.reset();
        CHECK_AND_RESET_FIXTURE(fixture);
    }

    // A 10/3 prize runs four rounds of 3, 3, 3 and 1 names, then the draw is over.
    void tenThreePrizeRounds()
    {
        // 10 places at 3 per round give ceil(10 / 3) = 4 rounds. 30 names leave enough candidates
        // for every round with repeats barred.
        const int id = AddPrize(QStringLiteral("一等奖"), 10, 3, 1);
        addNames(numbered(30));
        openWindow();
        // Opening the window plans nothing; it is the first Space that announces.
        QCOMPARE(window->session()->drawState(), DrawState::Idle);

        space();
        const int sizes[] = {3, 3, 3, 1};
        // Worked example: round 4 has had = 9 and size 1, so the text reads 本轮抽取 1 名（第4轮 /
        // 总4轮，已抽9名 / 共 10名）.
        for (int round = 1; round <= 4; ++round) {
            const int had = (round - 1) * 3;
            const QString ready =
                QStringLiteral("准备抽取 一等奖，本轮抽取 %1 名（第%2轮 / 总4轮，已抽%3名 / 共 10名）")
                    .arg(sizes[round - 1])
                    .arg(round)
                    .arg(had);
            QCOMPARE(window->session()->drawState(), DrawState::Ready);
            QCOMPARE(announcement(), ready);
            QLabel *line = control("lblCurrentPrize");
            // The line is centred with integer division: a 1280-wide window and a 501-wide label
            // give x = 389.
            QCOMPARE(line->x(), (window->width() - line->width()) / 2);
            // Show-winners stays disabled while prizes remain to be drawn; it is enabled once
            // everything is drawn.
            QVERIFY(!action("NShowLuckyName")->isEnabled());

            space();
            QCOMPARE(window->session()->drawState(), DrawState::Rolling);
            // Rolling changes only the first two characters, from 准备 to 正在; the counts stay the
            // same.
            QCOMPARE(announcement(), QString(ready).replace(0, 2, QStringLiteral("正在")));
            QVERIFY(timer("tmrPreview")->isActive());
            // Repeats are barred by default, so each earlier winner leaves the candidate list: 30,
            // 27, 24, then 21.
            QCOMPARE(window->session()->candidates().size(), 30 - had);
            window->tmrPreviewTimer();
            const QStringList shown = window->session()->picks();
            QCOMPARE(shown.size(), sizes[round - 1]);
            // The names on screen are exactly the session's picks, in the same order.
            QCOMPARE(lucky()->lines(), shown);

            if (round == 4)
                fixture->dialogs.queueConfirm(false); // the last stop asks whether to show the results
            space();
            // The stop halts the preview timer, so no later tick can change what was recorded.
            QVERIFY(!timer("tmrPreview")->isActive());
            // Worked example: after round 2, had = 3 plus a size of 3 gives 6 winners.
            QCOMPARE(winnersOf(id), had + sizes[round - 1]);
            for (const QString &title : shown)
                QCOMPARE(Count(QStringLiteral("Title = %1 and PrizeID = %2").arg(sqlQuote(title)).arg(id)), 1);
        }
        QCOMPARE(window->session()->drawState(), DrawState::AllDrawn);
        QCOMPARE(fixture->dialogs.lastText(Kind::Confirm), QStringLiteral("已经抽奖完毕，是否显示所有抽奖结果？"));
        QVERIFY(action("NShowLuckyName")->isEnabled());
        // Once everything is drawn nothing is planned, so the plan holds 0 places.
        QCOMPARE(window->session()->roundPlan().RoundCount, 0);
    }

    // A presenter remote's "next" keys drive the draw as Space does; its "back" keys and a
    // key held down (auto-repeat) do nothing.
    void presenterKeysDriveTheDrawLikeSpace_data()
    {
        // Each of these keys, one per row, must act exactly as Space does.
        QTest::addColumn<int>("key");
        QTest::newRow("PageDown") << int(Qt::Key_PageDown);
        QTest::newRow("Right") << int(Qt::Key_Right);
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
        QTest::newRow("media next") << int(Qt::Key_MediaNext);
        QTest::newRow("Space itself") << int(Qt::Key_Space);
    }
    void presenterKeysDriveTheDrawLikeSpace()
    {
        QFETCH(int, key);
        AddPrize(QStringLiteral("一等奖"), 10, 3, 1);
        addNames(numbered(30));
        openWindow();
        QTest::keyClick(window.get(), Qt::Key(key));
        QCOMPARE(window->session()->drawState(), DrawState::Ready);
        // PageUp and Left are back keys and must leave the Ready state untouched.
        QTest::keyClick(window.get(), Qt::Key_PageUp);
        QTest::keyClick(window.get(), Qt::Key_Left);
        QCOMPARE(window->session()->drawState(), DrawState::Ready);
        QTest::keyClick(window.get(), Qt::Key(key));
        QCOMPARE(window->session()->drawState(), DrawState::Rolling);
        window->tmrPreviewTimer();
        // The last constructor argument marks the event as auto-repeated, as when a key is held
        // down; sendEvent delivers it at once.
        QKeyEvent held(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(window.get(), &held);
        // The held key is ignored, so the round keeps rolling.
        QCOMPARE(window->session()->drawState(), DrawState::Rolling);
        QTest::keyClick(window.get(), Qt::Key(key));
        QCOMPARE(window->session()->drawState(), DrawState::Ready);
        // The stop recorded the 3 picks of the first round and nothing more.
        QCOMPARE(columnValues("select count(*) as n from tb_Name where PrizeID is not null", "n"), QStringLiteral("3"));
    }

    void rollingTitlesPlacement()
    {
        // 5 names fit in one column, so the centred formula applies.
        AddPrize(QStringLiteral("一等奖"), 5, 5, 1);
        addNames(numbered(9));
        rollTheFirstRound();
        MultiLineLabel *names = lucky();
        QLabel *sub = control("lblSubTitle");
        QCOMPARE(names->lines().size(), 5);
        QCOMPARE(names->x(), (window->width() - names->width()) / 2);
        // This is the vertical centre of the room below the subtitle. A 1080-high window with the
        // subtitle at y 123, 40 high, and names 200 high gives (1080 + 123 - 40 - 200) / 2 = 481.
        QCOMPARE(names->y(), (window->height() + sub->y() - sub->height() - names->height()) / 2);
    }

    // A round of any size at either screen size: every title on screen lies between the
    // subtitle and the announcement line, inside the width, clear of every other title; one
    // centred column by the formula while that fits.
    void rollingTitlesStayBetweenTheTitles_data()
    {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<int>("count");
        // Two client sizes times four round sizes give eight rows, named like "1280x1024 100".
        for (const QSize &client : {QSize(1280, 1024), QSize(1920, 1080)}) {
            const QByteArray size = QByteArray::number(client.width()) + "x" + QByteArray::number(client.height());
            for (const int count : {1, 10, 100, 1000})
                QTest::newRow(size + " " + QByteArray::number(count)) << client << count;
        }
    }
    void rollingTitlesStayBetweenTheTitles()
    {
        QFETCH(QSize, client);
        QFETCH(int, count);
        // The prize's only round is the whole count, and five spare names keep the candidates from
        // running short.
        AddPrize(QStringLiteral("纪念奖"), count, count, 1);
        addNames(numbered(count + 5));
        openWindow();
        window->ToggleFullScreen(); // a fixed frame: the slide-in no longer maximizes the window
        window->resize(client);
        // The size must take exactly; otherwise every geometry check below would measure a
        // different screen.
        QCOMPARE(window->size(), client);
        space();
        space();
        window->tmrPreviewTimer();

        MultiLineLabel *names = lucky();
        const QRect sub = control("lblSubTitle")->geometry();
        const QRect main = control("lblMainTitle")->geometry();
        const QRect line = control("lblCurrentPrize")->geometry();
        const QStringList shown = names->lines();
        QCOMPARE(shown, window->session()->picks());
        QVERIFY(!shown.isEmpty());
        const RollingLayout &layout = window->rollingLayout();
        // A round larger than the screen's capacity shows only capacity names; a smaller round
        // shows all of them.
        QCOMPARE(int(shown.size()), std::min(count, layout.capacity));
        // Up to 10 names use one centred column. Above that the layout switches to columns, with a
        // font no smaller than the floor for the client's height.
        if (count <= 10) {
            QVERIFY(layout.singleColumn);
            QCOMPARE(names->x(), (window->width() - names->width()) / 2);
            QCOMPARE(names->y(), (window->height() + sub.y() - sub.height() - names->height()) / 2);
        } else {
            QVERIFY(!layout.singleColumn);
            QVERIFY(QFontInfo(names->font()).pixelSize() >= fontFloorPixels(client.height()));
        }
        // Only the 1000-name round may exceed the capacity, so every smaller round must show each
        // of its names.
        if (count < 1000)
            QCOMPARE(int(shown.size()), count);

        QVector<QRect> rects;
        for (int i = 0; i < shown.size(); ++i) {
            // lineRect is in the names label's own coordinates. Translating by its position gives
            // the parent's coordinates, where the title labels' geometries are.
            const QRect rect = names->lineRect(i).translated(names->pos());
            QVERIFY2(rect.left() >= 0 && rect.right() < client.width(), qPrintable(shown.at(i)));
            // Each line must sit strictly below the subtitle's bottom row and above the
            // announcement line's top row.
            QVERIFY2(rect.top() > sub.bottom() && rect.bottom() < line.top(), qPrintable(shown.at(i)));
            QVERIFY(!rect.intersects(main) && !rect.intersects(sub) && !rect.intersects(line));
            // A title wider than the column the round's titles were sized by is drawn smaller in its cell.
            if (names->linePixelSize(i) == QFontInfo(names->font()).pixelSize())
                QCOMPARE(rect.width(), QFontMetrics(names->font()).horizontalAdvance(shown.at(i)));
            else
                QVERIFY(rect.width() <= layout.columnWidth);
            // Every rectangle is checked against all the ones before it, so any overlapping pair
            // fails; at 1000 names that comes to about half a million checks.
            for (const QRect &other : std::as_const(rects))
                QVERIFY2(!rect.intersects(other), qPrintable(shown.at(i)));
            rects.append(rect);
        }

        // The stop records exactly the titles on screen; only the round that ends the prize
        // asks whether to show the results.
        if (int(shown.size()) == count)
            fixture->dialogs.queueConfirm(false);
        space();
        QCOMPARE(winnersOf(1), int(shown.size()));
    }

    // With the prize panel shown, columns of names keep clear of it, centred in the width
    // left of it.
    void rolledColumnsKeepClearOfThePrizePanel()
    {
        // HidePrizeNameAndPic=0 shows the prize panel, and 100 names need columns.
        writeSettings("HidePrizeNameAndPic=0\n");
        AddPrize(QStringLiteral("纪念奖"), 100, 100, 1);
        addNames(numbered(105));
        openWindow();
        window->ToggleFullScreen();
        window->resize(1280, 1024);
        space();
        space();
        window->tmrPreviewTimer();
        QLabel *picture = control("imgPrizePic");
        QWidget *panelTitle = control<QWidget>("lblPrizeTitle");
        QVERIFY(!picture->isHidden() && !panelTitle->isHidden());
        // The panel's left edge is whichever of its picture and its title starts further left.
        const int panelLeft = std::min(picture->x(), panelTitle->x());
        MultiLineLabel *names = lucky();
        QVERIFY(!window->rollingLayout().singleColumn);
        QCOMPARE(int(names->lines().size()), 100);
        // The bounds start from the opposite extremes, so the first rectangle sets both of them.
        int blockLeft = window->width();
        int blockRight = 0;
        for (int i = 0; i < names->lines().size(); ++i) {
            const QRect rect = names->lineRect(i).translated(names->pos());
            QVERIFY2(rect.right() < panelLeft, qPrintable(names->lines().at(i)));
            QVERIFY(!rect.intersects(picture->geometry()) && !rect.intersects(panelTitle->geometry()));
            // blockLeft and blockRight bound the whole block. Below, the left margin (blockLeft)
            // and the gap to the panel (panelLeft - blockRight) must differ by less than 40
            // pixels.
            blockLeft = std::min(blockLeft, rect.left());
            blockRight = std::max(blockRight, rect.right());
        }
        // Centred in the room left of the panel, not on the whole screen.
        QVERIFY2(std::abs(blockLeft - (panelLeft - blockRight)) < 40,
            qPrintable(QStringLiteral("%1 %2 %3").arg(blockLeft).arg(blockRight).arg(panelLeft)));
        // The 100-place prize ends with this stop, so the results question comes and is answered
        // No.
        fixture->dialogs.queueConfirm(false);
        space();
    }

    // A round larger than one stop can show: the announcement names what this stop draws and
    // counts the stops of the prize, from the first planning on.
    void bigRoundCountsItsStops()
    {
        // 500 places in one round cannot fit on a 1024×768 screen, so the plan splits the round
        // into stops of the screen's capacity.
        AddPrize(QStringLiteral("纪念奖"), 500, 500, 1);
        addNames(numbered(600));
        openWindow();
        window->ToggleFullScreen();
        window->resize(1024, 768);
        space();
        const RoundPlan planned = window->session()->roundPlan();
        // The plan's RoundCount is the number of places this stop draws, not the prize's 500.
        const int perStop = planned.RoundCount;
        QVERIFY2(perStop < 500 && perStop > 50, qPrintable(announcement()));
        // The division rounds up: with 120 per stop, (500 + 119) / 120 = 5 stops.
        const int stops = (500 + perStop - 1) / perStop;
        QCOMPARE(announcement(),
            QStringLiteral("准备抽取 纪念奖，本轮抽取 %1 名（第1轮 / 总%2轮，已抽0名 / 共 500名）")
                .arg(perStop)
                .arg(stops));
        space();
        window->tmrPreviewTimer();
        QCOMPARE(int(window->session()->picks().size()), perStop);
        // The layout's capacity is what bounded this stop.
        QCOMPARE(window->rollingLayout().capacity, perStop);
        QVERIFY(announcement().startsWith(
            QStringLiteral("正在抽取 纪念奖，本轮抽取 %1 名（第1轮 / 总%2轮").arg(perStop).arg(stops)));
        space();
        QCOMPARE(winnersOf(1), perStop);
        // The second stop draws min(perStop, 500 - perStop). With 120 per stop it draws 120 more
        // and reads 第2轮 / 总5轮，已抽120名.
        QCOMPARE(announcement(),
            QStringLiteral("准备抽取 纪念奖，本轮抽取 %1 名（第2轮 / 总%2轮，已抽%3名 / 共 500名）")
                .arg(std::min(perStop, 500 - perStop))
                .arg(stops)
                .arg(perStop));
    }

    // Every title on screen stays whole on the screen and left of the prize panel: the one
    // column of a small round, the rolling columns, the stopped winners and the panel's
    // own title, at two screen sizes.
    void longTitlesStayOnScreen_data()
    {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<int>("count");
        for (const QSize &client : {QSize(1024, 768), QSize(1280, 1024)}) {
            const QByteArray size = QByteArray::number(client.width()) + "x" + QByteArray::number(client.height());
            QTest::newRow(size + " one column") << client << 3;
            QTest::newRow(size + " columns") << client << 60;
        }
    }
    void longTitlesStayOnScreen()
    {
        QFETCH(QSize, client);
        QFETCH(int, count);
        writeSettings("HidePrizeNameAndPic=0\n");
        // A real picture in the prize picture folder makes the panel show a picture under its
        // title.
        QImage image(30, 20, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QVERIFY(QDir().mkpath(fixture->folder.file(QStringLiteral("Data/奖品图片"))));
        QVERIFY(image.save(fixture->folder.file(QStringLiteral("Data/奖品图片/a.png"))));
        // This long article name has to wrap inside the panel.
        AddPrize(QStringLiteral("特等奖"), count, count, 1,
            QStringLiteral("澄岚旗舰智能手机（256GB 雅川青）及原装快充套装与无线耳机礼盒"), QStringLiteral("a.png"));
        // Two short of count, plus the two long names below, so the count-place round picks every
        // candidate, the long ones included.
        QStringList names = numbered(count - 2);
        names << QStringLiteral("欧阳娜娜（外聘顾问）")
              << QStringLiteral("澄岚国际工程咨询（集团）股份有限公司华东区域第三分公司市场部高级项目经理王大明");
        addNames(names);
        openWindow();
        window->ToggleFullScreen();
        window->resize(client);
        space();
        space();
        window->tmrPreviewTimer();
        QCOMPARE(int(window->session()->picks().size()), count); // every candidate is on screen

        QLabel *picture = control("imgPrizePic");
        auto *panelTitle = control<MultiLineLabel>("lblPrizeTitle");
        QVERIFY(panelTitle->isVisible());
        QVERIFY2(panelTitle->geometry().right() < client.width(), qPrintable(QString::number(panelTitle->width())));
        QVERIFY(panelTitle->geometry().right() <= picture->geometry().right());
        // A height of more than two text lines shows that the long article name wrapped.
        QVERIFY(panelTitle->height() > 2 * panelTitle->fontMetrics().height()); // the article's name wraps
        // The picture sits wholly below the panel's title.
        QVERIFY(picture->y() > panelTitle->geometry().bottom());
        const int panelLeft = std::min(picture->x(), panelTitle->x());
        const QRect sub = control("lblSubTitle")->geometry();
        const QRect line = control("lblCurrentPrize")->geometry();

        // On failure, QVERIFY and QCOMPARE inside the lambda return from the lambda, not from the
        // test; the failure is still recorded.
        auto checkOnScreen = [&](bool whole) {
            MultiLineLabel *shown = lucky();
            for (int i = 0; i < shown->lines().size(); ++i) {
                const QRect rect = shown->lineRect(i).translated(shown->pos());
                const QString title = shown->lines().at(i);
                // Every line, the long names included, must start on screen and end left of the
                // panel.
                QVERIFY2(rect.left() >= 0 && rect.right() < panelLeft, qPrintable(title));
                QVERIFY2(rect.top() > sub.bottom() && rect.bottom() < line.top(), qPrintable(title));
                if (whole) // at the size of the others, wrapped when it must be
                    QCOMPARE(shown->linePixelSize(i), QFontInfo(shown->font()).pixelSize());
            }
        };
        // While the names roll, a long title may be drawn smaller in its cell, so only its
        // placement is checked.
        checkOnScreen(false);
        fixture->dialogs.queueConfirm(false);
        space();
        QCOMPARE(winnersOf(1), count);
        // After the stop the winners stay on screen, now each at the common size and wrapped where
        // needed.
        QCOMPARE(lucky()->lines().size(), count); // the winners stay on screen
        checkOnScreen(true);
        // The stopped winners may use a smaller font than the rolling names, but never below three
        // quarters of the floor for the client height.
        QVERIFY(QFontInfo(lucky()->font()).pixelSize() >= fontFloorPixels(client.height()) * 3 / 4);
    }

    // A void made in the participant list reaches the ceremony at once, as one from its menu.
    void voidFromTheParticipantListUpdatesTheScreen()
    {
        // After the first prize's only round, 二等奖 is announced while the three winners stay on
        // screen.
        AddPrize(QStringLiteral("一等奖"), 3, 3, 1);
        AddPrize(QStringLiteral("二等奖"), 2, 2, 2);
        addNames(numbered(8));
        rollTheFirstRound();
        const QStringList shown = window->session()->picks();
        space();
        QVERIFY(announcement().startsWith(QStringLiteral("准备抽取 二等奖")));
        QCOMPARE(lucky()->lines(), shown);

        // Looks up the row id of the first winner by its title.
        const qint64 id = QueryTable(
            QStringLiteral("select id from tb_Name where Title = %1").arg(sqlQuote(shown.at(0))), kDatabaseFile)
                              .FieldInteger(0);
        // voidWinners is called the way the participant list calls it, without going through the
        // window.
        QCOMPARE(voidWinners({id}), 1); // what the participant list's menu does
        // The screen drops only the voided name.
        QCOMPARE(lucky()->lines(), QStringList({shown.at(1), shown.at(2)}));
        // 一等奖 reopens one place: 2 of 3 drawn, shown as round 1 of 1.
        QCOMPARE(announcement(), QStringLiteral("准备抽取 一等奖，本轮抽取 1 名（第1轮 / 总1轮，已抽2名 / 共 3名）"));
        QCOMPARE(window->session()->drawState(), DrawState::Ready);
    }

    // After a backup was put back the ceremony starts over from waiting: nothing rolls,
    // nothing of the last round can be voided, and the next Space plans afresh.
    void returnToWaitingAfterARestore()
    {
        AddPrize(QStringLiteral("一等奖"), 10, 3, 1);
        addNames(numbered(30));
        rollTheFirstRound();
        // After the stop, the void item is enabled for the three winners just drawn.
        space(); // stopped: three winners, the void item enabled
        QVERIFY(action("NVoidWinner")->isEnabled());
        space();
        QCOMPARE(window->session()->drawState(), DrawState::Rolling);
        // returnToWaiting is called directly, as after a restore; here it is reached from the
        // Rolling state.
        window->returnToWaiting();
        QCOMPARE(window->session()->drawState(), DrawState::Idle);
        QVERIFY(!timer("tmrPreview")->isActive());
        QVERIFY(!action("NVoidWinner")->isEnabled());
        QVERIFY(window->session()->picks().isEmpty());
        QCOMPARE(announcement(), QString());
        space();
        // The next Space plans afresh from the database.
        QCOMPARE(window->session()->drawState(), DrawState::Ready);
    }

    // Right after a stop the operator voids a winner from the menu: the prize is announced
    // again for that one place, and the voided never rolls again, repeats allowed or not.
    void voidFromTheMenuDrawsThePlaceAgain_data()
    {
        QTest::addColumn<QByteArray>("setting");
        QTest::newRow("one prize each") << QByteArray();
        QTest::newRow("repeat winners allowed") << QByteArray("NotAllowRepeat=0\n");
    }
    void voidFromTheMenuDrawsThePlaceAgain()
    {
        QFETCH(QByteArray, setting);
        writeSettings(setting);
        const int id = AddPrize(QStringLiteral("一等奖"), 3, 3, 1);
        addNames(numbered(6));
        openWindow();
        // Nothing has been drawn yet, so there is no round to void.
        QVERIFY(!action("NVoidWinner")->isEnabled());
        space();
        space();
        window->tmrPreviewTimer();
        const QStringList shown = window->session()->picks();
        fixture->dialogs.queueConfirm(false); // all drawn: no results board yet
        space();
        QCOMPARE(window->session()->drawState(), DrawState::AllDrawn);
        QVERIFY(action("NVoidWinner")->isEnabled());

        // The item dialog will tick index 1, the second of the shown winners.
        fixture->dialogs.queueItems({1});
        action("NVoidWinner")->trigger();
        QCOMPARE(fixture->dialogs.lastText(Kind::Items).left(10), QStringLiteral("请勾选未到场的中奖者"));
        // The dialog offers exactly the winners of the last stop, in their order.
        QCOMPARE(fixture->dialogs.lastItems, shown);
        const QString voided = shown.at(1);
        QCOMPARE(winnersOf(id), 2);
        // The voided row is back without a prize, so the prize now has 2 winners.
        QCOMPARE(Count(QStringLiteral("Title = %1 and PrizeID is null").arg(sqlQuote(voided))), 1);
        QCOMPARE(window->session()->drawState(), DrawState::Ready);
        // One place reopens, announced as round 1 of 1 with 2 of 3 drawn.
        QCOMPARE(announcement(), QStringLiteral("准备抽取 一等奖，本轮抽取 1 名（第1轮 / 总1轮，已抽2名 / 共 3名）"));
        // The voided name leaves the screen; the other winners stay shown.
        QCOMPARE(lucky()->lines(), QStringList({shown.at(0), shown.at(2)}));

        space();
        QVERIFY(!window->session()->candidates().contains(voided));
        // With repeats barred, 6 names minus 2 winners minus the voided one leave 3 candidates.
        // With repeats allowed only the voided one is left out, which leaves 5.
        QCOMPARE(window->session()->candidates().size(), setting.isEmpty() ? 3 : 5);
        window->tmrPreviewTimer();
        QVERIFY(!window->session()->picks().contains(voided));
        QStringList report;
        // The draw record must still verify after the void; if it does not, the report lines are
        // printed.
        QVERIFY2(DrawRecord::Verify(&report), qPrintable(report.join(QLatin1Char('\n'))));
    }

    // Voided winners close the results board in a block of their own.
    void boardListsTheVoidedApart()
    {
        // A fixed clock makes the time shown on the board predictable. It is cleared at the end so
        // later code reads the real clock.
        setFixedDateTime(QDateTime(QDate(2024, 5, 1), QTime(20, 15, 3)));
        const int id = AddPrize(QStringLiteral("一等奖"), 2, 2, 1);
        addNames({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")});
        // All three names get the prize directly in the database, one more than its 2 places.
        ExecuteSql(QStringLiteral("update tb_Name set PrizeID = %1").arg(id), kDatabaseFile);
        // Voiding 丙 leaves 甲 and 乙 as the winners.
        QCOMPARE(voidWinners({QueryTable(QStringLiteral("select id from tb_Name where Title = '丙'"), kDatabaseFile)
                                  .FieldInteger(0)}),
            1);
        openWindow();
        window->ShowResults();
        // The board ends with a block for the voided, each listed with the prize and the fixed
        // time, then a line carrying the record's head; every line ends with \r.
        QVERIFY(lucky()->text().endsWith(QStringLiteral("\r已作废（1名）\r丙（一等奖，2024-05-01 20:15:03）\r")
            + QStringLiteral("\r记录校验码：") + DrawRecord::Head() + QStringLiteral("\r")));
        // The head printed on the board is 16 characters long.
        QCOMPARE(DrawRecord::Head().size(), 16);
        setFixedDateTime(QDateTime());
    }

    // Fewer candidates than the round asks for: all are shown and recorded, the same prize is
    // announced again; with none left the rolling stops at once and nothing is recorded.
    void fewerCandidatesThanRoundCount()
    {
        // The prize has 10 places at 5 per round, but there are only 3 names.
        const int id = AddPrize(QStringLiteral("一等奖"), 10, 5, 1);
        // One title holds a single quote, which has to survive recording.
        addNames({QStringLiteral("8"), QStringLiteral("18"), QStringLiteral("O'Neil")});
        openWindow();
        space();
        space();
        // Several ticks in a row, and each still shows all 3 names, as many as exist.
        for (int tick = 0; tick < 5; ++tick) {
            window->tmrPreviewTimer();
            QCOMPARE(window->session()->picks().size(), 3);
        }
        // The round's plan shrinks to the 3 available candidates.
        QCOMPARE(window->session()->roundPlan().RoundCount, 3);
        QVERIFY(window->session()->picks().contains(QStringLiteral("8"))
            && window->session()->picks().contains(QStringLiteral("18")));
        space();
        QCOMPARE(winnersOf(id), 3);
        // The doubled quote in the SQL literal matches the stored O'Neil.
        QCOMPARE(Count(QStringLiteral("Title = 'O''Neil' and PrizeID = %1").arg(id)), 1);
        // The text reads as round had / per + 1 of ceil(total / per): 3 / 5 + 1 = 1 of ceil(10 /
        // 5) = 2, with 5 places announced.
        QCOMPARE(announcement(), QStringLiteral("准备抽取 一等奖，本轮抽取 5 名（第1轮 / 总2轮，已抽3名 / 共 10名）"));

        // Nobody left: said, and the draw moves on (here to its end) instead of announcing
        // the same prize for ever.
        const QString before = lucky()->text();
        fixture->dialogs.queueConfirm(false);
        // This Space finds no candidates. It says so, passes over the prize and, with no prize
        // after it, asks the all-drawn question, answered No.
        space();
        QVERIFY(window->session()->candidates().isEmpty());
        QVERIFY(!timer("tmrPreview")->isActive());
        // The last winners stay on screen untouched.
        QCOMPARE(lucky()->text(), before);
        QVERIFY(window->session()->picks().isEmpty());
        QCOMPARE(fixture->dialogs.texts(Kind::Error),
            QStringList{QStringLiteral("没有可以抽取的参与者了：“一等奖”还有 7 个名额无人可抽，将转到下一个奖项。")});
        QCOMPARE(winnersOf(id), 3);
        QCOMPARE(window->session()->drawState(), DrawState::AllDrawn);
        QCOMPARE(announcement(), QString()); // no stale "正在抽取" after No
    }

    void noCandidatesAtAll()
    {
        // A prize with places but no names at all.
        const int id = AddPrize(QStringLiteral("一等奖"), 3, 3, 1);
        openWindow();
        // The first Space still announces; only the start of the round finds nobody.
        space();
        fixture->dialogs.queueConfirm(false);
        space();
        // A stray tick after the draw is over changes nothing and does not restart the timer.
        window->tmrPreviewTimer();
        QVERIFY(!timer("tmrPreview")->isActive());
        // The starting prompt stays, since nothing was ever shown.
        QCOMPARE(lucky()->text(), QStringLiteral("请按空格键开始抽奖"));
        QCOMPARE(fixture->dialogs.count(Kind::Error), 1);
        QCOMPARE(winnersOf(id), 0);
        QCOMPARE(window->session()->drawState(), DrawState::AllDrawn);
    }

    // A stop records only what the current round showed.
    void stopBeforeFirstTickRecordsNothing()
    {
        // 6 places at 3 per round make two rounds.
        const int id = AddPrize(QStringLiteral("一等奖"), 6, 3, 1);
        addNames(numbered(10));
        rollTheFirstRound();
        space();
        QCOMPARE(winnersOf(id), 3);
        space(); // round 2 starts...
        space(); // ...and stops before its first tick
        // Round 2 was stopped before any tick, so its picks were empty and nothing was recorded.
        QCOMPARE(winnersOf(id), 3);
        // The session returns to Ready for the same round.
        QCOMPARE(window->session()->drawState(), DrawState::Ready);
        QVERIFY(announcement().contains(QStringLiteral("已抽3名")));

        // Re-planned from the menu while rolling: the names roll on under the new
        // announcement, and the Space that starts the round again forgets them.
        space();
        // The tick shows round 2's 3 names.
        window->tmrPreviewTimer();
        QCOMPARE(window->session()->picks().size(), 3);
        // NOpenPrizeTask replans while the names roll, leaving Ready with the preview timer still
        // running.
        action("NOpenPrizeTask")->trigger();
        QCOMPARE(window->session()->drawState(), DrawState::Ready);
        QVERIFY(timer("tmrPreview")->isActive());
        // This Space starts the round afresh and drops the earlier picks; the next one stops it
        // before any tick, so the count stays at 3.
        space();
        space();
        QCOMPARE(winnersOf(id), 3);
    }

    void returnFromBoardRecordsNothing()
    {
        // 2 places in one round, for 4 names.
        const int id = AddPrize(QStringLiteral("一等奖"), 2, 2, 1);
        addNames(numbered(4));
        drawTheOnlyRoundAndShowTheBoard();
        QVERIFY(action("NReturnBack")->isEnabled());

        // Called directly, it leaves the board for the ceremony screen and disables its own item.
        window->NReturnBackClick();
        // The window comes back in the Rolling state with the prompt shown; below, the next Space
        // acts as a stop that records nothing and plans again.
        QCOMPARE(window->session()->drawState(), DrawState::Rolling);
        QVERIFY(!action("NReturnBack")->isEnabled());
        QVERIFY(!timer("tmrLucky")->isActive());
        QCOMPARE(lucky()->text(), QStringLiteral("请按空格键开始抽奖"));
        QCOMPARE(lucky()->x(), (window->width() - lucky()->width()) / 2);
        // Here the prompt is centred on the whole window height, not in the room below the
        // subtitle.
        QCOMPARE(lucky()->y(), (window->height() - lucky()->height()) / 2);
        QVERIFY(control("lblMainTitle")->isVisible() && control("lblSubTitle")->isVisible()
            && control("lblCurrentPrize")->isVisible());
        // Leaving the board stops the results tune once.
        QCOMPARE(player->stops, 1);

        // The winners are cleared behind the session's back.
        ClearAllWinners(); // the data changed behind the board
        space();
        // Zero winners: the Space recorded nothing, and the new plan reads 0 drawn from the
        // database.
        QCOMPARE(winnersOf(id), 0);
        QCOMPARE(window->session()->drawState(), DrawState::Ready);
        QVERIFY(announcement().contains(QStringLiteral("已抽0名")));
    }

    // A key that arrives while a transition lets messages run does not start another one.
    void keysDuringATransitionAreDropped()
    {
        const int id = AddPrize(QStringLiteral("一等奖"), 6, 3, 1);
        addNames(numbered(10));
        openWindow();
        space();
        // Runs while a cue plays inside a transition: it posts a Space and lets the event loop
        // deliver it right then.
        const auto spaceMeanwhile = [this] {
            QVERIFY(window->session()->transitionRunning());
            QCoreApplication::postEvent(
                window.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
            QCoreApplication::processEvents();
        };
        // onPlay hooks the fake player so that the nested Space arrives in the middle of the
        // transition.
        player->onPlay = spaceMeanwhile;
        space(); // starts the round; the Space delivered meanwhile must not stop it
        // Had the nested Space been handled, it would have stopped the round at once.
        QCOMPARE(window->session()->drawState(), DrawState::Rolling);
        QVERIFY(timer("tmrPreview")->isActive());
        window->tmrPreviewTimer();
        player->onPlay = spaceMeanwhile;
        space(); // stops it; the Space delivered meanwhile must not start the next round
        QCOMPARE(window->session()->drawState(), DrawState::Ready);
        // Only the one stop recorded the first round's 3 winners; the nested Space did not start
        // round 2.
        QCOMPARE(winnersOf(id), 3);
        QVERIFY(!window->session()->transitionRunning());
    }

    // Titles and settings are shown as typed: markup in them is text, not formatting or pictures.
    void markupInTitlesIsShownAsText()
    {
        // The text holds an underline tag, an escaped entity and an image tag 400 pixels wide.
        const QString markup = QStringLiteral("<u>特</u>等奖 3&lt;4 <img src=x width=400>");
        // The same text goes into both title settings.
        writeSettings(("MainTitle=" + markup + "\nSubTitle=" + markup + "\n").toUtf8());
        AddPrize(markup, 1, 1, 1);
        addNames(numbered(2));
        openWindow();
        space();
        for (const char *name : {"lblMainTitle", "lblSubTitle", "lblCurrentPrize"}) {
            QLabel *label = control(name);
            // The literal tags and the entity must appear in the label's text.
            QVERIFY(label->text().contains(markup));
            // Drawn as plain text, the label is as wide as the literal characters.
            const int plainWidth = QFontMetrics(label->font()).horizontalAdvance(label->text());
            // A width of at least the plain advance rules out hidden tags; staying under plain +
            // 40 rules out a 400-pixel picture being laid out.
            QVERIFY2(label->sizeHint().width() >= plainWidth, name);
            QVERIFY2(label->sizeHint().width() < plainWidth + 40, name);
        }
    }

    void failingCueDoesNotStopTheDraw()
    {
        const int id = AddPrize(QStringLiteral("一等奖"), 4, 2, 1);
        addNames(numbered(6));
        // The window is built by hand with failAll set before it exists, so even the start-up cue
        // fails; no wait for exposure is needed here.
        player = new FakeCuePlayer;
        player->failAll = true;
        window = std::make_unique<TFrmMain>(player);
        window->show();
        for (int round = 1; round <= 2; ++round) {
            // In round 1 a second Space is needed because the first only announces. After round
            // 1's stop the next round is already announced, so a single Space starts it.
            space();
            if (round == 1)
                space();
            window->tmrPreviewTimer();
            if (round == 2)
                fixture->dialogs.queueConfirm(false); // the last stop asks whether to show the results
            space();
            // Failing cues do not hold the draw back: 2 winners are recorded per round.
            QCOMPARE(winnersOf(id), 2 * round);
        }
        QCOMPARE(window->session()->drawState(), DrawState::AllDrawn);
        // Start-up, rolling and end cue: each reported once, however many rounds.
        QTRY_COMPARE(fixture->dialogs.count(Kind::Error), 3);
        // The short wait lets any late report arrive before the count is checked again, so a
        // fourth report would fail the check below.
        QTest::qWait(20);
        QCOMPARE(fixture->dialogs.count(Kind::Error), 3);
    }

    void cuesFollowTheDraw()
    {
        AddPrize(QStringLiteral("一等奖"), 2, 1, 1);
        addNames(numbered(3));
        openWindow();
        // Opening the window plays only the start-up cue.
        QCOMPARE(player->played, QStringList{SoundCues::cuePath(SoundCues::Cue::Startup)});
        space();
        space();
        QCOMPARE(player->played.last(), SoundCues::cuePath(SoundCues::Cue::Rolling));
        // reachEnd acts as the cue finishing. The rolling cue starts again, so the list grows to
        // start-up, rolling, rolling.
        player->reachEnd();
        QCOMPARE(player->played.size(), 3);
        QCOMPARE(player->played.last(), SoundCues::cuePath(SoundCues::Cue::Rolling));
        window->tmrPreviewTimer();
        space();
        QCOMPARE(player->played.last(), SoundCues::cuePath(SoundCues::Cue::End));
        // The end cue is not repeated when it finishes, so the list stays at 4.
        player->reachEnd();
        QCOMPARE(player->played.size(), 4);
    }

    // The board lists prizes in ascending Sort whatever the drawing order.
    void resultsBoard()
    {
        // desc draws from Sort 3 downwards, but the board ignores that order.
        writeSettings("PrizeSort=desc\nMainTitle=年会抽奖\n");
        // 二等奖 has no article, so the board shows no article line for it.
        const int second = AddPrize(QStringLiteral("二等奖"), 2, 2, 2, QString());
        const int first = AddPrize(QStringLiteral("一等奖"), 3, 3, 1, QStringLiteral("电脑"));
        // 三等奖 has no winner and does not appear on the board.
        AddPrize(QStringLiteral("三等奖"), 1, 1, 3, QStringLiteral("杯子"));
        addNames({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"), QStringLiteral("丁")});
        ExecuteSql(
            QStringLiteral("update tb_Name set PrizeID = %1 where Title in ('甲', '丙')").arg(first), kDatabaseFile);
        ExecuteSql(QStringLiteral("update tb_Name set PrizeID = %1 where Title = '丁'").arg(second), kDatabaseFile);
        openWindow();
        // The names label's top before the board appears; the board starts at the same place.
        const int top = lucky()->y();
        window->ShowResults();
        // Lines are separated by \r: the main title, the heading, a rule of 26 repeated
        // characters, then each prize with its places, its article if any and its winners, with a
        // blank line after each prize.
        const QString expected = QStringLiteral("年会抽奖\r抽奖结果\r") + QString(26, QChar(0x00A8))
            + QStringLiteral("\r一等奖（3名）\r（奖品：电脑）\r甲\r丙\r\r二等奖（2名）\r丁\r");
        QCOMPARE(lucky()->text(), expected);
        QCOMPARE(lucky()->y(), top);
        QCOMPARE(lucky()->x(), (window->width() - lucky()->width()) / 2);
        // The ceremony titles are hidden while the board is shown.
        QVERIFY(!control("lblMainTitle")->isVisible() && !control("lblSubTitle")->isVisible()
            && !control("lblCurrentPrize")->isVisible());
        // tmrLucky scrolls the board.
        QVERIFY(timer("tmrLucky")->isActive());
        QCOMPARE(player->played.last(), SoundCues::cuePath(SoundCues::Cue::Results));
    }

    // Re-planned from the menu while names roll, after the prizes were removed: the board that
    // follows is not overwritten by the rolling names.
    void boardStopsTheRollingNames()
    {
        AddPrize(QStringLiteral("一等奖"), 3, 3, 1);
        addNames(numbered(5));
        rollTheFirstRound();
        // No prize is left, so replanning from the menu ends in the all-drawn question, answered
        // Yes.
        ExecuteSql(QStringLiteral("delete from tb_Prize"), kDatabaseFile);
        fixture->dialogs.queueConfirm(true);
        action("NOpenPrizeTask")->trigger();
        QCOMPARE(window->session()->drawState(), DrawState::ShowingResults);
        QVERIFY(lucky()->text().contains(QStringLiteral("抽奖结果")));
        // Showing the board stops the preview timer, so no tick writes names over it.
        QVERIFY(!timer("tmrPreview")->isActive());
    }

    // A prize given more winners while the board shows, planned from the menu: its round
    // rolls without the board's scrolling moving the names.
    void roundAfterTheBoardDoesNotScroll()
    {
        const int id = AddPrize(QStringLiteral("一等奖"), 1, 1, 1);
        addNames(numbered(5));
        drawTheOnlyRoundAndShowTheBoard();
        QVERIFY(timer("tmrLucky")->isActive());
        // A second place for the prize lets the menu plan one more round.
        ExecuteSql(QStringLiteral("update tb_Prize set AllNum = 2 where id = %1").arg(id), kDatabaseFile);
        action("NOpenPrizeTask")->trigger();
        QCOMPARE(window->session()->drawState(), DrawState::Ready);
        space();
        QCOMPARE(window->session()->drawState(), DrawState::Rolling);
        // Starting the round stops the board's scrolling timer, so the names are not moved.
        QVERIFY(!timer("tmrLucky")->isActive());
    }

    void boardScrollsAndPauses()
    {
        // With no prizes, the first Space goes straight to the all-drawn question.
        openWindow();
        fixture->dialogs.queueConfirm(true);
        space();
        QCOMPARE(window->session()->drawState(), DrawState::ShowingResults);
        MultiLineLabel *board = lucky();
        const int y = board->y();
        // One scroll tick moves the board up by 1 pixel.
        window->tmrLuckyTimer();
        QCOMPARE(board->y(), y - 1);
        // Once the board has moved wholly above the top, the next tick moves it to the bottom
        // edge, y = window height.
        board->move(board->x(), -board->height());
        window->tmrLuckyTimer();
        QCOMPARE(board->y(), window->height());

        // A mouse release on the board pauses the scrolling, and the Leave event below resumes it.
        QTest::mouseRelease(board, Qt::LeftButton, {}, QPoint(2, 2));
        QVERIFY(!timer("tmrLucky")->isActive());
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(board, &leave);
        QVERIFY(timer("tmrLucky")->isActive());

        // Space on the board asks before rebuilding it; the rebuilt board keeps its place and
        // its tune starts again. Answered No, nothing changes.
        const QString results = SoundCues::cuePath(SoundCues::Cue::Results);
        QCOMPARE(player->played.count(results), 1);
        const int top = board->y();
        fixture->dialogs.queueConfirm(true);
        space();
        // On the board the question lacks 所有, unlike the one asked at the end of the draw.
        QCOMPARE(fixture->dialogs.lastText(Kind::Confirm), QStringLiteral("已经抽奖完毕，是否显示抽奖结果？"));
        QCOMPARE(window->session()->drawState(), DrawState::ShowingResults);
        // The rebuilt board replays the results tune, so it has now played twice.
        QCOMPARE(player->played.count(results), 2);
        QCOMPARE(player->played.last(), results);
        QCOMPARE(board->y(), top);
        fixture->dialogs.queueConfirm(false);
        space();
        // Three questions in all: the first one at the start, then Yes, then No. The No plays
        // nothing and keeps the board.
        QCOMPARE(fixture->dialogs.count(Kind::Confirm), 3);
        QCOMPARE(player->played.count(results), 2);
        QCOMPARE(window->session()->drawState(), DrawState::ShowingResults);

        // After leaving the board, neither a release nor a Leave may start the scroll timer again.
        window->NReturnBackClick();
        // The timer is stopped explicitly so the check shows only what the events do.
        timer("tmrLucky")->stop();
        QTest::mouseRelease(board, Qt::LeftButton, {}, QPoint(2, 2));
        QCoreApplication::sendEvent(board, &leave);
        QVERIFY(!timer("tmrLucky")->isActive());
    }

    void resetClearsAndPlansAgain()
    {
        const int id = AddPrize(QStringLiteral("一等奖"), 2, 2, 1);
        addNames(numbered(3));
        drawTheOnlyRoundAndShowTheBoard();
        fixture->dialogs.queueConfirm(true);
        // Called directly; the queued Yes answers the warning that all winners will be cleared.
        window->NPrizeAgainClick();
        QCOMPARE(winnersOf(id), 0);
        QCOMPARE(fixture->dialogs.lastText(Kind::Confirm),
            QStringLiteral("执行此操作将清除所有中奖记录，且不能恢复！是否继续执行？"));
        QCOMPARE(fixture->dialogs.lastText(Kind::Done), QStringLiteral("已经清空全部中奖记录，请重新抽奖！"));
        // Clearing replans at once, giving Ready with 0 drawn.
        QCOMPARE(window->session()->drawState(), DrawState::Ready);
        QCOMPARE(announcement(), QStringLiteral("准备抽取 一等奖，本轮抽取 2 名（第1轮 / 总1轮，已抽0名 / 共 2名）"));
        QVERIFY(!timer("tmrLucky")->isActive());
        QCOMPARE(lucky()->text(), QStringLiteral("请按空格键开始抽奖"));
        QVERIFY(control("lblCurrentPrize")->isVisible());
        QVERIFY(action("NReturnBack")->isEnabled()); // only its own use disables it
    }

    void escapeCyclesTheFrames()
    {
        openWindow();
        // A fresh window starts in the Sizeable frame form. Its menu caption has a space before
        // (&ESC); the later captions do not.
        QCOMPARE(window->frameForm(), TFrmMain::FrameForm::Sizeable);
        QCOMPARE(action("NFullWindow")->text(), QStringLiteral("进入全屏显示 (&ESC)"));
        QTest::keyClick(window.get(), Qt::Key_Escape);
        QCOMPARE(window->frameForm(), TFrmMain::FrameForm::Fixed);
        QCOMPARE(action("NFullWindow")->text(), QStringLiteral("进入全屏显示(&ESC)"));
        QTest::keyClick(window.get(), Qt::Key_Escape);
        // None is full screen: frameless, kept on top and covering the screen.
        QCOMPARE(window->frameForm(), TFrmMain::FrameForm::None);
        QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(window->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(window->geometry(), window->screen()->geometry());
        QCOMPARE(action("NFullWindow")->text(), QStringLiteral("退出全屏显示(&ESC)"));
        QTest::keyClick(window.get(), Qt::Key_Escape);
        // Escape from None returns to Fixed, not to Sizeable, so after the first press Escape
        // toggles between Fixed and None.
        QCOMPARE(window->frameForm(), TFrmMain::FrameForm::Fixed);
        QVERIFY(!(window->windowFlags() & Qt::WindowStaysOnTopHint));
        QVERIFY(!(window->windowFlags() & Qt::FramelessWindowHint));
        QCOMPARE(action("NFullWindow")->text(), QStringLiteral("进入全屏显示(&ESC)"));
        QVERIFY(window->isVisible());

        // A double-click on the background or the titles toggles as well.
        QTest::mouseDClick(control("imgBg"), Qt::LeftButton);
        // A double-click on the background takes the window from Fixed to None; one on the main
        // title brings it back.
        QCOMPARE(window->frameForm(), TFrmMain::FrameForm::None);
        QTest::mouseDClick(control("lblMainTitle"), Qt::LeftButton);
        QCOMPARE(window->frameForm(), TFrmMain::FrameForm::Fixed);
    }

    void displaySettingsDefaults()
    {
        openWindow();
        // Positions are measured against the screen width, since the shown window takes the
        // screen's size.
        const int screenWidth = window->screen()->geometry().width();
        QLabel *main = control("lblMainTitle");
        QLabel *sub = control("lblSubTitle");
        QCOMPARE(main->text(), QStringLiteral("澄岚抽奖软件"));
        QCOMPARE(main->font().family(), QStringLiteral("Tahoma"));
        QCOMPARE(main->font().pointSize(), 35);
        QVERIFY(main->font().bold());
        QCOMPARE(main->palette().color(QPalette::WindowText), QColor(Qt::white));
        // By default the main title is centred, 65 pixels from the top.
        QCOMPARE(main->pos(), QPoint((screenWidth - main->width()) / 2, 65));
        QCOMPARE(sub->text(), QStringLiteral("抽奖仪式"));
        QCOMPARE(sub->font().pointSize(), 25);
        QCOMPARE(sub->palette().color(QPalette::WindowText), QColor(Qt::yellow));
        // By default the subtitle is centred, 123 pixels from the top.
        QCOMPARE(sub->pos(), QPoint((screenWidth - sub->width()) / 2, 123));
        QVERIFY(main->isVisible() && sub->isVisible() && lucky()->isVisible());
        QCOMPARE(lucky()->font().family(), QStringLiteral("Tahoma"));
        QCOMPARE(lucky()->font().pointSize(), 35);
        QCOMPARE(lucky()->textColor(), QColor(Qt::yellow));
        // Without a setting, repeat winners are barred.
        QVERIFY(window->session()->notAllowRepeat());
        QCOMPARE(window->windowTitle(), QStringLiteral("澄岚抽奖软件 V16.02.10"));
        QCOMPARE(window->size(), window->screen()->geometry().size());
    }

    void displaySettingsOffsets_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QPoint>("mainShift");
        QTest::addColumn<QPoint>("subShift");
        // Each shift is (Left - Right, Top - Bottom), so a top of 10 and a bottom of 10 cancel to
        // 0.
        QTest::newRow("top and bottom cancel")
            << QByteArray("MainTitleTop=10\nMainTitleBottom=10\n") << QPoint(0, 0) << QPoint(0, 0);
        QTest::newRow("left -20") << QByteArray("MainTitleLeft=-20\n") << QPoint(-20, 0) << QPoint(0, 0);
        // For the subtitle, Top 7 gives y + 7, and Left 2 with Right 5 gives x + 2 - 5 = -3.
        QTest::newRow("subtitle moved") << QByteArray("SubTitleTop=7\nSubTitleRight=5\nSubTitleLeft=2\n")
                                        << QPoint(0, 0) << QPoint(-3, 7);
    }
    void displaySettingsOffsets()
    {
        QFETCH(QByteArray, settings);
        // Each row's offsets are joined with shared settings that change the text, the sizes, a
        // colour and the repeat rule.
        writeSettings(settings
            + "MainTitle=公司年会\nMainTitleFontSize=20\nSubTitleFontColor=clRed\nLuckyFontSize=50\nNotAllowRepeat="
              "0\n");
        openWindow();
        const int screenWidth = window->screen()->geometry().width();
        QLabel *main = control("lblMainTitle");
        QLabel *sub = control("lblSubTitle");
        QFETCH(QPoint, mainShift);
        QFETCH(QPoint, subShift);
        QCOMPARE(main->text(), QStringLiteral("公司年会"));
        QCOMPARE(main->font().pointSize(), 20);
        // The title is centred first and then shifted by the row's offset.
        QCOMPARE(main->pos(), QPoint((screenWidth - main->width()) / 2, 65) + mainShift);
        QCOMPARE(sub->pos(), QPoint((screenWidth - sub->width()) / 2, 123) + subShift);
        QCOMPARE(sub->palette().color(QPalette::WindowText), QColor(Qt::red));
        QCOMPARE(lucky()->font().pointSize(), 50);
        QVERIFY(!window->session()->notAllowRepeat());
    }

    // The display settings window applies its saves at once; the names keep their place and
    // the cached NotAllowRepeat changes only then.
    void settingsAppliedAgain()
    {
        openWindow();
        const QPoint names = lucky()->pos();
        writeSettings("MainTitle=新年晚会\nSubTitleFontSize=40\nNotAllowRepeat=0\n");
        // Writing the file alone changes nothing: the session still holds the value it read when
        // the window opened.
        QVERIFY(window->session()->notAllowRepeat());
        // ApplyDisplaySettings rereads the file and is expected to succeed here.
        QVERIFY(window->ApplyDisplaySettings());
        QLabel *main = control("lblMainTitle");
        QCOMPARE(main->text(), QStringLiteral("新年晚会"));
        QCOMPARE(main->x(), (window->screen()->geometry().width() - main->width()) / 2);
        QCOMPARE(control("lblSubTitle")->font().pointSize(), 40);
        // The names label keeps its place across the reapply.
        QCOMPARE(lucky()->pos(), names);
        QVERIFY(!window->session()->notAllowRepeat());
    }

    void badColourStopsTheSettings()
    {
        // pink is refused, unlike clRed in the offsets test, and the error quotes it as not being
        // an integer.
        writeSettings("MainTitleFontColor=pink\nNotAllowRepeat=0\n");
        openWindow();
        QCOMPARE(fixture->dialogs.lastText(Kind::Error), QStringLiteral("''pink'' is not a valid integer value"));
        // The settings stop at the colour, so later steps such as showing the subtitle and reading
        // NotAllowRepeat do not happen.
        QVERIFY(!control("lblSubTitle")->isVisible());
        QVERIFY(window->session()->notAllowRepeat()); // not reached
        QVERIFY(player->played.isEmpty()); // no start-up tune either
    }

    // The background comes from the picture folder when the named file is there; otherwise the
    // built-in one stays. A file that is there but is no picture is reported and stops the
    // settings: the titles stay hidden and the start-up tune does not play.
    void backgroundPicture_data()
    {
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<QSize>("pictureSize");
        QTest::addColumn<QString>("error");
        // The built-in background is 1280×960, so a pixmap of that size means the built-in one was
        // kept.
        const QSize builtIn(1280, 960);
        QTest::newRow("no setting") << QByteArray() << builtIn << "";
        QTest::newRow("file present") << QByteArray("BackgroundPic=bg.png\n") << QSize(40, 30) << "";
        // A named file that is absent is not an error; the built-in picture stays.
        QTest::newRow("file missing") << QByteArray("BackgroundPic=none.png\n") << builtIn << "";
        QTest::newRow("not a picture") << QByteArray("BackgroundPic=notes.txt\n") << builtIn
                                       << "Unknown picture file extension (.txt)";
        // A file that cannot be read as a picture is reported by name.
        QTest::newRow("damaged") << QByteArray("BackgroundPic=broken.jpg\n") << builtIn << "broken.jpg";
    }
    void backgroundPicture()
    {
        QFETCH(QByteArray, setting);
        QFETCH(QString, error);
        writeSettings(setting);
        // Every row finds the same folder, holding one real picture, one text file and one file
        // with a picture extension that is not a picture.
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkRed);
        QVERIFY(QDir().mkpath(fixture->folder.file(QStringLiteral("Data/背景图片"))));
        QVERIFY(image.save(fixture->folder.file(QStringLiteral("Data/背景图片/bg.png"))));
        QVERIFY(fixture->folder.writeFile(QStringLiteral("Data/背景图片/notes.txt"), "not a picture"));
        QVERIFY(fixture->folder.writeFile(QStringLiteral("Data/背景图片/broken.jpg"), "not a picture either"));
        openWindow();
        // QTEST compares against the pictureSize column of the current row.
        QTEST(control("imgBg")->pixmap().size(), "pictureSize");
        if (error.isEmpty()) {
            QCOMPARE(fixture->dialogs.count(Kind::Error), 0);
            QVERIFY(control("lblMainTitle")->isVisible());
            // Only the start-up cue has played.
            QCOMPARE(player->played.size(), 1);
            return;
        }
        QCOMPARE(fixture->dialogs.count(Kind::Error), 1);
        QVERIFY2(
            fixture->dialogs.lastText(Kind::Error).contains(error), qPrintable(fixture->dialogs.lastText(Kind::Error)));
        // The failure stops the settings before the titles are shown and before the tune plays.
        QVERIFY(!control("lblMainTitle")->isVisible());
        QVERIFY(player->played.isEmpty());
    }

    void prizePanel_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("prizeTitle");
        QTest::addColumn<QString>("picName");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("picture");
        QTest::addColumn<bool>("error");
        QTest::newRow("hidden without setting") << QByteArray() << "电脑"
                                                << "a.png" << false << "" << false << false;
        // The shown panel text has a line for the prize and, when the article is not blank, a
        // second line for it, separated by \r.
        QTest::newRow("name and picture") << QByteArray("HidePrizeNameAndPic=0\n") << "电脑"
                                          << "a.png" << true << "奖项：一等奖\r奖品：电脑" << true << false;
        // An article made only of spaces counts as blank.
        QTest::newRow("blank prize name") << QByteArray("HidePrizeNameAndPic=0\n") << "   "
                                          << "a.png" << true << "奖项：一等奖" << true << false;
        QTest::newRow("missing picture") << QByteArray("HidePrizeNameAndPic=0\n") << "电脑"
                                         << "none.png" << true << "奖项：一等奖\r奖品：电脑" << false << false;
        QTest::newRow("no picture name") << QByteArray("HidePrizeNameAndPic=0\n") << "电脑"
                                         << "" << true << "奖项：一等奖\r奖品：电脑" << false << false;
        // A damaged picture file is reported once, and the panel then shows its text only.
        QTest::newRow("damaged picture") << QByteArray("HidePrizeNameAndPic=0\n") << "电脑"
                                         << "broken.png" << true << "奖项：一等奖\r奖品：电脑" << false << true;
    }
    void prizePanel()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QString, prizeTitle);
        QFETCH(QString, picName);
        writeSettings(settings);
        QImage image(30, 20, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QVERIFY(QDir().mkpath(fixture->folder.file(QStringLiteral("Data/奖品图片"))));
        QVERIFY(image.save(fixture->folder.file(QStringLiteral("Data/奖品图片/a.png"))));
        QVERIFY(fixture->folder.writeFile(QStringLiteral("Data/奖品图片/broken.png"), "not a picture"));
        AddPrize(QStringLiteral("一等奖"), 1, 1, 1, prizeTitle, picName);
        addNames(numbered(2));
        openWindow();
        auto *title = control<MultiLineLabel>("lblPrizeTitle");
        QLabel *pic = control("imgPrizePic");
        // The picture box's y before any plan; without a picture the box stays there.
        const int placeBefore = pic->y();
        space();
        // The panel is checked during rolling, after planning and the start.
        space();
        QFETCH(bool, error);
        QCOMPARE(fixture->dialogs.count(Kind::Error), error ? 1 : 0);
        QCOMPARE(window->session()->drawState(), DrawState::Rolling);
        QFETCH(bool, shown);
        QCOMPARE(title->isVisible(), shown);
        QCOMPARE(pic->isVisible(), shown);
        if (!shown)
            return;
        QTEST(title->text(), "text");
        QFETCH(bool, picture);
        QCOMPARE(!pic->pixmap().isNull(), picture);
        // The picture sits under the text; without one the box keeps its place.
        QCOMPARE(pic->y(), picture ? title->y() + title->height() + 5 : placeBefore);
    }

    void menu()
    {
        openWindow();
        // The main menu's actions in order, with each separator written as "-".
        const QList<QAction *> items = control<QMenu>("pmMain")->actions();
        QStringList captions;
        for (QAction *item : items)
            captions << (item->isSeparator() ? QStringLiteral("-")
                                             : item->objectName() + QLatin1Char('=') + item->text());
        // The second caption ends with a space, and the comparison is exact.
        QCOMPARE(captions,
            QStringList({"NPrize=第一步：设置奖项", "NName=第二步：设置名单 ", "NOpenPrizeTask=第三步：开始抽奖", "-",
                "NShowLuckyName=显示中奖名单", "NReturnBack=返回抽奖界面", "NExportLucky=导出中奖名单",
                "NPrizeAgain=重新开始抽奖", "NVoidWinner=作废本轮中奖者并重抽…", "-", "NFullWindow=进入全屏显示 (&ESC)",
                "NSetting=系统设置", "NRestoreBackup=恢复备份…", "NScreens=放映屏幕", "NConsole=抽奖控制台", "-",
                "NCloseAll=退出程序"}));
        // Every item except NReturnBack has an icon.
        for (QAction *item : items) {
            if (!item->isSeparator())
                QCOMPARE(item->icon().isNull(), item->objectName() == QStringLiteral("NReturnBack"));
        }
        auto *menu = control<QMenu>("pmMain");
        // The menu's style reports 28-pixel small icons for this menu.
        QCOMPARE(menu->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, menu), 28);
        QCOMPARE(menu->font().pointSize(), 11);
        // Windows that do not exist yet leave their items disabled.
        for (const char *name :
            {"NPrize", "NName", "NExportLucky", "NSetting", "NReturnBack", "NVoidWinner", "NConsole"})
            QVERIFY2(!action(name)->isEnabled(), name);
        // These items work without any other window.
        for (const char *name : {"NOpenPrizeTask", "NShowLuckyName", "NPrizeAgain", "NFullWindow", "NCloseAll"})
            QVERIFY2(action(name)->isEnabled(), name);

        QWidget prizeList;
        // Once a prize list window is set, its item is enabled and opens that window.
        window->setPrizeListWindow(&prizeList);
        QVERIFY(action("NPrize")->isEnabled());
        action("NPrize")->trigger();
        QVERIFY(prizeList.isVisible());

        // With a prize in the database, the menu's start item plans and announces.
        AddPrize(QStringLiteral("一等奖"), 1, 1, 1);
        action("NOpenPrizeTask")->trigger();
        QCOMPARE(window->session()->drawState(), DrawState::Ready);
    }

    // On one screen the console would sit on the hall's screen: it waits for the menu.
    void consoleWaitsForTheMenuOnOneScreen()
    {
        // The test expects a single screen; with more than one, the console might show by itself.
        QCOMPARE(QGuiApplication::screens().size(), 1);
        openWindow();
        QWidget console;
        window->setConsoleWindow(&console);
        QVERIFY(action("NConsole")->isEnabled());
        // The short wait gives any deferred showing a chance to happen before the check that it
        // did not.
        QTest::qWait(50);
        QVERIFY(!console.isVisible());
        action("NConsole")->trigger();
        QVERIFY(console.isVisible());
    }

    void clock()
    {
        openWindow();
        // The fixed clock is set only for the tick and cleared right after, so later code reads
        // the real clock.
        setFixedDateTime(QDateTime(QDate(2026, 12, 12), QTime(13, 5, 9)));
        window->tmrTimeTimer();
        setFixedDateTime(QDateTime());
        QCOMPARE(control("lblTime")->text(), QStringLiteral("13:05:09"));
        QVERIFY(timer("tmrTime")->isActive() && timer("tmrClearMemory")->isActive());
        // The memory timer fires every 5000 ms.
        QCOMPARE(timer("tmrClearMemory")->interval(), 5000);
    }

    void controlsOfTheWindow()
    {
        player = new FakeCuePlayer;
        window = std::make_unique<TFrmMain>(player);
        // Before it is shown, the window's controls still hold their design-time geometry.
        QCOMPARE(window->objectName(), QStringLiteral("FrmMain"));
        // The given player is found as a child of the window under the name MediaPlayer1.
        QCOMPARE(window->findChild<CuePlayer *>(QStringLiteral("MediaPlayer1")), player);
        QCOMPARE(control("lblTips")->text(), QStringLiteral("所有功能尽在右键菜单中"));
        QCOMPARE(control("lblCurrentPrize")->text(), QStringLiteral("澄岚抽奖软件"));
        QCOMPARE(control("lblTime")->text(), QStringLiteral("00:00:00"));
        QCOMPARE(control("lblTime")->pos(), QPoint(6, 435));
        QCOMPARE(control("imgPrizePic")->geometry(), QRect(592, 139, 253, 209));
        QCOMPARE(lucky()->text(), QStringLiteral("请按空格键开始抽奖"));
        // These are the pixel sizes of the design-time fonts, before any settings apply.
        QCOMPARE(lucky()->font().pixelSize(), 40);
        QCOMPARE(control("lblMainTitle")->font().pixelSize(), 47);
        QVERIFY(!control("imgBg")->pixmap().isNull());
        QCOMPARE(timer("tmrPreview")->interval(), 100);
        QCOMPARE(timer("tmrLucky")->interval(), 20);
        QVERIFY(!timer("tmrPreview")->isActive() && !timer("tmrLucky")->isActive());
        // Shown, the window takes the screen's size and anchored controls follow it.
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Once shown, the window fills the screen.
        QCOMPARE(window->size(), window->screen()->geometry().size());
        // lblTime keeps its 27-pixel distance from the bottom (462 - 435); on a 1080-high screen
        // it moves to y 1053.
        QCOMPARE(control("lblTime")->pos(), QPoint(6, window->height() - 462 + 435));
        // imgPrizePic keeps its 264-pixel distance from the right edge (856 - 592); on a 1920-wide
        // screen its x is 1656.
        QCOMPARE(control("imgPrizePic")->x(), window->width() - 856 + 592);
        QCOMPARE(control("imgBg")->geometry(), QRect(0, 0, window->width(), window->height() - 35));
        // The bottom strip is 35 pixels high, and the background fills the rest of the window.
        QCOMPARE(control("imgBottom")->geometry(), QRect(0, window->height() - 35, window->width(), 35));
    }
};

// Runs every private slot, with init and cleanup around each one.
QTEST_MAIN(FrmMainTest)

#include "tst_frmmain.moc"
