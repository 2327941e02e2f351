#include "CellNumberText.h"

#include <algorithm>
#include <cmath>

namespace {
QString generalText(double value)
{
    // Whole numbers below 10^15 are exact in a double: write every digit, never an exponent.
    if (std::isfinite(value) && std::fabs(value) < 1e15 && value == std::trunc(value))
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15).toUpper();
}

// A format of zeros only, optionally with a decimal part: "00000" or "0.00". Gives the
// number of integer digits and decimals, or false for anything else.
bool zerosFormat(const QString &code, int *integerDigits, int *decimals)
{
    const qsizetype point = code.indexOf(u'.');
    const QStringView whole = point < 0 ? QStringView(code) : QStringView(code).left(point);
    const QStringView fraction = point < 0 ? QStringView() : QStringView(code).mid(point + 1);
    const auto allZeros = [](QStringView part) {
        for (const QChar c : part) {
            if (c != u'0')
                return false;
        }
        return true;
    };
    if (whole.isEmpty() || !allZeros(whole) || !allZeros(fraction) || (point >= 0 && fraction.isEmpty()))
        return false;
    *integerDigits = int(whole.size());
    *decimals = int(fraction.size());
    return true;
}
} // namespace

QString cellNumberText(double value, const QString &formatCode)
{
    int integerDigits = 0;
    int decimals = 0;
    if (!std::isfinite(value) || std::fabs(value) >= 1e15 || !zerosFormat(formatCode, &integerDigits, &decimals))
        return generalText(value);
    QString digits = QString::number(std::fabs(value), 'f', decimals);
    const qsizetype point = digits.indexOf(u'.');
    const qsizetype wholeLength = point < 0 ? digits.size() : point;
    if (wholeLength < integerDigits)
        digits.prepend(QString(integerDigits - wholeLength, u'0'));
    // A value that rounds to zero shows no minus sign.
    const bool negative =
        value < 0 && std::any_of(digits.cbegin(), digits.cend(), [](QChar c) { return c >= u'1' && c <= u'9'; });
    return negative ? QStringLiteral("-") + digits : digits;
}

QString builtInFormatCode(int id)
{
    switch (id) {
    case 1: return QStringLiteral("0");
    case 2: return QStringLiteral("0.00");
    case 49: return QStringLiteral("@");
    default: return QString();
    }
}
