/*
 * Backs a QTreeView with a flat table of TGridData rows and column captions, for callers that
 * address cells by column and row number. TGridModel owns the rows, counts each row change in
 * changeCount and, while held, folds cell updates into one repaint on release. TVirtualTreeAdapter
 * styles the view, sorts on header clicks itself, and watches the view's mouse, key and focus
 * events to open an editor on F2 or on a second click on the focused cell after a delay.
 * TGridItemDelegate draws grid lines and cut-text tooltips, asks the adapter before making an
 * editor and hands changed texts back to it.
 */
#include "ui/VirtualTreeHelper.h"

#include "ui/GridSort.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QTreeView>

#include <algorithm>

namespace {

// The header's fixed height in pixels, set in ConfigureTree.
constexpr int kHeaderHeight = 25;
// Every row's height in pixels; sizeHint forces it whatever a cell holds, which keeps rows equal
// as setUniformRowHeights expects.
constexpr int kRowHeight = 22;
// Point size given to both the cell font and the header font.
constexpr int kFontPointSize = 10;

} // namespace

// ---------------------------------------------------------------------------------------------
// TGridModel

TGridModel::TGridModel(QObject *parent)
    : QAbstractTableModel(parent)
{ }

TGridModel::~TGridModel() = default;

// Null for any row outside 0..RowCount()-1, so a caller may pass the -1 of focusedRow without
// checking it first.
TGridData *TGridModel::Row(int row)
{
    return row >= 0 && row < RowCount() ? &rows[size_t(row)] : nullptr;
}

const TGridData *TGridModel::Row(int row) const
{
    return row >= 0 && row < RowCount() ? &rows[size_t(row)] : nullptr;
}

// Counted as a change even when there were no rows; the reset makes the views drop every index
// they held, persistent ones included.
void TGridModel::clearRows()
{
    ++changeCount;
    beginResetModel();
    rows.clear();
    endResetModel();
}

// Appends count default-constructed rows; zero or a negative count does nothing and is not
// counted. E.g. with 3 rows and count 2, rows 3..4 are announced and the vector grows to 5.
void TGridModel::AppendRows(int count)
{
    if (count <= 0)
        return;
    ++changeCount;
    const int first = RowCount();
    beginInsertRows(QModelIndex(), first, first + count - 1);
    rows.resize(rows.size() + size_t(count));
    endInsertRows();
}

// The caller's vector is swapped in, so no row is copied; it then holds the old rows until the
// line below empties it.
void TGridModel::replaceRows(std::vector<TGridData> &&newRows)
{
    ++changeCount;
    beginResetModel();
    rows.swap(newRows);
    endResetModel();
    // The old rows go after the view has let go of them.
    std::vector<TGridData>().swap(newRows);
}

// A missing row or a column TGridData does not accept is ignored and not counted. While changes
// are held, the cell only marks that something changed and releaseChanges repaints everything
// once.
void TGridModel::SetCell(int column, int row, const QString &value)
{
    TGridData *data = Row(row);
    if (!data || !TGridData::isCellNumber(column))
        return;
    ++changeCount;
    data->SetCell(column, value);
    if (holdLevel > 0) {
        changedWhileHeld = true;
        return;
    }
    // The whole row repaints: the header may have more or fewer columns than cells.
    if (columnCount() > 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1), {Qt::DisplayRole});
}

// Rebuilds the rows in the order sortedRowOrder gives, where order[position] is the old index of
// the row that lands at position. E.g. order {2,0,1} puts old row 2 first and records
// newPositionOf {1,2,0}, which then moves every persistent index to its row's new place.
void TGridModel::sortRows(int column, bool descending)
{
    ++changeCount;
    std::vector<const TGridData *> current;
    current.reserve(rows.size());
    for (const TGridData &row : rows)
        current.push_back(&row);
    // Worked out from pointers to the rows while they are still in their old places, before
    // anything is moved.
    const std::vector<int> order = sortedRowOrder(current, column, descending);

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<TGridData> sorted;
    sorted.reserve(rows.size());
    std::vector<int> newPositionOf(rows.size());
    for (size_t position = 0; position < order.size(); ++position) {
        // Moving leaves emptied rows in the old vector, which the swap below discards.
        sorted.push_back(std::move(rows[size_t(order[position])]));
        newPositionOf[size_t(order[position])] = int(position);
    }
    rows.swap(sorted);

    // The focus and the selection stay on their rows.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &old : before)
        after.append(index(newPositionOf[size_t(old.row())], old.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// The new column is always the last one; AddColumn relies on that to size and hide it.
void TGridModel::AppendColumn(const QString &caption)
{
    const int column = columnCount();
    beginInsertColumns(QModelIndex(), column, column);
    columnCaptions.push_back(caption);
    endInsertColumns();
}

// With no columns nothing is announced, as an empty range 0..-1 cannot be removed.
void TGridModel::ClearColumns()
{
    if (columnCaptions.empty())
        return;
    beginRemoveColumns(QModelIndex(), 0, columnCount() - 1);
    columnCaptions.clear();
    endRemoveColumns();
}

// Holds nest: each holdChanges needs its own releaseChanges, and only the last release repaints.
void TGridModel::holdChanges()
{
    ++holdLevel;
}

void TGridModel::releaseChanges()
{
    // A release without a hold does nothing. E.g. two holds and one release leave the level at 1
    // and repaint nothing.
    if (holdLevel == 0 || --holdLevel > 0)
        return;
    // One dataChanged over the whole grid stands for every cell update made while held; the flag
    // is cleared even when the grid is empty, so a later release does not repaint for old changes.
    if (changedWhileHeld && RowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(RowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
    changedWhileHeld = false;
}

// A flat table: any valid parent has no children.
int TGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : RowCount();
}

int TGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columnCaptions.size());
}

// The edit role gives the same stored text, so an editor opens with the cell's text and
// setModelData can compare against it.
QVariant TGridModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    const TGridData *row = Row(index.row());
    if (!row || index.parent().isValid())
        return QVariant();
    return row->Cell(index.column()); // columns past 50 show nothing
}

// The caption also serves as the header's tooltip, which shows it in full when a narrow section
// cuts it.
QVariant TGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return columnCaptions[size_t(section)];
    return QVariant();
}

Qt::ItemFlags TGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Whether a cell really opens an editor is the owner's call (TVirtualTreeAdapter::onEditing).
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemNeverHasChildren;
}

// ---------------------------------------------------------------------------------------------
// The cell painter and editor of the grid: row height, grid lines, no focus rectangle,
// tooltips for cut cells, and editors that ask the owner and report changed texts.

class TGridItemDelegate : public QStyledItemDelegate
{
public:
    // Parented to the adapter, so it goes when the adapter goes.
    TGridItemDelegate(TVirtualTreeAdapter *owner)
        : QStyledItemDelegate(owner)
        , adapter(owner)
    { }

    // The number of editors open now; isEditing reads it to refuse a second editor and to hold off
    // a delayed edit.
    mutable int openEditors = 0; // editors are made and destroyed through const calls

    // Drops the focus state so no focus rectangle is drawn, then draws each cell's right and
    // bottom line in a slightly darkened mid-light colour; save and restore keep that pen out of
    // later painting.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem plain(option);
        plain.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, plain, index);
        painter->save();
        painter->setPen(option.palette.color(QPalette::Midlight).darker(110));
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }

    // Keeps the base width and forces kRowHeight.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(kRowHeight);
        return size;
    }

    // A tooltip with the full text shows only when it does not fit: text width plus 2*(focus frame
    // margin+1) against the cell width. E.g. a margin of 1 gives 4, so in a 100-pixel cell a
    // 96-pixel text gets none and a 97-pixel one does. The event is taken either way, and the
    // tooltip is tied to the cell's rectangle.
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
        const QModelIndex &index) override
    {
        if (event->type() != QEvent::ToolTip || !index.isValid())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        const QString text = index.data(Qt::DisplayRole).toString();
        QStyleOptionViewItem probe(option);
        initStyleOption(&probe, index);
        const int margin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, &probe, view) + 1);
        const bool cut = probe.fontMetrics.horizontalAdvance(text) + margin > option.rect.width();
        if (cut && !text.isEmpty())
            QToolTip::showText(event->globalPos(), text, view->viewport(), option.rect);
        else
            QToolTip::hideText();
        return true;
    }

    // Gives no editor when the adapter refuses, so grid->edit opens nothing and isEditing stays
    // false; the count rises only for an editor actually made.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!adapter->mayEdit(index.row(), index.column()))
            return nullptr;
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (editor)
            ++openEditors;
        return editor;
    }

    // The count never drops below zero.
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override
    {
        if (openEditors > 0)
            --openEditors;
        QStyledItemDelegate::destroyEditor(editor, index);
    }

    // Writes nothing to the model: an unchanged text is dropped, a changed one goes to
    // reportCommit with a persistent index so it still finds its row if rows move; an editor that
    // is not a QLineEdit reports nothing.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        Q_UNUSED(model);
        const auto *line = qobject_cast<QLineEdit *>(editor);
        if (!line)
            return;
        // The cell keeps its stored text; a changed text goes to the owner, who stores it.
        const QString text = line->text();
        if (text != index.data(Qt::EditRole).toString())
            adapter->reportCommit(QPersistentModelIndex(index), text);
    }

private:
    // Not owned; the adapter is also the delegate's parent.
    TVirtualTreeAdapter *adapter;
};

// ---------------------------------------------------------------------------------------------
// TVirtualTreeAdapter

TVirtualTreeAdapter::TVirtualTreeAdapter(QTreeView *tree, bool allowSort)
    : QObject(tree)
    , AllowSort(allowSort)
    , grid(tree)
    , model(new TGridModel(this))
{
    // A single-shot delay before an edit opens on a second click, so a double click arriving in
    // that time can stop it.
    editTimer.setSingleShot(true);
    editTimer.setInterval(kEditDelayMs);
    // Without a view the adapter only holds the model; calls that need the view check grid.
    if (!grid)
        return;
    // The view gets the model and the delegate before its events are hooked and its header styled.
    grid->setModel(model);
    delegate = new TGridItemDelegate(this);
    grid->setItemDelegate(delegate);
    HookTreeEvents();
    ConfigureTree();
}

// A child of its grid; Qt drops the event filters when the adapter goes.
TVirtualTreeAdapter::~TVirtualTreeAdapter() = default;

// Sets up a flat, row-selecting grid whose columns can be dragged and resized, with the fonts at
// kFontPointSize.
void TVirtualTreeAdapter::ConfigureTree()
{
    QFont cellFont = grid->font();
    cellFont.setPointSize(kFontPointSize);
    grid->setFont(cellFont);

    // The adapter sorts, not Qt. (Switching Qt's sorting off also makes the header
    // unclickable and hides its arrow, so it comes before the header's settings.)
    grid->setSortingEnabled(false);

    QHeaderView *header = grid->header();
    QFont headerFont = header->font();
    headerFont.setPointSize(kFontPointSize);
    header->setFont(headerFont);
    header->setFixedHeight(kHeaderHeight);
    header->setVisible(true);
    header->setSectionsMovable(true);
    header->setSectionsClickable(true);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(false);
    header->setHighlightSections(false);
    header->setSortIndicatorShown(true);
    // No sort column at the start, so no arrow shows.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setMouseTracking(true); // hot tracking of the section under the mouse

    grid->setRootIsDecorated(false);
    grid->setItemsExpandable(false);
    grid->setExpandsOnDoubleClick(false);
    grid->setUniformRowHeights(true);
    grid->setAllColumnsShowFocus(false);
    // Clicks select whole rows, and Ctrl and Shift extend the selection that SelectedRows reads.
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers); // the adapter opens editors itself
    grid->setTextElideMode(Qt::ElideRight);
    grid->setMouseTracking(true);
}

// gridViewport is kept so eventFilter can tell viewport events from the view's own; every header
// click reaches HeaderClick as a left click.
void TVirtualTreeAdapter::HookTreeEvents()
{
    gridViewport = grid->viewport();
    grid->installEventFilter(this);
    gridViewport->installEventFilter(this);

    connect(grid->header(), &QHeaderView::sectionClicked, this,
        [this](int section) { HeaderClick(section, Qt::LeftButton); });
    // The target is taken and cleared first; the edit opens only if that cell is still current and
    // no editor is open, so moving the focus during the delay cancels it.
    connect(&editTimer, &QTimer::timeout, this, [this] {
        const QModelIndex target = editTarget;
        editTarget = QPersistentModelIndex();
        if (target.isValid() && target == grid->currentIndex() && !isEditing())
            editCell(target.row(), target.column());
    });
}

// Mouse events are only watched, never taken; F2 and a replayed focus-in are the only events
// consumed.
bool TVirtualTreeAdapter::eventFilter(QObject *watched, QEvent *event)
{
    if (!grid)
        return false;
    if (watched == gridViewport) {
        switch (event->type()) {
        // Any press stops a pending edit. A press counts toward editing only as a plain left press
        // on the cell that was current before this press, with no editor open.
        case QEvent::MouseButtonPress: {
            editTimer.stop();
            const auto *mouse = static_cast<QMouseEvent *>(event);
            const QModelIndex index = grid->indexAt(mouse->position().toPoint());
            pressedIndex = index;
            pressedOnFocusedCell = mouse->button() == Qt::LeftButton && mouse->modifiers() == Qt::NoModifier
                && index.isValid() && index == grid->currentIndex() && !isEditing();
            break;
        }
        // The edit is armed only when the release lands on the pressed cell and that cell is still
        // current; Click goes out for every left release, armed or not.
        case QEvent::MouseButtonRelease: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            const QModelIndex index = grid->indexAt(mouse->position().toPoint());
            if (pressedOnFocusedCell && mouse->button() == Qt::LeftButton && index.isValid() && index == pressedIndex
                && index == grid->currentIndex()) {
                editTarget = index;
                editTimer.start();
            }
            pressedOnFocusedCell = false;
            if (mouse->button() == Qt::LeftButton)
                emit Click();
            break;
        }
        // A double click cancels the armed edit, which is why the edit waits kEditDelayMs instead
        // of opening on release.
        case QEvent::MouseButtonDblClick:
            editTimer.stop();
            pressedOnFocusedCell = false;
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
                emit dblClick();
            break;
        default: break;
        }
    } else if (watched == grid && event->type() == QEvent::FocusIn && !deliveringFocusIn) {
        // Given the focus by the keyboard or the window with no focused row, the view makes its
        // first row current without selecting or drawing it, and every action on "the focused
        // row" would then hit a row nobody chose. Let the view have its focus, then take that
        // unchosen row back.
        const auto *focus = static_cast<QFocusEvent *>(event);
        // Only a focus-in not from the mouse with no current cell is replayed: sent on to the view
        // with deliveringFocusIn set so this filter lets it pass, then the current cell the view
        // made is cleared unless something is selected; the event is taken so the view does not
        // get it twice.
        if (focus->reason() != Qt::MouseFocusReason && !grid->currentIndex().isValid()) {
            deliveringFocusIn = true;
            QCoreApplication::sendEvent(grid, event);
            deliveringFocusIn = false;
            if (grid->selectionModel() && !grid->selectionModel()->hasSelection())
                grid->selectionModel()->clearCurrentIndex();
            return true;
        }
    } else if (watched == grid && event->type() == QEvent::KeyPress) {
        // Any key press cancels an armed edit; F2 without modifiers opens the focused cell's
        // editor and does not reach the view, while every other key does.
        editTimer.stop();
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F2 && key->modifiers() == Qt::NoModifier) {
            editFocusedCell();
            return true;
        }
    }
    return false;
}

// Needs an existing row and a column in range, hidden or not; onEditing, when set, has the last
// word, and with none set every such cell may be edited.
bool TVirtualTreeAdapter::mayEdit(int row, int column) const
{
    if (!NodeAt(row) || column < 0 || column >= ColumnCount())
        return false;
    return !onEditing || onEditing(row, column);
}

void TVirtualTreeAdapter::reportCommit(const QPersistentModelIndex &index, const QString &text)
{
    if (!onNewText)
        return; // no owner handler: the typed text is dropped
    // Reported from the event loop, once the grid has closed the editor, so the owner may
    // reload (and so remove) the edited row.
    QMetaObject::invokeMethod(
        this,
        [this, index, text] {
            // The persistent index turns invalid if the row went away meanwhile, and then the text
            // is dropped; row and column are read now, so a sort in between sends the row's new
            // place.
            if (index.isValid() && onNewText)
                onNewText(index.row(), index.column(), text);
        },
        Qt::QueuedConnection);
}

// A pending delayed edit is stopped before the rows go.
void TVirtualTreeAdapter::Clear()
{
    editTimer.stop();
    model->clearRows();
}

// Nests like holdChanges: only the outermost call turns the view's painting off, and each call
// also holds the model's changes.
void TVirtualTreeAdapter::BeginUpdate()
{
    if (updateLevel++ == 0) {
        if (grid)
            grid->setUpdatesEnabled(false);
    }
    model->holdChanges();
}

// An EndUpdate without a BeginUpdate does nothing. Each call releases one model hold; the
// outermost turns painting back on and repaints the viewport after the model's single dataChanged.
void TVirtualTreeAdapter::EndUpdate()
{
    if (updateLevel == 0)
        return;
    model->releaseChanges();
    if (--updateLevel == 0 && grid) {
        grid->setUpdatesEnabled(true);
        grid->viewport()->update();
    }
}

// Without a view no rows are added, which keeps RowCount at 0.
void TVirtualTreeAdapter::AddRows(int count)
{
    if (grid)
        model->AppendRows(count);
}

// Without a view the rows are left with the caller.
void TVirtualTreeAdapter::setRows(std::vector<TGridData> &&rows)
{
    editTimer.stop();
    if (grid)
        model->replaceRows(std::move(rows));
}

int TVirtualTreeAdapter::RowCount() const
{
    return grid ? model->RowCount() : 0;
}

// Column before row, as in TGridModel::SetCell.
void TVirtualTreeAdapter::SetCell(int acol, int arow, const QString &value)
{
    if (grid)
        model->SetCell(acol, arow, value);
}

// Empty text for a row out of range; the column is left to TGridData::Cell.
QString TVirtualTreeAdapter::GetCell(int acol, int arow) const
{
    const TGridData *row = model->Row(arow);
    return row ? row->Cell(acol) : QString();
}

TGridData *TVirtualTreeAdapter::NodeAt(int row) const
{
    return model->Row(row);
}

// -1 with no view or no current cell; that -1 makes focusedData give null.
int TVirtualTreeAdapter::focusedRow() const
{
    if (!grid)
        return -1;
    const QModelIndex current = grid->currentIndex();
    return current.isValid() ? current.row() : -1;
}

int TVirtualTreeAdapter::focusedColumn() const
{
    if (!grid)
        return -1;
    const QModelIndex current = grid->currentIndex();
    return current.isValid() ? current.column() : -1;
}

TGridData *TVirtualTreeAdapter::focusedData() const
{
    return NodeAt(focusedRow());
}

namespace {

// The column a newly focused row takes: the focused one, else the first shown column.
int focusColumnFor(const QTreeView *grid)
{
    // Keeps the current column so a move between rows does not jump sideways; otherwise the
    // leftmost column on screen that is not hidden, walking the header's visual order since
    // columns can be dragged; 0 when every column is hidden.
    const QModelIndex current = grid->currentIndex();
    if (current.isValid())
        return current.column();
    const QHeaderView *header = grid->header();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            return logical;
    }
    return 0;
}

// Moves the current cell without touching the selection (NoUpdate), then selects or deselects just
// that whole row, leaving other rows as they are, and scrolls it into view; with no columns there
// is no cell to use.
void focusAndSelect(QTreeView *grid, int row, bool selected)
{
    QAbstractItemModel *model = grid->model();
    if (model->columnCount() == 0)
        return;
    const QModelIndex index = model->index(row, focusColumnFor(grid));
    QItemSelectionModel *selection = grid->selectionModel();
    selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    selection->select(
        index, (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows);
    grid->scrollTo(index);
}

} // namespace

// Adds the last row to the selection and focuses it.
void TVirtualTreeAdapter::SelectLastRow()
{
    if (!grid || RowCount() == 0)
        return;
    focusAndSelect(grid, RowCount() - 1, true);
}

void TVirtualTreeAdapter::SelectRow(int row, bool selected)
{
    if (!grid || !NodeAt(row))
        return;
    focusAndSelect(grid, row, selected);
}

// With matches at rows 2 and 7 this gives 7; a column TGridData does not accept gives -1.
int TVirtualTreeAdapter::FindRow(int column, const QString &text, bool partial) const
{
    if (!TGridData::isCellNumber(column))
        return -1;
    // The last matching row wins, so walk from the end and stop at the first match.
    for (int row = RowCount() - 1; row >= 0; --row) {
        if (cellMatches(model->Row(row)->cellView(column), text, partial))
            return row;
    }
    return -1;
}

// Walks backwards from the row before from, wrapping round, and tries each row once, ending at
// from itself; the double modulo keeps negative numbers in range. E.g. 5 rows and from 1: rows 0,
// 4, 3, 2, 1. from is clamped to 0..count, so from = count starts at the last row; with no rows
// the loop does not run.
int TVirtualTreeAdapter::findRowBefore(int column, const QString &text, bool partial, int from) const
{
    if (!TGridData::isCellNumber(column))
        return -1;
    const int count = RowCount();
    from = std::clamp(from, 0, count);
    for (int step = 1; step <= count; ++step) {
        const int row = ((from - step) % count + count) % count;
        if (cellMatches(model->Row(row)->cellView(column), text, partial))
            return row;
    }
    return -1;
}

// Row numbers of the selected rows in ascending order, however they were picked.
QList<int> TVirtualTreeAdapter::SelectedRows() const
{
    QList<int> rows;
    if (!grid)
        return rows;
    for (const QModelIndex &index : grid->selectionModel()->selectedRows(0))
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Clears every other selection, then focuses and selects the row; an unknown row changes nothing.
void TVirtualTreeAdapter::selectOnly(int row)
{
    if (!grid || !NodeAt(row))
        return;
    grid->selectionModel()->clearSelection();
    focusAndSelect(grid, row, true);
}

// The index-th selected row counting from the top; -1 for a negative index or one past the end.
int TVirtualTreeAdapter::GetSelectedRow(int index) const
{
    if (!grid || index < 0)
        return -1;
    QModelIndexList selected = grid->selectionModel()->selectedRows(0);
    std::sort(
        selected.begin(), selected.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    return index < selected.size() ? selected[index].row() : -1;
}

void TVirtualTreeAdapter::ClearColumns()
{
    // The sort column goes with the columns; the header's direction stays.
    sortColumn = -1;
    if (grid)
        grid->header()->setSortIndicator(-1, sortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
    model->ClearColumns();
}

// Width in pixels; a hidden column still counts in ColumnCount and in the model's columns.
void TVirtualTreeAdapter::AddColumn(const QString &caption, int width, bool shown)
{
    model->AppendColumn(caption);
    if (!grid)
        return;
    const int column = model->columnCount() - 1;
    grid->header()->resizeSection(column, width);
    grid->setColumnHidden(column, !shown);
}

int TVirtualTreeAdapter::ColumnCount() const
{
    return model->columnCount();
}

// Each click first puts back the adapter's own indicator, so a click that does not sort leaves
// that one showing. A sorting click flips the single direction for the whole header, whatever the
// column: after column A sorted descending, a click on B sorts B ascending.
void TVirtualTreeAdapter::HeaderClick(int column, Qt::MouseButton button)
{
    if (grid) {
        // The header flips its own indicator on a click; it shows the adapter's sort only.
        grid->header()->setSortIndicator(sortColumn, sortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
    }
    if (!AllowSort || button != Qt::LeftButton || column < 0 || column >= ColumnCount())
        return;
    sortColumn = column;
    sortDescending = !sortDescending; // one direction for the whole header
    if (grid)
        grid->header()->setSortIndicator(sortColumn, sortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
    model->sortRows(sortColumn, sortDescending);
}

// Only editors made through the delegate are counted.
bool TVirtualTreeAdapter::isEditing() const
{
    return delegate && delegate->openEditors > 0;
}

// Refuses without a view, while an editor is open or when mayEdit says no; moves the current cell
// there without touching the selection, then asks the view to edit it. The result says whether an
// editor really opened.
bool TVirtualTreeAdapter::editCell(int row, int column)
{
    if (!grid || isEditing() || !mayEdit(row, column))
        return false;
    const QModelIndex index = model->index(row, column);
    if (index != grid->currentIndex())
        grid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    grid->edit(index);
    return isEditing();
}

// False with no current cell, as its -1 fails mayEdit.
bool TVirtualTreeAdapter::editFocusedCell()
{
    return editCell(focusedRow(), focusedColumn());
}
