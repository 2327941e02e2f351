#pragma once
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

// What the ceremony reads and writes while it draws: the prizes still to draw, the candidates
// of a round, a stop's winners and the results board. The statements are the design's own.

// The drawing order as it may reach SQL: "desc" for a stored "desc" (any case, spaces
// around ignored), "asc" for anything else.
QString PrizeSortDirection(const QString &storedText);

// The undrawn prizes in drawing order; the planner takes the first one it can plan.
QStringList nextDrawQueryLines(const QString &prizeSort);
// The titles of everyone who may win this round.
QStringList candidateQueryLines(bool notAllowRepeat);
// Gives the prize to every participant with exactly this title.
QStringList recordWinnerLines(qint64 prizeId, const QString &title);

// A prize with places left, its numbers as stored (checked by the planner).
struct UndrawnPrize
{
    qint64 id = 0;
    QString title;
    QString allNum;
    QString hadNum;
    QString perNum;
    QString prizeTitle;
    QString picName;
};
// The prizes with places left, in the drawing order prizeSort names.
QVector<UndrawnPrize> undrawnPrizes(const QString &prizeSort);

// The titles of everyone who may win a round, in table order. progress runs every few tens
// of milliseconds of a long read.
QStringList candidateTitles(bool notAllowRepeat, const std::function<void()> &progress);

// Gives the prize to the participants with this title; a failed statement raises
// StatementError.
void recordWinnerTitle(qint64 prizeId, const QString &title);

// One prize on the results board with its winners in the order stored.
struct PrizeWinners
{
    QString Title;
    QString AllNum;
    QString PrizeTitle;
    QStringList Winners;
};
// Every prize in ascending Sort with its winners (none for a prize not drawn yet). progress
// runs between prizes and during long reads.
QVector<PrizeWinners> resultsBoardPrizes(const std::function<void()> &progress);

// A voided winner as the board lists it.
struct VoidedLine
{
    QString Title;
    QString PrizeTitle;
    QString VoidTime;
};
// Every voided participant, in the order voided.
QVector<VoidedLine> voidedBoardLines();
