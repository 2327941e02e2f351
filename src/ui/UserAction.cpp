#include "ui/UserAction.h"

#include "store/ActionError.h"
#include "store/DatabaseConnection.h"
#include "store/SqliteHelper.h"
#include "ui/Dialogs.h"
#include "ui/OperatorWarnings.h"

#include <QString>
#include <exception>

bool runUserAction(const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const ActionError &error) {
        // A file held by another program is the operator's business, never the hall's.
        if (isBusyExplanation(error.message()) && OperatorWarnings::hasSink())
            OperatorWarnings::Show(error.message());
        else
            Dialogs::ReportError(error.message());
    } catch (const std::exception &error) {
        Dialogs::ReportError(QString::fromLocal8Bit(error.what()));
    }
    return false;
}

void installSqlMessageBox()
{
    setSqlMessageHandler([](const QString &text) {
        if (isBusyExplanation(text) && OperatorWarnings::hasSink())
            OperatorWarnings::Show(text);
        else
            Dialogs::ShowPlainMessage(text);
    });
}
