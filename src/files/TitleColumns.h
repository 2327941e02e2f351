#pragma once
#include "files/TextTable.h"

#include <QList>

// Participant titles from the rows of a file with several columns, as the operator chose
// them: for each row the chosen columns in the chosen order, each cell trimmed of spaces and
// control characters at its ends, the non-empty ones joined by one space ("李四 财务部", so
// two people of one name are told apart by department). The first row is left out when it
// is a header; a row whose chosen cells are all empty gives no title.
QStringList composeTitles(const TextTable &rows, const QList<int> &columns, bool firstRowIsHeader);
// The same titles as one text, a line each, with no line break after the last: what the
// import's memo shows.
QString composeTitleLines(const TextTable &rows, const QList<int> &columns, bool firstRowIsHeader);

// The column to propose for the title: the first whose header reads as a person's name
// ("姓名", "名字", "Name", our own export's "抽奖显示内容(不能重复)" ...), preferring a header
// that is exactly such a word to one that only holds "姓名" ("员工姓名"); column 0 when none
// does.
int proposedTitleColumn(const QStringList &header);
