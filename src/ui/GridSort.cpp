#include "GridSort.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

inline char16_t FoldAsciiUpper(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - (u'a' - u'A')) : c;
}

double ParseNumber(QStringView text)
{
    // IsNumber has vouched for the form, so the C-locale parse cannot fail.
    return text.toDouble();
}

// The numeric difference rounded half to even, as a sign-preserving int.
int CompareNumbers(double first, double second)
{
    const double rounded = std::nearbyint(first - second); // default rounding: halves to even
    if (rounded >= double(INT_MAX))
        return INT_MAX;
    if (rounded <= double(INT_MIN))
        return INT_MIN;
    return int(rounded);
}

struct SortKey
{
    const QString *text;
    double number;
    bool isNumber;
    int row;
};

int CompareKeys(const SortKey &first, const SortKey &second)
{
    if (first.isNumber && second.isNumber)
        return CompareNumbers(first.number, second.number);
    return CompareCellTexts(*first.text, *second.text);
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

int CompareCellTexts(QStringView first, QStringView second)
{
    const qsizetype common = std::min(first.size(), second.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t a = FoldAsciiUpper(first[i].unicode());
        const char16_t b = FoldAsciiUpper(second[i].unicode());
        if (a != b)
            return int(a) - int(b);
    }
    const qsizetype lengthDifference = first.size() - second.size();
    return int(std::clamp<qsizetype>(lengthDifference, -INT_MAX, INT_MAX));
}

int CompareNodes(const TGridData &first, const TGridData &second, int column)
{
    if (column < 0)
        return 0;
    const QString &a = first.CellRef(column);
    const QString &b = second.CellRef(column);
    if (IsNumber(a) && IsNumber(b))
        return CompareNumbers(ParseNumber(a), ParseNumber(b));
    return CompareCellTexts(a, b);
}

std::vector<int> SortedRowOrder(const std::vector<const TGridData *> &rows, int column, bool descending)
{
    std::vector<SortKey> keys;
    keys.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const QString &text = rows[i]->CellRef(column);
        const bool number = column >= 0 && IsNumber(text);
        keys.push_back({&text, number ? ParseNumber(text) : 0.0, number, int(i)});
    }
    if (column >= 0) {
        if (descending)
            std::stable_sort(keys.begin(), keys.end(),
                             [](const SortKey &a, const SortKey &b) { return CompareKeys(a, b) > 0; });
        else
            std::stable_sort(keys.begin(), keys.end(),
                             [](const SortKey &a, const SortKey &b) { return CompareKeys(a, b) < 0; });
    }
    std::vector<int> order;
    order.reserve(keys.size());
    for (const SortKey &key : keys)
        order.push_back(key.row);
    return order;
}
