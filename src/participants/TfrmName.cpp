#include "TfrmName.h"

#include "NameListQuery.h"
#include "SqliteHelper.h"
#include "TfrmCreateNum.h"
#include "TfrmNameImport.h"
#include "VirtualTreeHelper.h"

#include <QGroupBox>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

TfrmName::TfrmName(QWidget *mainWindowToCentreOn)
    : QWidget(mainWindowToCentreOn, Qt::Window), mainWindow(mainWindowToCentreOn)
{
    setObjectName(QStringLiteral("frmName"));
    setWindowTitle(QStringLiteral("设置名单"));
    gbName = new QGroupBox(QStringLiteral("已录入名单"), this);
    vst = new QTreeView(gbName);
    auto *layout = new QVBoxLayout(gbName);
    layout->addWidget(vst);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(gbName);
    FormCreate();
}

TfrmName::~TfrmName() = default;

void TfrmName::FormCreate()
{
    adapter = new TVirtualTreeAdapter(vst, true);
    SetupColumns();
}

void TfrmName::SetupColumns()
{
    adapter->ClearColumns();
    adapter->BeginUpdate();
    adapter->AddColumn(QStringLiteral("序号"), 70, true);
    adapter->AddColumn(QStringLiteral("id"), 30, false);
    adapter->AddColumn(QStringLiteral("抽奖显示内容(不能重复)"), 300, true);
    adapter->AddColumn(QStringLiteral("中奖奖项"), 150, true);
    adapter->EndUpdate();
}

void TfrmName::LoadNames(bool winnersOnly)
{
    ResultTable result = QueryTable(NameListSql(winnersOnly), kDatabaseFile);
    adapter->Clear();
    adapter->BeginUpdate();
    adapter->AddRows(result.Count());
    for (int row = 0; !result.AtEnd(); ++row, result.Next()) {
        adapter->SetCell(kColumnNumber, row, QString::number(row + 1));
        adapter->SetCell(kColumnId, row, result.FieldText(QStringLiteral("id")));
        adapter->SetCell(kColumnTitle, row, result.FieldText(QStringLiteral("NameTitle")));
        adapter->SetCell(kColumnPrize, row, result.FieldText(QStringLiteral("PrizeTitle")));
    }
    adapter->EndUpdate();
    gbName->setTitle(QStringLiteral("已录入名单 - 共 ") + QString::number(adapter->RowCount()) + QStringLiteral(" 个参选人"));
}

void TfrmName::SetImportWindow(TfrmNameImport *window) { importWindow = window; }
void TfrmName::SetNumberGenerator(TfrmCreateNum *window) { numberGenerator = window; }
void TfrmName::SetNumberGeneratorRunner(std::function<void(TfrmCreateNum &)> runner) { numberGeneratorRunner = std::move(runner); }
void TfrmName::btnExportLuckyClick() {}
void TfrmName::showEvent(QShowEvent *event) { QWidget::showEvent(event); }
void TfrmName::keyPressEvent(QKeyEvent *event) { QWidget::keyPressEvent(event); }
