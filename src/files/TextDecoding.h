#pragma once
#include <QByteArray>
#include <QString>
#include <QStringDecoder>

// Recognising the encoding of a participant text or CSV file, as the programs people use save
// them: UTF-8 with or without a byte-order mark, UTF-16 with one (Excel's "Unicode text"),
// otherwise GBK, which is what Excel and Notepad write on Simplified Chinese Windows.

enum class TextEncoding { Utf8, Utf16, Gbk };

// Decodes the whole file; the byte-order mark is not part of the text. False when the bytes
// fit none of the encodings: a stray byte sequence, or a NUL byte without a UTF-16 mark (a
// binary file, or UTF-16 that says nothing about its byte order).
bool decodeText(const QByteArray &bytes, QString *text, TextEncoding *encoding = nullptr);

// Decodes a file piece by piece in one encoding, for files too large to hold twice in memory.
// The byte-order mark, if any, must have been taken off the first piece.
class PieceDecoder
{
public:
    // bigEndian: for UTF-16, the byte order its mark gave.
    explicit PieceDecoder(TextEncoding encoding, bool bigEndian = false);
    // The text of the next piece; false at a byte sequence that is no character of the
    // encoding (a sequence may run on into the next piece).
    bool decode(QByteArrayView piece, QString *text);
    // False when the file ended inside a character.
    bool finish();

private:
    TextEncoding encoding;
    QStringDecoder decoder;
    bool oddByte = false; // UTF-16: a byte of a code unit is still to come
};
