// Shows the prize list over the data folder beside the program, and with "--editor" the
// prize editor on the list's first prize, for looking at the windows under a display.
#include "TFrmPrize.h"
#include "TfrmPrizeEdit.h"
#include "UserAction.h"
#include "VirtualTreeHelper.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    InstallSqlMessageBox();
    TfrmPrizeEdit editor;
    TFrmPrize list;
    list.SetEditor(&editor);
    list.show();
    if (app.arguments().contains(QStringLiteral("--editor"))) {
        list.Adapter()->SelectRow(0, true);
        QTimer::singleShot(200, &list, [&] { list.btnEdit->click(); });
    }
    return app.exec();
}
