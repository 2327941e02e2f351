#pragma once
#include <QString>
#include <QStringList>

// The lines of a pasted participant list, apart from any window: one participant per line
// of the text, whatever width the memo happens to wrap it at.

// Splits at every line break: LF, CR LF, CR, and the paragraph and line separators
// (U+2029, U+2028) a text editor keeps between its lines. A text that ends with a line break
// has no empty line after it; an empty text has no lines.
QStringList splitImportLines(const QString &text);

// The number of lines splitImportLines gives, without building them.
int countImportLines(const QString &text);

// The lines of text (separated by LF) with all but every linesPerBlock-th line break made a
// line separator (U+2028): the same lines for splitImportLines, in blocks of a text editor.
QString groupLinesInBlocks(QString text, int linesPerBlock);
