#pragma once
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

// Record operations on the lottery tables shared by the prize, participant and draw windows.
// Our own forms take ids as qint64 and raise: a failed statement as StatementError, a change
// the operator called off as ChangeCalledOff (see ActionError.h), a failed open as
// ActionError. The operations named by the design (PascalCase) take ids as text, checked to
// be integers before they reach a statement (ActionError otherwise), and are thin wrappers
// over our forms that give true when the change was made and false when it failed (already
// shown) or was called off.

#include <functional>

// What runs before every change that deletes or clears (the program keeps a backup there);
// the change is called off (ChangeCalledOff) when it gives false. action names the change
// as the operator knows it ("清空全部名单"). Without a handler, changes run at once.
void setBeforeClearingHandler(std::function<bool(const QString &action)> handler);
// Runs that handler for a change made of several of the operations below in one
// transaction: call it before the transaction begins (inside one, the operations skip it).
// Raises ChangeCalledOff when the handler calls the change off.
void keepBackupBefore(const QString &action);

bool DeletePrize(const QString &prizeId);
void deletePrizeOnly(qint64 prizeId); // the prize's row; its winners keep the id
bool ClearPrizeWinners(const QString &prizeId);
void clearWinnersOf(qint64 prizeId);
bool DeleteAllPrizes();
void deleteEveryPrize();
// Every winner loses the prize; the voids are cleared too.
bool ClearAllWinners();
void clearEveryWinner();

// True when a participant with this title exists, ignoring ASCII letter case.
bool NameExists(const QString &title);
// quotedTitle is an SQL literal, e.g. sqlQuote(title).
bool InsertName(const QString &quotedTitle);
void insertParticipant(const QString &quotedTitle);
bool UpdateNameTitle(const QString &nameId, const QString &quotedTitle);
void renameParticipant(qint64 nameId, const QString &quotedTitle);
// Deleting a participant deletes its voids.
bool DeleteName(const QString &nameId);
void deleteParticipant(qint64 nameId);
bool DeleteAllNames();
void deleteEveryParticipant();
// Deletes several participants in one transaction after one backup; all or none.
void deleteParticipants(const QList<qint64> &nameIds);
// The highest participant id so far (0 with none): rows added later have higher ids.
qint64 lastNameId();

// The ids of the participants with exactly this title who hold the prize.
QList<qint64> winnerIds(qint64 prizeId, const QString &title);
// winnerIds of every title that holds the prize, in one query.
QHash<QString, QList<qint64>> winnerIdsByTitle(qint64 prizeId);

// Takes the prize back from these winners (a called winner who is not in the hall): each
// keeps a void (tb_Void, with copies of the titles and the time) that keeps it out of every
// later draw, and the prize's drawn count drops. Ids that are not winners are passed over.
// Gives how many were voided (0: none was a winner). A failure raises, with nothing changed.
int voidWinners(const QList<qint64> &nameIds);

// Tells whoever shows winners of a change to them made from any window, such as a void from
// the participant list, which the ceremony screen must follow at once.
class WinnerNotices : public QObject
{
    Q_OBJECT
public:
    static WinnerNotices &Instance();

signals:
    // After voidWinners committed: the ids that lost their prize.
    void winnersVoided(const QList<qint64> &nameIds);
};

// A participant's void as the lists show it.
struct VoidRecord
{
    qint64 nameId = 0;
    QString title; // the participant's title now
    QString prizeTitle; // the award taken back, as it was called then
    QString voidTime; // "yyyy-MM-dd hh:mm:ss"
};
// Every voided participant (its last void), in the order voided.
QList<VoidRecord> voidRecords();
// "已作废：一等奖（2024-05-01 20:15:03）"
QString voidNote(const VoidRecord &record);
