#include "store/PrizeProgress.h"

#include "store/ResultTable.h"
#include "store/SqliteHelper.h"

QVector<PrizeProgress> readPrizeProgress()
{
    ResultTable prizes = queryBound(sqlText({QStringLiteral(" select id, Title, AllNum, HadNum "),
        QStringLiteral(" from vb_Prize_HadNum "), QStringLiteral(" order by Sort asc ")}));
    QVector<PrizeProgress> progress;
    for (; !prizes.AtEnd(); prizes.Next()) {
        PrizeProgress prize;
        prize.id = prizes.FieldInteger(0);
        prize.title = prizes.FieldText(QStringLiteral("Title"));
        // Numbers set outside the program may be anything; what is not a number counts as none.
        prize.allNum = prizes.FieldText(QStringLiteral("AllNum")).toLongLong();
        prize.hadNum = prizes.FieldText(QStringLiteral("HadNum")).toLongLong();
        progress.append(prize);
    }
    return progress;
}
