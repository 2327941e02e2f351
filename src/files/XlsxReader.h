#pragma once
#include "files/FileProblem.h"
#include "files/RowSink.h"
#include "files/TextRows.h"

#include <QByteArray>

// Reads the first worksheet of an Excel workbook (.xlsx) as text rows: shared and inline
// strings, numbers as the sheet shows them (see cellNumberText), TRUE/FALSE, the cached
// results of formulas. A row holds its cells up to the last one with a value; rows without
// any value are left out. The archive is read through ZipArchive; the sheet and its strings
// with XmlScanner as they are inflated, the small parts around them with QXmlStreamReader.

// The most one part of the workbook may unpack to: far above a sheet of a million names,
// far below what would exhaust memory.
inline constexpr qint64 kMaxXlsxPartBytes = 256 * 1024 * 1024;

class ZipArchive;

// Gives the rows of the first worksheet to the sink as the sheet is inflated, so a sheet past
// the sink's limits is refused after its first million rows, not after all of them. The
// problem (None when every row was read); looksLikeZip: the file starts as a zip archive does.
FileProblem readXlsxRows(const ZipArchive &archive, bool looksLikeZip, RowSink &sink);

// The same for a workbook in memory, with the default limits. False with the problem (NotWorkbook, Damaged, TooLarge,
// PasswordProtected) when the bytes are not a readable workbook.
bool readXlsx(const QByteArray &bytes, TextRows *rows, FileProblem *problem);

// Text of a workbook cell with Excel's escapes of characters XML cannot carry ("_x0001_")
// turned back into the characters.
QString decodeXlsxEscapes(const QString &text);
