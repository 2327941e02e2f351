#pragma once
#include "ui/Dialogs.h"

#include <QList>
#include <QQueue>
#include <QString>

// Dialogs answered from a script, for tests: queue the answers before the action, then read
// back what was shown. Installs itself while it lives, and shows failed statements too. A question with no queued
// answer is answered No / Cancel and recorded, so a test sees it was asked.
class ScriptedDialogs : public Dialogs::Backend
{
public:
    enum class Kind { Error, Confirm, Done, Plain, Report, Input, SaveFile, OpenFile, Columns, Items };
    struct Shown
    {
        Kind kind;
        QString text;
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;

    void queueConfirm(bool yes) { confirmAnswers.enqueue(yes); }
    void queueInput(const QString &text) { inputAnswers.enqueue({true, text}); }
    void queueInputCancel() { inputAnswers.enqueue({false, QString()}); }
    // "" cancels; filter: the entry chosen, "" for the one the dialog starts with (the first).
    void queueSaveFile(const QString &path, const QString &filter = QString()) { saveAnswers.enqueue({path, filter}); }
    void queueOpenFile(const QString &path) { openAnswers.enqueue(path); } // "" cancels
    void queueColumns(const QList<int> &columns, bool firstRowIsHeader)
    {
        columnAnswers.enqueue({true, {columns, firstRowIsHeader}});
    }
    void queueColumnsCancel() { columnAnswers.enqueue({false, {}}); }
    // The indexes checked in the next list of items.
    void queueItems(const QList<int> &chosen) { itemAnswers.enqueue(chosen); }

    const QList<Shown> &shown() const { return shownList; }
    QStringList texts(Kind kind) const;
    QString lastText(Kind kind) const; // "" when none of this kind was shown
    int count(Kind kind) const { return int(texts(kind).size()); }
    void clear() { shownList.clear(); }
    int unansweredQuestions() const { return unanswered; }
    // Answers queued but never asked for: a question the test expected did not come.
    int pendingAnswers() const
    {
        return int(confirmAnswers.size() + inputAnswers.size() + saveAnswers.size() + openAnswers.size()
            + columnAnswers.size() + itemAnswers.size());
    }

    void showError(const QString &text) override { shownList.append({Kind::Error, text}); }
    bool askConfirm(const QString &text) override;
    void showDone(const QString &text) override { shownList.append({Kind::Done, text}); }
    void showPlainMessage(const QString &text) override { shownList.append({Kind::Plain, text}); }
    void reportError(const QString &text) override { shownList.append({Kind::Report, text}); }
    bool inputText(const QString &caption, const QString &prompt, QString *value) override;
    QString saveFileName(const QString &caption, const QString &filter, const QString &defaultSuffix,
        const QString &initialPath, QString *selectedFilter) override;
    QString openFileName(const QString &caption, const QString &filter) override;
    // Shown as the file name; records the proposal and the rows offered.
    bool chooseColumns(const QString &fileName, const TextTable &rows, Dialogs::ColumnChoice *choice) override;
    // Shown as the prompt; records the items offered.
    bool chooseItems(
        const QString &caption, const QString &prompt, const QStringList &items, QList<int> *chosen) override;

    // What the last save dialog was opened with.
    QString lastSaveFilter;
    QString lastSaveSuffix;
    QString lastSaveInitialPath;
    // What the last open dialog and the last column question were given.
    QString lastOpenFilter;
    Dialogs::ColumnChoice lastColumnProposal;
    QList<QStringList> lastColumnRows; // the start of the file, as the dialog shows it
    QStringList lastItems;

private:
    struct InputAnswer
    {
        bool accepted;
        QString text;
    };
    QList<Shown> shownList;
    QQueue<bool> confirmAnswers;
    QQueue<InputAnswer> inputAnswers;
    struct SaveAnswer
    {
        QString path;
        QString filter;
    };
    struct ColumnAnswer
    {
        bool accepted;
        Dialogs::ColumnChoice choice;
    };
    QQueue<SaveAnswer> saveAnswers;
    QQueue<QString> openAnswers;
    QQueue<ColumnAnswer> columnAnswers;
    QQueue<QList<int>> itemAnswers;
    int unanswered = 0;
};
