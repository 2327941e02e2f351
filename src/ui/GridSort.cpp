#include "ui/GridSort.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

inline char16_t foldAsciiUpper(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - (u'a' - u'A')) : c;
}

double ParseNumber(QStringView text)
{
    // IsNumber has vouched for the form, so the C-locale parse cannot fail.
    return text.toDouble();
}

// The numeric difference rounded half to even, as a sign-preserving int.
int compareNumbers(double first, double second)
{
    const double rounded = std::nearbyint(first - second); // default rounding: halves to even
    if (rounded >= double(INT_MAX))
        return INT_MAX;
    if (rounded <= double(INT_MIN))
        return INT_MIN;
    return int(rounded);
}

// The sort direction only needs the sign of the rounded difference: it is zero exactly
// when the numbers are at most one half apart (a half rounds to the even 0).
inline int numberOrder(double first, double second)
{
    const double difference = first - second;
    return difference > 0.5 ? 1 : (difference < -0.5 ? -1 : 0);
}

// A row decorated for one sort: its number parsed once, and the first eight code units of
// its text, folded and packed, which settle most text comparisons without reaching the
// text itself (the rows lie scattered in memory).
struct SortKey
{
    quint64 head[2];
    const QChar *text;
    qsizetype size;
    double number;
    bool isNumber;
};

constexpr int kHeadUnits = 8;

SortKey makeKey(QStringView text, bool numeric)
{
    SortKey key{{0, 0}, text.constData(), text.size(), numeric ? ParseNumber(text) : 0.0, numeric};
    // Missing units count as 0, below every code unit, so a prefix still goes first; texts
    // whose heads are equal are compared in full.
    for (int i = 0; i < kHeadUnits; ++i) {
        const quint64 unit = i < text.size() ? foldAsciiUpper(text[i].unicode()) : 0;
        key.head[i / 4] |= unit << (16 * (3 - i % 4));
    }
    return key;
}

inline int textOrder(const SortKey &first, const SortKey &second)
{
    for (int part = 0; part < 2; ++part) {
        if (first.head[part] != second.head[part])
            return first.head[part] < second.head[part] ? -1 : 1;
    }
    const int full = compareCellTexts(QStringView(first.text, first.size), QStringView(second.text, second.size));
    return full < 0 ? -1 : (full > 0 ? 1 : 0);
}

inline int keyOrder(const SortKey &first, const SortKey &second)
{
    if (first.isNumber && second.isNumber)
        return numberOrder(first.number, second.number);
    return textOrder(first, second);
}

} // namespace

bool IsNumber(QStringView text)
{
    if (text.isEmpty() || text.front() == u'.' || text.back() == u'.')
        return false;
    int dots = 0;
    for (QChar c : text) {
        if (c == u'.') {
            if (++dots > 1)
                return false;
        } else if (c < u'0' || c > u'9') {
            return false;
        }
    }
    return true;
}

int compareCellTexts(QStringView first, QStringView second)
{
    const qsizetype common = std::min(first.size(), second.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t a = foldAsciiUpper(first[i].unicode());
        const char16_t b = foldAsciiUpper(second[i].unicode());
        if (a != b)
            return int(a) - int(b);
    }
    const qsizetype lengthDifference = first.size() - second.size();
    return int(std::clamp<qsizetype>(lengthDifference, -INT_MAX, INT_MAX));
}

namespace {

bool foldedEqualAt(QStringView cell, qsizetype at, QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (foldAsciiUpper(cell[at + i].unicode()) != foldAsciiUpper(text[i].unicode()))
            return false;
    }
    return true;
}

} // namespace

bool cellMatches(QStringView cell, QStringView text, bool partial)
{
    if (!partial)
        return cell.size() == text.size() && foldedEqualAt(cell, 0, text);
    if (text.isEmpty())
        return false;
    for (qsizetype at = 0; at + text.size() <= cell.size(); ++at) {
        if (foldedEqualAt(cell, at, text))
            return true;
    }
    return false;
}

int CompareNodes(const TGridData &first, const TGridData &second, int column)
{
    if (column < 0)
        return 0;
    const QStringView a = first.cellView(column);
    const QStringView b = second.cellView(column);
    if (IsNumber(a) && IsNumber(b))
        return compareNumbers(ParseNumber(a), ParseNumber(b));
    return compareCellTexts(a, b);
}

std::vector<int> sortedRowOrder(const std::vector<const TGridData *> &rows, int column, bool descending)
{
    std::vector<int> order(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        order[i] = int(i);
    if (column < 0)
        return order;
    std::vector<SortKey> keys;
    keys.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const QStringView text = rows[i]->cellView(column);
        keys.push_back(makeKey(text, IsNumber(text)));
    }
    // Row numbers are sorted rather than the keys themselves: merging moves 4 bytes, not 48.
    const SortKey *key = keys.data();
    if (descending)
        std::stable_sort(order.begin(), order.end(), [key](int a, int b) { return keyOrder(key[a], key[b]) > 0; });
    else
        std::stable_sort(order.begin(), order.end(), [key](int a, int b) { return keyOrder(key[a], key[b]) < 0; });
    return order;
}
