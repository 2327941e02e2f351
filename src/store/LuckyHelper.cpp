#include "LuckyHelper.h"

#include "ActionError.h"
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
} // namespace

bool DeletePrize(const QString &prizeId)
{
    const QString id = RequireInteger(prizeId);
    return ExecuteSql(
        SqlText({QStringLiteral(" delete from tb_Prize "), QStringLiteral(" where id =") + id}), kDatabaseFile);
}

bool ClearPrizeWinners(const QString &prizeId)
{
    const QString id = RequireInteger(prizeId);
    return ExecuteSql(SqlText({QStringLiteral(" update tb_Name "), QStringLiteral(" set PrizeID = null "),
                          QStringLiteral(" where PrizeID =") + id}),
        kDatabaseFile);
}

bool DeleteAllPrizes()
{
    return ExecuteSql(SqlText({QStringLiteral(" delete from tb_Prize ")}), kDatabaseFile);
}

bool ClearAllWinners()
{
    return ExecuteSql(
        SqlText({QStringLiteral(" update tb_Name "), QStringLiteral(" set PrizeID = null ")}), kDatabaseFile);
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
    return ExecuteSql(
        SqlText({QStringLiteral(" delete from tb_Name "), QStringLiteral(" where id =") + id}), kDatabaseFile);
}

bool DeleteAllNames()
{
    return ExecuteSql(SqlText({QStringLiteral(" delete from tb_Name ")}), kDatabaseFile);
}
