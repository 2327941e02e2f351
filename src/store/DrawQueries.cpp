/*
 * Builds the SQL the draw ceremony runs against kDatabaseFile and runs it. The `…Lines` builders
 * return statement pieces that sqlText joins, so the same text can be built without running it.
 * The query functions run that text through QueryTable, queryTextColumn or executeBound. The prize
 * query reads vb_Prize_HadNum rows with places left, in the direction PrizeSortDirection allows.
 * The candidate and winner statements both skip every id listed in tb_Void. resultsBoardPrizes
 * runs one further query per prize for its winners and calls progress between prizes.
 */
#include "store/DrawQueries.h"

#include "store/LuckyHelper.h"
#include "store/ResultTable.h"
#include "store/SqliteHelper.h"

// Only the two fixed words can come back, so the stored setting is never pasted into the order by
// clause as it stands: " DESC " gives "desc", while "descending" or an empty text gives "asc".
QString PrizeSortDirection(const QString &storedText)
{
    return storedText.trimmed().compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0 ? QStringLiteral("desc")
                                                                                         : QStringLiteral("asc");
}

QStringList nextDrawQueryLines(const QString &prizeSort)
{
    return {QStringLiteral(" select * "), QStringLiteral(" from vb_Prize_HadNum "),
        QStringLiteral(" where AllNum > HadNum "), QStringLiteral(" order by Sort ") + PrizeSortDirection(prizeSort)};
}

// PrizeID is tested for both null and empty text because either means the participant has no prize
// yet; without notAllowRepeat, earlier winners stay in the pool.
QStringList candidateQueryLines(bool notAllowRepeat)
{
    // A voided participant stays out of every later draw, repeats allowed or not.
    QStringList lines{QStringLiteral(" select Title "), QStringLiteral(" from tb_Name "),
        QStringLiteral(" where id not in (select NameID from tb_Void) ")};
    if (notAllowRepeat)
        lines << QStringLiteral(" and (PrizeID is null or PrizeID = '') ");
    return lines;
}

// The title reaches SQL only through sqlQuote and the prize only as a number. For prize 3 and
// title Ann the condition reads `Title ='Ann' and lower(Title) = 'ann'`, with the second value
// taken from asciiLower.
QStringList recordWinnerLines(qint64 prizeId, const QString &title)
{
    // The second condition says the same as the first for every row it keeps; it is there so
    // the engine finds the rows through the lower(Title) index instead of scanning the table.
    return {QStringLiteral(" update tb_Name "), QStringLiteral(" set PrizeID = ") + QString::number(prizeId),
        QStringLiteral(" where Title =") + sqlQuote(title),
        QStringLiteral(" and lower(Title) = ") + sqlQuote(asciiLower(title)) + QLatin1Char(' '),
        // Someone voided who shares the title of the one drawn does not get the prize again.
        QStringLiteral(" and id not in (select NameID from tb_Void) ")};
}

QVector<UndrawnPrize> undrawnPrizes(const QString &prizeSort)
{
    QVector<UndrawnPrize> undrawn;
    // Only the id is converted here, by idFromText. The counts stay as stored text for the planner
    // to check.
    for (ResultTable prizes = QueryTable(sqlText(nextDrawQueryLines(prizeSort)), kDatabaseFile); !prizes.AtEnd();
         prizes.Next()) {
        undrawn.append({idFromText(prizes.FieldText(QStringLiteral("id"))), prizes.FieldText(QStringLiteral("Title")),
            prizes.FieldText(QStringLiteral("AllNum")), prizes.FieldText(QStringLiteral("HadNum")),
            prizes.FieldText(QStringLiteral("PerNum")), prizes.FieldText(QStringLiteral("PrizeTitle")),
            prizes.FieldText(QStringLiteral("PicName"))});
    }
    return undrawn;
}

QStringList candidateTitles(bool notAllowRepeat, const std::function<void()> &progress)
{
    return queryTextColumn(sqlText(candidateQueryLines(notAllowRepeat)), progress);
}

void recordWinnerTitle(qint64 prizeId, const QString &title)
{
    executeBound(sqlText(recordWinnerLines(prizeId, title)));
}

QVector<PrizeWinners> resultsBoardPrizes(const std::function<void()> &progress)
{
    // Unlike undrawnPrizes, this lists every prize, drawn or not, and always in ascending Sort
    // whatever the drawing order.
    ResultTable prizes =
        QueryTable(sqlText({QStringLiteral(" select id, Title, AllNum, PrizeTitle "),
                       QStringLiteral(" from vb_Prize_HadNum "), QStringLiteral(" order by Sort asc ")}),
            kDatabaseFile);
    QVector<PrizeWinners> board;
    for (; !prizes.AtEnd(); prizes.Next()) {
        progress();
        PrizeWinners prize;
        prize.Title = prizes.FieldText(QStringLiteral("Title"));
        prize.AllNum = prizes.FieldText(QStringLiteral("AllNum"));
        prize.PrizeTitle = prizes.FieldText(QStringLiteral("PrizeTitle"));
        // The id passes requireInteger before it is spliced into the winners query, so that
        // statement only ever holds integer text.
        const QString id = requireInteger(prizes.FieldText(QStringLiteral("id")));
        prize.Winners = queryTextColumn(sqlText({QStringLiteral(" select Title "), QStringLiteral(" from tb_Name "),
                                            QStringLiteral(" where PrizeID =") + id}),
            progress);
        board.append(prize);
    }
    return board;
}

QVector<VoidedLine> voidedBoardLines()
{
    QVector<VoidedLine> voided;
    // The order voidRecords gives is kept as it is.
    for (const VoidRecord &record : voidRecords())
        voided.append({record.title, record.prizeTitle, record.voidTime});
    return voided;
}
