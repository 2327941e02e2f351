/*
 * Builds and checks the numbered candidates of a range: a prefix, a number zero-padded to a width
 * and a suffix. They come as a QString, or for loops over many numbers as UTF-8 bytes written into
 * one reused buffer. numberCandidateForm recognises such a candidate again in case-folded bytes.
 * The remaining functions derive the width, the count and the confirmation text for a range from
 * what the user typed, and a malformed whole number raises ActionError.
 */
#include "participants/NumberCandidates.h"

#include "store/ActionError.h"
#include "store/TextTrim.h"

#include <QLatin1Char>
#include <QStringList>

#include <algorithm>
#include <iterator>

int parseWholeNumber(const QString &text)
{
    bool ok = false;
    const int number = text.toInt(&ok, 10);
    // Text that is not a base-10 int, including one beyond the int range, becomes an ActionError
    // rather than being read as 0.
    if (!ok)
        throw ActionError(notAnIntegerMessage(text));
    return number;
}

int decimalDigits(qint64 number)
{
    // Counted on the magnitude in unsigned arithmetic: -9223372036854775808 has no positive twin.
    quint64 magnitude = number < 0 ? quint64(0) - quint64(number) : quint64(number);
    // The sign is not counted and 0 has one digit: -123 gives 3, and 0 gives 1.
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
    // The minus sign is set aside so the zeros go after it: -7 with width 3 gives "-007". A width
    // above kMaxPaddedWidth pads nothing.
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
    // An empty excluded text excludes nothing.
    return !excludedText.isEmpty() && candidate.contains(excludedText, Qt::CaseSensitive);
}

bool containsExcludedText(QByteArrayView candidate, QByteArrayView excludedText)
{
    return !excludedText.isEmpty() && QByteArrayView(candidate).indexOf(excludedText) >= 0;
}

// numberAt is the prefix's length in UTF-8 bytes, the place where each number is written.
NumberCandidateBytes::NumberCandidateBytes(const QString &prefix, int numberWidth, const QString &suffix)
    : text(prefix.toUtf8())
    , numberAt(text.size())
    , suffixBytes(suffix.toUtf8())
    , width(numberWidth)
{
    // Room for the longest number (a minus sign and 19 digits, or fewer padded to at most
    // kMaxPaddedWidth) and the suffix, so no candidate resizes the buffer.
    text.resize(numberAt + kMaxNumberBytes + suffixBytes.size());
}

// Rewrites the number and the suffix after the prefix in the one buffer, so the returned view
// shows only the latest number and changes with the next call. With prefix "A", width 3 and suffix
// "x", 42 gives "A042x" and -5 gives "A-005x".
QByteArrayView NumberCandidateBytes::at(qint64 number)
{
    // The digits from the last, as paddedNumber writes them.
    char digits[kMaxNumberBytes];
    char *first = std::end(digits);
    // The same unsigned magnitude as in decimalDigits, so the smallest qint64 keeps all its
    // digits.
    quint64 magnitude = number < 0 ? quint64(0) - quint64(number) : quint64(number);
    do {
        *--first = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    const qsizetype digitCount = std::end(digits) - first;
    // Zeros only when the width is within kMaxPaddedWidth and wider than the digits, as in
    // paddedNumber.
    const qsizetype zeros = width <= kMaxPaddedWidth && digitCount < width ? width - digitCount : 0;
    char *out = text.data() + numberAt;
    if (number < 0)
        *out++ = '-';
    out = std::fill_n(out, zeros, '0');
    out = std::copy(first, std::end(digits), out);
    out = std::copy(suffixBytes.cbegin(), suffixBytes.cend(), out);
    return QByteArrayView(text.constData(), out - text.constData());
}

namespace {
// Only ASCII capitals are lowered; the bytes of other UTF-8 characters pass unchanged.
QByteArray foldedUtf8(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    for (char &byte : bytes) {
        if (byte >= 'A' && byte <= 'Z')
            byte = char(byte - 'A' + 'a');
    }
    return bytes;
}
} // namespace

std::function<bool(QByteArrayView folded)> numberCandidateForm(const QString &prefix, const QString &suffix)
{
    // The lambda expects text already folded the same way. With prefix "a" and an empty suffix,
    // "a12" and "a-12" match, while "a", "a-" and "a1b" do not.
    return [prefix = foldedUtf8(prefix), suffix = foldedUtf8(suffix)](QByteArrayView folded) {
        // The strict size test keeps the middle nonempty; a lone minus is caught once it is
        // stripped.
        if (folded.size() <= prefix.size() + suffix.size() || !folded.startsWith(prefix) || !folded.endsWith(suffix))
            return false;
        QByteArrayView number = folded.sliced(prefix.size(), folded.size() - prefix.size() - suffix.size());
        if (number.startsWith('-'))
            number = number.sliced(1);
        return !number.isEmpty()
            && std::all_of(number.begin(), number.end(), [](char byte) { return byte >= '0' && byte <= '9'; });
    };
}

PreviewWidth previewWidth(const QString &endText, const QString &widthText)
{
    // Counted in characters of the end as typed, including a minus sign or leading zeros.
    const int typedLength = int(endText.size());
    const int width = parseWholeNumber(trimLowCodes(widthText));
    // A width narrower than the typed end is widened to it and flagged: end "1000" with width "2"
    // gives {4, true}.
    if (width < typedLength)
        return {typedLength, true};
    return {width, false};
}

int saveWidth(int widthField, int end)
{
    // A width field of 2 and an end of 1000 give 4; a wider field is kept as it is.
    return qMax(widthField, decimalDigits(end));
}

qint64 rangeCount(int start, int end)
{
    // Computed in qint64 so the widest range fits: from -2147483648 to 2147483647 gives
    // 4294967296. An inverted range gives 0.
    return end < start ? 0 : qint64(end) - qint64(start) + 1;
}

QString largeRangeQuestion(qint64 count)
{
    // Thousands grouped with commas whatever the system's locale, as the message is written.
    QString digits = QString::number(count);
    // Commas go every three digits from the right but never at the front: 1234567 gives
    // "1,234,567", and 123 stays as it is.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return QStringLiteral("将生成 %1 个号码，可能需要较长时间，是否继续？").arg(digits);
}
