#include "UserAction.h"

#include "ActionError.h"
#include "Dialogs.h"
#include "SqliteHelper.h"

#include <QString>
#include <exception>

bool RunUserAction(const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const ActionError &error) {
        Dialogs::ReportError(error.message());
    } catch (const std::exception &error) {
        Dialogs::ReportError(QString::fromLocal8Bit(error.what()));
    }
    return false;
}

void InstallSqlMessageBox()
{
    SetSqlMessageHandler([](const QString &text) { Dialogs::ShowPlainMessage(text); });
}
