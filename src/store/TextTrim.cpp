#include "TextTrim.h"

QStringView TrimLowCodesView(QStringView text)
{
    qsizetype first = 0;
    qsizetype end = text.size();
    while (first < end && text[first].unicode() <= 32)
        ++first;
    while (end > first && text[end - 1].unicode() <= 32)
        --end;
    return text.mid(first, end - first);
}

QString TrimLowCodes(const QString &text)
{
    return TrimLowCodesView(text).toString();
}
