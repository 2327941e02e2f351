#include "LuckyHelper.h"

#include "ActionError.h"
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
// Runs a statement that changes the winners, with its line in the draw record.
bool RunRecordedStatement(const QJsonObject &event, const QStringList &lines)
{
    return DrawRecord::RunRecorded([&](QJsonObject *recorded) {
        *recorded = event;
        return ExecuteSql(SqlText(lines), kDatabaseFile);
    });
}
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
    return RunRecordedStatement(DrawRecord::ClearingEvent(QStringLiteral("winners-cleared")),
        {QStringLiteral(" update tb_Name "), QStringLiteral(" set PrizeID = null ")});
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
        {QStringLiteral(" delete from tb_Name "), QStringLiteral(" where id =") + id});
}

bool DeleteAllNames()
{
    return RunRecordedStatement(
        DrawRecord::ClearingEvent(QStringLiteral("names-cleared")), {QStringLiteral(" delete from tb_Name ")});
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
