#include "participants/NumberCandidates.h"

#include "store/ActionError.h"
#include "store/TextTrim.h"

#include <QLatin1Char>
#include <QStringList>

int parseWholeNumber(const QString &text)
{
    bool ok = false;
    const int number = text.toInt(&ok, 10);
    if (!ok)
        throw ActionError(notAnIntegerMessage(text));
    return number;
}

int decimalDigits(qint64 number)
{
    // Counted on the magnitude in unsigned arithmetic: -9223372036854775808 has no positive twin.
    quint64 magnitude = number < 0 ? quint64(0) - quint64(number) : quint64(number);
    int digits = 1;
    while (magnitude >= 10) {
        magnitude /= 10;
        ++digits;
    }
    return digits;
}

QString paddedNumber(qint64 number, int width)
{
    QString digits = QString::number(number);
    const bool negative = number < 0;
    if (negative)
        digits.remove(0, 1);
    if (width <= kMaxPaddedWidth && digits.size() < width)
        digits.prepend(QString(width - digits.size(), QLatin1Char('0')));
    return negative ? QLatin1Char('-') + digits : digits;
}

QString numberCandidate(const QString &prefix, qint64 number, int width, const QString &suffix)
{
    return prefix + paddedNumber(number, width) + suffix;
}

bool containsExcludedText(const QString &candidate, const QString &excludedText)
{
    return !excludedText.isEmpty() && candidate.contains(excludedText, Qt::CaseSensitive);
}

PreviewWidth previewWidth(const QString &endText, const QString &widthText)
{
    const int typedLength = int(endText.size());
    const int width = parseWholeNumber(trimLowCodes(widthText));
    if (width < typedLength)
        return {typedLength, true};
    return {width, false};
}

int saveWidth(int widthField, int end)
{
    return qMax(widthField, decimalDigits(end));
}

qint64 rangeCount(int start, int end)
{
    return end < start ? 0 : qint64(end) - qint64(start) + 1;
}

QString largeRangeQuestion(qint64 count)
{
    // Thousands grouped with commas whatever the system's locale, as the message is written.
    QString digits = QString::number(count);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return QStringLiteral("将生成 %1 个号码，可能需要较长时间，是否继续？").arg(digits);
}
