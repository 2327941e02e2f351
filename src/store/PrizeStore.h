#pragma once
#include "store/ResultTable.h"

#include <QString>

// The prize statements of the prize list and the editor, on top of the record operations.
// Every operation that changes more than one row runs in one transaction: it is stored whole
// or not at all. A failed statement raises StatementError, with nothing written.

struct PrizeFields
{
    QString title;
    int allNum = 1;
    int perNum = 1;
    QString prizeTitle;
    QString picName; // empty: the draw shows no picture
};

// The prize list's query: every prize with its drawn count, in draw order.
QString prizeListSql();
// That query's rows: id, Title, AllNum, PerNum, HadNum, PrizeTitle, PicName, Sort.
ResultTable queryPrizeList();

// Stores a new prize after the last one (Sort = the largest + 1) and gives its id.
qint64 insertPrize(const PrizeFields &prize);
// Rewrites the five fields of the prize with this id.
void updatePrize(qint64 prizeId, const PrizeFields &prize);

// Deletes the prize, frees its winners and closes the gap it leaves in the draw order. A
// backup is kept first (ChangeCalledOff when the operator calls the change off).
void deletePrizeAndWinners(qint64 prizeId);

// Swaps the prize with its neighbour in the draw order; nothing for the first (up) or the
// last (down). Works whatever gaps or repeats the stored Sort values hold.
void movePrizeUp(qint64 prizeId);
void movePrizeDown(qint64 prizeId);

// Numbers the prizes 1, 2, 3 ... in their present order (Sort, then id). Rows already in
// place are left alone. Runs inside the caller's transaction when there is one.
void renumberPrizeSort();
