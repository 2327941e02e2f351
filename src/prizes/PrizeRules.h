#pragma once
#include <QString>

// The rules of one prize that need no window: how the draw splits it into rounds, what the
// editor refuses to store, and how the prize list's drawing-order item maps to the setting.

// The text the editor shows under the picture and the complaint beside its save button.
struct DrawPlan
{
    QString message; // what is wrong with the two numbers; empty when nothing is
    QString planText; // how the draw splits the prize into rounds, or "设置有误"
};

// The two numbers of the editor's fields: the winners in all and the winners per round.
DrawPlan drawPlanFor(int allNum, int perNum);

// A number field's text as a 32-bit integer ("007" is 7). Raises ActionError
// notAnIntegerMessage(text) for anything else, the empty text included.
int parsePrizeNumber(const QString &text);

// What keeps the editor's fields from being stored, or empty when they may be.
QString prizeSaveProblem(const QString &title, const QString &allNumText, const QString &perNumText);

// The drawing order: item 0 of the list is "desc" (from the last prize), item 1 is "asc".
QString prizeSortValueForItem(int item);
int prizeSortItemForValue(const QString &storedValue);
