// Shows the prize list over the data folder beside the program, to look at the windows under
// a display. "--refresh": the list after "刷新", with its notice; "--editor": the prize editor
// on the list's third prize, its per-round number changed so the longest plan text shows.
#include "prizes/TFrmPrize.h"
#include "prizes/TfrmPrizeEdit.h"
#include "ui/UserAction.h"
#include "ui/VirtualTreeHelper.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    installSqlMessageBox();
    TfrmPrizeEdit editor;
    TFrmPrize list;
    list.setEditor(&editor);
    list.show();
    if (app.arguments().contains(QStringLiteral("--refresh")))
        QTimer::singleShot(200, &list, [&] {
            list.tmrAutoHide->stop(); // let the notice stand its full three seconds
            list.btnRefresh->click();
        });
    if (app.arguments().contains(QStringLiteral("--editor"))) {
        list.Adapter()->SelectRow(2, true);
        QTimer::singleShot(400, &editor, [&] { editor.edtPerNum->setText(QStringLiteral("3")); });
        QTimer::singleShot(200, &list, [&] { list.btnEdit->click(); });
    }
    return app.exec();
}
