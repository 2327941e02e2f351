#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The draw record: an append-only file beside the database, one compact JSON line per change
// of the winners (a stop, a void, a clearing), each line carrying the SHA-256 of the line
// before it ("prev") and its number ("seq"), so that an edited, removed or inserted line
// breaks the chain. The database keeps the number and hash of the last line committed with
// it (tb_RecordMark), which also catches lines cut off the end.
//
// Write order: a change's statements run inside a transaction; the line is then written
// and flushed to disk (fsync), and only then the transaction, holding the new mark, commits.
// A crash before the line is on disk leaves neither; a crash between the line and the commit
// leaves a line the database never committed, and the mark shows it: the next write (or the
// start-up) first appends an "interrupted" line saying that the lines after the mark never
// reached the database, and the check leaves them out. A line cut short by a crash is
// dropped, since its change cannot have committed.

inline const QString kDrawRecordFile = QStringLiteral("Data\\DrawRecord.log");

namespace DrawRecord {

// Where a failure to write the record is told, once per run; the change still commits.
void setFailureHandler(std::function<void(const QString &)> handler);

// Runs `change` (statements that fill in the event describing them) in a transaction, or
// inside the caller's, then writes the event's line and commits as described above. False,
// with nothing written, when change gives false (nothing to record); an error from the
// statements (StatementError) or the commit passes through, with nothing written.
bool runRecorded(const std::function<bool(QJsonObject *event)> &change);

// Replaces the database's content through `replace` (a backup put back) and records it.
// The replaced database holds the mark of an older line; the mark of the last line committed
// before is put back with a "restore" line that lists the winners the database now holds,
// from which the check goes on. An error from `replace` passes through with nothing
// recorded; a failed statement of the line raises StatementError after the replacement.
void runRestore(const std::function<void()> &replace, const QString &backupName);

// At start-up: drops a line cut short by a crash and marks lines the database never
// committed (see above). Raises ActionError when the database cannot be read.
void reconcile();

// The hex SHA-256 over titles in sorted order (UTF-16 code units), each as its UTF-8 bytes
// preceded by their count as 4 bytes, high byte first, so no two lists give the same input.
QByteArray CandidateDigest(QStringList titles);

// What a line records, spelled in the line's "event" field by eventKindText.
enum class EventKind {
    Stop, // "stop": a round's winners
    Void, // "void": winners who lost their prize
    Rename, // "rename": a (former) winner's new title
    Restore, // "restore": a backup put back, with the winners it holds
    Interrupted, // "interrupted": the lines after a mark never reached the database
    WinnersCleared, // "winners-cleared"
    NamesCleared, // "names-cleared"
    PrizesCleared, // "prizes-cleared"
    NameDeleted, // "name-deleted", with the participant's id
    PrizeDeleted, // "prize-deleted", with the prize's id
    PrizeWinnersCleared, // "prize-winners-cleared", with the prize's id
    Unknown, // any other text: written by no version of the program
};
QString eventKindText(EventKind kind);
EventKind eventKindFromText(const QString &text);
// The kind of a line's event object.
EventKind KindOf(const QJsonObject &event);

// The events.
struct StoppedTitle
{
    QString title;
    QList<qint64> nameIds; // everyone with that title, all of whom got the prize
};
QJsonObject stopEvent(qint64 prizeId, const QString &prizeTitle, int round, int candidateCount,
    const QByteArray &candidateDigest, const QList<StoppedTitle> &winners);
struct VoidedWinner
{
    qint64 nameId = 0;
    QString title;
    qint64 prizeId = 0;
    QString prizeTitle;
};
QJsonObject voidEvent(const QList<VoidedWinner> &voided);
// A participant who holds or held a prize renamed through the program.
QJsonObject renameEvent(qint64 nameId, const QString &oldTitle, const QString &newTitle);
// One of the clearing kinds (WinnersCleared .. PrizeWinnersCleared); the last three name an id.
QJsonObject clearingEvent(EventKind kind, std::optional<qint64> id = std::nullopt);

// The record's head: the first 16 hex digits of the SHA-256 of the last line the database
// confirmed, the code the hall can photograph. Empty while nothing has been recorded.
QString Head();

// What the check found; the values are the exit codes of "luckydraw --verify-record".
enum class CheckResult {
    Holds = 0,
    Broken = 1, // a link, the mark or the winners do not agree
    Unreadable = 2, // no database, or one that cannot be read (damaged, another key)
    Unconfirmed = 3, // lines after the last confirmed one that no later start has marked
    NotAtHead = 4, // holds, but does not end at the head asked for
};
struct CheckOutcome
{
    CheckResult result = CheckResult::Holds;
    QStringList report; // what was found, in the user's language
    QString head; // the head the record ends at, when the chain could be read
};

// The check behind "luckydraw --verify-record": the chain line by line, the database's mark,
// then the winners now in the database, ids and titles, against those the confirmed lines
// give, voids, renames and clearings applied. With expectedHead (hex, at least 16 digits)
// it also tells whether the record ends at that head, and lists what came after it.
CheckOutcome Check(const QString &expectedHead = QString());
// Check() without a head: true only when it holds.
bool Verify(QStringList *report);

// The command "luckydraw --verify-record [--head <hex>]" beside the data folder: prints
// the report, the head and the verdict; gives the exit code (CheckResult).
int runVerifyCommand(const QString &expectedHead = QString());

} // namespace DrawRecord
