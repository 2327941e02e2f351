#include "TextDecoding.h"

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
