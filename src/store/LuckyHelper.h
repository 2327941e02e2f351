#pragma once
#include <QString>
#include <QStringList>

// Record operations on the lottery tables shared by the prize, participant and draw windows.
// Each gives true when its statement ran and false when it failed (already shown).
// Ids are checked to be integers before they reach a statement (ActionError otherwise).

bool DeletePrize(const QString &prizeId);
bool ClearPrizeWinners(const QString &prizeId);
bool DeleteAllPrizes();
bool ClearAllWinners();

// True when a participant with this title exists, ignoring ASCII letter case.
bool NameExists(const QString &title);
// quotedTitle is an SQL literal, e.g. SqlQuote(title).
bool InsertName(const QString &quotedTitle);
bool UpdateNameTitle(const QString &nameId, const QString &quotedTitle);
bool DeleteName(const QString &nameId);
bool DeleteAllNames();

// The ids of the participants with exactly this title who hold the prize.
QStringList WinnerIds(const QString &prizeId, const QString &title);
