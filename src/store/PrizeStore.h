#pragma once
#include "store/ResultTable.h"

#include <QString>

// The prize statements of the prize list and the editor, on top of the record operations.
// Every operation that changes more than one row runs in one transaction: it is stored whole
// or not at all. Failed statements have already been shown by the store and give false.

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

// Stores a new prize after the last one (Sort = the largest + 1). The new id, or 0 on failure.
qint64 insertPrize(const PrizeFields &prize);
// Rewrites the five fields of the prize with this id.
bool updatePrize(qint64 prizeId, const PrizeFields &prize);

// Deletes the prize, frees its winners and closes the gap it leaves in the draw order.
bool deletePrizeAndWinners(qint64 prizeId);

// Swaps the prize with its neighbour in the draw order; nothing for the first (up) or the
// last (down). Works whatever gaps or repeats the stored Sort values hold.
bool movePrizeUp(qint64 prizeId);
bool movePrizeDown(qint64 prizeId);

// Numbers the prizes 1, 2, 3 ... in their present order (Sort, then id). Rows already in
// place are left alone. Runs inside the caller's transaction when there is one.
bool renumberPrizeSort();
