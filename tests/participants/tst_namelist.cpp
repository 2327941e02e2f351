/*
 * Tests the participant list window against a database that WindowTestFixture sets up fresh for
 * each test. Each test stores names, prizes, winners and voids directly, then drives the window
 * through its buttons, cells, keys and actions. It checks the grid through the list's adapter, the
 * caption, the stored rows, the SQL text captured by StatementLog and the dialog texts recorded by
 * the scripted dialogs. init builds a new fixture and list before every test, and cleanup tears
 * them down again, so no state passes between tests. An answer to a dialog must be queued before
 * the click that opens that dialog.
 */
#include "FakeCuePlayer.h"
#include "ScriptedDialogs.h"
#include "StatementLog.h"
#include "TestAppFolder.h"
#include "WindowTestFixture.h"
#include "draw/TFrmMain.h"
#include "participants/TfrmCreateNum.h"
#include "participants/TfrmName.h"
#include "participants/TfrmNameImport.h"
#include "store/Clock.h"
#include "store/DrawRecord.h"
#include "store/LuckyHelper.h"
#include "store/SqliteHelper.h"
#include "ui/TextExport.h"
#include "ui/UserAction.h"
#include "ui/VirtualTreeHelper.h"

#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QtTest>
#include <memory>

using Kind = ScriptedDialogs::Kind;

// The participant list driven through its controls against a fresh database.
// The statements without the query of the voids that every load runs after the list's own.
static QStringList withoutVoidQuery(const QStringList &statements)
{
    QStringList kept;
    for (const QString &statement : statements) {
        // Statements are matched by substring and the rest keep their order. For example, a load
        // that logs [list query, void query] yields [list query].
        if (!statement.contains(QLatin1String("from tb_Void v")))
            kept << statement;
    }
    return kept;
}

// Qt Test runs each private slot as a test function, with init before it and cleanup after it. A
// slot ending in _data supplies the rows for the test of the same name without that suffix.
class TestNameList : public QObject
{
    Q_OBJECT

private:
    // Owns the test database, the temporary folder and the scripted dialogs that the tests queue
    // answers into and read texts from.
    std::unique_ptr<WindowTestFixture> fixture;
    // The window under test, created unshown in init. Tests that need a load or a click call
    // showList.
    std::unique_ptr<TfrmName> list;

    // QVERIFY inside a helper returns only from the helper, so a failed insert is recorded while
    // the calling test goes on.
    static void storeNames(const QStringList &titles) { QVERIFY(WindowTestFixture::addNames(titles)); }
    // Returns the new prize's id as text, which makeWinner and the SQL in the tests take as it is.
    static QString storePrize(const QString &title) { return WindowTestFixture::AddPrize(title, 5, 1, 1); }
    static void makeWinner(const QString &title, const QString &prizeId)
    {
        QVERIFY(WindowTestFixture::MakeWinner(title, prizeId));
    }
    // Stored titles in id order, joined by commas. An empty table gives an empty string, as the
    // clearing test expects.
    static QString stored() { return columnValues("select Title from tb_Name order by id", "Title"); }
    static QString idOf(const QString &title)
    {
        // sqlQuote makes titles holding a quote, such as O'Brien, form a valid literal.
        return columnValues("select id from tb_Name where Title = " + sqlQuote(title), "id");
    }
    // Reads one column top to bottom in screen order. Empty cells leave adjacent commas, so an
    // empty prize followed by two named prizes reads ",二等奖,一等奖".
    QString gridColumn(int cell) const
    {
        QStringList values;
        for (int row = 0; row < list->Adapter()->RowCount(); ++row)
            values << list->Adapter()->GetCell(cell, row);
        return values.join(',');
    }
    void showList()
    {
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
    }
    QPoint cellPoint(int row, int column) const
    {
        // The point is taken from the view's visual rectangle, so the list must be shown and laid
        // out before a click lands on a cell.
        return list->vst->visualRect(list->vst->model()->index(row, column)).center();
    }
    void clickCell(int row, int column)
    {
        QTest::mouseClick(list->vst->viewport(), Qt::LeftButton, {}, cellPoint(row, column));
    }
    // Searches the viewport's children for a line edit, so the result is null while no editor is
    // open.
    QLineEdit *openEditor() const { return list->vst->viewport()->findChild<QLineEdit *>(); }
    // Opens the title cell's editor by a click, as the operator does, and commits the text.
    void editTitle(int row, const QString &text)
    {
        clickCell(row, TfrmName::kColumnTitle);
        QVERIFY(list->Adapter()->isEditing());
        QLineEdit *editor = openEditor();
        QVERIFY(editor);
        // setText replaces the whole text in one step. The Return key then commits it the way the
        // operator would.
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!list->Adapter()->isEditing());
        QTest::qWait(10); // the commit is reported from the event loop
    }
    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        // A file that cannot be opened reads as empty, so a missing export fails the comparison
        // instead of the test crashing.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void init()
    {
        fixture = std::make_unique<WindowTestFixture>();
        // The test stops here if the fixture could not build its database.
        QVERIFY(fixture->isValid());
        list = std::make_unique<TfrmName>();
    }
    void cleanup()
    {
        // The window is destroyed before the fixture is checked and reset, so nothing still holds
        // the database when it is.
        list.reset();
        CHECK_AND_RESET_FIXTURE(fixture);
        // A null date-time is handed to the clock so that a time fixed by the export and void
        // tests does not carry into the next test.
        setFixedDateTime(QDateTime());
    }

    void windowColumnsAndButtons()
    {
        QCOMPARE(list->windowTitle(), QStringLiteral("设置名单"));
        // The caption gains a participant count only once a load has run.
        QCOMPARE(list->gbName->title(), QStringLiteral("已录入名单")); // nothing loaded at creation
        QCOMPARE(list->Adapter()->RowCount(), 0);
        const QStringList captions{"序号", "id", "抽奖显示内容(不能重复)", "中奖奖项", "作废记录"};
        const QList<int> widths{70, 30, 300, 150, 260};
        QHeaderView *header = list->vst->header();
        // Five columns. The id column stays hidden, and the void column is hidden here because the
        // fresh database holds no void.
        QCOMPARE(list->vst->model()->columnCount(), 5);
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(list->vst->model()->headerData(i, Qt::Horizontal).toString(), captions[i]);
            // The void column shows only while the list holds a void.
            QCOMPARE(header->isSectionHidden(i), i == TfrmName::kColumnId || i == TfrmName::kColumnVoid);
            // Widths are compared only for the sections that are shown.
            if (!header->isSectionHidden(i))
                QCOMPARE(header->sectionSize(i), widths[i]);
        }
        // Each pair gives a button's caption and its y position. Every button sits at x 18 with a
        // size of 100 by 25, about 37 pixels apart.
        const QList<QPair<QPushButton *, QPair<QString, int>>> buttons{{list->btnSearch, {"查找", 28}},
            {list->btnAllName, {"全部名单", 65}}, {list->btnLucky, {"中奖名单", 103}}, {list->btnAdd, {"新增", 140}},
            {list->btnDelete, {"删除", 177}}, {list->btnClean, {"清空全部名单", 214}},
            {list->btnCleanAllLucky, {"清空中奖记录", 252}}, {list->btnAutoCreate, {"生成号码", 289}},
            {list->btnImport, {"导入名单", 326}}, {list->btnExportAll, {"导出全部名单", 364}},
            {list->btnExportLucky, {"导出中奖名单", 401}}};
        for (const auto &[button, expected] : buttons) {
            QCOMPARE(button->text(), expected.first);
            QCOMPARE(button->geometry(), QRect(18, expected.second, 100, 25));
            QVERIFY(!button->icon().isNull());
            // Only the "全部名单" button is the default, which is why an Enter key that no control
            // takes reloads everyone.
            QCOMPARE(button->isDefault(), button == list->btnAllName);
        }
        showList();
        QCOMPARE(list->size(), QSize(714, 467));
        QCOMPARE(list->vst->contextMenuPolicy(), Qt::ActionsContextMenu);
        // The grid's context menu holds exactly these two actions, in this order.
        QCOMPARE(list->vst->actions(), (QList<QAction *>{list->actVoid, list->actFindNext}));
        QCOMPARE(list->actVoid->text(), QStringLiteral("作废中奖…"));
        QCOMPARE(list->btnSearch->parentWidget()->width(), 133);
    }

    void showingLoadsEveryParticipantWithTheExactQuery()
    {
        storeNames({"张三", "李四", "王五"});
        // The log starts after the names are stored, so only the statements run by showing the
        // list are captured.
        StatementLog log;
        showList();
        // The statement text is compared exactly, including the leading spaces and the CRLF
        // endings.
        QCOMPARE(withoutVoidQuery(log.statements()),
            QStringList({" select n.id, n.Title as NameTitle, n.PicName, p.Title PrizeTitle \r\n"
                         " from tb_Name n \r\n"
                         " left join tb_Prize p on n.PrizeID = p.id \r\n"
                         " order by n.id asc \r\n"}));
        // The first column numbers the rows 1..n, independent of the stored ids shown in the
        // second column.
        QCOMPARE(gridColumn(0), QStringLiteral("1,2,3"));
        QCOMPARE(gridColumn(1), idOf("张三") + "," + idOf("李四") + "," + idOf("王五"));
        QCOMPARE(gridColumn(2), QStringLiteral("张三,李四,王五"));
        QCOMPARE(list->gbName->title(), QStringLiteral("已录入名单 - 共 3 个参选人"));

        // Showing it again while it is visible does not reload.
        log.clear();
        list->show();
        QVERIFY(log.statements().isEmpty());
        // Hidden and shown again, it does.
        list->hide();
        list->show();
        // The hide/show cycle causes exactly one list query once the void query is set aside.
        QCOMPARE(withoutVoidQuery(log.statements()).size(), 1);
    }

    void winnersViewListsWinnersByPrizeId()
    {
        storeNames({"a", "b", "c", "d", "e"});
        // The prizes are stored in this order, so 二等奖 gets a smaller id than 一等奖. The winners view
        // orders by prize id, which puts c before a.
        const QString second = storePrize("二等奖");
        const QString first = storePrize("一等奖");
        const QString gone = storePrize("已删除");
        makeWinner("a", first);
        makeWinner("c", second);
        makeWinner("d", gone);
        // After this delete, d's PrizeID points at no prize and the left join gives it a null
        // title. SQLite sorts nulls before any value in ascending order, so the rows read d, c, a.
        QVERIFY(ExecuteSql("delete from tb_Prize where id = " + gone, kDatabaseFile));
        StatementLog log;
        QTest::mouseClick(list->btnLucky, Qt::LeftButton);
        QCOMPARE(withoutVoidQuery(log.statements()),
            QStringList({" select n.id, n.Title as NameTitle, n.PicName, p.Title PrizeTitle \r\n"
                         " from tb_Name n \r\n"
                         " left join tb_Prize p on n.PrizeID = p.id \r\n"
                         " where n.PrizeID is not null \r\n"
                         " order by p.id asc \r\n"}));
        // A winner of a prize that no longer exists has an empty prize and comes first.
        QCOMPARE(gridColumn(2), QStringLiteral("d,c,a"));
        QCOMPARE(gridColumn(3), QStringLiteral(",二等奖,一等奖"));
        // In the winners view the numbering restarts at 1 rather than showing each participant's
        // place in the full list.
        QCOMPARE(gridColumn(0), QStringLiteral("1,2,3"));
        QCOMPARE(list->gbName->title(), QStringLiteral("已录入名单 - 共 3 个参选人"));

        // The confirmation is answered yes in advance, and the recorded text is checked after the
        // click.
        fixture->dialogs.queueConfirm(true);
        QTest::mouseClick(list->btnCleanAllLucky, Qt::LeftButton);
        QCOMPARE(
            fixture->dialogs.lastText(Kind::Confirm), QStringLiteral("将清空全部中奖记录，且不能恢复，是否继续清空？"));
        QCOMPARE(gridColumn(2), QStringLiteral("a,b,c,d,e")); // back to everyone, nobody a winner
        QCOMPARE(gridColumn(3), QStringLiteral(",,,,"));
        // With no winners left, the winners view loads no rows and the caption counts 0.
        QTest::mouseClick(list->btnLucky, Qt::LeftButton);
        QCOMPARE(list->Adapter()->RowCount(), 0);
        QCOMPARE(list->gbName->title(), QStringLiteral("已录入名单 - 共 0 个参选人"));
    }

    // What the operator sees of the list: every cell of every row, the void column's
    // visibility and the caption.
    QStringList gridPicture() const
    {
        // The first two entries are the caption and whether the void column is shown. Each row
        // then follows as its cells up to the void column, joined by '|'.
        QStringList picture{
            list->gbName->title(), list->vst->isColumnHidden(TfrmName::kColumnVoid) ? "hidden" : "shown"};
        for (int row = 0; row < list->Adapter()->RowCount(); ++row) {
            QStringList cells;
            for (int cell = 0; cell <= TfrmName::kColumnVoid; ++cell)
                cells << list->Adapter()->GetCell(cell, row);
            picture << cells.join('|');
        }
        return picture;
    }

    // Clearing the winners brings a grid that holds the stored list up to date in place; any
    // other grid is reloaded. Either way it shows exactly what a reload shows.
    void clearingWinnersShowsWhatAReloadShows_data()
    {
        // sinceLoad picks what happens between the load and the clearing. inPlace says whether the
        // clearing should run no list query.
        QTest::addColumn<int>("sinceLoad");
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("grid as loaded") << 0 << true;
        QTest::newRow("sorted since") << 1 << false;
        QTest::newRow("row added since") << 2 << false;
        QTest::newRow("a winner recorded since") << 3 << false;
        QTest::newRow("winners view shown") << 4 << false;
    }
    void clearingWinnersShowsWhatAReloadShows()
    {
        QFETCH(int, sinceLoad);
        QFETCH(bool, inPlace);
        storeNames({"a", "b", "c", "d", "e", "f"});
        const QString first = storePrize("一等奖");
        const QString second = storePrize("二等奖");
        makeWinner("b", first);
        makeWinner("d", second);
        makeWinner("e", second);
        // voidWinners returns how many winners it voided. Here it is exactly d, so the void column
        // has something to show.
        QCOMPARE(voidWinners({idOf("d").toLongLong()}), 1);
        QVERIFY(ExecuteSql("update tb_Name set PrizeID = '' where Title = 'f'", kDatabaseFile)); // counts as none
        showList();
        // The expected prizes trace as: a none; b 一等奖; c none; d none because it was voided; e
        // 二等奖; f none because an empty PrizeID counts as none.
        QCOMPARE(gridColumn(TfrmName::kColumnPrize), QStringLiteral(",一等奖,,,二等奖,"));
        QVERIFY(!list->vst->isColumnHidden(TfrmName::kColumnVoid));
        // Case 1 sorts by title, 2 appends an unsaved row, 3 stores a winner behind the grid's
        // back, and 4 switches to the winners view. Case 0 leaves the grid exactly as loaded.
        switch (sinceLoad) {
        case 1: list->Adapter()->HeaderClick(TfrmName::kColumnTitle); break;
        case 2: QTest::mouseClick(list->btnAdd, Qt::LeftButton); break;
        case 3: makeWinner("a", first); break;
        case 4: QTest::mouseClick(list->btnLucky, Qt::LeftButton); break;
        }
        // A row is selected so that the test can check the clearing drops the selection and focus.
        list->Adapter()->SelectRow(1, true);

        StatementLog log;
        fixture->dialogs.queueConfirm(true);
        QTest::mouseClick(list->btnCleanAllLucky, Qt::LeftButton);
        // No "select n.id" statement in the log means the grid was updated without a reload. Only
        // the grid exactly as loaded may be updated that way.
        QCOMPARE(log.statements().filter("select n.id").isEmpty(), inPlace);
        const QStringList cleared = gridPicture();
        QVERIFY(!list->vst->selectionModel()->hasSelection());
        QCOMPARE(list->Adapter()->focusedRow(), -1);
        // The store must hold neither a winner mark nor a void after the clearing, whichever path
        // the grid took.
        QCOMPARE(columnValues("select count(*) as n from tb_Name where PrizeID is not null", "n"), QStringLiteral("0"));
        QCOMPARE(columnValues("select count(*) as n from tb_Void", "n"), QStringLiteral("0"));

        // LoadNames(false) reloads everyone. Comparing the two pictures shows that the clearing
        // left what a reload leaves.
        list->LoadNames(false);
        QCOMPARE(cleared, gridPicture());
        QCOMPARE(gridColumn(TfrmName::kColumnTitle), QStringLiteral("a,b,c,d,e,f"));
        // The void column hides again once the list holds no void.
        QVERIFY(list->vst->isColumnHidden(TfrmName::kColumnVoid));

        // Either way the grid then counts as the stored list: a second clearing is in place.
        log.clear();
        fixture->dialogs.queueConfirm(true);
        QTest::mouseClick(list->btnCleanAllLucky, Qt::LeftButton);
        QVERIFY(log.statements().filter("select n.id").isEmpty());
        QCOMPARE(gridPicture(), cleared);
    }

    void aFailedQueryKeepsTheGridAndCaption()
    {
        storeNames({"a", "b"});
        showList();
        // With tb_Prize dropped, the join in the winners query fails inside SQLite.
        QVERIFY(ExecuteSql("drop view vb_Prize_HadNum", kDatabaseFile));
        QVERIFY(ExecuteSql("drop table tb_Prize", kDatabaseFile));
        QTest::mouseClick(list->btnLucky, Qt::LeftButton);
        // The failure is reported once, with SQLite's message, and the grid and caption keep the
        // previous load.
        QCOMPARE(fixture->dialogs.count(Kind::Report), 1);
        QVERIFY(fixture->dialogs.lastText(Kind::Report).contains("no such table"));
        QCOMPARE(gridColumn(2), QStringLiteral("a,b"));
        QCOMPARE(list->gbName->title(), QStringLiteral("已录入名单 - 共 2 个参选人"));
    }

    void onlyTheTitleCellOpensAnEditor()
    {
        storeNames({"a"});
        const QString prize = storePrize("一等奖");
        makeWinner("a", prize);
        showList();
        // The number and prize cells take the focus on a click but open no editor.
        for (int column : {TfrmName::kColumnNumber, TfrmName::kColumnPrize}) {
            clickCell(0, column);
            QCOMPARE(list->Adapter()->focusedColumn(), column);
            QVERIFY(!list->Adapter()->isEditing());
        }
        clickCell(0, TfrmName::kColumnTitle);
        QVERIFY(list->Adapter()->isEditing());
        // The editor opens holding the current title.
        QCOMPARE(openEditor()->text(), QStringLiteral("a"));
    }

    void addingStoresTheTypedTitleExactly_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("plain") << QStringLiteral("赵六");
        QTest::newRow("spaces at both ends kept") << QStringLiteral("  赵六 ");
        QTest::newRow("single quote") << QStringLiteral("O'Brien");
        QTest::newRow("empty title") << QString();
    }
    void addingStoresTheTypedTitleExactly()
    {
        QFETCH(QString, typed);
        storeNames({"a", "b"});
        showList();
        // "新增" appends a row with no id, which is the trailing empty entry in the id column. It
        // focuses that row and opens its title editor.
        QTest::mouseClick(list->btnAdd, Qt::LeftButton);
        QCOMPARE(list->Adapter()->RowCount(), 3);
        QCOMPARE(list->Adapter()->focusedRow(), 2);
        QCOMPARE(gridColumn(1), idOf("a") + "," + idOf("b") + ",");
        // The new row's title editor is open, ready for typing.
        QVERIFY(list->Adapter()->isEditing());
        QLineEdit *editor = openEditor();
        QVERIFY(editor);
        QCOMPARE(QApplication::focusWidget(), editor);
        QCOMPARE(list->vst->currentIndex().row(), 2);
        QCOMPARE(list->vst->currentIndex().column(), int(TfrmName::kColumnTitle));

        // An empty text is committed only after it was changed (typed, then erased).
        QTest::keyClicks(editor, "x");
        // Typing "x" first makes the editor's text differ from the cell. For the empty row this
        // setText then restores the cell's original empty text.
        editor->setText(typed);
        QTest::keyClick(editor, Qt::Key_Return);
        if (typed.isEmpty()) {
            // Unchanged from the cell's empty text: nothing is reported or stored.
            QTest::qWait(20);
            QCOMPARE(stored(), QStringLiteral("a,b"));
            return;
        }
        // The QTRY waits cover the commit, which arrives through the event loop. A row count of 3
        // shows that the stored row replaces the unsaved one rather than being added to it.
        QTRY_COMPARE(list->Adapter()->RowCount(), 3);
        QTRY_COMPARE(stored(), "a,b," + typed);
        QCOMPARE(gridColumn(2), "a,b," + typed);
        // After the save, the id cell holds the stored id, even for a title with a quote.
        QCOMPARE(list->Adapter()->GetCell(TfrmName::kColumnId, 2), idOf(typed));
        QCOMPARE(list->Adapter()->focusedRow(), 2); // the new participant, last, selected
        QCOMPARE(list->Adapter()->GetSelectedRow(0), 2);
    }

    void anEmptyTitleIsRefused_data()
    {
        QTest::addColumn<bool>("newRow");
        QTest::addColumn<QString>("typed");
        QTest::newRow("new row, erased") << true << QString();
        QTest::newRow("new row, spaces") << true << QStringLiteral("   ");
        QTest::newRow("rename, erased") << false << QString();
        QTest::newRow("rename, spaces and a tab") << false << QStringLiteral(" \t ");
    }
    void anEmptyTitleIsRefused()
    {
        QFETCH(bool, newRow);
        QFETCH(QString, typed);
        storeNames({QStringLiteral("王伟")});
        showList();
        // The single stored name fills row 0, so an added row is row 1.
        const int row = newRow ? 1 : 0;
        StatementLog log;
        if (newRow) {
            QTest::mouseClick(list->btnAdd, Qt::LeftButton);
            // The operator types into the editor that opened and erases it again: the commit
            // reports what was left.
            list->Adapter()->SetCell(TfrmName::kColumnTitle, 1, QStringLiteral("x"));
            QLineEdit *editor = openEditor();
            QVERIFY(editor);
            editor->setText(typed);
            QTest::keyClick(editor, Qt::Key_Return);
            QTRY_VERIFY(!list->Adapter()->isEditing());
            QTest::qWait(10); // the commit is reported from the event loop
        } else {
            editTitle(row, typed);
        }
        // Text made only of spaces or a tab counts as empty, and a single error message is shown.
        QCOMPARE(fixture->dialogs.texts(Kind::Error), QStringList{QStringLiteral("抽奖显示内容不能为空！")});
        QVERIFY(log.statements().isEmpty()); // nothing written, nothing even asked
        QCOMPARE(stored(), QStringLiteral("王伟"));
        QCOMPARE(list->Adapter()->GetCell(TfrmName::kColumnTitle, 0), QStringLiteral("王伟"));
        // A refused new row keeps its empty id, while a refused rename keeps the stored id.
        QCOMPARE(list->Adapter()->GetCell(TfrmName::kColumnId, row).isEmpty(), newRow);
    }

    void renamingRefusesAnExistingTitleIgnoringCase_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        // Titles are compared case-insensitively against every stored title, including the row's
        // own, so ALICE is refused. A trailing space makes the title a different one.
        QTest::newRow("another's title") << QStringLiteral("Bob") << true;
        QTest::newRow("another's title in other case") << QStringLiteral("BOB") << true;
        QTest::newRow("its own title in other case") << QStringLiteral("ALICE") << true;
        QTest::newRow("new title") << QStringLiteral("Carol") << false;
        QTest::newRow("differs by a space") << QStringLiteral("Bob ") << false;
    }
    void renamingRefusesAnExistingTitleIgnoringCase()
    {
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        storeNames({"Alice", "Bob"});
        const QString aliceId = idOf("Alice");
        showList();
        StatementLog log;
        editTitle(0, typed);
        if (refused) {
            QCOMPARE(fixture->dialogs.texts(Kind::Error), QStringList({"抽奖名单已存在！"}));
            QCOMPARE(log.statements().size(), 1); // the existence test only: no write, no reload
            // The one logged statement is the existence check, which compares Lower(Title).
            QVERIFY(log.statements().first().contains(" where Lower(Title) = "));
            QCOMPARE(stored(), QStringLiteral("Alice,Bob"));
            QCOMPARE(gridColumn(2), QStringLiteral("Alice,Bob"));
        } else {
            QCOMPARE(fixture->dialogs.count(Kind::Error), 0);
            QCOMPARE(columnValues("select Title from tb_Name where id = " + aliceId, "Title"), typed);
            QCOMPARE(gridColumn(2), typed + ",Bob");
            QCOMPARE(list->Adapter()->GetSelectedRow(0), -1); // nothing selected after a rename
        }
    }

    void renamingInTheWinnersViewReturnsToEveryone()
    {
        storeNames({"a", "b"});
        makeWinner("b", storePrize("一等奖"));
        showList();
        QTest::mouseClick(list->btnLucky, Qt::LeftButton);
        QCOMPARE(gridColumn(2), QStringLiteral("b"));
        editTitle(0, QStringLiteral("b2"));
        // A rename made in the winners view reloads everyone, with their prizes.
        QCOMPARE(gridColumn(2), QStringLiteral("a,b2"));
        QCOMPARE(gridColumn(3), QStringLiteral(",一等奖"));
    }

    void deleteAsksAndRemovesTheFocusedParticipant()
    {
        storeNames({"a", "O'Neil", "c"});
        showList();
        QTest::mouseClick(list->btnDelete, Qt::LeftButton); // no focused row: nothing at all
        QCOMPARE(fixture->dialogs.count(Kind::Confirm), 0);

        // Clicking the number cell focuses row 1 without opening an editor.
        clickCell(1, TfrmName::kColumnNumber);
        fixture->dialogs.queueConfirm(false);
        QTest::mouseClick(list->btnDelete, Qt::LeftButton);
        // The title is quoted verbatim in the question, and answering no leaves the store
        // untouched.
        QCOMPARE(fixture->dialogs.lastText(Kind::Confirm), QStringLiteral("删除后不能恢复，是否确定删除：O'Neil ？"));
        QCOMPARE(stored(), QStringLiteral("a,O'Neil,c"));

        fixture->dialogs.queueConfirm(true);
        QTest::mouseClick(list->btnDelete, Qt::LeftButton);
        // The participant whose title holds a quote is deleted by a statement that stays valid,
        // leaving a and c.
        QCOMPARE(stored(), QStringLiteral("a,c"));
        QCOMPARE(gridColumn(2), QStringLiteral("a,c"));
        // After the reload the numbering is recomputed, so 1,2 rather than 1,3.
        QCOMPARE(gridColumn(0), QStringLiteral("1,2"));
    }

    void deletingAnUnsavedRowSendsNothingToTheStore()
    {
        storeNames({"a"});
        showList();
        QTest::mouseClick(list->btnAdd, Qt::LeftButton);
        StatementLog log;
        fixture->dialogs.queueConfirm(true);
        QTest::mouseClick(list->btnDelete, Qt::LeftButton);
        // The unsaved row has an empty title, so nothing stands between the colon and the question
        // mark.
        QCOMPARE(fixture->dialogs.lastText(Kind::Confirm), QStringLiteral("删除后不能恢复，是否确定删除： ？"));
        // The reload that follows is the only statement run. No delete is sent, and no message is
        // shown.
        QCOMPARE(withoutVoidQuery(log.statements()).size(), 1);
        QVERIFY(log.statements().first().contains("select n.id"));
        QCOMPARE(fixture->dialogs.count(Kind::Plain) + fixture->dialogs.count(Kind::Report), 0);
        QCOMPARE(gridColumn(2), QStringLiteral("a"));
    }

    void anUnsavedRowGoesAtTheNextReload()
    {
        storeNames({"a"});
        showList();
        QTest::mouseClick(list->btnAdd, Qt::LeftButton);
        QCOMPARE(list->Adapter()->RowCount(), 2);
        // Reloading everyone drops the unsaved row, because it was never stored.
        QTest::mouseClick(list->btnAllName, Qt::LeftButton);
        QCOMPARE(list->Adapter()->RowCount(), 1);
        // Enter that no control takes is "全部名单" too.
        QTest::mouseClick(list->btnAdd, Qt::LeftButton);
        list->setFocus();
        // The key goes to the window itself. Because btnAllName is the default button, the reload
        // runs and the added row disappears.
        QTest::keyClick(list.get(), Qt::Key_Return);
        QCOMPARE(list->Adapter()->RowCount(), 1);
    }

    void clearingEveryParticipantAsksFirst()
    {
        storeNames({"a", "b"});
        showList();
        fixture->dialogs.queueConfirm(false);
        QTest::mouseClick(list->btnClean, Qt::LeftButton);
        QCOMPARE(
            fixture->dialogs.lastText(Kind::Confirm), QStringLiteral("将清空全部名单，且不能恢复，是否继续清空？"));
        QCOMPARE(stored(), QStringLiteral("a,b"));
        fixture->dialogs.queueConfirm(true);
        QTest::mouseClick(list->btnClean, Qt::LeftButton);
        // No rows are left, and the caption counts 0.
        QCOMPARE(stored(), QString());
        QCOMPARE(list->gbName->title(), QStringLiteral("已录入名单 - 共 0 个参选人"));
    }

    void searchSelectsTheLastMatchInScreenOrder_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<bool>("sortedDescending");
        QTest::addColumn<QString>("selectedTitle");
        // "li" matches Alice and Li Na. In load order (Alice, Bob, Li Na, Tom) the last match is
        // Li Na.
        QTest::newRow("last of several") << QStringLiteral("li") << false << QStringLiteral("Li Na");
        QTest::newRow("ignoring case") << QStringLiteral("LI") << false << QStringLiteral("Li Na");
        // Sorted descending, the order is Tom, Li Na, Bob, Alice, so the last match becomes Alice.
        QTest::newRow("after a header sort") << QStringLiteral("li") << true << QStringLiteral("Alice");
        QTest::newRow("no match") << QStringLiteral("zz") << false << QString();
        // An empty keyword selects nothing.
        QTest::newRow("empty keyword") << QString() << false << QString();
    }
    void searchSelectsTheLastMatchInScreenOrder()
    {
        QFETCH(QString, keyword);
        QFETCH(bool, sortedDescending);
        QFETCH(QString, selectedTitle);
        storeNames({"Alice", "Bob", "Li Na", "Tom"});
        showList();
        if (sortedDescending)
            list->Adapter()->HeaderClick(TfrmName::kColumnTitle); // the first click sorts descending
        // The keyword is queued as the answer to the input dialog that the search button opens.
        fixture->dialogs.queueInput(keyword);
        QTest::mouseClick(list->btnSearch, Qt::LeftButton);
        const int selected = list->Adapter()->GetSelectedRow(0);
        QCOMPARE(selected < 0 ? QString() : list->Adapter()->GetCell(TfrmName::kColumnTitle, selected), selectedTitle);

        // Cancelling the input leaves the selection exactly as it was.
        fixture->dialogs.queueInputCancel();
        QTest::mouseClick(list->btnSearch, Qt::LeftButton);
        QCOMPARE(list->Adapter()->GetSelectedRow(0), selected);
    }

    // F3 (or the grid's "查找下一个") goes on from the last found row upwards, wrapping round;
    // before any search it asks for the keyword, and a search without a match says so.
    void findNextGoesUpFromTheLastMatchAndWraps()
    {
        storeNames({"li 1", "Bob", "li 2", "Tom", "li 3"});
        showList();
        list->activateWindow();
        // The window must be active for the F3 key to reach its shortcut.
        QVERIFY(QTest::qWaitForWindowActive(list.get()));
        const auto selectedTitles = [this] {
            QStringList titles;
            for (const int row : list->Adapter()->SelectedRows())
                titles << list->Adapter()->GetCell(TfrmName::kColumnTitle, row);
            return titles;
        };
        fixture->dialogs.queueInput(QStringLiteral("LI"));
        // Before any search, F3 asks for the keyword. It then selects the last match, li 3, and
        // later presses move up to li 2 and li 1.
        QTest::keyClick(list.get(), Qt::Key_F3);
        QCOMPARE(selectedTitles(), QStringList{"li 3"});
        QTest::keyClick(list.get(), Qt::Key_F3);
        QCOMPARE(selectedTitles(), QStringList{"li 2"});
        QTest::keyClick(list.get(), Qt::Key_F3);
        QCOMPARE(selectedTitles(), QStringList{"li 1"});
        // Triggering the action after li 1 wraps back to the bottom match, li 3.
        list->actFindNext->trigger();
        QCOMPARE(selectedTitles(), QStringList{"li 3"});
        QVERIFY(list->vst->actions().contains(list->actFindNext));
        QCOMPARE(fixture->dialogs.count(Kind::Plain), 0);

        fixture->dialogs.queueInput(QStringLiteral("没有这个人"));
        QTest::mouseClick(list->btnSearch, Qt::LeftButton);
        QCOMPARE(fixture->dialogs.lastText(Kind::Plain), QStringLiteral("没有找到“没有这个人”。"));
        QTest::keyClick(list.get(), Qt::Key_F3);
        // After a search that found nothing, F3 repeats it without asking, which gives a second
        // plain message.
        QCOMPARE(fixture->dialogs.count(Kind::Plain), 2);
    }

    // "删除" with several rows selected asks once, naming how many, and deletes them all.
    void deletingSeveralSelectedRowsAsksOnce()
    {
        storeNames({"a", "b", "c", "d", "e"});
        showList();
        QItemSelectionModel *selection = list->vst->selectionModel();
        // Whole rows 1 to 3 (b, c, d) are selected through the selection model rather than by
        // clicks.
        for (int row : {1, 2, 3})
            selection->select(list->vst->model()->index(row, TfrmName::kColumnTitle),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        fixture->dialogs.queueConfirm(false);
        QTest::mouseClick(list->btnDelete, Qt::LeftButton);
        QCOMPARE(fixture->dialogs.lastText(Kind::Confirm),
            QStringLiteral("删除后不能恢复，是否确定删除选中的 3 个参选人？"));
        QCOMPARE(stored(), QStringLiteral("a,b,c,d,e"));
        fixture->dialogs.queueConfirm(true);
        QTest::mouseClick(list->btnDelete, Qt::LeftButton);
        // Two confirmations in total: one per click, not one per row.
        QCOMPARE(fixture->dialogs.count(Kind::Confirm), 2);
        QCOMPARE(stored(), QStringLiteral("a,e"));
        QCOMPARE(gridColumn(TfrmName::kColumnTitle), QStringLiteral("a,e"));
    }

    void exportsWriteTheShownColumnsUnderTheirDefaultNames()
    {
        storeNames({"张三", "李四", "王五"});
        makeWinner("李四", storePrize("一等奖"));
        // Fixing the clock makes the suggested file name end in 2016-02-10_143005.
        setFixedDateTime(QDateTime(QDate(2016, 2, 10), QTime(14, 30, 5)));
        showList();

        fixture->dialogs.queueSaveFile(fixture->folder.file("all.txt"));
        QTest::mouseClick(list->btnExportAll, Qt::LeftButton);
        QCOMPARE(fixture->dialogs.lastSaveInitialPath, QStringLiteral("全部名单2016-02-10_143005"));
        // The export is GBK text with tab-separated cells, a tab after every cell and CRLF line
        // ends. The header holds the shown columns only, so neither id nor the hidden void column
        // appears.
        QCOMPARE(readAll(fixture->folder.file("all.txt")),
            EncodeGbk(QStringLiteral("序号\t抽奖显示内容(不能重复)\t中奖奖项\t\r\n"
                                     "1\t张三\t\t\r\n2\t李四\t一等奖\t\r\n3\t王五\t\t\r\n")));

        fixture->dialogs.queueSaveFile(fixture->folder.file("winners.txt"));
        QTest::mouseClick(list->btnExportLucky, Qt::LeftButton);
        QCOMPARE(fixture->dialogs.lastSaveInitialPath, QStringLiteral("中奖名单2016-02-10_143005"));
        QCOMPARE(readAll(fixture->folder.file("winners.txt")),
            EncodeGbk(QStringLiteral("序号\t抽奖显示内容(不能重复)\t中奖奖项\t\r\n1\t李四\t一等奖\t\r\n")));
        // Exporting the winners leaves the grid showing the winners' view.
        QCOMPARE(gridColumn(2), QStringLiteral("李四")); // the grid stays in the winners view
        QCOMPARE(fixture->dialogs.count(Kind::Report), 0);
    }

    void mainMenuReachesTheListAndExportsWinnersUnshown()
    {
        storeNames({"a", "b"});
        makeWinner("b", storePrize("一等奖"));
        setFixedDateTime(QDateTime(QDate(2016, 2, 10), QTime(14, 30, 5)));
        TFrmMain mainWindow(new FakeCuePlayer);
        // The main window is given this list and an export callback, so its menu items act on the
        // window under test.
        mainWindow.setNameListWindow(list.get());
        mainWindow.setExportWinnersAction([this] { list->ExportWinners(); });
        // The menu items are found by object name.
        auto *exportItem = mainWindow.findChild<QAction *>("NExportLucky");
        auto *nameItem = mainWindow.findChild<QAction *>("NName");
        QVERIFY(exportItem && nameItem);
        QVERIFY(exportItem->isEnabled());
        QVERIFY(nameItem->isEnabled());

        fixture->dialogs.queueSaveFile(fixture->folder.file("w.txt"));
        exportItem->trigger();
        // The export runs while the list stays hidden. The caption still reflects the winners'
        // load, with 1 participant.
        QVERIFY(!list->isVisible());
        QCOMPARE(fixture->dialogs.lastSaveInitialPath, QStringLiteral("中奖名单2016-02-10_143005"));
        QCOMPARE(readAll(fixture->folder.file("w.txt")),
            EncodeGbk(QStringLiteral("序号\t抽奖显示内容(不能重复)\t中奖奖项\t\r\n1\tb\t一等奖\t\r\n")));
        QCOMPARE(list->gbName->title(), QStringLiteral("已录入名单 - 共 1 个参选人"));
        // Exporting does not start or change a draw.
        QCOMPARE(mainWindow.session()->drawState(), DrawState::Idle);

        nameItem->trigger();
        QVERIFY(list->isVisible());
        // Opening the list from the menu shows everyone, even though the last load was the
        // winners' view.
        QCOMPARE(gridColumn(2), QStringLiteral("a,b")); // shown: everyone
    }

    void importAndGeneratorAreReachedFromTheList()
    {
        // Both windows are locals that outlive the clicks, and the list only receives their
        // addresses.
        TfrmNameImport importWindow;
        TfrmCreateNum generator;
        list->setImportWindow(&importWindow);
        list->setNumberGenerator(&generator);
        int generatorRuns = 0;
        // The runner receives the generator when "生成号码" is clicked. The lambda checks that it is
        // the one that was set and counts the calls.
        list->setNumberGeneratorRunner([&](TfrmCreateNum &shown) {
            QCOMPARE(&shown, &generator);
            ++generatorRuns;
        });
        showList();
        QTest::mouseClick(list->btnImport, Qt::LeftButton);
        QVERIFY(importWindow.isVisible());
        QTest::mouseClick(list->btnAutoCreate, Qt::LeftButton);
        QCOMPARE(generatorRuns, 1);
    }

    // A winner voided from the winners view is listed apart, after the winners, with the award
    // and the time, also in the export; the ceremony then announces the empty place again.
    void voidFromTheWinnersView()
    {
        // The fixed time appears in the void record and in the exported line.
        setFixedDateTime(QDateTime(QDate(2024, 5, 1), QTime(20, 15, 3)));
        storeNames({"a", "b", "c"});
        const QString prize = storePrize("一等奖"); // 5 places, 1 per round
        makeWinner("a", prize);
        makeWinner("b", prize);
        showList();
        QTest::mouseClick(list->btnLucky, Qt::LeftButton);
        QCOMPARE(gridColumn(TfrmName::kColumnTitle), QStringLiteral("a,b"));
        // Row 0 of the winners view is a, whom actVoid then voids after the queued yes.
        list->Adapter()->SelectRow(0, true);
        fixture->dialogs.queueConfirm(true);
        list->actVoid->trigger();
        QVERIFY(fixture->dialogs.lastText(Kind::Confirm).startsWith(QStringLiteral("作废后，a 将失去所中的奖项")));

        // The voided a moves below the remaining winner, with an empty prize and the void record
        // in its own column.
        QCOMPARE(gridColumn(TfrmName::kColumnTitle), QStringLiteral("b,a"));
        QCOMPARE(gridColumn(TfrmName::kColumnPrize), QStringLiteral("一等奖,"));
        QCOMPARE(gridColumn(TfrmName::kColumnVoid), QStringLiteral(",已作废：一等奖（2024-05-01 20:15:03）"));
        QVERIFY(!list->vst->isColumnHidden(TfrmName::kColumnVoid));
        // The void clears a's PrizeID in the store.
        QCOMPARE(columnValues("select count(*) as n from tb_Name where Title = 'a' and PrizeID is null", "n"), "1");

        const QString path = fixture->folder.file("winners.txt");
        fixture->dialogs.queueSaveFile(path);
        QTest::mouseClick(list->btnExportLucky, Qt::LeftButton);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The export is read back as GBK so its text can be searched.
        const QString text = QStringDecoder("GBK").decode(file.readAll());
        QVERIFY2(text.contains(QStringLiteral("2\ta\t\t已作废：一等奖（2024-05-01 20:15:03）\t")), qPrintable(text));
        // With a void present, the void column is shown and so is exported with its caption.
        QVERIFY(text.startsWith(QStringLiteral("序号\t抽奖显示内容(不能重复)\t中奖奖项\t作废记录\t")));

        TFrmMain ceremony(new FakeCuePlayer);
        ceremony.PrepareNextDraw();
        // Only b still holds the prize, so one place is counted as taken and the next round draws
        // one.
        QCOMPARE(ceremony.session()->roundPlan().HadNum, 1);
        QCOMPARE(ceremony.session()->roundPlan().RoundCount, 1);
        ceremony.LoadCandidates();
        // Candidates leave out b, a current winner, and a, who was voided.
        QCOMPARE(ceremony.session()->candidates(), QStringList({"c"})); // neither the winner nor the voided
    }

    // A void that failed is shown once, as the failed statement; only a participant who holds
    // no prize is told there is nothing to void. The list shows what is stored either way.
    void voidSaysOnlyWhatHappened_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<int>("plain");
        QTest::addColumn<int>("errors");
        // In the "refused" row a trigger aborts the insert into tb_Void, giving one plain message
        // and no error. In the other row c holds no prize, giving one error and no plain message.
        QTest::newRow("refused") << "a" << true << 1 << 0;
        QTest::newRow("not a winner") << "c" << false << 0 << 1;
    }
    void voidSaysOnlyWhatHappened()
    {
        QFETCH(QString, title);
        QFETCH(bool, refused);
        storeNames({"a", "b", "c"});
        const QString prize = storePrize("一等奖");
        makeWinner("a", prize);
        if (refused) {
            // The trigger makes SQLite abort every insert into tb_Void with the message 'refused'.
            QVERIFY(
                ExecuteSql("create trigger refuse before insert on tb_Void begin select raise(abort, 'refused'); end",
                    kDatabaseFile));
        }
        showList();
        // The row is found by its title cell before it is selected.
        list->Adapter()->SelectRow(list->Adapter()->FindRow(TfrmName::kColumnTitle, title, false), true);
        fixture->dialogs.queueConfirm(true);
        list->actVoid->trigger();
        // QTEST compares the value with the data column of the given name.
        QTEST(int(fixture->dialogs.count(Kind::Plain)), "plain");
        QTEST(int(fixture->dialogs.count(Kind::Error)), "errors");
        QCOMPARE(fixture->dialogs.count(Kind::Report), 0);
        if (refused)
            QVERIFY(fixture->dialogs.lastText(Kind::Plain).contains(QStringLiteral("refused")));
        else
            QCOMPARE(fixture->dialogs.lastText(Kind::Error), QStringLiteral("该参选人现在没有中奖，无需作废。"));
        QCOMPARE(gridColumn(TfrmName::kColumnTitle), QStringLiteral("a")); // reloaded: the winners
        QCOMPARE(gridColumn(TfrmName::kColumnPrize), QStringLiteral("一等奖"));
    }

    // The clearings take the voids with them; deleting a participant deletes its void.
    void clearingsClearTheVoids_data()
    {
        QTest::addColumn<int>("clearing");
        QTest::newRow("清空中奖记录") << 0;
        QTest::newRow("清空全部名单") << 1;
        QTest::newRow("删除") << 2;
    }
    void clearingsClearTheVoids()
    {
        QFETCH(int, clearing);
        storeNames({"a", "b"});
        const QString prize = storePrize("一等奖");
        makeWinner("a", prize);
        // a is voided before the list is shown, so the void column starts out shown.
        QCOMPARE(voidWinners({idOf("a").toLongLong()}), 1);
        showList();
        QVERIFY(!list->vst->isColumnHidden(TfrmName::kColumnVoid));
        fixture->dialogs.queueConfirm(true);
        switch (clearing) {
        case 0: QTest::mouseClick(list->btnCleanAllLucky, Qt::LeftButton); break;
        case 1: QTest::mouseClick(list->btnClean, Qt::LeftButton); break;
        case 2:
            // Row 0 is a, the voided participant, so this case deletes it.
            list->Adapter()->SelectRow(0, true);
            QTest::mouseClick(list->btnDelete, Qt::LeftButton);
            break;
        }
        QCOMPARE(columnValues("select count(*) as n from tb_Void", "n"), QStringLiteral("0"));
        // Once no void is left, the void column hides again.
        QVERIFY(list->vst->isColumnHidden(TfrmName::kColumnVoid));
        QStringList report;
        // Verify fills the report with any problem it finds in the stored draw records, and the
        // report is printed if the check fails.
        QVERIFY2(DrawRecord::Verify(&report), qPrintable(report.join('\n')));
    }
};

// Creates the application and runs every test slot of the class in order.
QTEST_MAIN(TestNameList)
#include "tst_namelist.moc"
