#include "files/CellNumberText.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace {
// Every whole number up to 2^53 is exact in a double.
constexpr double kExactWholeLimit = 9007199254740992.0;
// 9999-12-31, the last day a sheet can show.
constexpr double kLastSerialDay = 2958465.0;

QString generalText(double value)
{
    // Whole numbers that a double holds exactly: every digit, never an exponent.
    if (std::isfinite(value) && std::fabs(value) <= kExactWholeLimit && value == std::trunc(value))
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15).toUpper();
}

// What a date or time format shows, read from its code: the letters outside quoted text,
// escaped characters and [colour] or [$-locale] sections. y or d make a date; h or s a time
// (m alone could be either, and is a month only beside y or d).
struct DateParts
{
    bool date = false;
    bool time = false;
    bool seconds = false;
};

DateParts datePartsOf(const QString &code)
{
    DateParts parts;
    if (code.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return parts;
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i].toLower();
        if (quoted) {
            quoted = c != u'"';
            continue;
        }
        if (c == u'"') {
            quoted = true;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i; // the next character is shown as it is (or is padding)
        } else if (c == u'[') {
            const qsizetype end = code.indexOf(u']', i);
            if (end < 0)
                break;
            i = end; // [h] elapsed hours: a duration, not a time of day
        } else if (c == u';') {
            break; // the first section is the one for positive numbers
        } else if (c == u'y' || c == u'd') {
            parts.date = true;
        } else if (c == u'h') {
            parts.time = true;
        } else if (c == u's') {
            parts.time = true;
            parts.seconds = true;
        }
    }
    return parts;
}

// A date serial of the 1900 system as yyyy-MM-dd, hh:mm or both. Serial 60 is the 29th of
// February 1900 that the system counts but never was: shown as the day before.
QString dateText(double serial, const DateParts &parts, bool date1904)
{
    qint64 days = qint64(std::floor(serial));
    qint64 seconds = std::llround((serial - double(days)) * 86400.0);
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    QDate day;
    if (date1904)
        day = QDate(1904, 1, 1).addDays(days);
    else
        day = days < 61 ? QDate(1899, 12, 31).addDays(days - (days == 60 ? 1 : 0)) : QDate(1899, 12, 30).addDays(days);
    QStringList shown;
    if (parts.date)
        shown << day.toString(QStringLiteral("yyyy-MM-dd"));
    if (parts.time) {
        const QTime time = QTime(0, 0).addSecs(int(seconds));
        shown << time.toString(parts.seconds ? QStringLiteral("hh:mm:ss") : QStringLiteral("hh:mm"));
    }
    return shown.join(u' ');
}

// "123", "-45": a whole number written out in the sheet's XML, however many digits.
bool isWholeLiteral(QStringView text)
{
    const QStringView digits = text.startsWith(u'-') ? text.mid(1) : text;
    return !digits.isEmpty()
        && std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c.isDigit() && c.unicode() < 128; });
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

QString cellNumberText(double value, const QString &formatCode, bool date1904)
{
    const DateParts parts = datePartsOf(formatCode);
    if ((parts.date || parts.time) && std::isfinite(value) && value >= 0 && value <= kLastSerialDay)
        return dateText(value, parts, date1904);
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

QString cellValueText(const QString &value, const QString &formatCode, bool date1904)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        return value;
    // A whole number as the sheet wrote it keeps every digit, even past what a double holds.
    const DateParts parts = datePartsOf(formatCode);
    int integerDigits = 0;
    int decimals = 0;
    const bool general = formatCode.isEmpty() || formatCode.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0
        || formatCode == u"@"
        || (zerosFormat(formatCode, &integerDigits, &decimals) && decimals == 0 && integerDigits == 1);
    if (general && !parts.date && !parts.time && isWholeLiteral(value) && std::fabs(number) > kExactWholeLimit) {
        QString digits = value.startsWith(u'-') ? value.mid(1) : value;
        while (digits.size() > 1 && digits.startsWith(u'0'))
            digits.remove(0, 1);
        return value.startsWith(u'-') && digits != u"0" ? u'-' + digits : digits;
    }
    return cellNumberText(number, formatCode, date1904);
}

QString builtInFormatCode(int id)
{
    switch (id) {
    case 1: return QStringLiteral("0");
    case 2: return QStringLiteral("0.00");
    case 49: return QStringLiteral("@");
    // Dates and times, however the locale writes them (27-36 and 50-58 are the Chinese ones).
    case 14:
    case 15:
    case 16:
    case 17:
    case 27:
    case 28:
    case 29:
    case 30:
    case 31:
    case 36:
    case 50:
    case 51:
    case 52:
    case 53:
    case 54:
    case 57:
    case 58: return QStringLiteral("yyyy-mm-dd");
    case 18:
    case 20:
    case 32:
    case 34:
    case 55: return QStringLiteral("h:mm");
    case 19:
    case 21:
    case 33:
    case 35:
    case 56: return QStringLiteral("h:mm:ss");
    case 22: return QStringLiteral("yyyy-mm-dd h:mm");
    default: return QString();
    }
}
