#include "files/TextDecoding.h"

#include <QStringDecoder>

namespace {
bool decodeWith(QStringDecoder decoder, QByteArrayView bytes, QString *text)
{
    if (!decoder.isValid())
        return false;
    *text = decoder.decode(bytes);
    return !decoder.hasError();
}
} // namespace

bool decodeText(const QByteArray &bytes, QString *text, TextEncoding *encoding)
{
    TextEncoding found = TextEncoding::Utf8;
    bool ok = false;
    // Stateless: a sequence cut off at the end of the file counts as an error, not as
    // something still to come.
    const auto flags = QStringDecoder::Flag::Stateless;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        ok = decodeWith(QStringDecoder(QStringConverter::Utf8, flags), QByteArrayView(bytes).sliced(3), text);
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        found = TextEncoding::Utf16;
        const auto order = bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
        ok = decodeWith(QStringDecoder(order, flags), QByteArrayView(bytes).sliced(2), text);
    } else if (bytes.contains('\0')) {
        ok = false;
    } else if (decodeWith(QStringDecoder(QStringConverter::Utf8, flags), bytes, text)) {
        ok = true;
    } else {
        // GB18030 rather than ICU's GBK table: it decodes every GBK character the same way
        // but reports bytes that are no character, where the GBK table maps them to
        // private-use characters and never fails.
        found = TextEncoding::Gbk;
        ok = decodeWith(QStringDecoder("GB18030", flags), bytes, text);
    }
    if (!ok)
        text->clear();
    if (encoding)
        *encoding = found;
    return ok;
}

namespace {
QStringDecoder decoderFor(TextEncoding encoding, bool bigEndian)
{
    switch (encoding) {
    case TextEncoding::Utf8: break;
    case TextEncoding::Utf16: return QStringDecoder(bigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE);
    case TextEncoding::Gbk: return QStringDecoder("GB18030"); // see decodeText
    }
    return QStringDecoder(QStringConverter::Utf8);
}
} // namespace

PieceDecoder::PieceDecoder(TextEncoding textEncoding, bool bigEndian)
    : encoding(textEncoding)
    , decoder(decoderFor(textEncoding, bigEndian))
{ }

bool PieceDecoder::decode(QByteArrayView piece, QString *text)
{
    if (!decoder.isValid())
        return false;
    if (encoding == TextEncoding::Utf16 && piece.size() % 2)
        oddByte = !oddByte;
    *text = decoder.decode(piece);
    return !decoder.hasError();
}

bool PieceDecoder::finish()
{
    if (encoding == TextEncoding::Utf16)
        return !oddByte && !decoder.hasError();
    // A line break cannot complete a character: when a sequence was left open, the decoder
    // now sees it broken off.
    const QString rest = decoder.decode(QByteArrayView("\n", 1));
    return !decoder.hasError() && rest == u"\n";
}
