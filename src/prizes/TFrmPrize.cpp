/*
 * Builds the prize list window, fills its grid from the prize store and runs each button's action,
 * rereading the grid after its changes. Cells are addressed by the PrizeColumn indices, which both
 * FillPrizeGrid and the editor's LoadPrizeRow use, so the column order set in FormCreate must
 * match them. Add and edit hand the shared editor to editorRunner, and the save button's caption
 * tells the editor whether to insert or update. The editor's prizeSaved signal brings control back
 * to editorPrizeSaved. Notices go to lblMsg and are blanked by tmrAutoHide three seconds after a
 * countdown starts.
 */
#include "prizes/TFrmPrize.h"

#include "prizes/PrizeGridColumns.h"
#include "prizes/PrizeRules.h"
#include "prizes/TfrmPrizeEdit.h"
#include "store/LuckyHelper.h"
#include "store/PrizeStore.h"
#include "store/Settings.h"
#include "store/SqliteHelper.h"
#include "ui/Dialogs.h"
#include "ui/SharedIcons.h"
#include "ui/UserAction.h"
#include "ui/VirtualTreeHelper.h"
#include "ui/WindowPlacement.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

namespace {
// Each button of the window is made here with a fixed size and auto-default on; its icon comes
// from buttonIcon by index.
QPushButton *MakeButton(QWidget *parent, const QString &name, const QString &caption, int icon, QSize size)
{
    auto *button = new QPushButton(buttonIcon(icon), caption, parent);
    button->setObjectName(name);
    button->setFixedSize(size);
    button->setAutoDefault(true); // Enter on a focused button presses that button
    return button;
}
} // namespace

// A top-level window parented to the main window, with title, system menu, maximize and close
// buttons but no minimize button.
TFrmPrize::TFrmPrize(QWidget *mainWindowToCentreOn)
    : QWidget(mainWindowToCentreOn,
        Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
            | Qt::WindowCloseButtonHint)
    , mainWindow(mainWindowToCentreOn)
{
    setUpSetupWindow(this, QStringLiteral("FrmPrize"), QStringLiteral("设置奖项"));

    cbbPrizeSort = new QComboBox(this);
    cbbPrizeSort->setObjectName(QStringLiteral("cbbPrizeSort"));
    cbbPrizeSort->setFixedWidth(277);
    // The item order must agree with prizeSortValueForItem: item 0 (from the last prize) is stored
    // as "desc", item 1 as "asc".
    cbbPrizeSort->addItems(
        {QStringLiteral("从后面奖项开始抽奖（小奖 -> 大奖）"), QStringLiteral("从前面奖项开始抽奖（大奖 -> 小奖）")});
    chkHidePrizeNameAndPic = new QCheckBox(QStringLiteral("抽奖界面不显示奖品名称和奖品图片"), this);
    chkHidePrizeNameAndPic->setObjectName(QStringLiteral("chkHidePrizeNameAndPic"));
    chkNotAllowRepeat = new QCheckBox(QStringLiteral("限制每人只能中奖一次（不允许重复中奖）"), this);
    chkNotAllowRepeat->setObjectName(QStringLiteral("chkNotAllowRepeat"));

    btnCleanLucky = MakeButton(
        this, QStringLiteral("btnCleanLucky"), QStringLiteral("只清空全部中奖记录"), ButtonIconAt::Clear, {183, 35});
    btnCleanAll = MakeButton(
        this, QStringLiteral("btnCleanAll"), QStringLiteral("清空全部奖项和中奖记录"), ButtonIconAt::Clear, {183, 35});

    vst = new QTreeView(this);
    vst->setObjectName(QStringLiteral("vst"));
    vst->setMinimumSize(300, 120);

    lblMsg = new QLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setTextFormat(Qt::PlainText);
    QFont noticeFont = lblMsg->font();
    noticeFont.setPixelSize(13);
    lblMsg->setFont(noticeFont);
    QPalette noticePalette = lblMsg->palette();
    noticePalette.setColor(QPalette::WindowText, Qt::red);
    lblMsg->setPalette(noticePalette);

    const QSize smallButton(80, 25);
    btnRefresh =
        MakeButton(this, QStringLiteral("btnRefresh"), QStringLiteral("刷新"), ButtonIconAt::Reload, smallButton);
    btnRefresh->setDefault(true); // Enter anywhere in the window refreshes (keyPressEvent)
    btnAdd = MakeButton(this, QStringLiteral("btnAdd"), QStringLiteral("增加"), ButtonIconAt::Add, smallButton);
    btnEdit = MakeButton(this, QStringLiteral("btnEdit"), QStringLiteral("修改"), ButtonIconAt::Edit, smallButton);
    btnDelete =
        MakeButton(this, QStringLiteral("btnDelete"), QStringLiteral("删除"), ButtonIconAt::Delete, smallButton);
    btnMoveUp =
        MakeButton(this, QStringLiteral("btnMoveUp"), QStringLiteral("上移"), ButtonIconAt::MoveUp, smallButton);
    btnMoveDown =
        MakeButton(this, QStringLiteral("btnMoveDown"), QStringLiteral("下移"), ButtonIconAt::MoveDown, smallButton);

    tmrAutoHide = new QTimer(this);
    tmrAutoHide->setObjectName(QStringLiteral("tmrAutoHide"));
    // A repeating timer by default; tmrAutoHideTimer stops it at its first timeout, so each start
    // blanks the notice once.
    tmrAutoHide->setInterval(3000);

    // Options top left, the two clearings top right, the grid in the middle, the notice and
    // the row buttons along the bottom; the grid takes every extra pixel.
    auto *sortRow = new QHBoxLayout;
    sortRow->addWidget(new QLabel(QStringLiteral("设置抽奖顺序："), this));
    sortRow->addWidget(cbbPrizeSort);
    sortRow->addStretch();
    auto *options = new QVBoxLayout;
    options->addLayout(sortRow);
    options->addWidget(chkHidePrizeNameAndPic);
    options->addWidget(chkNotAllowRepeat);
    auto *clearings = new QVBoxLayout;
    clearings->addWidget(btnCleanLucky);
    clearings->addWidget(btnCleanAll);
    clearings->addStretch();
    auto *top = new QHBoxLayout;
    top->addLayout(options);
    top->addStretch();
    top->addLayout(clearings);
    // The options, the clearings and the grid's caption keep a band of fixed height, so the
    // grid opens at 746 x 260 and takes every pixel the window gains.
    auto *head = new QWidget(this);
    head->setFixedHeight(127);
    auto *headLayout = new QVBoxLayout(head);
    headLayout->setContentsMargins(0, 0, 0, 0);
    headLayout->addLayout(top);
    headLayout->addStretch();
    headLayout->addWidget(new QLabel(QStringLiteral("已设置的奖项（请按奖品大小从上到下排序）"), head));
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(lblMsg, 1);
    for (QPushButton *button : {btnRefresh, btnAdd, btnEdit, btnDelete, btnMoveUp, btnMoveDown})
        bottom->addWidget(button);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
    layout->addWidget(head);
    layout->addWidget(vst, 1);
    layout->addLayout(bottom);
    resize(764, 444);

    connect(btnRefresh, &QPushButton::clicked, this, &TFrmPrize::btnRefreshClick);
    connect(btnCleanLucky, &QPushButton::clicked, this, &TFrmPrize::btnCleanLuckyClick);
    connect(btnCleanAll, &QPushButton::clicked, this, &TFrmPrize::btnCleanAllClick);
    connect(btnDelete, &QPushButton::clicked, this, &TFrmPrize::btnDeleteClick);
    connect(btnAdd, &QPushButton::clicked, this, &TFrmPrize::btnAddClick);
    connect(btnEdit, &QPushButton::clicked, this, &TFrmPrize::btnEditClick);
    connect(btnMoveUp, &QPushButton::clicked, this, &TFrmPrize::btnMoveUpClick);
    connect(btnMoveDown, &QPushButton::clicked, this, &TFrmPrize::btnMoveDownClick);
    // Only the operator's own picks and clicks are written, not the loading of the options.
    connect(cbbPrizeSort, &QComboBox::activated, this, &TFrmPrize::cbbPrizeSortChange);
    connect(chkNotAllowRepeat, &QCheckBox::clicked, this, &TFrmPrize::chkNotAllowRepeatClick);
    connect(chkHidePrizeNameAndPic, &QCheckBox::clicked, this, &TFrmPrize::chkHidePrizeNameAndPicClick);
    connect(tmrAutoHide, &QTimer::timeout, this, &TFrmPrize::tmrAutoHideTimer);

    // The default runner shows the editor modally, so the call returns only after the editor has
    // closed.
    editorRunner = [](TfrmPrizeEdit &prizeEditor) { prizeEditor.exec(); };
    // FormCreate runs last, once every control and the timer exist, because it fills the grid and
    // starts tmrAutoHide.
    FormCreate();
}

TFrmPrize::~TFrmPrize() = default;

void TFrmPrize::FormCreate()
{
    adapter = new TVirtualTreeAdapter(vst, true);
    // The rows always stay in draw order: a header click must not sort them.
    adapter->AllowSort = false;
    connect(adapter, &TVirtualTreeAdapter::dblClick, this, &TFrmPrize::vstDblClick);

    // Columns are added in PrizeColumn order, 0 to 8. The two added with false are Id and Sort,
    // the ones PrizeColumn marks hidden.
    adapter->ClearColumns();
    adapter->BeginUpdate();
    adapter->AddColumn(QStringLiteral("序号"), 70, true);
    adapter->AddColumn(QStringLiteral("id"), 30, false);
    adapter->AddColumn(QStringLiteral("奖项名称"), 140, true);
    adapter->AddColumn(QStringLiteral("中奖名额"), 80, true);
    adapter->AddColumn(QStringLiteral("每次抽取"), 80, true);
    adapter->AddColumn(QStringLiteral("已抽取"), 80, true);
    adapter->AddColumn(QStringLiteral("奖品名称"), 150, true);
    adapter->AddColumn(QStringLiteral("奖品图片"), 150, true);
    adapter->AddColumn(QStringLiteral("排序"), 45, false);
    adapter->EndUpdate();

    // setCurrentIndex and setChecked emit neither activated nor clicked, so loading the stored
    // options writes nothing back.
    const DrawOptions options = readDrawOptions(kPrizeListDrawDefaults);
    cbbPrizeSort->setCurrentIndex(prizeSortItemForValue(options.prizeSort));
    chkNotAllowRepeat->setChecked(options.notAllowRepeat);
    chkHidePrizeNameAndPic->setChecked(options.hidePrizeNameAndPic);

    runUserAction([this] { FillPrizeGrid(); });
    tmrAutoHide->start(); // the notice label is blanked once, 3 s after start-up
}

void TFrmPrize::setEditor(TfrmPrizeEdit *prizeEditor)
{
    // The old editor is disconnected first, so a replaced editor's saves no longer reload this
    // list and a repeated call does not connect twice.
    if (editor)
        disconnect(editor, nullptr, this, nullptr);
    editor = prizeEditor;
    if (editor)
        connect(editor, &TfrmPrizeEdit::prizeSaved, this, &TFrmPrize::editorPrizeSaved);
}

void TFrmPrize::setEditorRunner(std::function<void(TfrmPrizeEdit &)> runner)
{
    editorRunner = std::move(runner);
}

void TFrmPrize::FillPrizeGrid()
{
    // The query runs before the grid is cleared; that order is what keeps the old rows when the
    // query raises.
    ResultTable result = queryPrizeList();
    adapter->Clear();
    adapter->BeginUpdate();
    adapter->AddRows(result.Count());
    // The stored fields, each with the cell it fills.
    static const struct
    {
        const char *field;
        int column;
    } kCells[] = {{"id", PrizeColumn::Id}, {"Title", PrizeColumn::Title}, {"AllNum", PrizeColumn::AllNum},
        {"PerNum", PrizeColumn::PerNum}, {"HadNum", PrizeColumn::HadNum}, {"PrizeTitle", PrizeColumn::PrizeTitle},
        {"PicName", PrizeColumn::PicName}, {"Sort", PrizeColumn::Sort}};
    // One pass per record; an empty result leaves a cleared grid with no rows.
    for (int row = 0; !result.AtEnd(); ++row, result.Next()) {
        // The running number is computed, not stored: the first row shows 1 whatever its Sort
        // value.
        adapter->SetCell(PrizeColumn::Number, row, QString::number(row + 1));
        for (const auto &cell : kCells)
            adapter->SetCell(cell.column, row, result.FieldText(QLatin1String(cell.field)));
    }
    adapter->EndUpdate();
}

void TFrmPrize::showNotice(const QString &text, bool startCountdown)
{
    lblMsg->setText(text);
    // A countdown already running is not restarted: it blanks whatever notice is up when it ends.
    if (startCountdown && !tmrAutoHide->isActive())
        tmrAutoHide->start();
}

void TFrmPrize::tmrAutoHideTimer()
{
    lblMsg->clear();
    // Stopping here makes the repeating timer act once, and lets showNotice start a fresh
    // countdown later.
    tmrAutoHide->stop();
}

void TFrmPrize::btnRefreshClick()
{
    runUserAction([this] {
        FillPrizeGrid();
        showNotice(QStringLiteral("刷新成功！"), true);
    });
}

void TFrmPrize::btnCleanLuckyClick()
{
    // Nothing is touched when the operator declines.
    if (!Dialogs::AskConfirm(QStringLiteral("将清空全部中奖记录，且不能恢复，是否继续清空？")))
        return;
    runUserAction([this] {
        // changeMade's result picks the notice; the grid is refilled only when the clearing went
        // through.
        if (changeMade(clearEveryWinner)) {
            FillPrizeGrid();
            showNotice(QStringLiteral("清空成功！"), true);
        } else {
            showNotice(QStringLiteral("清空失败！"), true);
        }
    });
}

void TFrmPrize::btnCleanAllClick()
{
    if (!Dialogs::AskConfirm(QStringLiteral("将清空全部奖项和中奖记录，且不能恢复，是否继续清空？")))
        return;
    runUserAction([this] {
        const bool cleared = changeMade([] {
            // Called ahead of the transaction and of both deletions, so it runs while the prizes
            // and winners still exist.
            keepBackupBefore(QStringLiteral("清空全部奖项"));
            // Prizes and winners go together or not at all: no winner is left pointing at a
            // prize that is gone.
            SqlTransaction transaction;
            deleteEveryPrize();
            clearEveryWinner();
            transaction.Commit();
        });
        if (cleared) {
            FillPrizeGrid();
            showNotice(QStringLiteral("清空成功！"), true);
        } else {
            showNotice(QStringLiteral("清空失败！"), true);
        }
    });
}

void TFrmPrize::btnDeleteClick()
{
    const TGridData *row = adapter->focusedData();
    // With no focused row, for example in an empty grid, no question is asked and nothing is
    // deleted.
    if (!row)
        return;
    // The id and title are read from the row before the confirmation; the title appears in the
    // question.
    const QString id = row->Cell(PrizeColumn::Id);
    const QString title = row->Cell(PrizeColumn::Title);
    if (!Dialogs::AskConfirm(QStringLiteral("删除奖项的同时删除该奖项的中奖记录，且不能恢复，是否确定删除：") + title
            + QStringLiteral(" ？")))
        return;
    runUserAction([&] {
        // The delete notices start no countdown of their own.
        const qint64 prizeId = idFromText(id);
        if (changeMade([&] { deletePrizeAndWinners(prizeId); })) {
            FillPrizeGrid();
            showNotice(QStringLiteral("删除成功！"), false);
        } else {
            showNotice(QStringLiteral("删除失败！"), false);
        }
    });
}

void TFrmPrize::btnAddClick()
{
    // Without an editor set through setEditor, adding does nothing.
    if (!editor)
        return;
    // The caption is the editor's mode. These strings must equal the editor's kAddCaption and
    // kEditCaption, because the editor compares its save button's text to choose insert or update.
    editor->setSaveCaption(QStringLiteral("增加"));
    editorRunner(*editor);
}

void TFrmPrize::btnEditClick()
{
    const TGridData *row = adapter->focusedData();
    if (!row || !editor)
        return;
    // The fields are filled from the focused row before the caption is set and the editor is
    // shown.
    editor->LoadPrizeRow(*row);
    editor->setSaveCaption(QStringLiteral("修改"));
    editorRunner(*editor);
}

void TFrmPrize::vstDblClick()
{
    // Double-click is the edit action itself, so it also does nothing without a focused row or an
    // editor.
    btnEditClick();
}

void TFrmPrize::moveFocusedPrize(bool up)
{
    const TGridData *row = adapter->focusedData();
    if (!row)
        return;
    // The position is taken before FillPrizeGrid rebuilds the rows, and then reselected by number.
    const int rowNumber = adapter->focusedRow();
    const QString id = row->Cell(PrizeColumn::Id);
    runUserAction([&] {
        const qint64 prizeId = idFromText(id);
        // A failed move has been shown; the list shows what is stored.
        changeMade([&] { up ? movePrizeUp(prizeId) : movePrizeDown(prizeId); });
        FillPrizeGrid();
        // The selection follows the position, whether or not the order changed.
        const int target = up ? rowNumber - 1 : rowNumber + 1;
        if (target >= 0 && target < adapter->RowCount())
            adapter->SelectRow(target, true);
    });
}

void TFrmPrize::btnMoveUpClick()
{
    moveFocusedPrize(true);
}

void TFrmPrize::btnMoveDownClick()
{
    moveFocusedPrize(false);
}

void TFrmPrize::cbbPrizeSortChange(int index)
{
    // Runs only for the operator's pick: item 0 writes "desc", item 1 writes "asc".
    writePrizeSort(prizeSortValueForItem(index));
}

void TFrmPrize::chkNotAllowRepeatClick()
{
    // isChecked already holds the new state when clicked fires, so the stored setting follows the
    // box.
    writeNotAllowRepeat(chkNotAllowRepeat->isChecked());
}

void TFrmPrize::chkHidePrizeNameAndPicClick()
{
    writeHidePrizeNameAndPic(chkHidePrizeNameAndPic->isChecked());
}

void TFrmPrize::editorPrizeSaved(qint64 prizeId)
{
    // Runs after the editor has accepted and hidden itself, because the editor emits prizeSaved
    // only after accept().
    runUserAction([&] {
        FillPrizeGrid();
        // The operator sees the saved prize at once.
        const int row = adapter->FindRow(PrizeColumn::Id, QString::number(prizeId), false);
        if (row >= 0)
            adapter->SelectRow(row, true);
        // Focus returns to the grid from the now hidden editor.
        vst->setFocus();
        showNotice(QStringLiteral("保存成功！"), true);
    });
}

void TFrmPrize::showEvent(QShowEvent *event)
{
    centreOnFirstShow(this, mainWindow, &placed);
    QWidget::showEvent(event);
}

void TFrmPrize::keyPressEvent(QKeyEvent *event)
{
    // Enter that no control took is the default button's: "刷新".
    if (!pressDefaultButtonOnEnter(event, btnRefresh))
        QWidget::keyPressEvent(event);
}
