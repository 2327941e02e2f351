#pragma once
#include <QByteArray>
#include <QString>

// Recognising the encoding of a participant text or CSV file, as the programs people use save
// them: UTF-8 with or without a byte-order mark, UTF-16 with one (Excel's "Unicode text"),
// otherwise GBK, which is what Excel and Notepad write on Simplified Chinese Windows.

enum class TextEncoding { Utf8, Utf16, Gbk };

// Decodes the whole file; the byte-order mark is not part of the text. False when the bytes
// fit none of the encodings: a stray byte sequence, or a NUL byte without a UTF-16 mark (a
// binary file, or UTF-16 that says nothing about its byte order).
bool decodeText(const QByteArray &bytes, QString *text, TextEncoding *encoding = nullptr);
