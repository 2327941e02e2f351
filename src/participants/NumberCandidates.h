#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <functional>

// The rules of the number generator that need no window: how a number becomes a
// participant's title, how wide the numbers are written, how a field's text becomes a
// number, and which titles the exclusion skips.

// Above this width no zeros are added: the number keeps its natural digits.
constexpr int kMaxPaddedWidth = 16;

// A range longer than this is confirmed before it runs (it can take minutes).
constexpr qint64 kLargeRangeCount = 1000000;

// A field's text as a whole number of 32 bits, as the program converts integers: decimal
// digits with an optional sign, surrounding blanks allowed. Anything else (the empty text,
// letters, a value above 2147483647) raises ActionError(notAnIntegerMessage(text)).
int parseWholeNumber(const QString &text);

// The number of decimal digits of a number, its minus sign not counted.
int decimalDigits(qint64 number);

// The number in decimal with zeros in front up to the width when it has fewer digits; a
// width above kMaxPaddedWidth adds none. A negative number keeps its minus sign in front
// of the zeros ("-005" at width 3).
QString paddedNumber(qint64 number, int width);

// A participant's title: prefix + padded number + suffix (prefix and suffix already trimmed).
QString numberCandidate(const QString &prefix, qint64 number, int width, const QString &suffix);

// True when the exclusion text occurs in the candidate exactly as written (letter case
// counts); an empty exclusion text occurs nowhere.
bool containsExcludedText(const QString &candidate, const QString &excludedText);
// The same for both in UTF-8: for well-formed text, one occurs in the other exactly when
// their UTF-8 forms do.
bool containsExcludedText(QByteArrayView candidate, QByteArrayView excludedText);

// The candidates of a range in UTF-8, as numberCandidate writes them, each written over the
// last in one buffer: a million numbers need no million strings. Only for a prefix and a
// suffix without a broken surrogate (QString::isValidUtf16), which have a UTF-8 form.
class NumberCandidateBytes
{
public:
    NumberCandidateBytes(const QString &prefix, int width, const QString &suffix);
    // Valid until the next call.
    QByteArrayView at(qint64 number);

private:
    static constexpr int kMaxNumberBytes = 24; // a sign and the digits of any 64-bit number, with room
    QByteArray text; // the prefix, then the number and the suffix of the last call
    qsizetype numberAt;
    QByteArray suffixBytes;
    int width;
};

// Whether a stored title, folded (UTF-8 with its ASCII letters in lower case, as the title
// lookup folds it), could equal a candidate with this prefix and suffix whatever the number:
// it reads the folded prefix, a padded number (digits after an optional minus sign), then
// the folded suffix. Titles for which it is false are never a repeat.
std::function<bool(QByteArrayView folded)> numberCandidateForm(const QString &prefix, const QString &suffix);

// The width the preview writes with: the width field's number, raised to the number of
// characters of the end field's text as typed (leading zeros count). Raises ActionError as
// parseWholeNumber when the width field holds no whole number.
struct PreviewWidth
{
    int width = 0;
    bool raised = false; // the width field must be raised to `width`
};
PreviewWidth previewWidth(const QString &endText, const QString &widthText);

// The width a save writes with: the larger of the width field's number and the digits of
// the end number.
int saveWidth(int widthField, int end);

// How many numbers the range holds (0 when the end lies below the start), in 64 bits:
// 1 to 2147483647 holds more than an int can count.
qint64 rangeCount(int start, int end);

// The question asked before a range longer than kLargeRangeCount.
QString largeRangeQuestion(qint64 count);
