#pragma once
#include "files/TextTable.h"

#include <QByteArray>
#include <QStringView>

#include <functional>

// Comma-separated values as RFC 4180 has them, which is what Excel reads and writes.

// The records of a CSV text and their fields. Fields are separated by commas and records by
// CR LF, LF or CR. A field that starts with a double quote runs to the matching closing quote
// and may hold commas, line breaks and doubled quotes (read as one). Like Excel, it forgives
// what the RFC leaves open: a quote inside an unquoted field is kept as it is, text after a
// closing quote joins the field, and a quote left open runs to the end of the text. A line
// break at the very end does not start another record; an empty line is a record with one
// empty field.
TextRows parseCsv(QStringView text);

// The same parsing for text that arrives in pieces (a file decoded as it is read): each record
// goes to the handler as soon as its line break has been read, as views into the parser's own
// buffer that hold until the handler returns (it may narrow them); a handler that answers false
// stops the parsing.
class CsvParser
{
public:
    explicit CsvParser(std::function<bool(CellViews &)> recordHandler);
    // False when the handler stopped the parsing.
    bool feed(QStringView text);
    // The record the text ends in, if any.
    bool finish();
    // What the record being read holds so far: the cost of its cells (see RowSink.h) and its
    // longest cell, the one being read included.
    qint64 pendingCost() const;
    qsizetype pendingLongestCell() const { return qMax(longestField, fieldLength()); }

private:
    enum class State { FieldStart, Unquoted, Quoted, QuoteInQuoted, AfterQuote };
    // A field read: a view into the text being fed, or a stretch of fieldText.
    struct Field
    {
        const QChar *inText; // null: in fieldText
        qsizetype start; // in fieldText
        qsizetype length;
    };
    qsizetype fieldLength() const { return inFieldText ? fieldText.size() - fieldStart : runLength; }
    void appendRun(QStringView run);
    void moveFieldToFieldText();
    void keepRecordBeyondText();
    void endField();
    bool endRecord();

    std::function<bool(CellViews &)> onRecord;
    // Most fields are one run of the text being fed and are handed on as views into it; a
    // field of several runs (quotes inside) or one that the next piece of text goes on with
    // is copied into fieldText. Both are kept from record to record, so reading allocates
    // nothing per field.
    QString fieldText;
    QVarLengthArray<Field, 16> fields;
    CellViews record;
    const QChar *run = nullptr; // the field being read, while it is one run of the text
    qsizetype runLength = 0;
    bool inFieldText = false; // the field being read is in fieldText, from fieldStart on
    qsizetype fieldStart = 0;
    State state = State::FieldStart;
    qint64 recordCost = 0;
    qsizetype longestField = 0;
    bool recordOpen = false; // something of the current record has been read
    bool crPending = false; // the last character was a CR that ended a record
};

// The file Excel opens with its Chinese intact: a UTF-8 byte-order mark, the header and then
// every row, fields separated by commas, each record ended by CR LF. A field holding a comma,
// a double quote, CR or LF is enclosed in quotes, its quotes doubled. A field a spreadsheet
// would take for a formula (see startsLikeFormula) gets a leading apostrophe, the common guard
// against formula injection; the participant file reader takes it off again.
// A cell that starts with = + - @, a tab or a CR, after any apostrophes.
bool startsLikeFormula(QStringView cell);

QByteArray csvBytes(const QStringList &header, const TextRows &rows);
