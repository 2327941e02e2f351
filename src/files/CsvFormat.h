#pragma once
#include "TextRows.h"

#include <QByteArray>
#include <QStringView>

// Comma-separated values as RFC 4180 has them, which is what Excel reads and writes.

// The records of a CSV text and their fields. Fields are separated by commas and records by
// CR LF, LF or CR. A field that starts with a double quote runs to the matching closing quote
// and may hold commas, line breaks and doubled quotes (read as one). Like Excel, it forgives
// what the RFC leaves open: a quote inside an unquoted field is kept as it is, text after a
// closing quote joins the field, and a quote left open runs to the end of the text. A line
// break at the very end does not start another record; an empty line is a record with one
// empty field.
TextRows parseCsv(QStringView text);

// The file Excel opens with its Chinese intact: a UTF-8 byte-order mark, the header and then
// every row, fields separated by commas, each record ended by CR LF. A field holding a comma,
// a double quote, CR or LF is enclosed in quotes, its quotes doubled.
QByteArray csvBytes(const QStringList &header, const TextRows &rows);
