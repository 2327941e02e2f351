#include "store/PrizeStore.h"

#include "store/LuckyHelper.h"
#include "store/SqliteHelper.h"

#include <QStringList>

namespace {
const QString kPrizeTable = QStringLiteral("tb_Prize");
const QString kSortField = QStringLiteral("Sort");

// The stored Sort of one prize, as text for the move operations; empty when it is gone.
QString storedSort(qint64 prizeId)
{
    ResultTable result = queryBound(
        sqlText({QStringLiteral(" select Sort "), QStringLiteral(" from tb_Prize "), QStringLiteral(" where id = ? ")}),
        {prizeId});
    return result.AtEnd() ? QString() : result.FieldText(kSortField);
}

// The moves of the store trade places with the row whose Sort is one less or one more, so
// they need the values 1..n without gaps: close them first, in the same transaction.
bool movePrize(qint64 prizeId, bool up)
{
    SqlTransaction transaction;
    if (!renumberPrizeSort())
        return false;
    const QString sortValue = storedSort(prizeId);
    if (sortValue.isEmpty())
        return true; // deleted meanwhile: nothing to move
    const QString id = QString::number(prizeId);
    const bool moved =
        up ? MoveSortUp(kPrizeTable, kSortField, id, sortValue) : MoveSortDown(kPrizeTable, kSortField, id, sortValue);
    if (!moved)
        return false; // already shown; the renumbering rolls back with the rest
    transaction.Commit();
    return true;
}
} // namespace

QString prizeListSql()
{
    return sqlText({QStringLiteral(" select * "), QStringLiteral(" from vb_Prize_HadNum "),
        QStringLiteral(" order by sort asc ")});
}

ResultTable queryPrizeList()
{
    return queryBound(prizeListSql());
}

qint64 insertPrize(const PrizeFields &prize)
{
    SqlTransaction transaction;
    const bool stored = executeBound(
        sqlText({QStringLiteral(" insert into tb_Prize(Title, AllNum, PerNum, PrizeTitle, PicName, Sort) "),
            QStringLiteral(" values(?, ?, ?, ?, ?, "),
            QStringLiteral("        (select ifnull(max(Sort), 0) + 1 from tb_Prize)) ")}),
        {prize.title, prize.allNum, prize.perNum, prize.prizeTitle, prize.picName});
    if (!stored)
        return 0;
    // Ids only grow (autoincrement), so the largest is the row just stored.
    const qint64 newId = queryBound(QStringLiteral("select max(id) from tb_Prize")).FieldInteger(0);
    transaction.Commit();
    return newId;
}

bool updatePrize(qint64 prizeId, const PrizeFields &prize)
{
    return executeBound(sqlText({QStringLiteral(" update tb_Prize "), QStringLiteral(" set    Title = ?, "),
                            QStringLiteral("        AllNum = ?, "), QStringLiteral("        PerNum = ?, "),
                            QStringLiteral("        PrizeTitle = ?, "), QStringLiteral("        PicName = ? "),
                            QStringLiteral(" where  id = ? ")}),
        {prize.title, prize.allNum, prize.perNum, prize.prizeTitle, prize.picName, prizeId});
}

bool deletePrizeAndWinners(qint64 prizeId)
{
    if (!keepBackupBefore(QStringLiteral("删除奖项")))
        return false;
    SqlTransaction transaction;
    if (!DeletePrize(prizeId) || !ClearPrizeWinners(prizeId) || !renumberPrizeSort())
        return false;
    transaction.Commit();
    return true;
}

bool movePrizeUp(qint64 prizeId)
{
    return movePrize(prizeId, true);
}

bool movePrizeDown(qint64 prizeId)
{
    return movePrize(prizeId, false);
}

bool renumberPrizeSort()
{
    ResultTable rows = queryBound(sqlText({QStringLiteral(" select id, Sort "), QStringLiteral(" from tb_Prize "),
        QStringLiteral(" order by Sort asc, id asc ")}));
    qint64 position = 1;
    for (; !rows.AtEnd(); rows.Next(), ++position) {
        if (rows.FieldText(kSortField) == QString::number(position))
            continue;
        const bool stored = executeBound(sqlText({QStringLiteral(" update tb_Prize "),
                                             QStringLiteral(" set    Sort = ? "), QStringLiteral(" where  id = ? ")}),
            {position, rows.FieldInteger(0)});
        if (!stored)
            return false;
    }
    return true;
}
