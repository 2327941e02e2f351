#include "draw/TitleMask.h"

#include <QChar>
#include <QVarLengthArray>

#include <algorithm>

namespace {

// What a character of a title is to the masking rules.
enum class Kind : unsigned char { Kept, Han, Latin, Digit };

// One character as the reader sees it: a code point with the marks and joined parts that
// belong to it, as a range of UTF-16 units of the title.
struct Character
{
    qsizetype begin;
    qsizetype end;
    Kind kind;
    char32_t base; // its first code point
};

constexpr char32_t kZeroWidthJoiner = 0x200D;
constexpr char32_t kEmojiPresentation = 0xFE0F;
constexpr char32_t kCombiningKeycap = 0x20E3;

char32_t codePointAt(const QChar *units, qsizetype size, qsizetype at, qsizetype *next)
{
    const char16_t unit = units[at].unicode();
    if (QChar::isHighSurrogate(unit) && at + 1 < size && QChar::isLowSurrogate(units[at + 1].unicode())) {
        *next = at + 2;
        return QChar::surrogateToUcs4(unit, units[at + 1].unicode());
    }
    *next = at + 1;
    return unit;
}

bool IsMark(char32_t code)
{
    if (code < 0x0300 || (code >= 0x4E00 && code <= 0x9FFF)) // no marks among these
        return false;
    const QChar::Category category = QChar::category(code);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
        || category == QChar::Mark_Enclosing;
}

bool isEmojiModifier(char32_t code)
{
    return code >= 0x1F3FB && code <= 0x1F3FF;
}

bool isEmojiTag(char32_t code)
{
    return code >= 0xE0020 && code <= 0xE007F;
}

bool isRegionalIndicator(char32_t code)
{
    return code >= 0x1F1E6 && code <= 0x1F1FF;
}

Kind KindOf(char32_t code)
{
    if (code < 0x80) {
        if (code >= '0' && code <= '9')
            return Kind::Digit;
        if ((code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z'))
            return Kind::Latin;
        return Kind::Kept;
    }
    if (code >= 0x4E00 && code <= 0x9FFF) // the common Chinese characters, most titles' letters
        return Kind::Han;
    if (QChar::isDigit(code)) // any decimal digit, full-width ones too
        return Kind::Digit;
    if (!QChar::isLetterOrNumber(code))
        return Kind::Kept;
    switch (QChar::script(code)) {
    case QChar::Script_Han: return Kind::Han;
    case QChar::Script_Latin: return QChar::isLetter(code) ? Kind::Latin : Kind::Kept;
    default: return Kind::Kept;
    }
}

// Splits the title into characters as the reader sees them. Emoji sequences (joined by a
// zero-width joiner, with a skin tone, a presentation selector, a keycap or tags, flags of two
// regional indicators) are one character and always kept, whatever their first code point is.
void splitCharacters(const QString &title, QVarLengthArray<Character, 64> *characters)
{
    const QChar *units = title.constData();
    const qsizetype size = title.size();
    qsizetype at = 0;
    while (at < size) {
        qsizetype next = at;
        const char32_t base = codePointAt(units, size, at, &next);
        Kind kind = KindOf(base);
        bool emoji = false;
        bool flagHalf = isRegionalIndicator(base);
        while (next < size) {
            qsizetype after = next;
            const char32_t code = codePointAt(units, size, next, &after);
            if (code == kZeroWidthJoiner) {
                emoji = true;
                next = after;
                if (next < size)
                    codePointAt(units, size, next, &next); // the joined part
                continue;
            }
            if (flagHalf && isRegionalIndicator(code)) {
                flagHalf = false;
                next = after;
                continue;
            }
            if (isEmojiModifier(code) || isEmojiTag(code) || code == kEmojiPresentation || code == kCombiningKeycap) {
                emoji = true;
                next = after;
                continue;
            }
            if (!IsMark(code))
                break;
            next = after;
        }
        if (emoji)
            kind = Kind::Kept;
        characters->append({at, next, kind, base});
        at = next;
    }
}

// The star that stands for a hidden character takes its width: a full-width one for Chinese
// characters and full-width digits and letters, so a masked name keeps its width on screen
// and is drawn in the same font as the characters around it. An ASCII "*" between Chinese
// characters would, with the default fonts, be drawn in another font than its neighbours,
// splitting every title into more runs and making each rolling tick a fifth slower.
QChar maskFor(Kind kind, char32_t base)
{
    constexpr char16_t kFullWidthAsterisk = 0xFF0A;
    const bool fullWidth = kind == Kind::Han || (base >= 0xFF01 && base <= 0xFF5E);
    return fullWidth ? QChar(kFullWidthAsterisk) : QChar(QLatin1Char('*'));
}

// Whether the character at position `at` of a run of `length` characters of this kind stays visible.
bool staysVisible(Kind kind, qsizetype at, qsizetype length)
{
    switch (kind) {
    case Kind::Kept: return true;
    case Kind::Han: return at == 0 || (length >= 3 && at == length - 1);
    case Kind::Latin: return at == 0;
    case Kind::Digit:
        if (length == 11) // a mobile number
            return at < 3 || at >= length - 4;
        if (length >= 7)
            return at < 2 || at >= length - 2;
        return true;
    }
    return true;
}

} // namespace

QString MaskTitle(const QString &title)
{
    QVarLengthArray<Character, 64> characters;
    splitCharacters(title, &characters);

    // A hidden character, one or more UTF-16 units, becomes one unit: the result is never
    // longer than the title, so it is written in place and cut to length at the end.
    QString masked;
    QChar *out = nullptr;
    const QChar *in = title.constData();
    const qsizetype count = characters.size();
    qsizetype runStart = 0;
    while (runStart < count) {
        const Kind kind = characters[runStart].kind;
        qsizetype runEnd = runStart + 1;
        while (runEnd < count && characters[runEnd].kind == kind)
            ++runEnd;
        for (qsizetype i = runStart; i < runEnd; ++i) {
            const Character &character = characters[i];
            if (staysVisible(kind, i - runStart, runEnd - runStart)) {
                if (out)
                    out = std::copy(in + character.begin, in + character.end, out);
                continue;
            }
            if (!out) {
                masked = QString(title.size(), Qt::Uninitialized);
                out = std::copy(in, in + character.begin, masked.data());
            }
            *out++ = maskFor(kind, character.base);
        }
        runStart = runEnd;
    }
    if (!out)
        return title;
    masked.truncate(out - masked.constData());
    return masked;
}

QStringList MaskTitles(const QStringList &titles)
{
    QStringList masked;
    masked.reserve(titles.size());
    for (const QString &title : titles)
        masked.append(MaskTitle(title));
    return masked;
}

QStringList AudienceTitles(const QStringList &titles, bool mask)
{
    return mask ? MaskTitles(titles) : titles;
}
