#pragma once
#include "ui/GridData.h"

#include <QString>
#include <QStringView>

#include <vector>

// How the grid orders its rows when a column header is clicked. No widgets here.

// True for a non-empty text of the digits 0-9 and at most one ".", which neither begins
// nor ends it: "12", "0.5", "007" are numbers; "", ".5", "5.", "1.2.3", "-3", " 12", "1e5" are not.
bool IsNumber(QStringView text);

// Text order ignoring the case of a-z only: the first differing code unit after folding
// decides; a prefix goes first. Other characters, Chinese included, compare by code unit.
int compareCellTexts(QStringView first, QStringView second);

// Negative when the first row goes before the second in ascending order by `column`.
// Two numbers compare by their difference rounded to the nearest integer, halves to even,
// so numbers less than one half apart are equal ("1.2" and "1.4"); anything else compares
// as text. A negative column gives 0. The result is clamped to the int range.
int CompareNodes(const TGridData &first, const TGridData &second, int column);

// Whether a cell matches a searched text, ignoring the case of A-Z only: partial, the text
// occurs in the cell (an empty text never matches); exact, the two are equal (an empty text
// matches an empty cell).
bool cellMatches(QStringView cell, QStringView text, bool partial);

// The rows' order after a stable sort by `column`: element i is the old number of the row
// that goes to position i. Numbers are parsed once per sort, not once per comparison.
std::vector<int> sortedRowOrder(const std::vector<const TGridData *> &rows, int column, bool descending);
