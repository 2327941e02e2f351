/*
 * Catches whatever a user action throws and shows each kind once: failed statements in a plain box
 * or on the operator's console, called-off changes nowhere, input errors with ShowError, other
 * action errors and standard exceptions by the error report. showFailedStatement is also handed to
 * the SQL layer, so statements failing outside an action are shown the same way.
 */
#include "ui/UserAction.h"

#include "store/ActionError.h"
#include "store/DatabaseConnection.h"
#include "store/SqliteHelper.h"
#include "ui/Dialogs.h"
#include "ui/OperatorWarnings.h"

#include <QString>
#include <exception>

namespace {
// A file held by another program is the operator's business, never the hall's.
bool toConsole(const QString &text)
{
    return isBusyExplanation(text) && OperatorWarnings::hasSink();
}

void showFailedStatement(const QString &text)
{
    if (toConsole(text))
        OperatorWarnings::Show(text);
    else
        Dialogs::ShowPlainMessage(text);
}
} // namespace

bool runUserAction(const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const StatementError &error) {
        showFailedStatement(error.message());
    } catch (const ChangeCalledOff &) {
        // The operator chose it when asked: nothing more to show.
    } catch (const InputError &error) {
        Dialogs::ShowError(error.message());
    } catch (const ActionError &error) {
        if (toConsole(error.message()))
            OperatorWarnings::Show(error.message());
        else
            Dialogs::ReportError(error.message());
    } catch (const std::exception &error) {
        // The exception's what() text is read in the local 8-bit code page.
        Dialogs::ReportError(QString::fromLocal8Bit(error.what()));
    }
    return false;
}

void installSqlMessageBox()
{
    setSqlMessageHandler(showFailedStatement);
}
