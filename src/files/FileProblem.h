#pragma once

// Why a participant file could not be read.
enum class FileProblem {
    None,
    CannotOpen, // the system refused to open or read it
    Empty, // no bytes at all
    TooLarge, // larger than a participant list can sensibly be
    NotWorkbook, // named .xlsx but not a workbook
    Damaged, // a workbook that is cut off or broken inside
    PasswordProtected, // an encrypted workbook
    OldExcelFormat, // the binary format of Excel 97-2003 (.xls)
    UnknownEncoding, // text in none of the encodings we recognise, or not text at all
    NoRows, // readable, but not one row holds anything
    TooManyRows, // more rows than a worksheet can have (see RowSink.h)
    TooMuchText, // more text than a participant list can sensibly hold (see RowSink.h)
    CellTooLong, // a cell (a line of text) longer than a worksheet cell can be
    Cancelled, // the operator stopped the reading
};
