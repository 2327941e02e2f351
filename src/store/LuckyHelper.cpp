#include "LuckyHelper.h"

#include "ActionError.h"
#include "Clock.h"
#include "DrawRecord.h"
#include "SqliteHelper.h"

namespace {
// A title reaches the statement only as SqlQuote writes it: quoted, every inner quote
// doubled, NUL characters joined in as char(0), so no text can end the literal early.
const QString &RequireQuotedLiteral(const QString &literal)
{
    QString text;
    if (!SqlUnquote(literal, &text) || SqlQuote(text) != literal)
        throw ActionError(QStringLiteral("Not a quoted SQL text: %1").arg(literal));
    return literal;
}
// Runs statements that change the winners, in one transaction with their line in the draw
// record; stops at the first that fails (already shown), which takes the others back.
bool RunRecordedStatement(const QJsonObject &event, const QStringList &lines, const QStringList &alsoLines = {})
{
    return DrawRecord::RunRecorded([&](QJsonObject *recorded) {
        *recorded = event;
        return ExecuteSql(SqlText(lines), kDatabaseFile)
            && (alsoLines.isEmpty() || ExecuteSql(SqlText(alsoLines), kDatabaseFile));
    });
}

const QString kVoidTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
} // namespace

bool DeletePrize(const QString &prizeId)
{
    const QString id = RequireInteger(prizeId);
    return RunRecordedStatement(DrawRecord::ClearingEvent(QStringLiteral("prize-deleted"), id),
        {QStringLiteral(" delete from tb_Prize "), QStringLiteral(" where id =") + id});
}

bool ClearPrizeWinners(const QString &prizeId)
{
    const QString id = RequireInteger(prizeId);
    return RunRecordedStatement(DrawRecord::ClearingEvent(QStringLiteral("prize-winners-cleared"), id),
        {QStringLiteral(" update tb_Name "), QStringLiteral(" set PrizeID = null "),
            QStringLiteral(" where PrizeID =") + id});
}

bool DeleteAllPrizes()
{
    return RunRecordedStatement(
        DrawRecord::ClearingEvent(QStringLiteral("prizes-cleared")), {QStringLiteral(" delete from tb_Prize ")});
}

bool ClearAllWinners()
{
    // Only the winners' rows are written; every other row holds null already. Rewriting a
    // million rows for a handful of winners took seconds. Every value that is not null is at
    // least minus infinity (numbers, then texts and blobs above them): the engine serves that
    // range from the PrizeID index, where "is not null" alone would read the whole table.
    return RunRecordedStatement(DrawRecord::ClearingEvent(QStringLiteral("winners-cleared")),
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
    return ExecuteSql(SqlText({QStringLiteral(" insert into tb_Name(Title) "),
                          QStringLiteral(" values(") + RequireQuotedLiteral(quotedTitle) + QLatin1Char(')')}),
        kDatabaseFile);
}

bool UpdateNameTitle(const QString &nameId, const QString &quotedTitle)
{
    const QString id = RequireInteger(nameId);
    return ExecuteSql(
        SqlText({QStringLiteral(" update tb_Name set "), QStringLiteral(" Title =") + RequireQuotedLiteral(quotedTitle),
            QStringLiteral(" where id =") + id}),
        kDatabaseFile);
}

bool DeleteName(const QString &nameId)
{
    const QString id = RequireInteger(nameId);
    return RunRecordedStatement(DrawRecord::ClearingEvent(QStringLiteral("name-deleted"), id),
        {QStringLiteral(" delete from tb_Name "), QStringLiteral(" where id =") + id},
        {QStringLiteral(" delete from tb_Void "), QStringLiteral(" where NameID =") + id});
}

bool DeleteAllNames()
{
    return RunRecordedStatement(DrawRecord::ClearingEvent(QStringLiteral("names-cleared")),
        {QStringLiteral(" delete from tb_Name ")}, {QStringLiteral(" delete from tb_Void ")});
}

QStringList WinnerIds(const QString &prizeId, const QString &title)
{
    // Found through the lower(Title) index, as the recording of the winner is.
    return QueryTextColumn(SqlText({QStringLiteral(" select id "), QStringLiteral(" from tb_Name "),
                               QStringLiteral(" where Title =") + SqlQuote(title),
                               QStringLiteral(" and lower(Title) = ") + SqlQuote(AsciiLower(title)),
                               QStringLiteral(" and PrizeID = ") + RequireInteger(prizeId)}),
        kDatabaseFile);
}

int VoidWinners(const QStringList &nameIds)
{
    QList<DrawRecord::VoidedWinner> voided;
    DrawRecord::RunRecorded([&](QJsonObject *event) {
        const QString now = CurrentDateTime().toString(kVoidTimeFormat);
        for (const QString &nameId : nameIds) {
            const QString id = RequireInteger(nameId);
            ResultTable winner = QueryTable(
                SqlText({QStringLiteral(" select n.id, n.Title, n.PrizeID, p.Title as PrizeTitle "),
                    QStringLiteral(" from tb_Name n "), QStringLiteral(" left join tb_Prize p on n.PrizeID = p.id "),
                    QStringLiteral(" where n.id =") + id,
                    QStringLiteral(" and n.PrizeID is not null and n.PrizeID <> '' ")}),
                kDatabaseFile);
            if (winner.AtEnd())
                continue; // not a winner (any more): nothing to take back
            const DrawRecord::VoidedWinner taken{
                id, winner.FieldText(1), RequireInteger(winner.FieldText(2)), winner.FieldText(3)};
            const bool stored =
                ExecuteSql(
                    SqlText({QStringLiteral(" insert into tb_Void(NameID, PrizeID, Title, PrizeTitle, VoidTime) "),
                        QStringLiteral(" values(") + id + QStringLiteral(", ") + taken.prizeId + QStringLiteral(", ")
                            + SqlQuote(taken.title) + QStringLiteral(", ") + SqlQuote(taken.prizeTitle)
                            + QStringLiteral(", ") + SqlQuote(now) + QStringLiteral(") ")}),
                    kDatabaseFile)
                && ExecuteSql(SqlText({QStringLiteral(" update tb_Name "), QStringLiteral(" set PrizeID = null "),
                                  QStringLiteral(" where id =") + id}),
                    kDatabaseFile);
            if (!stored) {
                voided.clear();
                return false;
            }
            voided.append(taken);
        }
        *event = DrawRecord::VoidEvent(voided);
        return !voided.isEmpty();
    });
    return int(voided.size());
}

QList<VoidRecord> VoidRecords()
{
    // The last void of each participant, in the order voided.
    QList<VoidRecord> records;
    for (ResultTable voids =
             QueryTable(SqlText({QStringLiteral(" select v.NameID, n.Title, v.PrizeTitle, v.VoidTime "),
                            QStringLiteral(" from tb_Void v "), QStringLiteral(" join tb_Name n on n.id = v.NameID "),
                            QStringLiteral(" where v.id in (select max(id) from tb_Void group by NameID) "),
                            QStringLiteral(" order by v.id asc ")}),
                 kDatabaseFile);
         !voids.AtEnd(); voids.Next())
        records.append({voids.FieldText(0), voids.FieldText(1), voids.FieldText(2), voids.FieldText(3)});
    return records;
}

QString VoidNote(const VoidRecord &record)
{
    return QStringLiteral("已作废：") + record.prizeTitle + QStringLiteral("（") + record.voidTime
        + QStringLiteral("）");
}
