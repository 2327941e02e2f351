#include "participants/TfrmName.h"

#include "participants/TfrmCreateNum.h"
#include "participants/TfrmNameImport.h"
#include "store/Clock.h"
#include "store/DatabaseConnection.h"
#include "store/DrawRecord.h"
#include "store/LuckyHelper.h"
#include "store/NameListQuery.h"
#include "store/SqliteHelper.h"
#include "store/TextTrim.h"
#include "ui/Dialogs.h"
#include "ui/SharedIcons.h"
#include "ui/TextExport.h"
#include "ui/UserAction.h"
#include "ui/VirtualTreeHelper.h"
#include "ui/WindowPlacement.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeView>
#include <QVBoxLayout>

namespace {
constexpr int kButtonLeft = 18;

// The second sheet of a winners workbook: the draw record's head, with which anyone who
// keeps the file can check later that the record still ends where it did.
XlsxSheet drawRecordSheet()
{
    const QString head = DrawRecord::Head();
    XlsxSheet sheet{QStringLiteral("抽奖记录"), {QStringLiteral("项目"), QStringLiteral("内容")}, {}};
    sheet.rows.append({QStringLiteral("记录校验码"), head.isEmpty() ? QStringLiteral("（尚无抽奖记录）") : head});
    sheet.rows.append({QStringLiteral("导出时间"), CurrentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))});
    if (!head.isEmpty())
        sheet.rows.append({QStringLiteral("核对方法"),
            QStringLiteral("在程序所在文件夹运行：luckydraw --verify-record --head ") + head});
    return sheet;
}
const QSize kButtonSize(100, 25);

const QString kTimestampFormat = QStringLiteral("yyyy-MM-dd_hhmmss");

QString groupCaption(int rows)
{
    return QStringLiteral("已录入名单 - 共 ") + QString::number(rows) + QStringLiteral(" 个参选人");
}
} // namespace

TfrmName::TfrmName(QWidget *mainWindowToCentreOn)
    : QWidget(mainWindowToCentreOn,
        Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
            | Qt::WindowCloseButtonHint)
    , mainWindow(mainWindowToCentreOn)
{
    setUpSetupWindow(this, QStringLiteral("frmName"), QStringLiteral("设置名单"));

    gbName = new QGroupBox(QStringLiteral("已录入名单"), this);
    gbName->setObjectName(QStringLiteral("gbName"));
    vst = new QTreeView(gbName);
    vst->setObjectName(QStringLiteral("vst"));
    auto *nameLayout = new QVBoxLayout(gbName);
    nameLayout->setContentsMargins(5, 5, 5, 5);
    nameLayout->addWidget(vst);

    // The buttons keep their places at the top of a band of fixed width on the right.
    auto *gbOperate = new QGroupBox(QStringLiteral("操作"), this);
    gbOperate->setObjectName(QStringLiteral("gbOperate"));
    gbOperate->setFixedWidth(133);
    auto button = [gbOperate](const char *name, const QString &caption, int top, int icon) {
        auto *made = new QPushButton(buttonIcon(icon), caption, gbOperate);
        made->setObjectName(QLatin1String(name));
        made->setGeometry(QRect(QPoint(kButtonLeft, top), kButtonSize));
        made->setAutoDefault(true); // Enter on a focused button presses that button
        return made;
    };
    btnSearch = button("btnSearch", QStringLiteral("查找"), 28, ButtonIconAt::Search);
    btnAllName = button("btnAllName", QStringLiteral("全部名单"), 65, ButtonIconAt::Reload);
    btnLucky = button("btnLucky", QStringLiteral("中奖名单"), 103, ButtonIconAt::Winners);
    btnAdd = button("btnAdd", QStringLiteral("新增"), 140, ButtonIconAt::Add);
    btnDelete = button("btnDelete", QStringLiteral("删除"), 177, ButtonIconAt::Delete);
    btnClean = button("btnClean", QStringLiteral("清空全部名单"), 214, ButtonIconAt::Clear);
    btnCleanAllLucky = button("btnCleanAllLucky", QStringLiteral("清空中奖记录"), 252, ButtonIconAt::Clear);
    btnAutoCreate = button("btnAutoCreate", QStringLiteral("生成号码"), 289, ButtonIconAt::Generate);
    btnImport = button("btnImport", QStringLiteral("导入名单"), 326, ButtonIconAt::Import);
    btnExportAll = button("btnExportAll", QStringLiteral("导出全部名单"), 364, ButtonIconAt::Export);
    btnExportLucky = button("btnExportLucky", QStringLiteral("导出中奖名单"), 401, ButtonIconAt::Export);
    btnAllName->setDefault(true); // Enter that no control takes reloads every participant

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(0);
    layout->addWidget(gbName, 1);
    layout->addWidget(gbOperate);
    resize(714, 467);

    // Taking a prize back from an absent winner is a rare step: it sits in the grid's
    // right-button menu, so the button column keeps its layout.
    actVoid = new QAction(buttonIcon(ButtonIconAt::Delete), QStringLiteral("作废中奖…"), vst);
    actVoid->setObjectName(QStringLiteral("actVoid"));
    vst->setContextMenuPolicy(Qt::ActionsContextMenu);
    vst->addAction(actVoid);
    // F3 finds the next match of the last search, from anywhere in the window.
    actFindNext = new QAction(buttonIcon(ButtonIconAt::Search), QStringLiteral("查找下一个"), this);
    actFindNext->setObjectName(QStringLiteral("actFindNext"));
    actFindNext->setShortcut(QKeySequence(Qt::Key_F3));
    actFindNext->setShortcutContext(Qt::WindowShortcut);
    addAction(actFindNext);
    vst->addAction(actFindNext);

    connect(btnSearch, &QPushButton::clicked, this, &TfrmName::btnSearchClick);
    connect(btnAllName, &QPushButton::clicked, this, &TfrmName::btnAllNameClick);
    connect(btnLucky, &QPushButton::clicked, this, &TfrmName::btnLuckyClick);
    connect(btnAdd, &QPushButton::clicked, this, &TfrmName::btnAddClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmName::btnDeleteClick);
    connect(btnClean, &QPushButton::clicked, this, &TfrmName::btnCleanClick);
    connect(btnCleanAllLucky, &QPushButton::clicked, this, &TfrmName::btnCleanAllLuckyClick);
    connect(btnAutoCreate, &QPushButton::clicked, this, &TfrmName::btnAutoCreateClick);
    connect(btnImport, &QPushButton::clicked, this, &TfrmName::btnImportClick);
    connect(btnExportAll, &QPushButton::clicked, this, &TfrmName::btnExportAllClick);
    connect(actVoid, &QAction::triggered, this, &TfrmName::actVoidClick);
    connect(actFindNext, &QAction::triggered, this, &TfrmName::actFindNextClick);
    connect(btnExportLucky, &QPushButton::clicked, this, [this] { runUserAction([this] { btnExportLuckyClick(); }); });

    numberGeneratorRunner = [](TfrmCreateNum &generator) { generator.exec(); };
    FormCreate();
}

TfrmName::~TfrmName() = default;

void TfrmName::FormCreate()
{
    adapter = new TVirtualTreeAdapter(vst, true);
    adapter->onEditing = [this](int row, int column) { return vstEditing(row, column); };
    adapter->onNewText = [this](int row, int column, const QString &text) { vstNewText(row, column, text); };
    connect(adapter, &TVirtualTreeAdapter::Click, this, &TfrmName::vstClick);
    SetupColumns();
}

void TfrmName::setImportWindow(TfrmNameImport *window)
{
    importWindow = window;
}

void TfrmName::setNumberGenerator(TfrmCreateNum *window)
{
    numberGenerator = window;
}

void TfrmName::setNumberGeneratorRunner(std::function<void(TfrmCreateNum &)> runner)
{
    numberGeneratorRunner = std::move(runner);
}

void TfrmName::SetupColumns()
{
    adapter->ClearColumns();
    adapter->BeginUpdate();
    adapter->AddColumn(QStringLiteral("序号"), 70, true);
    adapter->AddColumn(QStringLiteral("id"), 30, false);
    adapter->AddColumn(QStringLiteral("抽奖显示内容(不能重复)"), 300, true);
    adapter->AddColumn(QStringLiteral("中奖奖项"), 150, true);
    adapter->AddColumn(QStringLiteral("作废记录"), 260, false);
    adapter->EndUpdate();
}

void TfrmName::LoadNames(bool winnersOnly)
{
    // The rows are made apart from the grid and replace its rows in one step: when the query
    // fails, the grid keeps its rows and caption. They are made as the query steps, each in
    // one piece, so a million participants are not held a second time on the way.
    std::vector<TGridData> rows;
    char16_t number[24];
    queryNameList(winnersOnly, [&](const QStringView *fields) {
        rows.emplace_back();
        rows.back().setCells({decimalText(qint64(rows.size()), number), fields[0], fields[1], fields[2]});
    });
    const QList<VoidRecord> voids = voidRecords();
    if (winnersOnly) {
        // The winners view lists the voided after the winners.
        char16_t id[24];
        for (const VoidRecord &record : voids) {
            rows.emplace_back();
            rows.back().setCells({decimalText(qint64(rows.size()), number), decimalText(record.nameId, id),
                record.title, QStringView(), voidNote(record)});
        }
    } else if (!voids.isEmpty()) {
        // The full list notes the voided on their rows.
        QHash<qint64, QString> voidNotes;
        for (const VoidRecord &record : voids)
            voidNotes.insert(record.nameId, voidNote(record));
        for (TGridData &row : rows) {
            const auto note = voidNotes.constFind(row.cellView(kColumnId).toLongLong());
            if (note != voidNotes.cend())
                row.SetCell(kColumnVoid, note.value());
        }
    }
    adapter->BeginUpdate();
    adapter->setRows(std::move(rows));
    adapter->EndUpdate();
    // Without a void the lists and their exports look as they always did.
    vst->setColumnHidden(kColumnVoid, voids.isEmpty());
    gbName->setTitle(groupCaption(adapter->RowCount()));
    noteLoadedList(!winnersOnly);
}

void TfrmName::noteLoadedList(bool allNames)
{
    loadedAllNames = allNames;
    loadedGridChanges = adapter->Model()->ChangeCount();
    loadedStamp = allNames ? storedDataStamp() : DatabaseConnection::DataStamp();
}

bool TfrmName::gridHoldsStoredList() const
{
    return loadedAllNames && !adapter->isEditing() && adapter->Model()->ChangeCount() == loadedGridChanges
        && storedDataStamp() == loadedStamp;
}

void TfrmName::clearWinnersInGrid()
{
    // What a reload would show: the same rows in the same order, none with a prize or a void.
    adapter->BeginUpdate();
    for (int row = 0; row < adapter->RowCount(); ++row) {
        if (adapter->NodeAt(row)->storedCells() > kColumnPrize) {
            adapter->SetCell(kColumnPrize, row, QString());
            adapter->SetCell(kColumnVoid, row, QString());
        }
    }
    adapter->EndUpdate();
    // As after a reload, no row stays focused or selected.
    if (vst->selectionModel())
        vst->selectionModel()->clear();
    vst->setColumnHidden(kColumnVoid, true);
    gbName->setTitle(groupCaption(adapter->RowCount()));
    noteLoadedList(true);
}

void TfrmName::vstClick()
{
    if (adapter->focusedRow() >= 0 && adapter->focusedColumn() != kColumnNumber)
        adapter->editFocusedCell();
}

bool TfrmName::vstEditing(int, int column) const
{
    return column == kColumnTitle;
}

void TfrmName::vstNewText(int row, int, const QString &text)
{
    const TGridData *edited = adapter->NodeAt(row);
    if (!edited)
        return;
    const QString id = edited->Cell(kColumnId);
    runUserAction([&] {
        // A blank title would be a participant nobody could be called up by. The grid keeps
        // the stored title; an added row stays unsaved for another try.
        if (trimLowCodesView(text).isEmpty()) {
            Dialogs::ShowError(QStringLiteral("抽奖显示内容不能为空！"));
            return;
        }
        if (NameExists(text)) {
            Dialogs::ShowError(QStringLiteral("抽奖名单已存在！"));
            return;
        }
        // A failed write has been shown; the reload shows what is stored.
        if (id.isEmpty()) {
            changeMade([&] { insertParticipant(sqlQuote(text)); });
            LoadNames(false);
            adapter->SelectLastRow();
        } else {
            const qint64 nameId = idFromText(id);
            changeMade([&] { renameParticipant(nameId, sqlQuote(text)); });
            LoadNames(false);
        }
    });
}

void TfrmName::btnSearchClick()
{
    QString keyword;
    if (!Dialogs::InputText(QStringLiteral("请输入抽奖显示内容"), QStringLiteral("关键字："), &keyword))
        return;
    lastKeyword = keyword;
    const int found = adapter->FindRow(kColumnTitle, keyword, true);
    if (found < 0) {
        Dialogs::ShowPlainMessage(notFoundText(keyword));
        return;
    }
    adapter->SelectRow(found, true);
}

void TfrmName::actFindNextClick()
{
    // Before any search, F3 asks for the keyword like "查找".
    if (lastKeyword.isNull()) {
        btnSearchClick();
        return;
    }
    const int from = adapter->focusedRow() >= 0 ? adapter->focusedRow() : adapter->RowCount();
    const int found = adapter->findRowBefore(kColumnTitle, lastKeyword, true, from);
    if (found < 0) {
        Dialogs::ShowPlainMessage(notFoundText(lastKeyword));
        return;
    }
    adapter->selectOnly(found);
}

QString TfrmName::notFoundText(const QString &keyword)
{
    return QStringLiteral("没有找到“%1”。").arg(keyword);
}

void TfrmName::btnAllNameClick()
{
    runUserAction([this] { LoadNames(false); });
}

void TfrmName::btnLuckyClick()
{
    runUserAction([this] { LoadNames(true); });
}

void TfrmName::btnAddClick()
{
    adapter->AddRows(1);
    adapter->SelectLastRow();
    // The operator types the new title at once.
    vst->setFocus();
    adapter->editCell(adapter->RowCount() - 1, kColumnTitle);
    if (QWidget *editor = vst->viewport()->findChild<QLineEdit *>())
        editor->setFocus();
}

void TfrmName::btnDeleteClick()
{
    const QList<int> selected = adapter->SelectedRows();
    if (selected.size() > 1) {
        deleteSelectedRows(selected);
        return;
    }
    const TGridData *focused = adapter->focusedData();
    if (!focused)
        return;
    const QString id = focused->Cell(kColumnId);
    const QString title = focused->Cell(kColumnTitle);
    if (!Dialogs::AskConfirm(QStringLiteral("删除后不能恢复，是否确定删除：") + title + QStringLiteral(" ？")))
        return;
    runUserAction([&] {
        // A row added with "新增" and never stored has no id: there is nothing to delete in
        // the store, and the reload drops the row from the grid.
        if (!id.isEmpty()) {
            const qint64 nameId = idFromText(id);
            changeMade([&] { deleteParticipant(nameId); }); // a failure has been shown
        }
        LoadNames(false);
    });
}

void TfrmName::deleteSelectedRows(const QList<int> &rows)
{
    if (!Dialogs::AskConfirm(QStringLiteral("删除后不能恢复，是否确定删除选中的 %1 个参选人？").arg(rows.size())))
        return;
    QStringList cells;
    for (const int row : rows) {
        // Rows added with "新增" and never stored have no id: the reload drops them.
        const QString id = adapter->GetCell(kColumnId, row);
        if (!id.isEmpty())
            cells << id;
    }
    runUserAction([&] {
        QList<qint64> ids;
        for (const QString &cell : std::as_const(cells))
            ids << idFromText(cell);
        changeMade([&] { deleteParticipants(ids); }); // a failure has been shown
        LoadNames(false);
    });
}

void TfrmName::showAddedSince(qint64 lastIdBefore)
{
    LoadNames(false);
    // Rows are in id order: the first added is the first with a higher id, found by halving
    // (a run may have added a million rows).
    int first = 0;
    int count = adapter->RowCount();
    while (count > 0) {
        const int half = count / 2;
        if (adapter->NodeAt(first + half)->cellView(kColumnId).toLongLong() <= lastIdBefore) {
            first += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    adapter->selectOnly(first);
}

void TfrmName::btnCleanClick()
{
    if (!Dialogs::AskConfirm(QStringLiteral("将清空全部名单，且不能恢复，是否继续清空？")))
        return;
    runUserAction([this] {
        changeMade(deleteEveryParticipant); // a failure has been shown
        LoadNames(false);
    });
}

void TfrmName::btnCleanAllLuckyClick()
{
    if (!Dialogs::AskConfirm(QStringLiteral("将清空全部中奖记录，且不能恢复，是否继续清空？")))
        return;
    runUserAction([this] {
        // With a million participants and a handful of winners, the grid is brought up to
        // date in place rather than reloaded whole, when it holds the stored list unchanged:
        // the result is the same.
        const bool inPlace = gridHoldsStoredList();
        if (changeMade(clearEveryWinner) && inPlace)
            clearWinnersInGrid();
        else
            LoadNames(false);
    });
}

void TfrmName::actVoidClick()
{
    const TGridData *focused = adapter->focusedData();
    if (!focused || focused->Cell(kColumnId).isEmpty())
        return;
    const QString id = focused->Cell(kColumnId);
    const QString title = focused->Cell(kColumnTitle);
    if (!Dialogs::AskConfirm(QStringLiteral("作废后，") + title
            + QStringLiteral(
                " 将失去所中的奖项，并且不再参加以后的抽奖，空出的名额会在下次抽奖时重新抽取。是否作废？")))
        return;
    runUserAction([&] {
        int voided = 0;
        // Only a void that ran and found no prize is told so: a failure has been shown.
        if (changeMade([&] { voided = voidWinners({idFromText(id)}); }) && voided == 0)
            Dialogs::ShowError(QStringLiteral("该参选人现在没有中奖，无需作废。"));
        LoadNames(true);
    });
}

void TfrmName::btnAutoCreateClick()
{
    if (numberGenerator && numberGeneratorRunner)
        numberGeneratorRunner(*numberGenerator);
}

void TfrmName::btnImportClick()
{
    if (!importWindow)
        return;
    importWindow->show();
    importWindow->raise();
    importWindow->activateWindow();
}

void TfrmName::btnExportAllClick()
{
    runUserAction([this] {
        LoadNames(false);
        ExportGridToText(vst, QStringLiteral("全部名单") + CurrentDateTime().toString(kTimestampFormat));
    });
}

void TfrmName::btnExportLuckyClick()
{
    LoadNames(true);
    ExportGridToText(
        vst, QStringLiteral("中奖名单") + CurrentDateTime().toString(kTimestampFormat), {drawRecordSheet()});
}

void TfrmName::ExportWinners()
{
    LoadNames(true);
    btnExportLuckyClick();
}

void TfrmName::FormShow()
{
    runUserAction([this] { LoadNames(false); });
}

void TfrmName::showEvent(QShowEvent *event)
{
    centreOnFirstShow(this, mainWindow, &placed);
    QWidget::showEvent(event);
    // Only a showing of the hidden window reloads; the system's own re-showings do not.
    if (!event->spontaneous())
        FormShow();
}

void TfrmName::keyPressEvent(QKeyEvent *event)
{
    // Enter that no control took is the default button's: "全部名单".
    if (!pressDefaultButtonOnEnter(event, btnAllName))
        QWidget::keyPressEvent(event);
}
