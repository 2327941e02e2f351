#pragma once
// The grid adapter of every list window: a QTreeView shown as a flat table of text cells.
//
// Usage (a window that owns a grid `vst`):
//
//   vst = new QTreeView(this);
//   vst->setObjectName("vst");
//   adapter = new TVirtualTreeAdapter(vst, /*allowSort=*/true);   // sets the model, the look
//
//   // columns, once
//   adapter->ClearColumns();
//   adapter->BeginUpdate();
//   adapter->AddColumn("序号", 70, true);        // cell 0
//   adapter->AddColumn("id", 30, false);         // cell 1, hidden
//   adapter->EndUpdate();
//
//   // a fill
//   adapter->Clear();
//   adapter->BeginUpdate();
//   adapter->AddRows(count);
//   adapter->SetCell(column, row, text);          // for each record and column
//   adapter->EndUpdate();                         // one repaint
//
//   // the focused row (the row with the keyboard focus), or nullptr
//   if (const TGridData *row = adapter->focusedData()) { QString id = row->Cell(1); ... }
//
//   // in-place editing: the owner decides which cells may open an editor and hears of
//   // committed texts (only when the text changed). Without onNewText the typed text is dropped.
//   adapter->onEditing = [](int row, int column) { return column == 2; };
//   adapter->onNewText = [this](int row, int column, const QString &text) { ... };
//   // onNewText runs once the grid has closed the editor, from the event loop, so the owner
//   // may reload the grid there.
//
//   connect(adapter, &TVirtualTreeAdapter::dblClick, this, &Window::vstDblClick);
//   connect(adapter, &TVirtualTreeAdapter::Click, this, &Window::vstClick);
//
// Rows are numbered 0.. in the order on screen (after a header sort, the sorted order);
// columns by the order they were added, whatever order the user drags them into.

#include "ui/GridData.h"

#include <QAbstractTableModel>
#include <QObject>
#include <QPersistentModelIndex>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class QTreeView;
class TGridItemDelegate;

// The table model behind a grid: one TGridData per row, and the columns' captions and
// shown flags. Rows are kept in a vector, so a row is found by its number directly.
class TGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TGridModel(QObject *parent = nullptr);
    ~TGridModel() override;

    // Rows
    int RowCount() const { return int(rows.size()); }
    TGridData *Row(int row); // nullptr when there is no such row
    const TGridData *Row(int row) const; // nullptr when there is no such row
    void clearRows();
    void AppendRows(int count);
    // Puts these rows in place of every row there is, as one reset of the view.
    void replaceRows(std::vector<TGridData> &&newRows);
    // Stores a cell; emits dataChanged unless updates are held back (see holdChanges).
    void SetCell(int column, int row, const QString &value);
    // Reorders the rows by a column (stable), keeping the focus and the selection on their rows.
    void sortRows(int column, bool descending);

    // Columns
    // Captions only: the view keeps each column's width and whether it is shown.
    void AppendColumn(const QString &caption);
    void ClearColumns();

    // Grows with every change of the rows (cells written, rows added, removed or sorted): an
    // owner that noted it can tell the rows are still as it left them.
    quint64 ChangeCount() const { return changeCount; }

    // While held, cell changes are only noted; the release reports them as one change.
    void holdChanges();
    void releaseChanges();

    // QAbstractItemModel
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    std::vector<TGridData> rows;
    std::vector<QString> columnCaptions;
    int holdLevel = 0;
    bool changedWhileHeld = false;
    quint64 changeCount = 0;
};

// Turns a QTreeView into a table of TGridData rows: fills, cell writes, selection, search,
// the header-click sort and the in-place editor with the owner's veto and commit handlers.
// Lives as long as its grid; the grid is not owned.
class TVirtualTreeAdapter : public QObject
{
    Q_OBJECT
public:
    // Applies the shared look (ConfigureTree) and hooks the grid's events (HookTreeEvents).
    TVirtualTreeAdapter(QTreeView *grid, bool allowSort);
    ~TVirtualTreeAdapter() override;

    // Whether a left click on a column header sorts the rows. May change at any time.
    bool AllowSort = true;

    // Owner handlers for in-place editing.
    // May the cell (row, column) open an editor? Unset: every cell may.
    std::function<bool(int row, int column)> onEditing;
    // A committed edit whose text differs from the cell's. Unset: the typed text is dropped.
    // The cell itself keeps its stored text; the owner stores (and usually reloads).
    std::function<void(int row, int column, const QString &text)> onNewText;

    // Milliseconds between a click on the focused cell and the opening of its editor.
    static constexpr int kEditDelayMs = 1000;

    TGridModel *Model() const { return model; }

    // Rows
    void Clear();
    void BeginUpdate(); // nests; holds back repaints and cell-change notices
    void EndUpdate(); // the outermost one repaints once
    void AddRows(int count);
    // Clear and AddRows of rows.size() and SetCell of every cell, in one step that moves the
    // rows in rather than copying them cell by cell: for lists of a million rows.
    void setRows(std::vector<TGridData> &&rows);
    int RowCount() const;
    void SetCell(int acol, int arow, const QString &value); // column outside 0..50 or no row: nothing
    QString GetCell(int acol, int arow) const; // "" outside the grid
    void SelectLastRow();
    void SelectRow(int row, bool selected);
    // The number of the last row whose cell matches (ASCII letters folded), or -1.
    int FindRow(int column, const QString &text, bool partial) const;
    // The next match of a search that found `from`: the last matching row above it, else
    // from the bottom up to it (so a lone match finds itself again); -1 when none matches.
    int findRowBefore(int column, const QString &text, bool partial, int from) const;
    // The row numbers of every selected row, in screen order.
    QList<int> SelectedRows() const;
    // Selects this row alone, focuses and shows it.
    void selectOnly(int row);
    // The row number of the index-th selected row in screen order, or -1.
    int GetSelectedRow(int index) const;
    // nullptr when row is outside the grid. Valid until rows are added, removed or sorted.
    TGridData *NodeAt(int row) const;

    // Focus
    int focusedRow() const; // -1 without a focused row
    int focusedColumn() const; // -1 without a focused cell
    TGridData *focusedData() const; // the focused row's cells, nullptr without one

    // Columns (cell number = order added)
    void ClearColumns();
    void AddColumn(const QString &caption, int width, bool shown);
    int ColumnCount() const;

    // Header sort: a left click on column `column` (-1: right of the last column).
    void HeaderClick(int column, Qt::MouseButton button = Qt::LeftButton);
    int SortColumn() const { return sortColumn; } // -1 before the first sort
    bool SortDescending() const { return sortDescending; }

    // Opens the editor on a cell at once if the owner allows it; false when it does not open.
    bool editCell(int row, int column);
    bool editFocusedCell();
    bool isEditing() const;

signals:
    void Click(); // a left click anywhere in the grid's rows area (after the focus moved)
    void dblClick(); // a left double click anywhere in the grid's rows area

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ConfigureTree();
    void HookTreeEvents();
    bool mayEdit(int row, int column) const;
    void reportCommit(const QPersistentModelIndex &index, const QString &text);
    friend class TGridItemDelegate;

    QTreeView *grid;
    // Kept from the start: the filter must recognise the viewport's events without calling
    // into the grid, which may be part-way through its destruction when they arrive.
    QWidget *gridViewport = nullptr;
    TGridModel *model;
    TGridItemDelegate *delegate = nullptr;
    int updateLevel = 0;
    int sortColumn = -1;
    bool sortDescending = false; // the first click flips to descending
    QTimer editTimer; // the delayed editor after a click on the focused cell
    QPersistentModelIndex editTarget;
    QPersistentModelIndex pressedIndex;
    bool pressedOnFocusedCell = false;
    bool deliveringFocusIn = false; // the view is handling a focus-in the filter passed on
};
