/*
 * Inserts prizes and participants into the database at kDatabaseFile and counts rows of tb_Name,
 * so that draw tests can lay out a ceremony and then check what a draw stored. AddPrize returns
 * the id of the new prize, and winnersOf builds on Count.
 */
#pragma once
// Prizes and participants the ceremony's tests draw from, and counts of what a draw stored.
#include "store/LuckyHelper.h"
#include "store/SqliteHelper.h"

#include <QStringList>

namespace DrawTestData {
inline int AddPrize(const QString &title, int allNum, int perNum, int sort, const QString &prizeTitle = QString(),
    const QString &picName = QString())
{
    ExecuteSql(sqlText({QStringLiteral(" insert into tb_Prize(Title, AllNum, PerNum, PrizeTitle, PicName, Sort) "),
                   QStringLiteral(" values(%1, %2, %3, %4, %5, %6) ")
                       .arg(sqlQuote(title))
                       .arg(allNum)
                       .arg(perNum)
                       .arg(sqlQuote(prizeTitle), sqlQuote(picName))
                       .arg(sort)}),
        kDatabaseFile);
    // The new prize's id is read back as the largest id in tb_Prize, which is right only if
    // nothing else inserts between the two statements.
    return int(QueryTable(QStringLiteral("select max(id) from tb_Prize"), kDatabaseFile).FieldInteger(0));
}

inline void addNames(const QStringList &titles)
{
    // All names go in under one transaction, committed only after the last insert.
    SqlTransaction transaction;
    for (const QString &title : titles)
        InsertName(sqlQuote(title));
    transaction.Commit();
}

inline QStringList numbered(int count)
{
    QStringList titles;
    for (int i = 1; i <= count; ++i)
        titles << QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0'));
    return titles;
}

inline int Count(const QString &where)
{
    // The condition is appended unchanged, so it must be valid SQL.
    return int(
        QueryTable(QStringLiteral("select count(*) from tb_Name where ") + where, kDatabaseFile).FieldInteger(0));
}

inline int winnersOf(int prizeId)
{
    return Count(QStringLiteral("PrizeID = %1").arg(prizeId));
}
} // namespace DrawTestData

using namespace DrawTestData;
