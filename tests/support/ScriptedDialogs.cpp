/*
 * Stands in for the program's dialogs, recording every dialog in shownList in order and answering
 * each question from its own queue of scripted answers. The constructor installs the object as the
 * Dialogs backend and sends failed SQL statements to Dialogs::ShowPlainMessage, and the destructor
 * removes both. Each question records itself before it looks at its queue. An empty queue adds one
 * to unanswered and gives the negative answer: false or an empty string.
 */
#include "ScriptedDialogs.h"

#include "store/SqliteHelper.h"

ScriptedDialogs::ScriptedDialogs()
{
    Dialogs::setBackend(this);
    // Failed statements go through Dialogs, so while this backend is installed they are recorded
    // with the other messages.
    setSqlMessageHandler([](const QString &text) { Dialogs::ShowPlainMessage(text); });
}

ScriptedDialogs::~ScriptedDialogs()
{
    Dialogs::setBackend(nullptr);
    setSqlMessageHandler({});
}

QStringList ScriptedDialogs::texts(Kind kind) const
{
    QStringList result;
    for (const Shown &entry : shownList) {
        if (entry.kind == kind)
            result << entry.text;
    }
    return result;
}

QString ScriptedDialogs::lastText(Kind kind) const
{
    const QStringList all = texts(kind);
    return all.isEmpty() ? QString() : all.last();
}

bool ScriptedDialogs::askConfirm(const QString &text)
{
    // Recorded first, so a question with no scripted answer still shows up in shown() as well as
    // in the unanswered count.
    shownList.append({Kind::Confirm, text});
    if (confirmAnswers.isEmpty()) {
        ++unanswered;
        return false;
    }
    return confirmAnswers.dequeue();
}

bool ScriptedDialogs::inputText(const QString &caption, const QString &prompt, QString *value)
{
    // Caption and prompt are stored as one text joined by a newline, so a test compares both at
    // once.
    shownList.append({Kind::Input, caption + QLatin1Char('\n') + prompt});
    if (inputAnswers.isEmpty()) {
        ++unanswered;
        return false;
    }
    const InputAnswer answer = inputAnswers.dequeue();
    // A cancelled answer leaves *value as the caller set it.
    if (answer.accepted)
        *value = answer.text;
    return answer.accepted;
}

QString ScriptedDialogs::saveFileName(const QString &caption, const QString &filter, const QString &defaultSuffix,
    const QString &initialPath, QString *selectedFilter)
{
    shownList.append({Kind::SaveFile, caption});
    lastSaveFilter = filter;
    lastSaveSuffix = defaultSuffix;
    lastSaveInitialPath = initialPath;
    if (saveAnswers.isEmpty()) {
        ++unanswered;
        return QString();
    }
    const SaveAnswer answer = saveAnswers.dequeue();
    // When no filter was queued, the first ";;"-separated entry is reported: for "Text
    // (*.txt);;All (*)" that is "Text (*.txt)". A cancelled, empty path leaves *selectedFilter
    // untouched.
    if (selectedFilter && !answer.path.isEmpty())
        *selectedFilter = answer.filter.isEmpty() ? filter.section(QStringLiteral(";;"), 0, 0) : answer.filter;
    return answer.path;
}

QString ScriptedDialogs::openFileName(const QString &caption, const QString &filter)
{
    shownList.append({Kind::OpenFile, caption});
    lastOpenFilter = filter;
    if (openAnswers.isEmpty()) {
        ++unanswered;
        return QString();
    }
    return openAnswers.dequeue();
}

bool ScriptedDialogs::chooseColumns(const QString &fileName, const TextTable &rows, Dialogs::ColumnChoice *choice)
{
    shownList.append({Kind::Columns, fileName});
    // Copies the caller's proposal before a scripted answer may overwrite *choice.
    lastColumnProposal = *choice;
    lastColumnRows = rows.rows(0, 10);
    if (columnAnswers.isEmpty()) {
        ++unanswered;
        return false;
    }
    const ColumnAnswer answer = columnAnswers.dequeue();
    if (answer.accepted)
        *choice = answer.choice;
    return answer.accepted;
}

bool ScriptedDialogs::chooseItems(const QString &, const QString &prompt, const QStringList &items, QList<int> *chosen)
{
    shownList.append({Kind::Items, prompt});
    lastItems = items;
    if (itemAnswers.isEmpty()) {
        ++unanswered;
        return false;
    }
    *chosen = itemAnswers.dequeue();
    // There is no cancelled answer for items: any queued list counts as accepted, an empty one
    // too.
    return true;
}
