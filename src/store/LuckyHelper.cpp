#include "store/LuckyHelper.h"

#include "store/ActionError.h"
#include "store/AppFolder.h"
#include "store/Clock.h"
#include "store/DatabaseConnection.h"
#include "store/DrawRecord.h"
#include "store/SqliteHelper.h"

#include <sqlite3.h>

namespace {
// A title reaches the statement only as sqlQuote writes it: quoted, every inner quote
// doubled, NUL characters joined in as char(0), so no text can end the literal early.
const QString &requireQuotedLiteral(const QString &literal)
{
    QString text;
    if (!sqlUnquote(literal, &text) || sqlQuote(text) != literal)
        throw ActionError(QStringLiteral("Not a quoted SQL text: %1").arg(literal));
    return literal;
}
std::function<bool(const QString &)> &beforeClearing()
{
    static std::function<bool(const QString &)> handler;
    return handler;
}

// Runs statements that change the winners, in one transaction with their line in the draw
// record; the first that fails raises, which takes the others back.
void runRecordedStatement(
    const QString &action, const QJsonObject &event, const QStringList &lines, const QStringList &alsoLines = {})
{
    keepBackupBefore(action);
    DrawRecord::runRecorded([&](QJsonObject *recorded) {
        *recorded = event;
        executeBound(sqlText(lines));
        if (!alsoLines.isEmpty())
            executeBound(sqlText(alsoLines));
        return true;
    });
}

const QString kVoidTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
} // namespace

void setBeforeClearingHandler(std::function<bool(const QString &action)> handler)
{
    beforeClearing() = std::move(handler);
}

void keepBackupBefore(const QString &action)
{
    if (!beforeClearing())
        return;
    // Inside a caller's transaction the copy would not be of a settled database; the caller
    // keeps it before it begins.
    if (!sqlite3_get_autocommit(DatabaseConnection::Acquire(DatabasePath())))
        return;
    if (!beforeClearing()(action))
        throw ChangeCalledOff();
}

bool DeletePrize(const QString &prizeId)
{
    const qint64 id = idFromText(prizeId);
    return changeMade([&] { deletePrizeOnly(id); });
}

void deletePrizeOnly(qint64 prizeId)
{
    const QString id = QString::number(prizeId);
    runRecordedStatement(QStringLiteral("删除奖项"),
        DrawRecord::clearingEvent(DrawRecord::EventKind::PrizeDeleted, prizeId),
        {QStringLiteral(" delete from tb_Prize "), QStringLiteral(" where id =") + id});
}

bool ClearPrizeWinners(const QString &prizeId)
{
    const qint64 id = idFromText(prizeId);
    return changeMade([&] { clearWinnersOf(id); });
}

void clearWinnersOf(qint64 prizeId)
{
    const QString id = QString::number(prizeId);
    runRecordedStatement(QStringLiteral("清空奖项的中奖记录"),
        DrawRecord::clearingEvent(DrawRecord::EventKind::PrizeWinnersCleared, prizeId),
        {QStringLiteral(" update tb_Name "), QStringLiteral(" set PrizeID = null "),
            QStringLiteral(" where PrizeID =") + id});
}

bool DeleteAllPrizes()
{
    return changeMade(deleteEveryPrize);
}

void deleteEveryPrize()
{
    runRecordedStatement(QStringLiteral("清空全部奖项"),
        DrawRecord::clearingEvent(DrawRecord::EventKind::PrizesCleared), {QStringLiteral(" delete from tb_Prize ")});
}

bool ClearAllWinners()
{
    return changeMade(clearEveryWinner);
}

void clearEveryWinner()
{
    // Only the winners' rows are written; every other row holds null already. Rewriting a
    // million rows for a handful of winners took seconds. Every value that is not null is at
    // least minus infinity (numbers, then texts and blobs above them): the engine serves that
    // range from the PrizeID index, where "is not null" alone would read the whole table.
    runRecordedStatement(QStringLiteral("清空全部中奖记录"),
        DrawRecord::clearingEvent(DrawRecord::EventKind::WinnersCleared),
        {QStringLiteral(" update tb_Name "), QStringLiteral(" set PrizeID = null "),
            QStringLiteral(" where PrizeID is not null "), QStringLiteral(" and PrizeID >= -9e999 ")},
        {QStringLiteral(" delete from tb_Void ")});
}

bool NameExists(const QString &title)
{
    return FieldValueExists(QStringLiteral("tb_Name"), QStringLiteral("Title"), title, true);
}

bool InsertName(const QString &quotedTitle)
{
    return changeMade([&] { insertParticipant(quotedTitle); });
}

void insertParticipant(const QString &quotedTitle)
{
    executeBound(sqlText({QStringLiteral(" insert into tb_Name(Title) "),
        QStringLiteral(" values(") + requireQuotedLiteral(quotedTitle) + QLatin1Char(')')}));
}

bool UpdateNameTitle(const QString &nameId, const QString &quotedTitle)
{
    const qint64 id = idFromText(nameId);
    return changeMade([&] { renameParticipant(id, quotedTitle); });
}

void renameParticipant(qint64 nameId, const QString &quotedTitle)
{
    const QString id = QString::number(nameId);
    const QStringList update{QStringLiteral(" update tb_Name set "),
        QStringLiteral(" Title =") + requireQuotedLiteral(quotedTitle), QStringLiteral(" where id =") + id};
    // Someone who holds or held a prize is named in the draw record: the rename goes there
    // too, so the record still vouches for the name the board and the exports show.
    ResultTable named = queryBound(
        sqlText({QStringLiteral(" select Title, "), QStringLiteral(" (PrizeID is not null and PrizeID <> '') "),
            QStringLiteral(" or exists(select 1 from tb_Void where NameID = tb_Name.id) "),
            QStringLiteral(" from tb_Name "), QStringLiteral(" where id = ? ")}),
        {nameId});
    if (named.AtEnd() || named.FieldInteger(1) == 0)
        return executeBound(sqlText(update));
    QString title;
    sqlUnquote(quotedTitle, &title);
    const QString oldTitle = named.FieldText(0);
    if (title == oldTitle)
        return executeBound(sqlText(update));
    // A rename clears nothing: no backup before it.
    DrawRecord::runRecorded([&](QJsonObject *event) {
        *event = DrawRecord::renameEvent(nameId, oldTitle, title);
        executeBound(sqlText(update));
        return true;
    });
}

bool DeleteName(const QString &nameId)
{
    const qint64 id = idFromText(nameId);
    return changeMade([&] { deleteParticipant(id); });
}

void deleteParticipant(qint64 nameId)
{
    const QString id = QString::number(nameId);
    runRecordedStatement(QStringLiteral("删除参选人"),
        DrawRecord::clearingEvent(DrawRecord::EventKind::NameDeleted, nameId),
        {QStringLiteral(" delete from tb_Name "), QStringLiteral(" where id =") + id},
        {QStringLiteral(" delete from tb_Void "), QStringLiteral(" where NameID =") + id});
}

bool DeleteAllNames()
{
    return changeMade(deleteEveryParticipant);
}

void deleteEveryParticipant()
{
    runRecordedStatement(QStringLiteral("清空全部名单"), DrawRecord::clearingEvent(DrawRecord::EventKind::NamesCleared),
        {QStringLiteral(" delete from tb_Name ")}, {QStringLiteral(" delete from tb_Void ")});
}

void deleteParticipants(const QList<qint64> &nameIds)
{
    if (nameIds.isEmpty())
        return;
    keepBackupBefore(QStringLiteral("删除参选人"));
    SqlTransaction transaction;
    for (const qint64 id : nameIds)
        deleteParticipant(id); // a failure raises; the transaction takes the others back
    transaction.Commit();
}

qint64 lastNameId()
{
    return queryBound(sqlText({QStringLiteral(" select max(id) "), QStringLiteral(" from tb_Name ")})).FieldInteger(0);
}

QList<qint64> winnerIds(qint64 prizeId, const QString &title)
{
    // Found through the lower(Title) index, as the recording of the winner is.
    QList<qint64> ids;
    for (ResultTable winners =
             queryBound(sqlText({QStringLiteral(" select id "), QStringLiteral(" from tb_Name "),
                            QStringLiteral(" where Title = ? "), QStringLiteral(" and lower(Title) = ? "),
                            QStringLiteral(" and PrizeID = ? ")}),
                 {title, asciiLower(title), prizeId});
         !winners.AtEnd(); winners.Next())
        ids.append(winners.FieldInteger(0));
    return ids;
}

QHash<QString, QList<qint64>> winnerIdsByTitle(qint64 prizeId)
{
    QHash<QString, QList<qint64>> ids;
    for (ResultTable winners =
             queryBound(sqlText({QStringLiteral(" select id, Title "), QStringLiteral(" from tb_Name "),
                            QStringLiteral(" where PrizeID = ? "), QStringLiteral(" order by id ")}),
                 {prizeId});
         !winners.AtEnd(); winners.Next())
        ids[winners.FieldText(1)].append(winners.FieldInteger(0));
    return ids;
}

int voidWinners(const QList<qint64> &nameIds)
{
    keepBackupBefore(QStringLiteral("作废中奖者"));
    QList<DrawRecord::VoidedWinner> voided;
    const bool committed = DrawRecord::runRecorded([&](QJsonObject *event) {
        const QString now = CurrentDateTime().toString(kVoidTimeFormat);
        for (const qint64 id : nameIds) {
            ResultTable winner = queryBound(
                sqlText({QStringLiteral(" select n.id, n.Title, n.PrizeID, p.Title as PrizeTitle "),
                    QStringLiteral(" from tb_Name n "), QStringLiteral(" left join tb_Prize p on n.PrizeID = p.id "),
                    QStringLiteral(" where n.id = ? "),
                    QStringLiteral(" and n.PrizeID is not null and n.PrizeID <> '' ")}),
                {id});
            if (winner.AtEnd())
                continue; // not a winner (any more): nothing to take back
            const DrawRecord::VoidedWinner taken{
                id, winner.FieldText(1), idFromText(winner.FieldText(2)), winner.FieldText(3)};
            executeBound(sqlText({QStringLiteral(" insert into tb_Void(NameID, PrizeID, Title, PrizeTitle, VoidTime) "),
                             QStringLiteral(" values(?, ?, ?, ?, ?) ")}),
                {id, taken.prizeId, taken.title, taken.prizeTitle, now});
            executeBound(sqlText({QStringLiteral(" update tb_Name "), QStringLiteral(" set PrizeID = null "),
                             QStringLiteral(" where id = ? ")}),
                {id});
            voided.append(taken);
        }
        *event = DrawRecord::voidEvent(voided);
        return !voided.isEmpty();
    });
    if (!committed)
        voided.clear(); // taken back with the transaction
    if (!voided.isEmpty()) {
        QList<qint64> ids;
        for (const DrawRecord::VoidedWinner &winner : std::as_const(voided))
            ids << winner.nameId;
        emit WinnerNotices::Instance().winnersVoided(ids);
    }
    return int(voided.size());
}

WinnerNotices &WinnerNotices::Instance()
{
    static WinnerNotices notices;
    return notices;
}

QList<VoidRecord> voidRecords()
{
    // The last void of each participant, in the order voided.
    QList<VoidRecord> records;
    for (ResultTable voids = queryBound(sqlText({QStringLiteral(" select v.NameID, n.Title, v.PrizeTitle, v.VoidTime "),
             QStringLiteral(" from tb_Void v "), QStringLiteral(" join tb_Name n on n.id = v.NameID "),
             QStringLiteral(" where v.id in (select max(id) from tb_Void group by NameID) "),
             QStringLiteral(" order by v.id asc ")}));
         !voids.AtEnd(); voids.Next())
        records.append({voids.FieldInteger(0), voids.FieldText(1), voids.FieldText(2), voids.FieldText(3)});
    return records;
}

QString voidNote(const VoidRecord &record)
{
    return QStringLiteral("已作废：") + record.prizeTitle + QStringLiteral("（") + record.voidTime
        + QStringLiteral("）");
}
