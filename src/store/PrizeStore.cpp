#include "store/PrizeStore.h"

#include "store/LuckyHelper.h"
#include "store/SqliteHelper.h"

#include <QStringList>
#include <optional>

namespace {
const QString kPrizeTable = QStringLiteral("tb_Prize");
const QString kSortField = QStringLiteral("Sort");

// The stored Sort of one prize; none when it is gone.
std::optional<qint64> storedSort(qint64 prizeId)
{
    ResultTable result = queryBound(
        sqlText({QStringLiteral(" select Sort "), QStringLiteral(" from tb_Prize "), QStringLiteral(" where id = ? ")}),
        {prizeId});
    if (result.AtEnd())
        return std::nullopt;
    return idFromText(result.FieldText(kSortField));
}

// The moves of the store trade places with the row whose Sort is one less or one more, so
// they need the values 1..n without gaps: close them first, in the same transaction.
void movePrize(qint64 prizeId, SortStep step)
{
    SqlTransaction transaction;
    renumberPrizeSort();
    const std::optional<qint64> sortValue = storedSort(prizeId);
    if (!sortValue)
        return; // deleted meanwhile: nothing to move
    // A failure raises; the renumbering rolls back with the rest.
    moveSortPlace(kPrizeTable, kSortField, prizeId, *sortValue, step);
    transaction.Commit();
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
    executeBound(sqlText({QStringLiteral(" insert into tb_Prize(Title, AllNum, PerNum, PrizeTitle, PicName, Sort) "),
                     QStringLiteral(" values(?, ?, ?, ?, ?, "),
                     QStringLiteral("        (select ifnull(max(Sort), 0) + 1 from tb_Prize)) ")}),
        {prize.title, prize.allNum, prize.perNum, prize.prizeTitle, prize.picName});
    // Ids only grow (autoincrement), so the largest is the row just stored.
    const qint64 newId = queryBound(QStringLiteral("select max(id) from tb_Prize")).FieldInteger(0);
    transaction.Commit();
    return newId;
}

void updatePrize(qint64 prizeId, const PrizeFields &prize)
{
    executeBound(sqlText({QStringLiteral(" update tb_Prize "), QStringLiteral(" set    Title = ?, "),
                     QStringLiteral("        AllNum = ?, "), QStringLiteral("        PerNum = ?, "),
                     QStringLiteral("        PrizeTitle = ?, "), QStringLiteral("        PicName = ? "),
                     QStringLiteral(" where  id = ? ")}),
        {prize.title, prize.allNum, prize.perNum, prize.prizeTitle, prize.picName, prizeId});
}

void deletePrizeAndWinners(qint64 prizeId)
{
    keepBackupBefore(QStringLiteral("删除奖项"));
    SqlTransaction transaction;
    deletePrizeOnly(prizeId);
    clearWinnersOf(prizeId);
    renumberPrizeSort();
    transaction.Commit();
}

void movePrizeUp(qint64 prizeId)
{
    movePrize(prizeId, SortStep::Up);
}

void movePrizeDown(qint64 prizeId)
{
    movePrize(prizeId, SortStep::Down);
}

void renumberPrizeSort()
{
    ResultTable rows = queryBound(sqlText({QStringLiteral(" select id, Sort "), QStringLiteral(" from tb_Prize "),
        QStringLiteral(" order by Sort asc, id asc ")}));
    qint64 position = 1;
    for (; !rows.AtEnd(); rows.Next(), ++position) {
        if (rows.FieldText(kSortField) == QString::number(position))
            continue;
        executeBound(sqlText({QStringLiteral(" update tb_Prize "), QStringLiteral(" set    Sort = ? "),
                         QStringLiteral(" where  id = ? ")}),
            {position, rows.FieldInteger(0)});
    }
}
