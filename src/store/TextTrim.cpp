/*
 * Trims characters of code 32 or below from both ends by moving two indexes inward, then slicing
 * once.
 */
#include "store/TextTrim.h"

QStringView trimLowCodesView(QStringView text)
{
    qsizetype first = 0;
    qsizetype end = text.size();
    while (first < end && text[first].unicode() <= 32)
        ++first;
    while (end > first && text[end - 1].unicode() <= 32)
        --end;
    return text.mid(first, end - first);
}

QString trimLowCodes(const QString &text)
{
    return trimLowCodesView(text).toString();
}
