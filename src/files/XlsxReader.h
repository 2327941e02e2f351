#pragma once
#include "FileProblem.h"
#include "TextRows.h"

#include <QByteArray>

// Reads the first worksheet of an Excel workbook (.xlsx) as text rows: shared and inline
// strings, numbers as the sheet shows them (see cellNumberText), TRUE/FALSE, the cached
// results of formulas. A row holds its cells up to the last one with a value; rows without
// any value are left out. The archive is read in memory through ZipArchive and each part
// of it with QXmlStreamReader.

// The most one part of the workbook may unpack to: far above a sheet of a million names,
// far below what would exhaust memory.
inline constexpr qint64 kMaxXlsxPartBytes = 256 * 1024 * 1024;

// False with the problem (NotWorkbook, Damaged, TooLarge, PasswordProtected) when the bytes
// are not a readable workbook.
bool readXlsx(const QByteArray &bytes, TextRows *rows, FileProblem *problem);

// Text of a workbook cell with Excel's escapes of characters XML cannot carry ("_x0001_")
// turned back into the characters.
QString decodeXlsxEscapes(const QString &text);
