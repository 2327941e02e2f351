#include "TfrmNameImport.h"

#include "TfrmName.h"

TfrmNameImport::TfrmNameImport(QWidget *mainWindowToCentreOn)
    : QWidget(mainWindowToCentreOn, Qt::Window), mainWindow(mainWindowToCentreOn)
{
    setObjectName(QStringLiteral("frmNameImport"));
    setWindowTitle(QStringLiteral("导入名单"));
}

TfrmNameImport::~TfrmNameImport() = default;

void TfrmNameImport::SetNameList(TfrmName *list)
{
    nameList = list;
}
