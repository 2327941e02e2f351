/*
 * Parses XML as a pull parser over a QIODevice, reading chunks of 256 KiB into one growing buffer.
 * next() returns one token at a time: start or end of an element, text, end of document, or
 * Invalid. It leaves the token's names, attributes and text as views into the buffer, which the
 * following next() may move, so they hold only until that call. The first call reads at least 256
 * bytes, and a declared encoding other than UTF-8 makes the scanner read the rest and convert it
 * before parsing. The markup parsers return NeedMore when a construct runs past the bytes held,
 * and next() refills and parses it again from its start; the first failure is kept, and every
 * later call returns Invalid.
 */
#include "files/XmlScanner.h"

#include <QIODevice>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace {

// Each fill() reads up to this many bytes and keeps this much free room at the end of the buffer.
constexpr qsizetype kChunkBytes = 256 * 1024;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// What ends a name in a tag.
bool endsName(char c)
{
    // Quotes and '<' end a name too, so a name never swallows a value or the next tag.
    return isSpace(c) || c == '/' || c == '>' || c == '=' || c == '<' || c == '"' || c == '\'';
}

// This is XML's character range. It excludes 0, which entityCharacter uses to mean no character,
// as well as the surrogates and U+FFFE and U+FFFF.
bool isXmlCharacter(uint code)
{
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF)
        || (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

// Callers pass only codes that isXmlCharacter accepted, so the four-byte form never goes beyond
// U+10FFFF.
void appendUtf8(uint code, QByteArray *out)
{
    if (code < 0x80) {
        out->append(char(code));
    } else if (code < 0x800) {
        out->append(char(0xC0 | (code >> 6)));
        out->append(char(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out->append(char(0xE0 | (code >> 12)));
        out->append(char(0x80 | ((code >> 6) & 0x3F)));
        out->append(char(0x80 | (code & 0x3F)));
    } else {
        out->append(char(0xF0 | (code >> 18)));
        out->append(char(0x80 | ((code >> 12) & 0x3F)));
        out->append(char(0x80 | ((code >> 6) & 0x3F)));
        out->append(char(0x80 | (code & 0x3F)));
    }
}

// The character an entity reference stands for ("amp", "#x41"), or 0 when it is none we know.
uint entityCharacter(QByteArrayView entity)
{
    if (entity == "lt")
        return '<';
    if (entity == "gt")
        return '>';
    if (entity == "amp")
        return '&';
    if (entity == "quot")
        return '"';
    if (entity == "apos")
        return '\'';
    // Character references: "#x41" reads the hex digits 4 and 1, giving 4 * 16 + 1 = 65, 'A';
    // "#65" gives the same.
    if (entity.size() < 2 || entity[0] != '#')
        return 0;
    const bool hex = entity[1] == 'x';
    const QByteArrayView digits = entity.sliced(hex ? 2 : 1);
    // Eight digits at most cannot overflow a uint, as 0xFFFFFFFF or 99999999; larger codes then
    // fail isXmlCharacter.
    if (digits.isEmpty() || digits.size() > 8)
        return 0;
    uint code = 0;
    for (const char c : digits) {
        uint digit = 0;
        if (c >= '0' && c <= '9')
            digit = uint(c - '0');
        else if (hex && c >= 'a' && c <= 'f')
            digit = uint(c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F')
            digit = uint(c - 'A' + 10);
        else
            return 0;
        code = code * (hex ? 16 : 10) + digit;
    }
    // A reference to a code outside XML's characters, such as "#xD800" or "#0", counts as none.
    return isXmlCharacter(code) ? code : 0;
}

// Appends raw character data to *out as XML means it: CR LF and a lone CR are one LF, entity
// and character references are their characters; in an attribute value, every white space
// character is a space. False on a reference that is not one.
bool decodeCharacters(QByteArrayView raw, QByteArray *out, bool attributeValue)
{
    const char *at = raw.data();
    const char *const end = at + raw.size();
    while (at < end) {
        const char *plain = at;
        // Scans up to the next byte that needs work: in text only '&' and CR, in an attribute
        // value also tab and LF.
        while (
            plain < end && *plain != '&' && *plain != '\r' && !(attributeValue && (*plain == '\t' || *plain == '\n')))
            ++plain;
        out->append(at, plain - at);
        if (plain == end)
            break;
        at = plain;
        if (*at == '&') {
            // The semicolon is looked for within twelve bytes, the length of the longest reference
            // accepted, "&#x0010FFFF;". A longer or unterminated reference fails.
            const char *semicolon =
                static_cast<const char *>(std::memchr(at, ';', size_t(qMin<qsizetype>(end - at, 12))));
            if (!semicolon)
                return false;
            const uint code = entityCharacter(QByteArrayView(at + 1, semicolon - at - 1));
            if (code == 0)
                return false;
            appendUtf8(code, out);
            at = semicolon + 1;
        } else {
            // CR LF counts once: the CR is skipped and the LF written as one LF, or as one space
            // in an attribute value. A character reference such as "&#9;" takes the other branch
            // and is not turned into a space.
            if (*at == '\r' && at + 1 < end && at[1] == '\n')
                ++at;
            out->append(attributeValue ? ' ' : '\n');
            ++at;
        }
    }
    return true;
}

// A name without its namespace prefix ("x:row" -> "row").
QByteArrayView withoutPrefix(QByteArrayView name)
{
    // Cuts at the last colon; a name without one is returned whole.
    for (qsizetype i = name.size() - 1; i >= 0; --i) {
        if (name[i] == ':')
            return name.sliced(i + 1);
    }
    return name;
}

bool sameBytes(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

bool needsDecoding(QByteArrayView raw, bool attributeValue)
{
    // Stops on the same bytes as the scan in decodeCharacters, so false means that decoding would
    // copy the bytes unchanged.
    for (const char c : raw) {
        if (c == '&' || c == '\r' || (attributeValue && (c == '\t' || c == '\n')))
            return true;
    }
    return false;
}

} // namespace

XmlScanner::XmlScanner(QIODevice *source)
    : device(source)
{
    attributes.reserve(8);
}

// Moves the unread bytes to the front before reading, which invalidates every view into the
// buffer. A read of 0 or an error marks the source done, and every later call returns false
// without reading.
bool XmlScanner::fill()
{
    if (sourceDone)
        return false;
    if (pos > 0) {
        std::memmove(buffer.data(), buffer.constData() + pos, size_t(end - pos));
        end -= pos;
        pos = 0;
    }
    // Keeps a full chunk free beyond the held bytes; the buffer grows while a run stays incomplete
    // and never shrinks.
    if (buffer.size() < end + kChunkBytes)
        buffer.resize(end + kChunkBytes);
    const qint64 got = device->read(buffer.data() + end, kChunkBytes);
    if (got <= 0) {
        sourceDone = true;
        return false;
    }
    end += qsizetype(got);
    return true;
}

// Reads the rest of the part and puts it in UTF-8 (the parts of a workbook nearly always are).
void XmlScanner::convertToUtf8()
{
    QByteArrayView head(buffer.constData() + pos, end - pos);
    QByteArray encoding;
    // A UTF-16 byte-order mark in either order selects UTF-16. Otherwise only an encoding named in
    // the declaration counts, in double quotes if any double quote follows the word, else in
    // single quotes.
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
        encoding = "UTF-16";
    } else if (head.startsWith("<?xml")) {
        const qsizetype close = head.indexOf("?>");
        // With no "?>" among the bytes held, the declaration is taken as empty and the part is
        // read as UTF-8.
        const QByteArrayView declaration = head.first(close < 0 ? 0 : close);
        const qsizetype at = declaration.indexOf("encoding");
        if (at >= 0) {
            const qsizetype quote =
                declaration.indexOf('"', at) >= 0 ? declaration.indexOf('"', at) : declaration.indexOf('\'', at);
            const qsizetype closing = quote < 0 ? -1 : declaration.indexOf(declaration[quote], quote + 1);
            if (closing > quote)
                encoding = declaration.sliced(quote + 1, closing - quote - 1).toByteArray().toLower();
        }
    }
    // UTF-8 stays streamed; only other encodings are read and converted whole.
    if (encoding.isEmpty() || encoding == "utf-8" || encoding == "utf8")
        return;
    while (fill()) {
        if (end > kMaxRunBytes * 256) // no part of a workbook converts to more (see kMaxXlsxPartBytes)
            break;
    }
    // An encoding name that QStringDecoder does not know, or bytes that are invalid in it, fail as
    // Malformed.
    QStringDecoder decoder(encoding.constData());
    if (!decoder.isValid()) {
        fail(Failure::Malformed);
        return;
    }
    const QString decoded = decoder(QByteArrayView(buffer.constData() + pos, end - pos));
    if (decoder.hasError()) {
        fail(Failure::Malformed);
        return;
    }
    buffer = decoded.toUtf8();
    pos = 0;
    end = buffer.size();
    // The converted text is all there is, so fill() must not read on after it.
    sourceDone = true;
}

// Keeps the first failure so that a later one cannot hide the cause. Returns Invalid so callers
// can return its result directly.
XmlScanner::Token XmlScanner::fail(Failure failure)
{
    if (failed == Failure::None)
        failed = failure;
    current = Token::Invalid;
    return current;
}

XmlScanner::Token XmlScanner::next()
{
    if (failed != Failure::None)
        return Token::Invalid;
    // A self-closing tag was returned as StartElement, and its EndElement comes now, with
    // qualified and localName still those of the start tag.
    if (pendingEnd) {
        pendingEnd = false;
        openNames.resize(openStarts.back());
        openStarts.pop_back();
        rootClosed = openStarts.empty();
        return current = Token::EndElement;
    }
    if (!started) {
        started = true;
        // Fills until 256 bytes are held or the source ends, before the byte-order mark and
        // declaration are looked for in them.
        while (end - pos < 256 && fill()) { }
        convertToUtf8();
        if (failed != Failure::None)
            return Token::Invalid;
        // Skips a UTF-8 byte-order mark so that the first markup starts at pos.
        if (QByteArrayView(buffer.constData() + pos, end - pos).startsWith("\xEF\xBB\xBF"))
            pos += 3;
    }
    for (;;) {
        // At the end of the source, a missing root or an element still open means a cut-off
        // document. Otherwise the result is EndDocument, and it stays so on every later call.
        if (pos >= end && !fill()) {
            if (!rootSeen || !openStarts.empty())
                return fail(Failure::Malformed); // empty or cut off
            return current = Token::EndDocument;
        }
        if (buffer.at(pos) != '<') {
            const Token token = textToken();
            if (token == Token::Text || token == Token::Invalid)
                return token;
            continue; // white space outside the root
        }
        switch (parseMarkup()) {
        case Parse::Done:
            if (current != Token::Invalid) // a comment or instruction is no token
                return current;
            break;
        case Parse::Bad: return fail(Failure::Malformed);
        case Parse::NeedMore:
            // NeedMore with more than kMaxRunBytes held means a single construct outgrew the
            // limit; a failed fill means the document ends inside markup.
            if (end - pos > kMaxRunBytes)
                return fail(Failure::TooLong);
            if (!fill())
                return fail(Failure::Malformed);
            break;
        }
    }
}

XmlScanner::Token XmlScanner::textToken()
{
    // searched keeps the bytes already scanned from being scanned again after each fill.
    qsizetype searched = pos;
    const char *lessThan = nullptr;
    for (;;) {
        lessThan = static_cast<const char *>(std::memchr(buffer.constData() + searched, '<', size_t(end - searched)));
        if (lessThan)
            break;
        if (end - pos > kMaxRunBytes)
            return fail(Failure::TooLong);
        searched = end - pos; // as an offset: fill() moves the bytes to the front
        if (!fill()) {
            lessThan = buffer.constData() + end; // the document ends in text
            break;
        }
        searched += pos;
    }
    const qsizetype stop = lessThan - buffer.constData();
    // Checked again, since the '<' may turn up in a fill that brought the run past the limit.
    if (stop - pos > kMaxRunBytes)
        return fail(Failure::TooLong);
    text = QByteArrayView(buffer.constData() + pos, stop - pos);
    textIsCData = false;
    pos = stop;
    if (openStarts.empty()) {
        // Outside the root only white space may stand.
        if (!std::all_of(text.begin(), text.end(), isSpace))
            return fail(Failure::Malformed);
        current = Token::EndDocument; // no token: the caller reads on
        return current;
    }
    // References are checked now, into a throwaway buffer, so that appendText can decode later
    // with no result to check.
    if (std::memchr(text.data(), '&', size_t(text.size()))) {
        QByteArray checked;
        if (!decodeCharacters(text, &checked, false))
            return fail(Failure::Malformed);
    }
    return current = Token::Text;
}

XmlScanner::Parse XmlScanner::skipPast(QByteArrayView terminator, qsizetype from, bool *cdata)
{
    const QByteArrayView rest(buffer.constData() + pos, end - pos);
    // from starts the search after the opener, so "<!-->" does not close itself; in "<!---->" the
    // "-->" is found at offset 4.
    const qsizetype found = rest.indexOf(terminator, from);
    if (found < 0)
        return Parse::NeedMore;
    // CDATA is text only inside the root. Its view is the bytes between "<![CDATA[" and "]]>",
    // taken as they stand.
    if (cdata) {
        if (openStarts.empty())
            return Parse::Bad;
        text = rest.sliced(from, found - from);
        textIsCData = true;
        current = Token::Text;
    } else {
        // Invalid tells next() that a comment or instruction gave no token.
        current = Token::Invalid;
    }
    pos += found + terminator.size();
    return Parse::Done;
}

XmlScanner::Parse XmlScanner::parseMarkup()
{
    const QByteArrayView rest(buffer.constData() + pos, end - pos);
    if (rest.size() < 2)
        return Parse::NeedMore;
    switch (rest[1]) {
    case '/': return parseEndTag();
    // The XML declaration is skipped here like any other processing instruction.
    case '?': return skipPast("?>", 2, nullptr);
    case '!': {
        // Waits for nine bytes, the length of "<![CDATA[", unless the source is done, so the
        // prefix tests never see a short buffer.
        if (rest.size() < 9 && !sourceDone)
            return Parse::NeedMore;
        if (rest.startsWith("<!--"))
            return skipPast("-->", 4, nullptr);
        bool cdata = true;
        if (rest.startsWith("<![CDATA["))
            return skipPast("]]>", 9, &cdata);
        // Anything else, a document type included: the package format forbids them in its parts.
        return Parse::Bad;
    }
    default: return parseStartTag();
    }
}

XmlScanner::Parse XmlScanner::parseStartTag()
{
    const char *const begin = buffer.constData() + pos;
    const char *const stop = buffer.constData() + end;
    const char *at = begin + 1;
    // A name that runs to the end of the bytes held may go on, so the parser waits for more.
    while (at < stop && !endsName(*at))
        ++at;
    if (at == stop)
        return Parse::NeedMore;
    const QByteArrayView tagName(begin + 1, at - begin - 1);
    // An empty name, or one with a colon at either end, fails: "<:a>" and "<a:>" are both Bad.
    if (tagName.isEmpty() || tagName.startsWith(':') || tagName.endsWith(':'))
        return Parse::Bad;
    // Cleared on every attempt, because a tag cut off at the buffer's end is parsed again from its
    // '<' after the refill.
    attributes.clear();
    bool empty = false;
    for (;;) {
        const char *const beforeSpace = at;
        while (at < stop && isSpace(*at))
            ++at;
        if (at == stop)
            return Parse::NeedMore;
        if (*at == '>') {
            ++at;
            break;
        }
        if (*at == '/') {
            if (at + 1 == stop)
                return Parse::NeedMore;
            if (at[1] != '>')
                return Parse::Bad;
            at += 2;
            empty = true;
            break;
        }
        // White space must come before each attribute, so <a x="1"y="2"> fails.
        if (at == beforeSpace) // attributes stand apart
            return Parse::Bad;
        const char *const nameStart = at;
        while (at < stop && !endsName(*at))
            ++at;
        const QByteArrayView attributeName(nameStart, at - nameStart);
        while (at < stop && isSpace(*at))
            ++at;
        if (at == stop)
            return Parse::NeedMore;
        if (attributeName.isEmpty() || *at != '=')
            return Parse::Bad;
        ++at;
        while (at < stop && isSpace(*at))
            ++at;
        if (at == stop)
            return Parse::NeedMore;
        if (*at != '"' && *at != '\'')
            return Parse::Bad;
        const char *const valueStart = at + 1;
        // The value ends at the same kind of quote it began with, so the other kind may stand
        // inside it.
        const char *const closing = static_cast<const char *>(std::memchr(valueStart, *at, size_t(stop - valueStart)));
        if (!closing)
            return Parse::NeedMore;
        const QByteArrayView value(valueStart, closing - valueStart);
        if (std::memchr(value.data(), '<', size_t(value.size())))
            return Parse::Bad;
        if (std::memchr(value.data(), '&', size_t(value.size()))) {
            QByteArray checked;
            if (!decodeCharacters(value, &checked, true))
                return Parse::Bad;
        }
        // A repeated attribute fails. Names are compared byte for byte with their prefix, so x:id
        // and y:id are different names.
        for (const Attribute &earlier : attributes) {
            if (sameBytes(earlier.name, attributeName))
                return Parse::Bad;
        }
        // The raw value is stored; attribute() decodes it only when asked.
        attributes.push_back({attributeName, value});
        at = closing + 1;
    }
    // Checked once the tag is complete: any start tag after the root has closed fails.
    if (rootClosed)
        return Parse::Bad; // a second root
    rootSeen = true;
    qualified = tagName;
    localName = withoutPrefix(tagName);
    // openStarts holds where each open name begins in openNames, so closing an element cuts
    // openNames back to that offset.
    openStarts.push_back(openNames.size());
    openNames.append(tagName.data(), size_t(tagName.size()));
    // pendingEnd makes the next call return this element's EndElement.
    pendingEnd = empty;
    pos = at - buffer.constData();
    current = Token::StartElement;
    return Parse::Done;
}

XmlScanner::Parse XmlScanner::parseEndTag()
{
    const char *const begin = buffer.constData() + pos;
    const char *const stop = buffer.constData() + end;
    const char *at = begin + 2;
    while (at < stop && !endsName(*at))
        ++at;
    const QByteArrayView tagName(begin + 2, at - begin - 2);
    while (at < stop && isSpace(*at))
        ++at;
    if (at == stop)
        return Parse::NeedMore;
    if (*at != '>' || openStarts.empty())
        return Parse::Bad;
    const size_t open = openStarts.back();
    // The end tag must match the innermost open name exactly, prefix included, so <x:a></a> fails.
    if (!sameBytes(QByteArrayView(openNames.data() + open, qsizetype(openNames.size() - open)), tagName))
        return Parse::Bad;
    openNames.resize(open);
    openStarts.pop_back();
    rootClosed = openStarts.empty();
    qualified = tagName;
    localName = withoutPrefix(tagName);
    pos = at + 1 - buffer.constData();
    current = Token::EndElement;
    return Parse::Done;
}

// Looks up the full name as written, prefix included, so "r:id" does not match "id". The value is
// replaced when found and left untouched when the attribute is absent.
bool XmlScanner::attribute(QByteArrayView attributeName, QByteArray *value) const
{
    for (const Attribute &attribute : attributes) {
        if (sameBytes(attribute.name, attributeName)) {
            value->resize(0);
            if (needsDecoding(attribute.value, true))
                decodeCharacters(attribute.value, value, true); // checked when the tag was read
            else
                value->append(attribute.value.data(), attribute.value.size());
            return true;
        }
    }
    return false;
}

// Appends rather than replaces, so readElementText can join text that CDATA sections or comments
// split into one value.
void XmlScanner::appendText(QByteArray *out) const
{
    // CDATA takes no references; only its line ends are normalised, with CR LF and a lone CR each
    // becoming LF.
    if (textIsCData) {
        if (!std::memchr(text.data(), '\r', size_t(text.size()))) {
            out->append(text.data(), text.size());
            return;
        }
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] != '\r')
                out->append(text[i]);
            else if (i + 1 >= text.size() || text[i + 1] != '\n')
                out->append('\n');
        }
        return;
    }
    if (needsDecoding(text, false))
        decodeCharacters(text, out, false); // checked when the text was read
    else
        out->append(text.data(), text.size());
}

// Called after a StartElement; gathers the element's text up to its EndElement, and a child
// element fails the scanner as Malformed. Right after a self-closing tag it returns true at once,
// appending nothing.
bool XmlScanner::readElementText(QByteArray *out)
{
    for (;;) {
        switch (next()) {
        case Token::Text: appendText(out); break;
        case Token::EndElement: return true;
        case Token::StartElement: fail(Failure::Malformed); return false;
        case Token::EndDocument:
        case Token::Invalid: return false;
        }
    }
}

// Called after a StartElement. depth counts nested starts: for <a><b/></a>, b's start and end take
// it to 1 and back, and a's end, met at 0, returns true.
bool XmlScanner::skipElement()
{
    int depth = 0;
    for (;;) {
        switch (next()) {
        case Token::Text: break;
        case Token::StartElement: ++depth; break;
        case Token::EndElement:
            if (depth-- == 0)
                return true;
            break;
        case Token::EndDocument:
        case Token::Invalid: return false;
        }
    }
}
