// Start-up: creates every window once, hidden, then shows the ceremony screen and runs the
// event loop until it closes.
#include "LuckyApplication.h"
#include "SqliteHelper.h"
#include "UserAction.h"

#include <QLabel>

int main(int argc, char *argv[])
{
    LuckyApplication app(argc, argv);
    InstallSqlMessageBox();

    QLabel status;
    status.setAlignment(Qt::AlignCenter);
    status.resize(480, 160);
    RunUserAction([&] {
        const ResultTable prizes = QueryTable(SqlText({QStringLiteral(" select count(*) as n from tb_Prize ")}), kDatabaseFile);
        const ResultTable names = QueryTable(SqlText({QStringLiteral(" select count(*) as n from tb_Name ")}), kDatabaseFile);
        status.setText(QStringLiteral("数据库已打开：%1 个奖项，%2 名参与者").arg(prizes.FieldText("n"), names.FieldText("n")));
    });
    status.show();
    const int rc = app.exec();
    CloseDatabases();
    return rc;
}
