#pragma once
#include "files/TextTable.h"

#include <QList>
#include <QString>
#include <QStringList>

// Every message box and dialog of the program goes through here, so tests can answer them
// in advance and read back what was shown (see ScriptedDialogs in tests/support). Production shows the real
// modal dialogs over the active window.
namespace Dialogs {

void ShowError(const QString &text); // title "错误", error icon
bool AskConfirm(const QString &text); // title "确认", Yes/No; true only for Yes
void ShowDone(const QString &text); // title "完成", information icon
void ShowPlainMessage(const QString &text); // the application's title, one OK button
// The default report of an error that ended a user action.
void ReportError(const QString &text);
// A one-line text input; false when cancelled.
bool InputText(const QString &caption, const QString &prompt, QString *value);
// A save-file dialog; empty when cancelled. filter may hold several entries separated by
// ";;", the first one chosen at the start; the default suffix follows the chosen entry, and
// *selectedFilter (when given) receives the entry chosen in the end.
QString SaveFileName(const QString &caption, const QString &filter, const QString &defaultSuffix,
    const QString &initialPath, QString *selectedFilter = nullptr);
// An open-file dialog for an existing file; empty when cancelled.
QString OpenFileName(const QString &caption, const QString &filter);

// Which columns of a file make up a participant's title, in order, and whether the first row
// is a header rather than a participant.
struct ColumnChoice
{
    QList<int> columns;
    bool firstRowIsHeader = true;
};
// Asks for the choice above for a file of several columns (rows: the whole file, of which
// the dialog shows the start). *choice holds the proposal on entry. False when cancelled.
bool ChooseColumns(const QString &fileName, const TextTable &rows, ColumnChoice *choice);
// A list with a check box before each item (shown as plain text); *chosen receives the
// indexes checked, in list order. False when cancelled.
bool ChooseItems(const QString &caption, const QString &prompt, const QStringList &items, QList<int> *chosen);

// What stands behind the functions above.
class Backend
{
public:
    virtual ~Backend() = default;
    virtual void showError(const QString &text) = 0;
    virtual bool askConfirm(const QString &text) = 0;
    virtual void showDone(const QString &text) = 0;
    virtual void showPlainMessage(const QString &text) = 0;
    virtual void reportError(const QString &text) = 0;
    virtual bool inputText(const QString &caption, const QString &prompt, QString *value) = 0;
    virtual QString saveFileName(const QString &caption, const QString &filter, const QString &defaultSuffix,
        const QString &initialPath, QString *selectedFilter) = 0;
    virtual QString openFileName(const QString &caption, const QString &filter) = 0;
    virtual bool chooseColumns(const QString &fileName, const TextTable &rows, ColumnChoice *choice) = 0;
    virtual bool chooseItems(
        const QString &caption, const QString &prompt, const QStringList &items, QList<int> *chosen) = 0;
};

// Replaces the real dialogs (nullptr restores them). The caller keeps ownership.
void setBackend(Backend *backend);

// The caption of plain message boxes: the application's title.
QString applicationTitle();

} // namespace Dialogs
