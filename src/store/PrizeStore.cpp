#include "PrizeStore.h"

#include "LuckyHelper.h"
#include "SqliteHelper.h"

#include <QStringList>

namespace {
const QString kPrizeTable = QStringLiteral("tb_Prize");
const QString kSortField = QStringLiteral("Sort");

// The stored Sort of one prize, as text for the move operations.
QString StoredSort(const QString &prizeId)
{
    ResultTable result = QueryTable(SqlText({QStringLiteral(" select Sort "), QStringLiteral(" from tb_Prize "),
                                        QStringLiteral(" where id =") + RequireInteger(prizeId)}),
        kDatabaseFile);
    return result.AtEnd() ? QString() : result.FieldText(kSortField);
}

// The moves of the store trade places with the row whose Sort is one less or one more, so
// they need the values 1..n without gaps: close them first, in the same transaction.
bool MovePrize(const QString &prizeId, bool up)
{
    const QString id = RequireInteger(prizeId);
    SqlTransaction transaction;
    if (!RenumberPrizeSort())
        return false;
    const QString sortValue = StoredSort(id);
    if (sortValue.isEmpty())
        return true; // deleted meanwhile: nothing to move
    const bool moved = up ? MoveSortUp(kPrizeTable, kSortField, id, sortValue)
                          : MoveSortDown(kPrizeTable, kSortField, id, sortValue);
    if (!moved)
        return false; // already shown; the renumbering rolls back with the rest
    transaction.Commit();
    return true;
}
} // namespace

QString PrizeListSql()
{
    return SqlText({QStringLiteral(" select * "), QStringLiteral(" from vb_Prize_HadNum "),
        QStringLiteral(" order by sort asc ")});
}

QString InsertPrize(const PrizeFields &prize)
{
    SqlTransaction transaction;
    const bool stored = ExecuteSql(
        SqlText({QStringLiteral(" insert into tb_Prize(Title, AllNum, PerNum, PrizeTitle, PicName, Sort) "),
            QStringLiteral(" values(") + SqlQuote(prize.title) + QStringLiteral(", ") + QString::number(prize.allNum)
                + QStringLiteral(", ") + QString::number(prize.perNum) + QStringLiteral(", ")
                + SqlQuote(prize.prizeTitle) + QStringLiteral(", ") + SqlQuote(prize.picName) + QStringLiteral(", "),
            QStringLiteral("        (select ifnull(max(Sort), 0) + 1 from tb_Prize)) ")}),
        kDatabaseFile);
    if (!stored)
        return QString();
    // Ids only grow (autoincrement), so the largest is the row just stored.
    const int newId = MaxFieldValue(kPrizeTable, QStringLiteral("id"), kDatabaseFile);
    transaction.Commit();
    return QString::number(newId);
}

bool UpdatePrize(const QString &prizeId, const PrizeFields &prize)
{
    const QString id = RequireInteger(prizeId);
    return ExecuteSql(
        SqlText({QStringLiteral(" update tb_Prize "),
            QStringLiteral(" set    Title =") + SqlQuote(prize.title) + QLatin1Char(','),
            QStringLiteral("        AllNum =") + QString::number(prize.allNum) + QLatin1Char(','),
            QStringLiteral("        PerNum =") + QString::number(prize.perNum) + QLatin1Char(','),
            QStringLiteral("        PrizeTitle =") + SqlQuote(prize.prizeTitle) + QLatin1Char(','),
            QStringLiteral("        PicName =") + SqlQuote(prize.picName), QStringLiteral(" where  id =") + id}),
        kDatabaseFile);
}

bool DeletePrizeAndWinners(const QString &prizeId)
{
    const QString id = RequireInteger(prizeId);
    if (!KeepBackupBefore(QStringLiteral("删除奖项")))
        return false;
    SqlTransaction transaction;
    if (!DeletePrize(id) || !ClearPrizeWinners(id) || !RenumberPrizeSort())
        return false;
    transaction.Commit();
    return true;
}

bool MovePrizeUp(const QString &prizeId)
{
    return MovePrize(prizeId, true);
}

bool MovePrizeDown(const QString &prizeId)
{
    return MovePrize(prizeId, false);
}

bool RenumberPrizeSort()
{
    ResultTable rows = QueryTable(SqlText({QStringLiteral(" select id, Sort "), QStringLiteral(" from tb_Prize "),
                                      QStringLiteral(" order by Sort asc, id asc ")}),
        kDatabaseFile);
    qint64 position = 1;
    for (; !rows.AtEnd(); rows.Next(), ++position) {
        if (rows.FieldText(kSortField) == QString::number(position))
            continue;
        const bool stored = ExecuteSql(
            SqlText({QStringLiteral(" update tb_Prize "), QStringLiteral(" set    Sort =") + QString::number(position),
                QStringLiteral(" where  id =") + RequireInteger(rows.FieldText(QStringLiteral("id")))}),
            kDatabaseFile);
        if (!stored)
            return false;
    }
    return true;
}
