#include "UserAction.h"

#include "ActionError.h"
#include "DatabaseConnection.h"
#include "Dialogs.h"
#include "OperatorWarnings.h"
#include "SqliteHelper.h"

#include <QString>
#include <exception>

bool RunUserAction(const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const ActionError &error) {
        // A file held by another program is the operator's business, never the hall's.
        if (IsBusyExplanation(error.message()) && OperatorWarnings::HasSink())
            OperatorWarnings::Show(error.message());
        else
            Dialogs::ReportError(error.message());
    } catch (const std::exception &error) {
        Dialogs::ReportError(QString::fromLocal8Bit(error.what()));
    }
    return false;
}

void InstallSqlMessageBox()
{
    SetSqlMessageHandler([](const QString &text) {
        if (IsBusyExplanation(text) && OperatorWarnings::HasSink())
            OperatorWarnings::Show(text);
        else
            Dialogs::ShowPlainMessage(text);
    });
}
