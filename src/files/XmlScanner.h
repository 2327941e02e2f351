#pragma once
#include <QByteArray>
#include <QByteArrayView>

#include <cstring>
#include <string>
#include <vector>

class QIODevice;

// A pull scanner for the XML of a workbook's sheet and string table: it works on the UTF-8
// bytes as they are inflated and hands out views into its buffer instead of strings, so a
// sheet of a million cells costs no allocation per element. It checks what a reader needs to
// trust the document (tags nested and closed, attributes quoted, entities known, nothing after
// the root) and refuses the rest; it expands no entity but the five predefined ones and
// character references, and refuses document types (the package format forbids them), so no
// document can make it grow. A part in another encoding than
// UTF-8 (declared, or marked UTF-16) is converted first.
//
// No text between two '<' and no markup may be longer than kMaxRunBytes: far longer than any
// cell, and the whole of it is held in the buffer.
class XmlScanner
{
public:
    enum class Token { StartElement, EndElement, Text, EndDocument, Invalid };
    enum class Failure { None, Malformed, TooLong };
    static constexpr qsizetype kMaxRunBytes = 1 << 20;

    explicit XmlScanner(QIODevice *device);

    // The next token; Invalid (for good) when the document is broken, too long or cut off.
    Token next();
    Failure failure() const { return failed; }
    bool hasError() const { return failed != Failure::None; }

    // Of the current start or end element: the name without its namespace prefix, and as written.
    QByteArrayView name() const { return localName; }
    QByteArrayView qualifiedName() const { return qualified; }
    // Whether name() is this one: a comparison the compiler can do in place, for the names a
    // sheet repeats a million times.
    template <qsizetype N> bool nameIs(const char (&literal)[N]) const
    {
        return localName.size() == N - 1 && std::memcmp(localName.data(), literal, N - 1) == 0;
    }
    // Of the current start element: the value of the attribute of that qualified name with
    // its entities expanded, in *value; false when it has none.
    bool attribute(QByteArrayView attributeName, QByteArray *value) const;
    // Of the current text token: its characters, line ends and entities resolved, appended to *out.
    void appendText(QByteArray *out) const;

    // From a start element: appends the text it holds to *out and reads up to its end tag;
    // false (and the document is broken) when it holds an element.
    bool readElementText(QByteArray *out);
    // From a start element: reads up to its end tag.
    bool skipElement();

private:
    enum class Parse { Done, NeedMore, Bad };

    bool fill();
    void convertToUtf8();
    Token fail(Failure failure);
    Parse parseMarkup();
    Parse parseStartTag();
    Parse parseEndTag();
    Parse skipPast(QByteArrayView terminator, qsizetype from, bool *cdata);
    Token textToken();

    QIODevice *device;
    QByteArray buffer;
    qsizetype pos = 0; // where the next token starts
    qsizetype end = 0; // how much of the buffer holds bytes
    bool sourceDone = false;
    bool started = false; // the first bytes have been looked at (mark, encoding)
    bool rootSeen = false;
    bool rootClosed = false;
    bool pendingEnd = false; // an empty element's end comes next
    Failure failed = Failure::None;
    Token current = Token::Invalid;

    QByteArrayView localName;
    QByteArrayView qualified;
    struct Attribute
    {
        QByteArrayView name;
        QByteArrayView value;
    };
    std::vector<Attribute> attributes;
    QByteArrayView text;
    bool textIsCData = false;
    // The qualified names of the open elements, one after the other.
    std::string openNames;
    std::vector<size_t> openStarts;
};
