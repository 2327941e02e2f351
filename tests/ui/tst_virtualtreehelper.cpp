/*
 * Qt Test cases for the grid adapter TVirtualTreeAdapter, its free functions IsNumber,
 * CompareNodes and sortedRowOrder, and the row store TGridData. Before each test, init builds a
 * fresh QTreeView with an adapter and three columns, and cleanup deletes them. Tests fill rows
 * through fillGrid and read the display order back through column(). Sorting is driven by
 * HeaderClick or by real header clicks, and the checks show that row numbers, focus and selection
 * follow the sorted order. Editing tests show the window, install the owner callbacks onEditing
 * and onNewText, and spin the event loop to wait for queued reports and the delayed editor.
 */
#include "GridFill.h"
#include "ui/GridSort.h"
#include "ui/VirtualTreeHelper.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTreeView>
#include <QtTest>

#include <numeric>
#include <random>

// The grid adapter: row order, comparison, search, selection, fills and in-place editing.
class TestVirtualTreeHelper : public QObject
{
    Q_OBJECT

private:
    // Recreated by init before every test function and released by cleanup, so no state carries
    // over from one test to the next.
    QTreeView *grid = nullptr;
    // Owned by grid, since cleanup deletes only grid; this pointer is kept only for direct calls.
    TVirtualTreeAdapter *adapter = nullptr;

    // Columns "A", "B", "C"; each row gives the texts of cells 0, 1, 2.
    void fill(const QList<QStringList> &rows) { fillGrid(*adapter, rows); }
    // Reads column c from top to bottom in the current display order, so after a header sort it
    // shows the sorted sequence; GetCell takes the column first and the row second.
    QStringList column(int c) const
    {
        QStringList texts;
        for (int r = 0; r < adapter->RowCount(); ++r)
            texts << adapter->GetCell(c, r);
        return texts;
    }
    // Middle of a header section in header-viewport coordinates; sectionViewportPosition accounts
    // for moved or scrolled sections, so the click lands on the logical section asked for.
    QPoint headerPoint(int section) const
    {
        const QHeaderView *header = grid->header();
        return QPoint(
            header->sectionViewportPosition(section) + header->sectionSize(section) / 2, header->height() / 2);
    }
    // Centre of a cell in viewport coordinates, the space that mouse events sent to
    // grid->viewport() expect.
    QPoint cellPoint(int row, int c) const { return grid->visualRect(grid->model()->index(row, c)).center(); }
    // Returns null when no editor is open; the in-place editor is found as a QLineEdit child of
    // the viewport.
    QLineEdit *openEditor() const { return grid->viewport()->findChild<QLineEdit *>(); }
    // Pressing Return commits the editor as a user would. A failing QVERIFY here returns only from
    // this helper: the failure is recorded, but the caller keeps running.
    void typeIntoEditorAndCommit(const QString &text)
    {
        QLineEdit *editor = openEditor();
        QVERIFY(editor);
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
    }

private slots:
    // Each test starts with an empty, unshown grid that holds three shown columns of width 100,
    // added inside one BeginUpdate/EndUpdate pair.
    void init()
    {
        grid = new QTreeView;
        grid->resize(600, 400);
        // The grid is passed as the adapter's parent, which is what lets cleanup delete just the
        // grid.
        adapter = new TVirtualTreeAdapter(grid, true);
        adapter->BeginUpdate();
        adapter->AddColumn("A", 100, true);
        adapter->AddColumn("B", 100, true);
        adapter->AddColumn("C", 100, true);
        adapter->EndUpdate();
    }
    void cleanup()
    {
        delete grid; // owns the adapter
        // Both pointers are cleared so that a stale one is never reused; init assigns fresh ones.
        grid = nullptr;
        adapter = nullptr;
    }

    // --- the number test and the comparison, without a grid ---

    void isNumber_data()
    {
        // A number is ASCII digits with at most one dot that has digits on both sides; a sign,
        // exponent, comma, space or full-width digits make the text count as text.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        QTest::newRow("digits") << "12" << true;
        QTest::newRow("decimal") << "0.5" << true;
        QTest::newRow("leading zeros") << "007" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("leading dot") << ".5" << false;
        QTest::newRow("trailing dot") << "5." << false;
        QTest::newRow("two dots") << "1.2.3" << false;
        QTest::newRow("minus") << "-3" << false;
        QTest::newRow("space") << " 12" << false;
        QTest::newRow("exponent") << "1e5" << false;
        QTest::newRow("comma") << "1,5" << false;
        QTest::newRow("full-width digits") << "１２" << false;
    }
    void isNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, number);
        // IsNumber is a free function, checked here without any grid.
        QCOMPARE(IsNumber(text), number);
    }

    void compareNodes_data()
    {
        // Each row gives the expected result of CompareNodes(first, second).
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("expected");
        // Two numbers compare by the difference of their values rounded to int: "10" minus "7"
        // gives 3, and "9" against "10" gives -1, not the text order.
        QTest::newRow("numbers by value") << "9"
                                          << "10" << -1;
        QTest::newRow("difference") << "10"
                                    << "7" << 3;
        // Rounding is half to even: 1.2 - 1.4 = -0.2 gives 0, 0.5 - 1 = -0.5 gives 0, 1.5 gives 2,
        // 2.5 gives 2, and 0.5 - 2 = -1.5 gives -2. Close numbers therefore count as equal, and
        // the stable sort keeps them in their order.
        QTest::newRow("less than a half apart") << "1.2"
                                                << "1.4" << 0;
        QTest::newRow("exactly a half to even 0") << "0.5"
                                                  << "1" << 0;
        QTest::newRow("one and a half to even 2") << "1.5"
                                                  << "0" << 2;
        QTest::newRow("two and a half to even 2") << "2.5"
                                                  << "0" << 2;
        QTest::newRow("minus one and a half") << "0.5"
                                              << "2" << -2;
        QTest::newRow("leading zeros equal") << "007"
                                             << "7" << 0;
        // 99999999999 - 1 does not fit in an int, so the result is clamped to INT_MAX; the
        // reversed call expects INT_MIN.
        QTest::newRow("huge difference keeps its sign") << "99999999999"
                                                        << "1" << INT_MAX;
        // If either side is not a number, both compare as text and give the difference of the
        // first differing characters: '5' against '-', and '1' against '9' for "10" against "9a".
        QTest::newRow("minus sign is text") << "5"
                                            << "-3" << int('5' - '-');
        QTest::newRow("number against text") << "10"
                                             << "9a" << int('1' - '9');
        // ASCII letters are folded to upper case before subtracting: "[" against "a" gives '[' -
        // 'A', not '[' - 'a', and "b" against "A" gives 1.
        QTest::newRow("a-z folded") << "b"
                                    << "A" << 1;
        QTest::newRow("same letters other case") << "abc"
                                                 << "ABC" << 0;
        // A text that is a prefix of the other sorts first, with -1.
        QTest::newRow("prefix first") << "ab"
                                      << "abc" << -1;
        QTest::newRow("folded before compared") << "["
                                                << "a" << int('[' - 'A');
        // Letters outside a to z are not folded and compare by UTF-16 code unit.
        QTest::newRow("accents not folded") << QStringLiteral("é") << QStringLiteral("É") << int(0xE9 - 0xC9);
        QTest::newRow("Chinese by code unit") << QStringLiteral("张") << QStringLiteral("李")
                                              << int(QChar(u'张').unicode()) - int(QChar(u'李').unicode());
    }
    void compareNodes()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, expected);
        TGridData a, b;
        // Cell 3 is used so that the comparison must really read the column passed, not cell 0.
        a.SetCell(3, first);
        b.SetCell(3, second);
        QCOMPARE(CompareNodes(a, b, 3), expected);
        // Swapping the arguments negates the result, except that INT_MAX maps to INT_MIN, because
        // -INT_MAX would be INT_MIN + 1.
        QCOMPARE(CompareNodes(b, a, 3), expected == INT_MAX ? INT_MIN : -expected);
        // A column of -1 means unsorted, so every pair compares equal.
        QCOMPARE(CompareNodes(a, b, -1), 0);
    }

    // The header sort parses numbers once and compares text heads packed in integers; it must
    // order rows exactly as a stable sort with CompareNodes itself does.
    void sortedOrderAgreesWithCompareNodes()
    {
        // The pool mixes close and rounding numbers, an overflowing pair, a minus sign, empty
        // text, case variants, texts sharing the long head "abcdefgh", embedded NULs, a surrogate
        // pair and U+FFFF.
        const QStringList pool = {"1.2", "1.4", "1.9", "10", "9", "0.5", "1", "007", "7", "-3", "", "a", "A", "b", "ab",
            "abcdefgh", "ABCDEFGHi", "abcdefghj", "abcdefgh ", QString(QChar(0)), QStringLiteral("a\u0000"),
            QStringLiteral("参加者0001"), QStringLiteral("参加者00010"), QStringLiteral("参加者0002"),
            QStringLiteral("😀"), QStringLiteral("\uFFFF"), "[", "z", "Z", "99999999999", "99999999998.6"};
        // The fixed seed makes the 400 rows the same on every run.
        std::mt19937 random(7);
        std::vector<TGridData> rows(400);
        for (TGridData &row : rows)
            row.SetCell(5, pool[int(random() % pool.size())]);
        // sortedRowOrder takes pointers to rows and returns row indices in sorted order; rows is
        // not resized after this point, so the pointers stay valid.
        std::vector<const TGridData *> pointers;
        for (const TGridData &row : rows)
            pointers.push_back(&row);
        for (bool descending : {false, true}) {
            std::vector<int> reference(rows.size());
            std::iota(reference.begin(), reference.end(), 0);
            // Descending uses order > 0 rather than reversing the ascending result, so equal rows
            // keep their first order in both directions.
            std::stable_sort(reference.begin(), reference.end(), [&](int a, int b) {
                const int order = CompareNodes(rows[size_t(a)], rows[size_t(b)], 5);
                return descending ? order > 0 : order < 0;
            });
            QCOMPARE(sortedRowOrder(pointers, 5, descending), reference);
        }
        // With column -1 the order must stay as it is, so the indices come back ascending.
        const std::vector<int> unchanged = sortedRowOrder(pointers, -1, true);
        QVERIFY(std::is_sorted(unchanged.begin(), unchanged.end()));
    }

    void gridDataHasFiftyOneCells()
    {
        TGridData row;
        // Valid cells are 0 to 50. Writes to 51 or -1 are dropped, and reads of them return a null
        // string, as does a cell never written.
        row.SetCell(50, "last");
        row.SetCell(51, "beyond");
        row.SetCell(-1, "before");
        QCOMPARE(row.Cell(50), QStringLiteral("last"));
        QCOMPARE(row.Cell(51), QString());
        QCOMPARE(row.Cell(-1), QString());
        QCOMPARE(row.Cell(7), QString());
    }

    // A row keeps its cells in one block that every write rebuilds: whatever the order of the
    // writes, each cell reads back as last written and the others stay as they were.
    void gridDataCellsSurviveRewritesInAnyOrder()
    {
        // The fixed seed gives 2000 repeatable writes over all cells, with texts that include
        // empty, non-ASCII, 300 code units, a surrogate pair and an embedded NUL.
        std::mt19937 random(11);
        const QStringList pool = {"", "a", "张三", "0007", QString(300, QChar(u'长')), "😀x", QString(QChar(0)) + "z"};
        TGridData row;
        QStringList expected(TGridData::kCellCount);
        for (int write = 0; write < 2000; ++write) {
            const int cell = int(random() % TGridData::kCellCount);
            const QString text = pool[int(random() % pool.size())];
            row.SetCell(cell, text);
            expected[cell] = text;
            // Every 97th write, starting with the first, all cells are checked both as QString and
            // as a view into the block.
            if (write % 97 == 0) {
                for (int i = 0; i < TGridData::kCellCount; ++i) {
                    QCOMPARE(row.Cell(i), expected[i]);
                    QCOMPARE(row.cellView(i), QStringView(expected[i]));
                }
            }
        }
        // Copies are deep; moving leaves an empty row behind.
        TGridData copy(row);
        row.SetCell(0, "changed");
        QCOMPARE(copy.Cell(0), expected[0]);
        TGridData moved(std::move(copy));
        QCOMPARE(moved.Cell(TGridData::kCellCount - 1), expected.last());
        // Assigning into the moved-from row must give a full, independent copy again.
        copy = moved;
        QCOMPARE(copy.Cell(1), expected[1]);
    }

    void gridDataSetCellsReplacesTheWholeRow()
    {
        TGridData row;
        row.SetCell(9, "old");
        // setCells takes views: a null view stores a null cell, and every cell past the list is
        // cleared, so the earlier write to cell 9 is gone.
        row.setCells({u"1", QStringView(), u"标题", QStringView(), QStringView()});
        QCOMPARE(row.Cell(0), QStringLiteral("1"));
        QVERIFY(row.Cell(1).isNull());
        QCOMPARE(row.Cell(2), QStringLiteral("标题"));
        QVERIFY(row.Cell(9).isNull()); // every later cell is empty
        QCOMPARE(row.storedCells(), 3); // empty cells at the end are not held
        row.setCells({});
        QCOMPARE(row.storedCells(), 0);
        QVERIFY(row.Cell(0).isNull());
        // Texts past 65,535 code units in all still find their cells.
        const QString big(70000, QChar(u'x'));
        // The texts total 70000 + 5 + 70000 code units, so cell positions inside the block pass
        // 65535; cell 2 must still be found after the rebuild that clears cell 1.
        row.setCells({big, u"after", big});
        QCOMPARE(row.cellView(0).size(), 70000);
        QCOMPARE(row.Cell(1), QStringLiteral("after"));
        QCOMPARE(row.Cell(2), big);
        row.SetCell(1, QString());
        QCOMPARE(row.Cell(2), big);
        QVERIFY(row.Cell(1).isNull());
    }

    // setRows gives the same grid as Clear, AddRows and SetCell of every cell.
    void setRowsFillsLikeAddRowsAndSetCell()
    {
        // The grid is first filled, sorted on column 0 and given a selection, so the checks below
        // show that setRows drops the selection and the focus.
        fill({{"x", "y", "z"}});
        adapter->HeaderClick(0);
        grid->selectionModel()->select(grid->model()->index(0, 0), QItemSelectionModel::Select);
        // ChangeCount must grow so that users of the model can tell that the rows were reloaded.
        const quint64 before = adapter->Model()->ChangeCount();
        std::vector<TGridData> rows(3);
        rows[0].setCells({u"1", u"a"});
        rows[2].setCells({u"3", QStringView(), u"c"});
        // Row 1 was never set and reads empty in every column. The rows keep the order given, even
        // though the header was sorted descending on column 0.
        adapter->setRows(std::move(rows));
        QVERIFY(adapter->Model()->ChangeCount() > before);
        QCOMPARE(adapter->RowCount(), 3);
        QCOMPARE(column(0), QStringList({"1", "", "3"}));
        QCOMPARE(column(1), QStringList({"a", "", ""}));
        QCOMPARE(column(2), QStringList({"", "", "c"}));
        QCOMPARE(grid->model()->index(2, 2).data().toString(), QStringLiteral("c"));
        QVERIFY(!grid->selectionModel()->hasSelection());
        QCOMPARE(adapter->focusedRow(), -1);
    }

    // --- header sort ---

    void firstClickSortsDescendingAndEveryClickFlips()
    {
        fill({{"2", "x"}, {"10", "y"}, {"9", "z"}});
        // The first click sorts descending by value, giving 10, 9, 2, with the arrow on section 0.
        adapter->HeaderClick(0);
        QCOMPARE(column(0), QStringList({"10", "9", "2"}));
        QCOMPARE(grid->header()->sortIndicatorSection(), 0);
        QCOMPARE(grid->header()->sortIndicatorOrder(), Qt::DescendingOrder);
        // The second click flips to ascending.
        adapter->HeaderClick(0);
        QCOMPARE(column(0), QStringList({"2", "9", "10"}));
        // One direction for the whole header: another column now sorts descending.
        adapter->HeaderClick(1);
        QCOMPARE(column(1), QStringList({"z", "y", "x"}));
        QCOMPARE(grid->header()->sortIndicatorSection(), 1);
        // New columns start unsorted, but the header keeps its direction: the next click ascends.
        adapter->ClearColumns();
        adapter->AddColumn("A", 100, true);
        QCOMPARE(adapter->SortColumn(), -1);
        fill({{"2"}, {"10"}, {"9"}});
        // The last click was descending, so this first click on the new column ascends, giving 2,
        // 9, 10.
        adapter->HeaderClick(0);
        QCOMPARE(column(0), QStringList({"2", "9", "10"}));
    }

    void mouseClicksOnTheHeaderSort()
    {
        // Real mouse events need a shown, exposed window.
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid));
        fill({{"2"}, {"10"}, {"9"}});
        QWidget *header = grid->header()->viewport();

        // A right click leaves the rows in their fill order.
        QTest::mouseClick(header, Qt::RightButton, {}, headerPoint(0));
        QCOMPARE(column(0), QStringList({"2", "10", "9"}));
        // A point past the last section hits no section, so a click there must neither sort nor
        // set a sort column.
        const QPoint rightOfLastColumn(grid->header()->length() + 20, grid->header()->height() / 2);
        QTest::mouseClick(header, Qt::LeftButton, {}, rightOfLastColumn);
        QCOMPARE(column(0), QStringList({"2", "10", "9"}));
        QCOMPARE(adapter->SortColumn(), -1);

        QTest::mouseClick(header, Qt::LeftButton, {}, headerPoint(0));
        QCOMPARE(column(0), QStringList({"10", "9", "2"}));
        QTest::mouseClick(header, Qt::LeftButton, {}, headerPoint(0));
        QCOMPARE(column(0), QStringList({"2", "9", "10"}));
        QCOMPARE(grid->header()->sortIndicatorOrder(), Qt::AscendingOrder);

        // AllowSort is read on each click; with it off, both the rows and the arrow stay as they
        // are.
        adapter->AllowSort = false;
        QTest::mouseClick(header, Qt::LeftButton, {}, headerPoint(0));
        QCOMPARE(column(0), QStringList({"2", "9", "10"}));
        // The header does not flip its arrow on its own either.
        QCOMPARE(grid->header()->sortIndicatorOrder(), Qt::AscendingOrder);
    }

    void sortIsStableInBothDirections_data()
    {
        // Cell 0 holds the texts, cell 1 the rows' first positions.
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QStringList>("descending");
        QTest::addColumn<QStringList>("ascending");
        // For "1.2", "1.4", "3", descending puts 3 (row 2) first and keeps 1.2 before 1.4 because
        // they round to equal; ascending keeps 0, 1, 2.
        QTest::newRow("close numbers keep their order")
            << QStringList({"1.2", "1.4", "3"}) << QStringList({"2", "0", "1"}) << QStringList({"0", "1", "2"});
        QTest::newRow("close numbers, reversed start")
            << QStringList({"1.4", "1.2", "3"}) << QStringList({"2", "0", "1"}) << QStringList({"0", "1", "2"});
        // "b", "A", "C" fold to B, A, C: descending C, b, A is rows 2, 0, 1, and ascending A, b, C
        // is rows 1, 0, 2.
        QTest::newRow("letters ignore ASCII case")
            << QStringList({"b", "A", "C"}) << QStringList({"2", "0", "1"}) << QStringList({"1", "0", "2"});
        // "-3" is text, and '5' is greater than '-', so descending gives rows 0, 1 and ascending
        // gives rows 1, 0.
        QTest::newRow("a minus sign makes text")
            << QStringList({"5", "-3"}) << QStringList({"0", "1"}) << QStringList({"1", "0"});
        QTest::newRow("equal texts keep their order")
            << QStringList({"a", "A", "a"}) << QStringList({"0", "1", "2"}) << QStringList({"0", "1", "2"});
    }
    void sortIsStableInBothDirections()
    {
        QFETCH(QStringList, cells);
        QFETCH(QStringList, descending);
        QFETCH(QStringList, ascending);
        QList<QStringList> rows;
        for (int i = 0; i < cells.size(); ++i)
            rows.append({cells[i], QString::number(i)});
        // Each click flips the header direction, so the first click descends. Refilling restores
        // the start order, and the second click then ascends from it, so each direction is checked
        // on unsorted rows, not on the result of the other.
        fill(rows);
        adapter->HeaderClick(0);
        QCOMPARE(column(1), descending);
        fill(rows);
        adapter->HeaderClick(0);
        QCOMPARE(column(1), ascending);
    }

    void sortKeepsFocusAndSelectionOnTheirRows()
    {
        fill({{"2", "two"}, {"10", "ten"}, {"9", "nine"}});
        // SelectRow(2, true) focuses and selects the row holding "9".
        adapter->SelectRow(2, true); // "9"
        adapter->HeaderClick(0); // 10, 9, 2
        // After the sort to 10, 9, 2 that row is at index 1. Focus, focused data and the single
        // selected row all moved with it, and GetSelectedRow returns -1 past the last selected
        // row.
        QCOMPARE(adapter->focusedRow(), 1);
        QCOMPARE(adapter->focusedData()->Cell(1), QStringLiteral("nine"));
        QCOMPARE(adapter->GetSelectedRow(0), 1);
        QCOMPARE(adapter->GetSelectedRow(1), -1);
    }

    void fillAfterSortDoesNotResort()
    {
        fill({{"2"}, {"10"}, {"9"}});
        adapter->HeaderClick(0);
        // A refill after a sort keeps the order given and does not sort again, yet the sort column
        // and the arrow stay.
        fill({{"2"}, {"10"}, {"9"}});
        QCOMPARE(column(0), QStringList({"2", "10", "9"}));
        QCOMPARE(adapter->SortColumn(), 0); // the arrow stays
        // AddRows appends empty rows at the end.
        adapter->AddRows(1);
        QCOMPARE(adapter->RowCount(), 4);
        QCOMPARE(adapter->GetCell(0, 3), QString());
        adapter->SelectRow(0, true);
        // SelectLastRow focuses row 3 and adds it to the selection without clearing row 0.
        adapter->SelectLastRow();
        QCOMPARE(adapter->focusedRow(), 3);
        QCOMPARE(adapter->GetSelectedRow(0), 0); // other selected rows keep their selection
        QCOMPARE(adapter->GetSelectedRow(1), 3);
    }

    // --- cells, search, selection ---

    void setCellOutsideTheGridChangesNothing()
    {
        fill({{"a"}, {"b"}});
        QSignalSpy changed(adapter->Model(), &QAbstractItemModel::dataChanged);
        // Columns 51 and -1 and rows 2 and -1 lie outside a two-row grid; these writes neither
        // change a cell nor emit dataChanged.
        adapter->SetCell(51, 0, "x");
        adapter->SetCell(-1, 0, "x");
        adapter->SetCell(0, 2, "x");
        adapter->SetCell(0, -1, "x");
        QCOMPARE(changed.count(), 0);
        QCOMPARE(column(0), QStringList({"a", "b"}));
        QCOMPARE(adapter->GetCell(51, 0), QString());
        // Column 50 is writable although only three columns are shown, and the write emits exactly
        // one dataChanged.
        adapter->SetCell(50, 1, "far");
        QCOMPARE(adapter->GetCell(50, 1), QStringLiteral("far"));
        QCOMPARE(changed.count(), 1);
    }

    void findRow_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("partial");
        QTest::addColumn<int>("expected");
        // rows: "ABC", "xbz", "", "abc", "É"
        QTest::newRow("last match wins") << 0 << "abc" << false << 3;
        // A partial search matches a substring and ignores ASCII case: "B" is in "ABC", "xbz" and
        // "abc", and the last of these, row 3, is returned.
        QTest::newRow("partial ignores ASCII case") << 0 << "B" << true << 3;
        QTest::newRow("partial inside") << 0 << "Z" << true << 1;
        // An empty pattern never matches in partial mode, but in exact mode it matches an empty
        // cell.
        QTest::newRow("partial empty finds nothing") << 0 << "" << true << -1;
        QTest::newRow("exact empty finds empty cell") << 0 << "" << false << 2;
        QTest::newRow("exact is whole text") << 0 << "ab" << false << -1;
        QTest::newRow("non-ASCII not folded") << 0 << QStringLiteral("é") << false << -1;
        QTest::newRow("non-ASCII itself") << 0 << QStringLiteral("É") << false << 4;
        // Columns outside 0 to 50 find nothing.
        QTest::newRow("column 51") << 51 << "abc" << true << -1;
        QTest::newRow("negative column") << -1 << "abc" << true << -1;
        // Column 40 was never filled, so every cell in it is empty and the last row, 4, matches.
        QTest::newRow("an unfilled column is empty") << 40 << "" << false << 4;
    }
    void findRow()
    {
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(bool, partial);
        QFETCH(int, expected);
        // An empty grid always gives -1.
        QCOMPARE(adapter->FindRow(column, text, partial), -1); // empty grid
        fill({{"ABC"}, {"xbz"}, {""}, {"abc"}, {QStringLiteral("É")}});
        QCOMPARE(adapter->FindRow(column, text, partial), expected);
    }

    void findRowFollowsTheSortedOrder()
    {
        fill({{"b1"}, {"b3"}, {"b2"}});
        // Before the sort "b" matches rows 0 to 2 and the last is "b2". After the descending sort,
        // row 2 is "b1", so row numbers are display positions.
        QCOMPARE(adapter->FindRow(0, "b", true), 2);
        adapter->HeaderClick(0); // b3, b2, b1
        QCOMPARE(adapter->FindRow(0, "b", true), 2);
        QCOMPARE(adapter->GetCell(0, 2), QStringLiteral("b1"));
    }

    void selectingOutsideTheGridDoesNothing()
    {
        // On an empty grid SelectLastRow focuses nothing.
        adapter->SelectLastRow();
        QCOMPARE(adapter->focusedRow(), -1);
        fill({{"a"}, {"b"}, {"c"}});
        // Rows -1 and 3 are out of range for three rows and are ignored.
        adapter->SelectRow(-1, true);
        adapter->SelectRow(3, true);
        QCOMPARE(adapter->focusedRow(), -1);
        QCOMPARE(adapter->GetSelectedRow(0), -1);
        QVERIFY(adapter->focusedData() == nullptr);
        adapter->SelectRow(1, true);
        QCOMPARE(adapter->focusedData()->Cell(0), QStringLiteral("b"));
        // SelectRow with false deselects the row but leaves the focus on it.
        adapter->SelectRow(1, false);
        QCOMPARE(adapter->focusedRow(), 1);
        QCOMPARE(adapter->GetSelectedRow(0), -1);
        // Clear removes every row and the focus.
        adapter->Clear();
        QCOMPARE(adapter->focusedRow(), -1);
        QCOMPARE(adapter->RowCount(), 0);
    }

    void everyMouseButtonSelectsAndModifiersAddRows()
    {
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid));
        fill({{"a"}, {"b"}, {"c"}});
        // The middle button focuses and selects just as the left one does.
        QTest::mouseClick(grid->viewport(), Qt::MiddleButton, {}, cellPoint(1, 0));
        QCOMPARE(adapter->focusedRow(), 1);
        QCOMPARE(adapter->GetSelectedRow(0), 1);
        // Ctrl adds row 2 to the selection and moves the focus there; the focused column follows
        // the clicked cell.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, cellPoint(2, 1));
        QCOMPARE(adapter->focusedRow(), 2);
        QCOMPARE(adapter->focusedColumn(), 1); // any column takes the focus
        QCOMPARE(adapter->GetSelectedRow(0), 1);
        QCOMPARE(adapter->GetSelectedRow(1), 2);
        QVERIFY(grid->selectionModel()->isRowSelected(2, QModelIndex())); // the whole row
    }

    void withoutAGridNothingHappens()
    {
        // With a null grid every call is ignored, and the queries report an empty grid.
        TVirtualTreeAdapter orphan(nullptr, true);
        orphan.AddColumn("A", 10, true);
        orphan.AddRows(3);
        orphan.SetCell(0, 0, "x");
        orphan.SelectLastRow();
        orphan.HeaderClick(0);
        QCOMPARE(orphan.RowCount(), 0);
        QCOMPARE(orphan.FindRow(0, "x", false), -1);
        QCOMPARE(orphan.focusedRow(), -1);
    }

    void nestedUpdatesRepaintOnceAtTheOutermostEnd()
    {
        QSignalSpy changed(adapter->Model(), &QAbstractItemModel::dataChanged);
        // Nested BeginUpdate calls are counted. Only the outermost EndUpdate re-enables updates
        // and emits a single dataChanged for all the writes made inside.
        adapter->BeginUpdate();
        adapter->BeginUpdate();
        adapter->AddRows(3);
        adapter->SetCell(0, 0, "a");
        adapter->SetCell(1, 2, "b");
        adapter->EndUpdate();
        QVERIFY(!grid->updatesEnabled());
        QCOMPARE(changed.count(), 0);
        adapter->EndUpdate();
        QVERIFY(grid->updatesEnabled());
        QCOMPARE(changed.count(), 1);
        adapter->EndUpdate(); // unbalanced: ignored
        QVERIFY(grid->updatesEnabled());
    }

    void columnsTakeCaptionWidthAndShownFlag()
    {
        // ClearColumns removes the three columns that init added.
        adapter->ClearColumns();
        adapter->AddColumn(QStringLiteral("序号"), 70, true);
        // A column added with the shown flag false is hidden in the view.
        adapter->AddColumn("id", 30, false);
        QCOMPARE(adapter->ColumnCount(), 2);
        QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("序号"));
        QCOMPARE(grid->header()->sectionSize(0), 70);
        QVERIFY(grid->isColumnHidden(1));
        // The adapter applies these header and selection settings to the view it is given.
        QVERIFY(grid->header()->sectionsMovable());
        QCOMPARE(grid->header()->height(), 25);
        QCOMPARE(grid->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(grid->selectionMode(), QAbstractItemView::ExtendedSelection);
    }

    void rowsAndTextsHaveTheSharedLook()
    {
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid));
        fill({{"a"}, {"b"}});
        // Rows are 22 pixels high, so row 1 starts at 22.
        QCOMPARE(grid->visualRect(grid->model()->index(1, 0)).height(), 22);
        QCOMPARE(grid->visualRect(grid->model()->index(1, 0)).top(), 22);
        QCOMPARE(grid->font().pointSize(), 10);
        QCOMPARE(grid->header()->font().pointSize(), 10);
        QVERIFY(!grid->rootIsDecorated());
    }

    // --- in-place editing ---

    void f2OpensAnEditorOnlyWhereTheOwnerAllows()
    {
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid));
        fill({{"1", "x", "title"}});
        QList<QPair<int, int>> asked;
        // onEditing is asked with (row, column) before an editor opens; returning false blocks the
        // editor, here for every column except 2.
        adapter->onEditing = [&](int row, int c) {
            asked.append({row, c});
            return c == 2;
        };
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, 0));
        // F2 on column 0 asks the owner, which refuses.
        QTest::keyClick(grid, Qt::Key_F2);
        QVERIFY(!adapter->isEditing());
        QVERIFY(asked.contains(qMakePair(0, 0)));
        grid->setCurrentIndex(grid->model()->index(0, 2));
        QTest::keyClick(grid, Qt::Key_F2);
        QVERIFY(adapter->isEditing());
        // The editor starts with the cell's current text.
        QCOMPARE(openEditor()->text(), QStringLiteral("title"));
    }

    // Focus from the keyboard or the window never makes a row "focused" that nobody chose;
    // a row the user clicked stays focused when the focus leaves and comes back.
    void focusArrivingWithoutAClickChoosesNoRow_data()
    {
        QTest::addColumn<int>("reason");
        QTest::newRow("tab") << int(Qt::TabFocusReason);
        QTest::newRow("back to the window") << int(Qt::ActiveWindowFocusReason);
        QTest::newRow("other") << int(Qt::OtherFocusReason);
    }
    void focusArrivingWithoutAClickChoosesNoRow()
    {
        // The grid is moved into a window next to a line edit, so the focus can leave the grid and
        // come back with a chosen reason.
        QWidget window;
        auto *before = new QLineEdit(&window);
        grid->setParent(&window);
        grid->move(0, 30);
        window.resize(600, 450);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        fill({{"1", "x", "a"}, {"2", "y", "b"}});
        QFETCH(int, reason);
        before->setFocus();
        // Focus arriving for this reason must not pick a row.
        grid->setFocus(Qt::FocusReason(reason));
        QVERIFY(grid->hasFocus());
        QCOMPARE(adapter->focusedRow(), -1);
        QVERIFY(!adapter->focusedData());

        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 0)).center());
        QCOMPARE(adapter->focusedRow(), 1);
        // The focus leaves and comes back, and the clicked row stays focused.
        before->setFocus();
        grid->setFocus(Qt::FocusReason(reason));
        QCOMPARE(adapter->focusedRow(), 1);
        // window is destroyed at the end of this function and would delete its child grid, which
        // cleanup then deletes again; unparenting avoids that.
        grid->setParent(nullptr); // cleanup() deletes it
    }

    void onlyAChangedTextIsReported()
    {
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid));
        fill({{"1", "x", "title"}});
        QStringList reported;
        // onNewText receives the row, the column and the committed text.
        adapter->onNewText = [&](int row, int c, const QString &text) {
            reported << QStringLiteral("%1,%2,%3").arg(row).arg(c).arg(text);
        };
        QVERIFY(adapter->editCell(0, 2));
        // Committing the unchanged text reports nothing; qWait runs the event loop so that a
        // queued report would have arrived.
        typeIntoEditorAndCommit("title");
        QTest::qWait(20);
        QVERIFY(reported.isEmpty());

        QVERIFY(adapter->editCell(0, 2));
        typeIntoEditorAndCommit("new title");
        QVERIFY(reported.isEmpty()); // reported from the event loop, after the editor closed
        QTRY_COMPARE(reported, QStringList({"0,2,new title"}));
        QVERIFY(!adapter->isEditing());
        QCOMPARE(adapter->GetCell(2, 0), QStringLiteral("title")); // the owner stores, not the grid

        QVERIFY(adapter->editCell(0, 2));
        openEditor()->setText("dropped");
        // Escape cancels the edit, so "dropped" is never reported.
        QTest::keyClick(openEditor(), Qt::Key_Escape);
        QTest::qWait(20);
        QCOMPARE(reported.size(), 1);
    }

    void withoutOwnerHandlersTheTypedTextIsDropped()
    {
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid));
        fill({{"1", "x", "title"}});
        // Without onEditing any cell opens; without onNewText the commit is discarded and the cell
        // keeps its text.
        QVERIFY(adapter->editCell(0, 0)); // any cell opens
        typeIntoEditorAndCommit("typed");
        QTest::qWait(20);
        QVERIFY(!adapter->isEditing());
        QCOMPARE(adapter->GetCell(0, 0), QStringLiteral("1"));
    }

    void ownerMayReloadInItsCommitHandler()
    {
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid));
        fill({{"1", "x", "old"}, {"2", "y", "other"}});
        int reports = 0;
        // The handler reloads the grid and reselects the row. It runs from the event loop after
        // the editor has closed, and the test checks that a reload inside it works.
        adapter->onNewText = [&](int row, int, const QString &text) {
            ++reports;
            fill({{"1", "x", text}, {"2", "y", "other"}}); // removes the edited row
            adapter->SelectRow(row, true);
        };
        QVERIFY(adapter->editCell(0, 2));
        typeIntoEditorAndCommit("renamed");
        QTRY_COMPARE(reports, 1);
        QCOMPARE(adapter->GetCell(2, 0), QStringLiteral("renamed"));

        // A commit whose row went away before the report is not reported.
        QVERIFY(adapter->editCell(1, 2));
        QLineEdit *editor = openEditor();
        editor->setText("late");
        // commitData is a protected slot of QAbstractItemView, so it is reached through the
        // meta-object; it commits the text while the editor is still open.
        QVERIFY(QMetaObject::invokeMethod(grid, "commitData", Q_ARG(QWidget *, editor)));
        // Clear removes the row before the report runs, so the report is dropped.
        adapter->Clear();
        QVERIFY(!adapter->isEditing()); // the reload closed the editor
        QTest::qWait(20);
        QCOMPARE(reports, 1);
    }

    void clickOnTheFocusedCellOpensTheEditorAfterTheDelay()
    {
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid));
        fill({{"1", "x", "title"}, {"2", "y", "other"}});
        // Click is emitted once for each single click.
        QSignalSpy clicks(adapter, &TVirtualTreeAdapter::Click);

        // A click that moves the focus opens nothing.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellPoint(0, 2));
        QCOMPARE(adapter->focusedRow(), 0);
        QCOMPARE(adapter->focusedColumn(), 2);
        QCOMPARE(clicks.count(), 1);
        // Waiting past kEditDelayMs shows that no edit was scheduled.
        QTest::qWait(TVirtualTreeAdapter::kEditDelayMs + 200);
        QVERIFY(!adapter->isEditing());

        // A second click on the same, now focused, cell opens its editor after the delay.
        QElapsedTimer waited;
        waited.start();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellPoint(0, 2));
        // Right after the click the editor is not open yet; it opens only after the delay.
        QVERIFY(!adapter->isEditing());
        QTRY_VERIFY_WITH_TIMEOUT(adapter->isEditing(), 3000);
        // The 50 ms slack allows for coarse timers.
        QVERIFY(waited.elapsed() >= TVirtualTreeAdapter::kEditDelayMs - 50);
        // The editor opens on the clicked column, not on column 0.
        QCOMPARE(grid->currentIndex().column(), 2);
    }

    void doubleClickCancelsTheDelayedEditor()
    {
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid));
        fill({{"1", "x", "title"}});
        QSignalSpy doubleClicks(adapter, &TVirtualTreeAdapter::dblClick);
        // Making cell (0, 1) current first turns the next click into a click on the focused cell,
        // which schedules the delayed editor.
        grid->setCurrentIndex(grid->model()->index(0, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellPoint(0, 1));
        // The double click must cancel that schedule and emit dblClick once.
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cellPoint(0, 1));
        QCOMPARE(doubleClicks.count(), 1);
        QTest::qWait(TVirtualTreeAdapter::kEditDelayMs + 200);
        QVERIFY(!adapter->isEditing());
    }
};

// QTEST_MAIN builds the application object the widgets need and runs every private slot as a test,
// with init and cleanup around each one.
QTEST_MAIN(TestVirtualTreeHelper)
#include "tst_virtualtreehelper.moc"
