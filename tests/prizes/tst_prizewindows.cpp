/*
 * Drives the prize list window and the prize editor through their real widgets, checking what they
 * show, what they store in the database and what they write to the configuration file. Each test
 * gets a fresh WindowTestFixture in init and may seed prizes, winners, picture files or config
 * text before createWindows builds the windows, because the windows read that data when they are
 * constructed. The list's editor runner is swapped for a lambda that shows the editor, runs the
 * test's driveEditor steps and records whether those steps closed it. Results are read back from
 * the grid adapter, from SQL through columnValues, from the INI helpers and from the dialogs the
 * fixture records. cleanup destroys the list, then the editor, then checks and resets the fixture.
 */
#include "ScriptedDialogs.h"
#include "TestAppFolder.h"
#include "WindowTestFixture.h"
#include "prizes/TFrmPrize.h"
#include "prizes/TfrmPrizeEdit.h"
#include "store/IniHelper.h"
#include "store/SqliteHelper.h"
#include "ui/NumberSpinner.h"
#include "ui/UserAction.h"
#include "ui/VirtualTreeHelper.h"

#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>
#include <functional>
#include <memory>

using Kind = ScriptedDialogs::Kind;

// Stands in for the desktop's file browser.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // Every URL handed to open, in arrival order; the folder test expects exactly one entry.
    QList<QUrl> opened;
public slots:
    // Registered through QDesktopServices::setUrlHandler, which calls this slot by name with the
    // URL to open, so nothing reaches the real desktop.
    void open(const QUrl &url) { opened << url; }
};

// The prize list and the prize editor driven through their controls against a fresh database.
// The editor is shown without a nested event loop: the list's editor runner is replaced by a
// function that shows it, lets the test drive it, and checks that it closed.
class TestPrizeWindows : public QObject
{
    Q_OBJECT

private:
    // Rebuilt in init for every test and checked and dropped in cleanup, so no test sees another's
    // files, rows or dialog answers.
    std::unique_ptr<WindowTestFixture> fixture;
    // Owned here; the list only receives a raw pointer through setEditor. For that reason cleanup
    // resets the list before the editor.
    std::unique_ptr<TfrmPrizeEdit> editor;
    std::unique_ptr<TFrmPrize> list;
    // The test's steps, run by the replaced editor runner while the editor is visible. When it is
    // null, the runner only shows and hides the editor.
    std::function<void(TfrmPrizeEdit &)> driveEditor;
    // Set by the runner after each run: true when the driving steps left the editor hidden, as a
    // successful save or a cancel does.
    bool editorClosedAfterDriving = false;

    // Encodes an 8×8 single-colour image as PNG in memory, so that picture files written into the
    // folder are real images and the editor's preview gets a non-null pixmap.
    static QByteArray pngBytes(QColor color)
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(color);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }
    static void storePrize(
        const QString &title, int allNum, int perNum, int sort, const QString &picName = QStringLiteral(""))
    {
        // A prize counts as stored when AddPrize returns a non-empty string.
        QVERIFY(!WindowTestFixture::AddPrize(title, allNum, perNum, sort, picName).isEmpty());
    }
    // Returns the named column over every result row, joined by commas, e.g. "select Title from
    // tb_Prize order by Sort" over two prizes gives "一等奖,二等奖".
    static QString column(const QString &sql, const QString &name) { return columnValues(sql, name); }
    static QString idOf(const QString &title)
    {
        // The title is quoted with sqlQuote because titles such as "O'二等奖" contain a single quote.
        return column("select id from tb_Prize where Title = " + sqlQuote(title), "id");
    }
    // Reads one cell index from every adapter row and joins the values with commas: cell 2 over
    // three prizes gives "一等奖,二等奖,三等奖", and an empty grid gives "".
    QString gridColumn(int cell) const
    {
        QStringList values;
        for (int row = 0; row < list->Adapter()->RowCount(); ++row)
            values << list->Adapter()->GetCell(cell, row);
        return values.join(',');
    }
    // Makes the windows as at start-up, with whatever the folder holds by then.
    void createWindows()
    {
        // The editor is made first because the list must be handed a pointer to it.
        editor = std::make_unique<TfrmPrizeEdit>();
        list = std::make_unique<TFrmPrize>();
        list->setEditor(editor.get());
        // Runs in place of the list's own way of opening the editor, so a test can drive the
        // editor inline, without a nested event loop that would block it.
        list->setEditorRunner([this](TfrmPrizeEdit &shown) {
            shown.show();
            if (driveEditor)
                driveEditor(shown);
            // Visibility is taken before the hide below; otherwise every run would look as if the
            // editor had closed itself.
            editorClosedAfterDriving = !shown.isVisible();
            // Hidden so that an editor left open by a refused save does not stay on screen into
            // the next opening or the next test.
            shown.hide();
        });
        list->show();
        // Clicks and visualRect need a laid-out, exposed window; without this wait the row
        // geometry could still be empty.
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
    }
    // Clicks the centre of the row's first cell, as an operator would, and then checks that the
    // adapter moved its focus to that row.
    void clickRow(int row)
    {
        // The rectangle is invalid when the row does not exist or is not laid out, which the check
        // below turns into a failure.
        const QRect cell = list->vst->visualRect(list->vst->model()->index(row, 0));
        QVERIFY(cell.isValid());
        QTest::mouseClick(list->vst->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(list->Adapter()->focusedRow(), row);
    }
    // Types text key by key (QTest::keyClicks knows ASCII only).
    static void typeText(QWidget *field, const QString &text)
    {
        // Characters below 128 go through keyClick as Latin-1 keys. Any other character is sent as
        // Key_unknown carrying its text, which a line edit still inserts.
        for (const QChar c : text) {
            if (c.unicode() < 128)
                QTest::keyClick(field, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    // Replaces the field's text with the given text through typed keys, so the field reacts as it
    // would to an operator.
    static void typeInto(QLineEdit *field, const QString &text)
    {
        // Selecting everything first makes the typed text replace the old value instead of adding
        // to it.
        field->selectAll();
        // Empty text cannot be typed, so Backspace deletes the selection and leaves the field
        // empty, which is the case the number fields report as not an integer.
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            typeText(field, text);
    }
    // QTest clicks the middle of the widget when no position is given.
    static void click(QWidget *button) { QTest::mouseClick(button, Qt::LeftButton); }

private slots:
    // Runs before each test: fresh fixture, no editor steps, and the closed flag cleared.
    void init()
    {
        fixture = std::make_unique<WindowTestFixture>();
        QVERIFY(fixture->isValid());
        // Cleared so that a lambda from an earlier test, which may capture that test's locals, is
        // never called again.
        driveEditor = nullptr;
        editorClosedAfterDriving = false;
    }
    // Runs after each test, including failed ones.
    void cleanup()
    {
        // The list goes first because it holds a raw pointer to the editor.
        list.reset();
        editor.reset();
        // Runs only after both windows are gone.
        CHECK_AND_RESET_FIXTURE(fixture);
    }

    // --- the list ---------------------------------------------------------------------------

    void gridListsPrizesInDrawOrderWithRunningNumbers()
    {
        // Stored out of draw order (Sort 3, 1, 2), so the grid's order can only come from Sort and
        // not from insertion order.
        storePrize("三等奖", 10, 5, 3);
        storePrize("一等奖", 1, 1, 1, "a.png");
        storePrize("二等奖", 3, 1, 2);
        // Two winners on 二等奖 make the 已抽取 column read "0,2,0".
        QVERIFY(WindowTestFixture::addWinners({"p1", "p2"}, idOf("二等奖")));
        createWindows();
        // Column 0 is a running number 1..n, whatever the ids are.
        QCOMPARE(gridColumn(0), QStringLiteral("1,2,3"));
        QCOMPARE(gridColumn(1), idOf("一等奖") + "," + idOf("二等奖") + "," + idOf("三等奖"));
        QCOMPARE(gridColumn(2), QStringLiteral("一等奖,二等奖,三等奖"));
        QCOMPARE(gridColumn(3), QStringLiteral("1,3,10"));
        QCOMPARE(gridColumn(4), QStringLiteral("1,1,5"));
        QCOMPARE(gridColumn(5), QStringLiteral("0,2,0"));
        QCOMPARE(gridColumn(6), QStringLiteral("一等奖礼品,二等奖礼品,三等奖礼品"));
        // Only 一等奖 has a picture, so the two empty names leave "a.png,,".
        QCOMPARE(gridColumn(7), QStringLiteral("a.png,,"));
        QCOMPARE(gridColumn(8), QStringLiteral("1,2,3"));

        const QStringList captions{
            "序号", "id", "奖项名称", "中奖名额", "每次抽取", "已抽取", "奖品名称", "奖品图片", "排序"};
        // The header text comes from the model, while hiding and widths are read from the view's
        // header.
        QHeaderView *header = list->vst->header();
        for (int i = 0; i < captions.size(); ++i)
            QCOMPARE(list->vst->model()->headerData(i, Qt::Horizontal).toString(), captions[i]);
        // The id and 排序 columns are hidden, yet the adapter still returns their values, as
        // gridColumn(1) and gridColumn(8) show.
        QVERIFY(header->isSectionHidden(1));
        QVERIFY(header->isSectionHidden(8));
        QCOMPARE(header->sectionSize(2), 140);

        // A header click never sorts this list. Either direction of a sort by title (一 < 三 < 二
        // by code unit) or by 中奖名额 (first click descending) would change the order.
        for (int section : {2, 2, 3}) {
            // A point 10 px inside the section's left edge at half the header height, so each
            // click lands in that section.
            const QPoint point(header->sectionViewportPosition(section) + 10, header->height() / 2);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, point);
            QCOMPARE(gridColumn(2), QStringLiteral("一等奖,二等奖,三等奖"));
        }
    }

    void gridOpensAtItsSizeAndFollowsTheWindow()
    {
        createWindows();
        // The window opens at 764×444. The grid is 8 px in from both sides, 764 − 16 = 748 wide,
        // and 260 high.
        QCOMPARE(list->size(), QSize(764, 444));
        QCOMPARE(list->vst->size(), QSize(764 - 2 * 8, 260)); // the window's inner margin is 8
        // Growing the window by 136×156 should grow the grid by the same amounts: 900 − 16 = 884
        // wide and 260 + 156 = 416 high.
        list->resize(900, 600); // anchored to all four edges
        // QTRY because the new geometry may only be applied on a later event.
        QTRY_COMPARE(list->vst->size(), QSize(900 - 2 * 8, 416));
        // The move-down button sits 8 px in from the bottom-right corner; QRect's bottomRight is
        // one pixel inside, so 900 − 8 − 1 = 891 and 600 − 8 − 1 = 591.
        QCOMPARE(list->btnMoveDown->geometry().bottomRight(), QPoint(891, 591));
    }

    // Each row gives the text of Data/Config.ini, or none, and the expected sort item and
    // check-box states. The cases are lowercase "asc" and empty text (second item) and "DESC" and
    // a missing file (first item).
    void optionsLoadWithThisWindowsDefaults_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<int>("sortItem");
        QTest::addColumn<bool>("notAllowRepeat");
        QTest::addColumn<bool>("hidePrize");
        // An empty config means no file is written at all (see the test below).
        QTest::newRow("no file: desc and both boxes checked") << QByteArray() << 0 << true << true;
        QTest::newRow("capitals select the first item")
            << QByteArray("[Main]\r\nPrizeSort=DESC\r\nNotAllowRepeat=0\r\n") << 0 << false << true;
        QTest::newRow("asc") << QByteArray("[Main]\r\nPrizeSort=asc\r\nHidePrizeNameAndPic=0\r\n") << 1 << true
                             << false;
        QTest::newRow("empty text selects the second item")
            << QByteArray("[Main]\r\nPrizeSort=\r\n") << 1 << true << true;
    }
    void optionsLoadWithThisWindowsDefaults()
    {
        QFETCH(QByteArray, config);
        // Written before the windows exist because the list reads its options when it is
        // constructed.
        if (!config.isEmpty())
            QVERIFY(fixture->folder.writeFile("Data/Config.ini", config));
        createWindows();
        // QTEST compares against the column of the same name in the current data row.
        QTEST(list->cbbPrizeSort->currentIndex(), "sortItem");
        QTEST(list->chkNotAllowRepeat->isChecked(), "notAllowRepeat");
        QTEST(list->chkHidePrizeNameAndPic->isChecked(), "hidePrize");
        QCOMPARE(list->cbbPrizeSort->itemText(0), QStringLiteral("从后面奖项开始抽奖（小奖 -> 大奖）"));
        QCOMPARE(list->cbbPrizeSort->itemText(1), QStringLiteral("从前面奖项开始抽奖（大奖 -> 小奖）"));
    }

    void optionsAreWrittenAtOnce()
    {
        createWindows();
        // Default "(none)" keeps a missing key apart from a key stored as empty text.
        auto stored = [](const QString &key) { return IniReadString(kMainSection, key, "(none)", kConfigFile); };
        QCOMPARE(stored("PrizeSort"), QStringLiteral("(none)")); // loading writes nothing

        // Each change is written as soon as it happens: Down moves from item 0 to item 1 and
        // stores "asc", and Up stores "desc" in lowercase.
        QTest::keyClick(list->cbbPrizeSort, Qt::Key_Down);
        QCOMPARE(list->cbbPrizeSort->currentIndex(), 1);
        QCOMPARE(stored("PrizeSort"), QStringLiteral("asc"));
        QTest::keyClick(list->cbbPrizeSort, Qt::Key_Up);
        QCOMPARE(stored("PrizeSort"), QStringLiteral("desc"));

        click(list->chkNotAllowRepeat);
        // The default passed is the opposite of the expected value, so only a value that was
        // really written can pass.
        QCOMPARE(IniReadBool(kMainSection, "NotAllowRepeat", true, kConfigFile), false);
        click(list->chkHidePrizeNameAndPic);
        QCOMPARE(IniReadBool(kMainSection, "HidePrizeNameAndPic", true, kConfigFile), false);
        click(list->chkHidePrizeNameAndPic);
        QCOMPARE(IniReadBool(kMainSection, "HidePrizeNameAndPic", false, kConfigFile), true);
    }

    void refreshShowsNewWinnersAndNoticeCountdownIsNotRestarted()
    {
        storePrize("一等奖", 2, 1, 1);
        createWindows();
        QTest::qWait(10);
        QVERIFY(WindowTestFixture::addWinners({"p1"}, idOf("一等奖")));
        // A winner added after loading is not shown until a refresh.
        QCOMPARE(gridColumn(5), QStringLiteral("0")); // the list is not reloaded on its own

        // Stopped so that the countdown found running after the refresh must have been started by
        // that refresh.
        list->tmrAutoHide->stop();
        click(list->btnRefresh);
        QCOMPARE(gridColumn(5), QStringLiteral("1"));
        QCOMPARE(list->lblMsg->text(), QStringLiteral("刷新成功！"));
        QVERIFY(list->tmrAutoHide->isActive());
        // About 600 ms of the countdown pass before the second refresh. If the first countdown
        // still runs, at most 3000 − 600 = 2400 ms remain; 2550 allows 5 % of 3000 on top, while a
        // restart would leave about 3000.
        QTest::qWait(600);
        // Cleared so that the notice seen next can only come from the Enter-key refresh.
        list->lblMsg->clear();
        QTest::keyClick(list->vst, Qt::Key_Return); // Enter is the refresh button's
        QCOMPARE(list->lblMsg->text(), QStringLiteral("刷新成功！"));
        // Still the first countdown (a restarted one would have about 3000 ms left, give or
        // take the 5 % a coarse timer may shift).
        QVERIFY(list->tmrAutoHide->remainingTime() <= 2550);

        // Emits the timer's signal directly instead of waiting out the countdown; the notice must
        // clear and the timer end up stopped.
        QVERIFY(QMetaObject::invokeMethod(list->tmrAutoHide, "timeout"));
        QCOMPARE(list->lblMsg->text(), QString());
        QVERIFY(!list->tmrAutoHide->isActive());
    }

    void deleteAsksFirstAndFreesTheWinners()
    {
        // The quote in "O'二等奖" runs through both the confirm text and the SQL the delete builds.
        storePrize("一等奖", 1, 1, 1);
        storePrize("O'二等奖", 2, 1, 2);
        storePrize("三等奖", 3, 1, 3);
        // The one winner belongs to the prize to be deleted; afterwards that participant must
        // remain with a null PrizeID.
        QVERIFY(WindowTestFixture::addWinners({"p1"}, idOf("O'二等奖")));
        createWindows();
        // Stopped so that the check after the delete shows the delete notice started no countdown.
        list->tmrAutoHide->stop();

        // Nothing is focused yet because the windows were just created.
        click(list->btnDelete); // no focused row: nothing, not even a question
        QCOMPARE(fixture->dialogs.count(Kind::Confirm), 0);

        clickRow(1);
        // The next confirm is answered "no", so the prize count must stay 3.
        fixture->dialogs.queueConfirm(false);
        click(list->btnDelete);
        QCOMPARE(fixture->dialogs.lastText(Kind::Confirm),
            QStringLiteral("删除奖项的同时删除该奖项的中奖记录，且不能恢复，是否确定删除：O'二等奖 ？"));
        QCOMPARE(column("select count(*) as n from tb_Prize", "n"), QStringLiteral("3"));

        fixture->dialogs.queueConfirm(true);
        click(list->btnDelete);
        QCOMPARE(gridColumn(2), QStringLiteral("一等奖,三等奖"));
        // The remaining prizes had Sort 1 and 3 and are renumbered 1, 2.
        QCOMPARE(gridColumn(8), QStringLiteral("1,2")); // no gap left in the draw order
        QCOMPARE(column("select count(*) as n from tb_Name where PrizeID is null", "n"), QStringLiteral("1"));
        QCOMPARE(list->lblMsg->text(), QStringLiteral("删除成功！"));
        QVERIFY(!list->tmrAutoHide->isActive()); // the delete notice starts no countdown
        // No row stays focused after the delete.
        QCOMPARE(list->Adapter()->focusedRow(), -1);
    }

    void clearingsAskFirst_data()
    {
        QTest::addColumn<bool>("all");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("prizesLeft");
        // Each row names the confirm text and which prize titles remain once the clearing is
        // confirmed: both for winners only, none when prizes go too.
        QTest::newRow("winners only") << false << QStringLiteral("将清空全部中奖记录，且不能恢复，是否继续清空？")
                                      << "一等奖,二等奖";
        QTest::newRow("prizes and winners")
            << true << QStringLiteral("将清空全部奖项和中奖记录，且不能恢复，是否继续清空？") << "";
    }
    void clearingsAskFirst()
    {
        QFETCH(bool, all);
        storePrize("一等奖", 1, 1, 1);
        storePrize("二等奖", 2, 1, 2);
        QVERIFY(WindowTestFixture::addWinners({"p1"}, idOf("一等奖")));
        QVERIFY(WindowTestFixture::addWinners({"p2"}, idOf("二等奖")));
        createWindows();
        // One test body serves both clearing buttons; only the button and the expected texts
        // differ.
        QPushButton *button = all ? list->btnCleanAll : list->btnCleanLucky;
        QCOMPARE(button->text(), all ? QStringLiteral("清空全部奖项和中奖记录") : QStringLiteral("只清空全部中奖记录"));

        // A declined confirm must leave both winners assigned and show no notice.
        fixture->dialogs.queueConfirm(false);
        click(button);
        QTEST(fixture->dialogs.lastText(Kind::Confirm), "question");
        QCOMPARE(column("select count(*) as n from tb_Name where PrizeID is not null", "n"), QStringLiteral("2"));
        QCOMPARE(list->lblMsg->text(), QString());

        fixture->dialogs.queueConfirm(true);
        click(button);
        // Once confirmed, no participant keeps a PrizeID, and the prize rows are either kept or
        // all gone.
        QCOMPARE(column("select count(*) as n from tb_Name where PrizeID is not null", "n"), QStringLiteral("0"));
        QTEST(column("select Title from tb_Prize order by Sort", "Title"), "prizesLeft");
        QTEST(gridColumn(2), "prizesLeft");
        QCOMPARE(list->lblMsg->text(), QStringLiteral("清空成功！"));
        QVERIFY(list->tmrAutoHide->isActive());
        // Both participant rows are still there; only their prize assignment was cleared.
        QCOMPARE(column("select count(*) as n from tb_Name", "n"), QStringLiteral("2")); // participants stay
    }

    void movesCrossGapsAndSelectByPosition_data()
    {
        // Rows give the clicked row, the direction, the expected order in the grid and the
        // database, and the focused row afterwards.
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("order");
        QTest::addColumn<int>("selected");
        // Sort values 1, 5 and 9 leave gaps, yet a move still swaps with the neighbouring row: C
        // moving up gives A,C,B with focus on position 1. A move past either end changes nothing
        // and leaves no focus.
        QTest::newRow("up across a gap") << 2 << true << "A,C,B" << 1;
        QTest::newRow("down across a gap") << 0 << false << "B,A,C" << 1;
        QTest::newRow("first up: nothing selected") << 0 << true << "A,B,C" << -1;
        QTest::newRow("last down: nothing selected") << 2 << false << "A,B,C" << -1;
    }
    void movesCrossGapsAndSelectByPosition()
    {
        QFETCH(int, row);
        QFETCH(bool, up);
        storePrize("A", 1, 1, 1);
        storePrize("B", 1, 1, 5); // the gaps a deletion in an older list may have left
        storePrize("C", 1, 1, 9);
        createWindows();
        clickRow(row);
        click(up ? list->btnMoveUp : list->btnMoveDown);
        QTEST(gridColumn(2), "order");
        // The database order must match the grid, so the moved rows' Sort values were really
        // swapped.
        QTEST(column("select Title from tb_Prize order by Sort", "Title"), "order");
        QTEST(list->Adapter()->focusedRow(), "selected");
        // A move shows no dialog, even when it cannot happen.
        QCOMPARE(fixture->dialogs.shown().size(), 0);
    }

    void rowActionsWithoutAFocusedRowDoNothing()
    {
        createWindows();
        int editorRuns = 0;
        // Counts runner calls; no row action may open the editor.
        driveEditor = [&](TfrmPrizeEdit &) { ++editorRuns; };
        for (QPushButton *button : {list->btnEdit, list->btnDelete, list->btnMoveUp, list->btnMoveDown})
            click(button);
        // A double-click at (20, 20) in the empty grid's viewport hits no row.
        QTest::mouseDClick(list->vst->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(editorRuns, 0);
        QCOMPARE(fixture->dialogs.shown().size(), 0);
    }

    void failedStatementsKeepTheListAndStoreNothingHalfWay_data()
    {
        QTest::addColumn<QString>("trigger"); // what the store refuses
        QTest::addColumn<bool>("all"); // "清空全部奖项和中奖记录" rather than "删除"
        QTest::addColumn<QString>("notice");
        // Each row installs a trigger that makes one statement of the delete or clearing fail, and
        // names the notice expected.
        QTest::newRow("delete refused") << "before delete on tb_Prize" << false << QStringLiteral("删除失败！");
        QTest::newRow("winners of a deleted prize cannot be freed")
            << "before update on tb_Name" << false << QStringLiteral("删除失败！");
        QTest::newRow("clearing all refused") << "before delete on tb_Prize" << true << QStringLiteral("清空失败！");
        QTest::newRow("winners cannot be cleared after the prizes went")
            << "before update on tb_Name" << true << QStringLiteral("清空失败！");
    }
    void failedStatementsKeepTheListAndStoreNothingHalfWay()
    {
        QFETCH(QString, trigger);
        QFETCH(bool, all);
        storePrize("一等奖", 1, 1, 1);
        storePrize("二等奖", 1, 1, 2);
        QVERIFY(WindowTestFixture::addWinners({"p1"}, idOf("一等奖")));
        // A trigger that raises abort makes the chosen statement fail. It is created before the
        // windows so the list loads its rows normally.
        QVERIFY(ExecuteSql(
            "create trigger locked " + trigger + " begin select raise(abort, 'locked'); end", kDatabaseFile));
        createWindows();
        // Focuses the first prize so that the delete has a target; the clearing does not need it.
        clickRow(0);
        fixture->dialogs.queueConfirm(true);
        click(all ? list->btnCleanAll : list->btnDelete);
        // The notice reports the failure in the window's own label.
        QTEST(list->lblMsg->text(), "notice");
        QVERIFY(fixture->dialogs.count(Kind::Plain) >= 1); // the store showed the failed statement
        QCOMPARE(gridColumn(2), QStringLiteral("一等奖,二等奖"));
        // Titles and Sort values are unchanged even when the failing statement comes after the
        // delete, so the statements take effect together or not at all.
        QCOMPARE(column("select Title || ':' || Sort as t from tb_Prize order by Sort", "t"),
            QStringLiteral("一等奖:1,二等奖:2"));
        // The winner of 一等奖 is still assigned.
        QCOMPARE(column("select count(*) as n from tb_Name where PrizeID is not null", "n"), QStringLiteral("1"));
    }

    void inPlaceEditsOfThePrizeGridAreDropped()
    {
        storePrize("一等奖", 1, 1, 1);
        createWindows();
        clickRow(0);
        // Opens an in-place editor on the title cell of the focused row.
        QVERIFY(list->Adapter()->editCell(0, 2));
        // The in-place editor is found as a QLineEdit child of the grid's viewport.
        QLineEdit *cellEditor = list->vst->viewport()->findChild<QLineEdit *>();
        QVERIFY(cellEditor);
        cellEditor->setText("改过");
        QTest::keyClick(cellEditor, Qt::Key_Return);
        // QTRY because leaving edit mode may happen on a later event.
        QTRY_VERIFY(!list->Adapter()->isEditing());
        // Neither the grid nor the database takes the typed title.
        QCOMPARE(list->Adapter()->GetCell(2, 0), QStringLiteral("一等奖"));
        QCOMPARE(column("select Title from tb_Prize", "Title"), QStringLiteral("一等奖"));
    }

    // --- adding and editing through the editor ----------------------------------------------

    void addStoresANewPrizeLastAndFocusesIt()
    {
        // Written before the windows exist, so the editor's picture list, read at construction,
        // offers tv.png.
        QVERIFY(fixture->folder.writeFile(QStringLiteral("Data/奖品图片/tv.png"), pngBytes(Qt::red)));
        // Sort 4 rather than 1 shows the new prize gets one more than the largest Sort (5), not
        // the row count plus one (2).
        storePrize("一等奖", 1, 1, 4);
        createWindows();
        driveEditor = [&](TfrmPrizeEdit &e) {
            QCOMPARE(e.btnSave->text(), QStringLiteral("增加"));
            QCOMPARE(e.lblPrizeTimes->text(), QStringLiteral("暂无说明")); // before any number changed
            typeText(e.edtTitle, QStringLiteral("O'二等奖"));
            typeInto(e.edtAllNum, "10");
            typeInto(e.edtPerNum, "3");
            typeText(e.edtPrizeTitle, QStringLiteral("电视'机"));
            const int item = e.cbbPicName->findText("tv.png");
            QVERIFY(item >= 0);
            e.cbbPicName->setCurrentIndex(item);
            // setCurrentIndex does not emit activated, which Qt emits only for user choices, so
            // the test emits it to make the editor load the preview.
            emit e.cbbPicName->activated(item);
            QVERIFY(!e.imgPrize->pixmap().isNull());
            click(e.btnSave);
        };
        click(list->btnAdd);
        // A successful save closed the editor.
        QVERIFY(editorClosedAfterDriving);
        const QString id = idOf("O'二等奖");
        // All fields round-trip unchanged, including the quote in 电视'机, and Sort is 5.
        QCOMPARE(column("select AllNum || '|' || PerNum || '|' || PrizeTitle || '|' || PicName || '|' || Sort as r "
                        "from tb_Prize where id = "
                         + id,
                     "r"),
            QStringLiteral("10|3|电视'机|tv.png|5"));
        QCOMPARE(gridColumn(2), QStringLiteral("一等奖,O'二等奖"));
        // The new row, second in draw order, is focused.
        QCOMPARE(list->Adapter()->focusedRow(), 1);
        QCOMPARE(list->lblMsg->text(), QStringLiteral("保存成功！"));
        // Closing reset the editor for the next opening.
        QCOMPARE(editor->edtTitle->text(), QString());
        QCOMPARE(editor->edtAllNum->text(), QStringLiteral("1"));
        QCOMPARE(editor->edtPerNum->text(), QStringLiteral("1"));
        QCOMPARE(editor->edtPrizeTitle->text(), QString());
        QCOMPARE(editor->cbbPicName->currentIndex(), -1);
        QVERIFY(editor->imgPrize->pixmap().isNull());
        // The reset changed the numbers from 10/3 back to 1/1, so the plan label shows the 1/1
        // plan rather than "暂无说明".
        QCOMPARE(editor->lblPrizeTimes->text(), QStringLiteral("该奖项分成 1 次抽取：每次抽取 1 名！"));
    }

    void editLoadsTheFocusedRowAndUpdatesIt()
    {
        QVERIFY(fixture->folder.writeFile(QStringLiteral("Data/奖品图片/old.png"), pngBytes(Qt::blue)));
        storePrize("一等奖", 1, 1, 1);
        storePrize("二等奖", 10, 3, 2, "old.png");
        createWindows();
        // The focus set here must match the row the double-click below opens, so the saved row
        // stays focused.
        clickRow(1);
        driveEditor = [&](TfrmPrizeEdit &e) {
            QCOMPARE(e.btnSave->text(), QStringLiteral("修改"));
            QCOMPARE(e.lblID->text(), idOf("二等奖"));
            QCOMPARE(e.edtTitle->text(), QStringLiteral("二等奖"));
            QCOMPARE(e.edtAllNum->text(), QStringLiteral("10"));
            QCOMPARE(e.edtPerNum->text(), QStringLiteral("3"));
            QCOMPARE(e.edtPrizeTitle->text(), QStringLiteral("二等奖礼品"));
            QCOMPARE(e.cbbPicName->currentText(), QStringLiteral("old.png"));
            QVERIFY(!e.imgPrize->pixmap().isNull());
            // 10 winners at 3 per round take 4 rounds: 3 rounds of 3 and a last one of 1 (3 × 3 +
            // 1 = 10).
            QCOMPARE(e.lblPrizeTimes->text(),
                QStringLiteral("该奖项分成 4 次抽取：前 3 次每次抽取 3 个名额，最后一次抽取 1 个名额！"));
            typeInto(e.edtTitle, QStringLiteral("特等奖"));
            // 5 per round is still within the 10 in all, so the save is accepted.
            typeInto(e.edtPerNum, "5");
            // "不显示奖品图片" is the last item and stores no picture.
            const int last = e.cbbPicName->count() - 1;
            QCOMPARE(e.cbbPicName->itemText(last), QStringLiteral("不显示奖品图片"));
            e.cbbPicName->setCurrentIndex(last);
            emit e.cbbPicName->activated(last);
            QVERIFY(e.imgPrize->pixmap().isNull());
            QTest::keyClick(e.edtPrizeTitle, Qt::Key_Return); // Enter saves
        };
        // A double-click on row 1's title cell opens the editor for that row, like the edit
        // button.
        QTest::mouseDClick(
            list->vst->viewport(), Qt::LeftButton, {}, list->vst->visualRect(list->vst->model()->index(1, 2)).center());
        QVERIFY(editorClosedAfterDriving);
        // The title and per-round count changed, the picture name is stored empty, AllNum stays 10
        // and Sort stays 2.
        QCOMPARE(column("select Title || '|' || AllNum || '|' || PerNum || '|' || PicName || '|' || Sort as r "
                        "from tb_Prize order by Sort",
                     "r"),
            QStringLiteral("一等奖|1|1||1,特等奖|10|5||2"));
        QCOMPARE(gridColumn(2), QStringLiteral("一等奖,特等奖"));
        // The edited row keeps the focus.
        QCOMPARE(list->Adapter()->focusedRow(), 1);
    }

    void editKeepsAPictureTheListDoesNotOffer()
    {
        // The stored picture name has no file yet and so is not among the editor's items.
        storePrize("一等奖", 1, 1, 1, "late.png");
        createWindows(); // the picture list is read before the file arrives
        QVERIFY(fixture->folder.writeFile(QStringLiteral("Data/奖品图片/late.png"), pngBytes(Qt::cyan)));
        clickRow(0);
        driveEditor = [&](TfrmPrizeEdit &e) {
            // The combobox shows no item, yet the preview still loads from the file now in the
            // folder.
            QCOMPARE(e.cbbPicName->currentIndex(), -1);
            QVERIFY(!e.imgPrize->pixmap().isNull());
            typeInto(e.edtTitle, "Top");
            click(e.btnSave);
        };
        click(list->btnEdit);
        QVERIFY(editorClosedAfterDriving);
        // Saving keeps the stored picture name although the combobox never offered it.
        QCOMPARE(column("select Title || '|' || PicName as r from tb_Prize", "r"), QStringLiteral("Top|late.png"));
        QCOMPARE(gridColumn(7), QStringLiteral("late.png"));
    }

    void saveRefusesWhatTheDrawCannotUse_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("allNum");
        QTest::addColumn<QString>("perNum");
        QTest::addColumn<QString>("message");
        // Each row holds values the save must refuse and the message shown in the editor's own
        // label.
        QTest::newRow("empty title") << ""
                                     << "5"
                                     << "1" << QStringLiteral("奖项名称不能为空！");
        QTest::newRow("per round zero") << "奖"
                                        << "5"
                                        << "0" << QStringLiteral("每次抽取名额不能为0！");
        QTest::newRow("fewer in all than per round") << "奖"
                                                     << "2"
                                                     << "5" << QStringLiteral("中奖名额不能小于每次抽取名额！");
    }
    void saveRefusesWhatTheDrawCannotUse()
    {
        QFETCH(QString, title);
        QFETCH(QString, allNum);
        QFETCH(QString, perNum);
        createWindows();
        driveEditor = [&](TfrmPrizeEdit &e) {
            // typeText with an empty title types nothing, leaving the title empty.
            typeText(e.edtTitle, title);
            typeInto(e.edtAllNum, allNum);
            typeInto(e.edtPerNum, perNum);
            click(e.btnSave);
            QTEST(e.lblMsg->text(), "message");
            QVERIFY(e.isVisible()); // the operator can put it right
        };
        click(list->btnAdd);
        // The editor stayed open after the refused save; the runner hid it afterwards.
        QVERIFY(!editorClosedAfterDriving);
        // Nothing was stored, and the grid is still empty.
        QCOMPARE(column("select count(*) as n from tb_Prize", "n"), QStringLiteral("0"));
        QCOMPARE(list->Adapter()->RowCount(), 0);
    }

    // --- the editor on its own --------------------------------------------------------------

    void drawPlanFollowsTheTypedNumbers_data()
    {
        QTest::addColumn<QString>("allNum");
        QTest::addColumn<QString>("perNum");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("plan");
        // The plan has two forms: when AllNum divides evenly by PerNum, one phrase gives the round
        // count (6/3 gives 2 rounds of 3); otherwise it names the full rounds and the smaller last
        // one (10/3 gives 3 rounds of 3 and 1 left).
        QTest::newRow("10/3") << "10"
                              << "3" << QString()
                              << QStringLiteral(
                                     "该奖项分成 4 次抽取：前 3 次每次抽取 3 个名额，最后一次抽取 1 个名额！");
        QTest::newRow("6/3") << "6"
                             << "3" << QString() << QStringLiteral("该奖项分成 2 次抽取：每次抽取 3 名！");
        QTest::newRow("1/1") << "1"
                             << "1" << QString() << QStringLiteral("该奖项分成 1 次抽取：每次抽取 1 名！");
        // A per-round count of 0, or one above the total, shows a message and "设置有误" in place of a
        // plan.
        QTest::newRow("10/0") << "10"
                              << "0" << QStringLiteral("每次抽取名额不能为0！") << QStringLiteral("设置有误");
        QTest::newRow("2/5") << "2"
                             << "5" << QStringLiteral("中奖名额不能小于每次抽取名额！") << QStringLiteral("设置有误");
        // Leading zeros are accepted: "007" counts as 7 rounds of 1.
        QTest::newRow("007/1") << "007"
                               << "1" << QString() << QStringLiteral("该奖项分成 7 次抽取：每次抽取 1 名！");
        // The letter, minus sign and space are refused as they are typed, so the field holds "12":
        // 12 at 5 per round gives 2 rounds of 5 and a last round of 2.
        QTest::newRow("letters are not typed")
            << "1a-2 "
            << "5" << QString()
            << QStringLiteral("该奖项分成 3 次抽取：前 2 次每次抽取 5 个名额，最后一次抽取 2 个名额！");
    }
    void drawPlanFollowsTheTypedNumbers()
    {
        QFETCH(QString, allNum);
        QFETCH(QString, perNum);
        // The editor on its own, without the list or a runner.
        TfrmPrizeEdit e;
        e.show();
        QCOMPARE(e.lblPrizeTimes->text(), QStringLiteral("暂无说明"));
        typeInto(e.edtAllNum, allNum);
        typeInto(e.edtPerNum, perNum);
        QTEST(e.lblMsg->text(), "message");
        QTEST(e.lblPrizeTimes->text(), "plan");
        // Invalid numbers are reported only in the labels, never in a dialog.
        QCOMPARE(fixture->dialogs.shown().size(), 0);
    }

    void numberFieldsTakeDigitsOnly()
    {
        TfrmPrizeEdit e;
        e.show();
        typeInto(e.edtAllNum, "12");
        // Letters on the clipboard would appear in the field if a paste were accepted.
        QGuiApplication::clipboard()->setText("abc");
        // As the platform sends them: Ctrl+V and Ctrl+X carry their control characters.
        QTest::sendKeyEvent(QTest::Click, e.edtAllNum, Qt::Key_V, QString(QChar(0x16)), Qt::ControlModifier);
        e.edtAllNum->selectAll();
        // A cut of the selected text is refused as well, leaving "12".
        QTest::sendKeyEvent(QTest::Click, e.edtAllNum, Qt::Key_X, QString(QChar(0x18)), Qt::ControlModifier);
        QCOMPARE(e.edtAllNum->text(), QStringLiteral("12"));
        // Space, plus, minus, dot, a letter and a full-width digit are all refused; the full-width
        // digit takes typeText's non-ASCII path.
        typeText(e.edtAllNum, QStringLiteral(" +-.a１"));
        QCOMPARE(e.edtAllNum->text(), QStringLiteral("12"));
        QTest::keyClick(e.edtAllNum, Qt::Key_Home);
        // Delete at the start removes the "1" and leaves "2" with no report.
        QTest::keyClick(e.edtAllNum, Qt::Key_Delete);
        QCOMPARE(e.edtAllNum->text(), QStringLiteral("2"));
        QCOMPARE(fixture->dialogs.count(Kind::Report), 0);
        // Deleting the last digit empties the field, which is reported once, as an emptying
        // Backspace is.
        QTest::keyClick(e.edtAllNum, Qt::Key_Delete);
        QCOMPARE(e.edtAllNum->text(), QString());
        QCOMPARE(fixture->dialogs.count(Kind::Report), 1); // the emptied field, as for backspace
    }

    void notANumberIsReportedAndTheLabelsStay()
    {
        TfrmPrizeEdit e;
        e.show();
        typeInto(e.edtAllNum, "10");
        typeInto(e.edtPerNum, "3");
        const QString plan = e.lblPrizeTimes->text();
        // Emptying the per-round field reports its empty value and leaves the previous plan in
        // place.
        typeInto(e.edtPerNum, "");
        QCOMPARE(fixture->dialogs.lastText(Kind::Report), QStringLiteral("'''' is not a valid integer value"));
        QCOMPARE(e.lblPrizeTimes->text(), plan);
        // setText is enough to trigger the check; 99999999999 is above the 32-bit limit of
        // 2147483647 and is reported like empty text.
        e.edtAllNum->setText("99999999999"); // pasted: beyond 32 bits
        QCOMPARE(
            fixture->dialogs.lastText(Kind::Report), QStringLiteral("''99999999999'' is not a valid integer value"));
    }

    void spinnersStepFromOneToHundred_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("key"); // 0: the up arrow button
        QTest::addColumn<QString>("result");
        // Each row gives the typed start, the key or up button, and the value expected after one
        // step; the range is 1 to 100.
        QTest::newRow("arrow button up") << "5" << 0 << "6";
        QTest::newRow("up key") << "5" << int(Qt::Key_Up) << "6";
        QTest::newRow("down key stops at 1") << "1" << int(Qt::Key_Down) << "1";
        QTest::newRow("up stops at 100") << "100" << 0 << "100";
        // 150 is above the 100 limit; one step down gives 99, one below the upper end.
        QTest::newRow("typed beyond the range steps back into it") << "150" << int(Qt::Key_Down) << "99";
    }
    void spinnersStepFromOneToHundred()
    {
        QFETCH(QString, start);
        QFETCH(int, key);
        TfrmPrizeEdit e;
        e.show();
        typeInto(e.edtAllNum, start);
        // The spinner does not clamp typed text; only a step brings it back into range.
        QCOMPARE(e.edtAllNum->text(), start); // typing is not bound by the range
        if (key == 0)
            click(e.ud1->findChild<QToolButton *>("up"));
        else
            QTest::keyClick(e.edtAllNum, Qt::Key(key));
        QTEST(e.edtAllNum->text(), "result");
        // Stepping the all-winners field leaves the per-round field at its default 1.
        QCOMPARE(e.edtPerNum->text(), QStringLiteral("1"));
    }

    void pictureListOffersEveryFileAndNoPictureLast()
    {
        QVERIFY(fixture->folder.writeFile(QStringLiteral("Data/奖品图片/b.png"), pngBytes(Qt::green)));
        QVERIFY(fixture->folder.writeFile(QStringLiteral("Data/奖品图片/Thumbs.db"), "not a picture"));
        // The folder contains a PNG, a file of another type and a subfolder; only the two files
        // are offered, before the no-picture item, giving 3 items.
        QVERIFY(QDir().mkpath(fixture->folder.file(QStringLiteral("Data/奖品图片/old"))));
        TfrmPrizeEdit e;
        e.show();
        QStringList items;
        for (int i = 0; i < e.cbbPicName->count(); ++i)
            items << e.cbbPicName->itemText(i);
        QCOMPARE(items.size(), 3);
        QCOMPARE(items.last(), QStringLiteral("不显示奖品图片"));
        QVERIFY(items.contains("b.png") && items.contains("Thumbs.db"));
        // No item is selected until one is chosen.
        QCOMPARE(e.cbbPicName->currentIndex(), -1);
        QCOMPARE(e.cbbPicName->toolTip(), QStringLiteral("显示【奖品图片】文件夹下的图片"));

        const int picture = e.cbbPicName->findText("b.png");
        e.cbbPicName->setCurrentIndex(picture);
        emit e.cbbPicName->activated(picture);
        QVERIFY(!e.imgPrize->pixmap().isNull());

        // A file of no picture type is reported; the preview keeps what it showed.
        const int thumbs = e.cbbPicName->findText("Thumbs.db");
        e.cbbPicName->setCurrentIndex(thumbs);
        emit e.cbbPicName->activated(thumbs);
        // The report names the unknown extension.
        QCOMPARE(fixture->dialogs.lastText(Kind::Report), QStringLiteral("Unknown picture file extension (.db)"));
        // The preview still shows b.png.
        QVERIFY(!e.imgPrize->pixmap().isNull());

        // "刷新图片列表" shows new files, drops the selection and keeps the preview.
        QVERIFY(fixture->folder.writeFile(QStringLiteral("Data/奖品图片/c.png"), pngBytes(Qt::yellow)));
        click(e.btnRefreshPicList);
        // c.png now adds a third file, giving 4 items with the no-picture item still last.
        QCOMPARE(e.cbbPicName->count(), 4);
        QCOMPARE(e.cbbPicName->itemText(3), QStringLiteral("不显示奖品图片"));
        QCOMPARE(e.cbbPicName->currentIndex(), -1);
        QVERIFY(!e.imgPrize->pixmap().isNull());
    }

    void openPictureFolderOpensItInTheFileBrowser()
    {
        QVERIFY(fixture->folder.writeFile(QStringLiteral("Data/奖品图片/b.png"), pngBytes(Qt::green)));
        UrlRecorder recorder;
        // Routes file URLs opened through QDesktopServices to the recorder instead of the desktop.
        QDesktopServices::setUrlHandler("file", &recorder, "open");
        TfrmPrizeEdit e;
        e.show();
        click(e.btnOpenPicFolder);
        // Removed straight after the click, so only this click is routed to the recorder.
        QDesktopServices::unsetUrlHandler("file");
        QCOMPARE(recorder.opened.size(), 1);
        // Canonical paths are compared so that differences in separators or links do not matter.
        QCOMPARE(QDir(recorder.opened.first().toLocalFile()).canonicalPath(),
            QDir(fixture->folder.file(QStringLiteral("Data/奖品图片"))).canonicalPath());
        QCOMPARE(fixture->dialogs.shown().size(), 0);
    }

    void saveFailureIsToldAndTheEditorStaysOpen()
    {
        // A trigger that aborts every insert into tb_Prize makes the editor's save fail.
        QVERIFY(ExecuteSql(
            "create trigger locked before insert on tb_Prize begin select raise(abort, 'locked'); end", kDatabaseFile));
        createWindows();
        driveEditor = [&](TfrmPrizeEdit &e) {
            typeText(e.edtTitle, "A");
            click(e.btnSave);
            // The failure is shown in the editor, and the editor stays open, as the flag check
            // below confirms.
            QCOMPARE(e.lblMsg->text(), QStringLiteral("保存失败！"));
        };
        click(list->btnAdd);
        QVERIFY(!editorClosedAfterDriving);
        QCOMPARE(column("select count(*) as n from tb_Prize", "n"), QStringLiteral("0"));
    }

    void missingPictureFolderLeavesOnlyNoPicture()
    {
        TfrmPrizeEdit e;
        // The fresh fixture has no picture folder, so only the no-picture item is offered.
        QCOMPARE(e.cbbPicName->count(), 1);
        QCOMPARE(e.cbbPicName->itemText(0), QStringLiteral("不显示奖品图片"));
    }

    void loadingARowWhosePictureLeftTheListStillShowsIt()
    {
        TfrmPrizeEdit e; // the list is read before the file arrives
        QVERIFY(fixture->folder.writeFile(QStringLiteral("Data/奖品图片/late.png"), pngBytes(Qt::cyan)));
        // Created before the file arrived, the list holds only the no-picture item; selecting it
        // shows that loading the row leaves the selection alone.
        e.cbbPicName->setCurrentIndex(0);
        TGridData row;
        for (int cell = 0; cell < 9; ++cell)
            row.SetCell(cell, QStringList{"1", "7", "奖", "1", "1", "0", "礼", "late.png", "1"}[cell]);
        e.LoadPrizeRow(row);
        QCOMPARE(e.cbbPicName->currentIndex(), 0); // no such item: the selection stays
        QVERIFY(!e.imgPrize->pixmap().isNull());
        // 1/1 equals the editor's starting numbers, so the plan label keeps "暂无说明".
        QCOMPARE(e.lblPrizeTimes->text(), QStringLiteral("暂无说明")); // same numbers: no change
    }

    void aPictureNameThatIsAFolderShowsNoPicture()
    {
        // A folder inside the picture folder, named as a row's picture.
        QVERIFY(QDir().mkpath(fixture->folder.file(QStringLiteral("Data/奖品图片/相册"))));
        TfrmPrizeEdit e;
        TGridData row;
        for (int cell = 0; cell < 9; ++cell)
            row.SetCell(cell, QStringList{"1", "7", "奖", "1", "1", "0", "礼", "相册", "1"}[cell]);
        e.LoadPrizeRow(row);
        // Loading that row shows no picture and reports nothing.
        QVERIFY(e.imgPrize->pixmap().isNull());
        QCOMPARE(fixture->dialogs.count(Kind::Report), 0);
    }

    void cancelResetsTheFieldsButKeepsTheId()
    {
        TfrmPrizeEdit e;
        e.show();
        // Set by hand; cancelling must leave it as it is.
        e.lblID->setText("42");
        // keyClicks suffices here because the text is ASCII.
        QTest::keyClicks(e.edtTitle, "x");
        typeInto(e.edtAllNum, "10");
        typeInto(e.edtPerNum, "3");
        click(e.btnCancel);
        QVERIFY(!e.isVisible());
        QCOMPARE(e.edtTitle->text(), QString());
        QCOMPARE(e.edtAllNum->text(), QStringLiteral("1"));
        // The reset changed the numbers from 10/3 back to 1/1, so the plan label shows the 1/1
        // plan.
        QCOMPARE(e.lblPrizeTimes->text(), QStringLiteral("该奖项分成 1 次抽取：每次抽取 1 名！"));
        QCOMPARE(e.lblID->text(), QStringLiteral("42"));
    }
};

// Creates the application and runs each private slot as a test, calling init before and cleanup
// after every test and once per data row.
QTEST_MAIN(TestPrizeWindows)

#include "tst_prizewindows.moc"
