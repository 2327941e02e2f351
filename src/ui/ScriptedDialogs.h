#pragma once
#include "Dialogs.h"

#include <QList>
#include <QQueue>
#include <QString>

// Dialogs answered from a script, for tests: queue the answers before the action, then read
// back what was shown. Installs itself while it lives, and shows failed statements too. A question with no queued answer is
// answered No / Cancel and recorded, so a test sees it was asked.
class ScriptedDialogs : public Dialogs::Backend
{
public:
    enum class Kind { Error, Confirm, Done, Plain, Report, Input, SaveFile };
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
    void queueSaveFile(const QString &path) { saveAnswers.enqueue(path); } // "" cancels

    const QList<Shown> &shown() const { return shownList; }
    QStringList texts(Kind kind) const;
    QString lastText(Kind kind) const; // "" when none of this kind was shown
    int count(Kind kind) const { return int(texts(kind).size()); }
    void clear() { shownList.clear(); }
    int unansweredQuestions() const { return unanswered; }

    void showError(const QString &text) override { shownList.append({Kind::Error, text}); }
    bool askConfirm(const QString &text) override;
    void showDone(const QString &text) override { shownList.append({Kind::Done, text}); }
    void showPlainMessage(const QString &text) override { shownList.append({Kind::Plain, text}); }
    void reportError(const QString &text) override { shownList.append({Kind::Report, text}); }
    bool inputText(const QString &caption, const QString &prompt, QString *value) override;
    QString saveFileName(const QString &caption, const QString &filter, const QString &defaultSuffix,
                         const QString &initialPath) override;

    // What the last save dialog was opened with.
    QString lastSaveFilter;
    QString lastSaveSuffix;
    QString lastSaveInitialPath;

private:
    struct InputAnswer
    {
        bool accepted;
        QString text;
    };
    QList<Shown> shownList;
    QQueue<bool> confirmAnswers;
    QQueue<InputAnswer> inputAnswers;
    QQueue<QString> saveAnswers;
    int unanswered = 0;
};
