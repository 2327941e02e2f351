/*
 * Builds the participant list's query and steps through its rows, passing each row's id, title and
 * prize title to a callback.
 */
#include "store/NameListQuery.h"

#include "store/SqliteHelper.h"

QString nameListSql(bool winnersOnly)
{
    QStringList lines{QStringLiteral(" select n.id, n.Title as NameTitle, n.PicName, p.Title PrizeTitle "),
        QStringLiteral(" from tb_Name n "), QStringLiteral(" left join tb_Prize p on n.PrizeID = p.id ")};
    // Winners are ordered by prize id, not by Sort; the left join keeps participants without a
    // prize in the full list.
    if (winnersOnly)
        lines << QStringLiteral(" where n.PrizeID is not null ") << QStringLiteral(" order by p.id asc ");
    else
        lines << QStringLiteral(" order by n.id asc ");
    return sqlText(lines);
}

void queryNameList(bool winnersOnly, const std::function<void(const QStringView *fields)> &onRow)
{
    queryRowTexts(nameListSql(winnersOnly),
        {QStringLiteral("id"), QStringLiteral("NameTitle"), QStringLiteral("PrizeTitle")}, onRow);
}
