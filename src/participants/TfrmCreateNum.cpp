#include "TfrmCreateNum.h"

#include "TfrmName.h"

TfrmCreateNum::TfrmCreateNum(QWidget *mainWindowToCentreOn)
    : QDialog(mainWindowToCentreOn), mainWindow(mainWindowToCentreOn)
{
    setObjectName(QStringLiteral("frmCreateNum"));
    setWindowTitle(QStringLiteral("自动生成号码"));
}

TfrmCreateNum::~TfrmCreateNum() = default;

void TfrmCreateNum::SetNameList(TfrmName *list)
{
    nameList = list;
}
