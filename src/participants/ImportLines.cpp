#include "participants/ImportLines.h"

#include <utility>

namespace {
bool isBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

// Calls take(start, length) for each line of the text; see splitImportLines.
template <typename Take> void forEachLine(const QString &text, Take take)
{
    const qsizetype size = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (!isBreak(c))
            continue;
        take(start, i - start);
        if (c == u'\r' && i + 1 < size && text.at(i + 1) == u'\n')
            ++i; // CR LF is one break
        start = i + 1;
    }
    if (start < size)
        take(start, size - start); // the last line, when the text does not end with a break
}
} // namespace

QStringList splitImportLines(const QString &text)
{
    QStringList lines;
    forEachLine(text, [&](qsizetype start, qsizetype length) { lines.append(text.mid(start, length)); });
    return lines;
}

int countImportLines(const QString &text)
{
    int count = 0;
    forEachLine(text, [&](qsizetype, qsizetype) { ++count; });
    return count;
}

QString groupLinesInBlocks(QString text, int linesPerBlock)
{
    QString grouped = std::move(text);
    QChar *c = grouped.data();
    QChar *const end = c + grouped.size();
    int inBlock = 0;
    for (; c != end; ++c) {
        if (*c != u'\n')
            continue;
        if (++inBlock < linesPerBlock) {
            *c = QChar::LineSeparator;
        } else {
            inBlock = 0;
        }
    }
    return grouped;
}
