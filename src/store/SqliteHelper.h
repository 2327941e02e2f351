#pragma once
#include "store/ActionError.h"
#include "store/DatabaseConnection.h"
#include "store/ResultTable.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

// The database file as the design's operations name it (QueryTable, ExecuteSql, MaxFieldValue
// take it as an argument). Everything else reaches the database through DatabasePath().
inline const QString kDatabaseFile = QStringLiteral("Data\\Data.dll");

// The program's database file, as a full path: the one place that knows where it is.
QString DatabasePath();

// A statement text: every line followed by CR LF, the last one too.
QString sqlText(const QStringList &lines);
// A text as an SQL literal: in single quotes, every inner single quote doubled; a NUL
// character, which no literal can hold, is joined in as char(0): 'a'||char(0)||'b'.
QString sqlQuote(const QString &text);
// The text an sqlQuote result stands for; false when `quoted` is not of that form.
bool sqlUnquote(const QString &quoted, QString *text);
// Folds ASCII A-Z to a-z and leaves every other character as it is (the engine's lower()).
QString asciiLower(const QString &text);
// The text as an integer id in canonical digits; raises ActionError
// notAnIntegerMessage(text) when it is not an integer.
QString requireInteger(const QString &text);
// The text as an id; raises ActionError notAnIntegerMessage(text) when it is not an integer.
qint64 idFromText(const QString &text);

// Runs one query and returns every row. Failures are raised as ActionError.
ResultTable QueryTable(const QString &sql, const QString &databaseFile);

// Runs the first statement of the text. A failure to open the database is raised; a failed
// statement is shown through the SQL message handler and gives false. The store's own code
// calls executeBound, which raises instead.
bool ExecuteSql(const QString &sql, const QString &databaseFile);

// Values bound to the placeholders (?) of a statement, in order: a qint64 or int, a QString,
// or a null QVariant for NULL. The store's own statements bind every value they did not write
// themselves, so no value can change what a statement does.
using SqlValues = QList<QVariant>;
// QueryTable and ExecuteSql on the program's database, with bound values. executeBound raises
// a failed statement as StatementError (a failed open as ActionError).
ResultTable queryBound(const QString &sql, const SqlValues &values = {});
void executeBound(const QString &sql, const SqlValues &values = {});

// Runs a change and tells whether it was made. A failed statement (StatementError) is shown
// through the SQL message handler and a change the operator called off (ChangeCalledOff)
// shows nothing; both give false. Every other error is raised on. For the design's
// operations that give false for a failed statement, and for the actions that go on after a
// change that failed (to reload what is stored, to say it failed).
bool changeMade(const std::function<void()> &change);

// Where a failed statement's message is shown when changeMade (or ExecuteSql) catches it.
// The window layer installs a plain message box; without a handler the message is dropped.
void setSqlMessageHandler(std::function<void(const QString &)> handler);

// A whole number in decimal, as QString::number writes it, in a buffer of the caller's:
// for loops that would otherwise make a string per row only to copy it.
QStringView decimalText(qint64 number, char16_t (&buffer)[24]);

// One query stepped row by row, for lists too long to be held twice (a ResultTable and what
// is made of it): onRow gets the fields named in `columns`, in that order, each exactly as
// ResultTable::FieldText would give it. The texts are valid only during the call. Failures
// are raised as for QueryTable; so is a name the result lacks, once a row has come.
void queryRowTexts(
    const QString &sql, const QStringList &columns, const std::function<void(const QStringView *fields)> &onRow);

// The first column of every row as text, for lists too long for a ResultTable.
// onProgress, when given, runs about every 30 ms of fetching so the caller can let the
// window repaint. values are bound to the statement's placeholders, as for queryBound.
// Failures are raised as for QueryTable.
QStringList queryTextColumn(
    const QString &sql, const std::function<void()> &onProgress = {}, const SqlValues &values = {});

bool FieldValueExists(const QString &table, const QString &field, const QString &value, bool ignoreCase);
int MaxFieldValue(const QString &table, const QString &field, const QString &databaseFile);
// Trades the row's place (sortValue) with its neighbour above or below: both rows change or
// neither does, and a failed update raises StatementError. Nothing happens for the first
// place (up) or the last (down).
enum class SortStep { Up, Down };
void moveSortPlace(const QString &table, const QString &field, qint64 id, qint64 sortValue, SortStep step);
// The design's moves: moveSortPlace with the ids as text (checked). False when an update
// failed (already shown); true too when there is nothing to move.
bool MoveSortUp(const QString &table, const QString &field, const QString &id, const QString &sortValue);
bool MoveSortDown(const QString &table, const QString &field, const QString &id, const QString &sortValue);

// Whether a change to the database file could be written: a trial write, rolled back, that
// needs the file and its folder (for the journal) to be writable. False with the engine's
// reason in *reason; a file that cannot be opened raises ActionError.
bool databaseWritable(QString *reason);

// The program's message for a database file that is not there: where it was looked for and
// how to make a new one.
QString missingDatabaseMessage(const QString &path);

// Whether the database file opens with the program's key as a database; false with the
// engine's error in *reason (a damaged file, another program's file, another key).
bool databaseReadable(QString *reason);
// The program's message for a database file it cannot read.
QString unreadableDatabaseMessage(const QString &path, const QString &reason);

// The program's message for a database file that opens but lacks the program's tables (an
// empty file, another program's database): where it is, what is missing, how to make one.
QString notProgramDatabaseMessage(const QString &path, const QStringList &missing);

// The mark of what the database file holds now (see DatabaseConnection::DataStamp).
DatabaseConnection::DataStamp storedDataStamp();

// Closes the kept connections (tests do this before removing a folder).
void closeDatabases();

// Groups the statements run while it lives into one transaction on the file's connection:
// committed by Commit(), rolled back when it goes out of scope uncommitted.
class SqlTransaction
{
public:
    SqlTransaction();
    ~SqlTransaction();
    SqlTransaction(const SqlTransaction &) = delete;
    SqlTransaction &operator=(const SqlTransaction &) = delete;

    void Commit(); // raises ActionError when the commit fails (the transaction is then rolled back)

private:
    QString path;
    bool open = false;
};
