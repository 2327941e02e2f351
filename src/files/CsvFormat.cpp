#include "files/CsvFormat.h"

#include "files/RowSink.h"

#include <utility>

CsvParser::CsvParser(std::function<bool(CellViews &)> recordHandler)
    : onRecord(std::move(recordHandler))
{ }

void CsvParser::appendRun(QStringView part)
{
    if (!inFieldText && !run) {
        run = part.data();
        runLength = part.size();
        return;
    }
    moveFieldToFieldText();
    fieldText += part;
}

void CsvParser::moveFieldToFieldText()
{
    if (inFieldText)
        return;
    fieldStart = fieldText.size();
    if (run)
        fieldText.append(run, runLength);
    run = nullptr;
    runLength = 0;
    inFieldText = true;
}

void CsvParser::keepRecordBeyondText()
{
    // The text fed goes away when feed returns: what the open record holds of it is copied,
    // and the field being read stays last in fieldText, where it goes on.
    QString partial;
    if (inFieldText) {
        partial = fieldText.mid(fieldStart);
        fieldText.resize(fieldStart);
    }
    for (Field &field : fields) {
        if (!field.inText)
            continue;
        field.start = fieldText.size();
        fieldText.append(field.inText, field.length);
        field.inText = nullptr;
    }
    if (inFieldText) {
        fieldStart = fieldText.size();
        fieldText += partial;
    } else if (run) {
        moveFieldToFieldText();
    }
}

void CsvParser::endField()
{
    const qsizetype length = fieldLength();
    recordCost += cellCost(length);
    longestField = qMax(longestField, length);
    fields.append(inFieldText ? Field{nullptr, fieldStart, length} : Field{run, 0, length});
    run = nullptr;
    runLength = 0;
    inFieldText = false;
}

qint64 CsvParser::pendingCost() const
{
    return recordOpen ? recordCost + cellCost(fieldLength()) : 0;
}

bool CsvParser::endRecord()
{
    endField();
    record.clear();
    for (const Field &field : std::as_const(fields)) {
        record.append(field.inText ? QStringView(field.inText, field.length)
                                   : QStringView(fieldText).mid(field.start, field.length));
    }
    const bool goOn = onRecord(record);
    fieldText.resize(0); // keeps its room for the next record
    fields.clear();
    recordCost = 0;
    longestField = 0;
    recordOpen = false;
    state = State::FieldStart;
    return goOn;
}

bool CsvParser::feed(QStringView text)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (crPending) {
            crPending = false;
            if (c == u'\n')
                continue; // CR LF is one line break
        }
        switch (state) {
        case State::Quoted: {
            if (c == u'"') {
                state = State::QuoteInQuoted;
                continue;
            }
            // Copy the run up to the next quote in one go.
            qsizetype end = i;
            while (end < size && text[end] != u'"')
                ++end;
            appendRun(text.mid(i, end - i));
            i = end - 1;
            continue;
        }
        case State::QuoteInQuoted:
            if (c == u'"') { // a doubled quote is one quote of the text
                appendRun(text.mid(i, 1));
                state = State::Quoted;
                continue;
            }
            state = State::AfterQuote; // text after the closing quote joins the field
            break;
        case State::FieldStart:
            recordOpen = true;
            if (c == u'"') {
                state = State::Quoted;
                continue;
            }
            state = State::Unquoted;
            break;
        case State::Unquoted:
        case State::AfterQuote: break;
        }
        // Unquoted text, or what follows a closing quote, up to the separator.
        if (c == u',') {
            endField();
            state = State::FieldStart;
        } else if (c == u'\n' || c == u'\r') {
            crPending = c == u'\r';
            if (!endRecord())
                return false;
        } else {
            // Copy the run up to the next separator in one go.
            qsizetype end = i + 1;
            while (end < size && text[end] != u',' && text[end] != u'\n' && text[end] != u'\r')
                ++end;
            appendRun(text.mid(i, end - i));
            i = end - 1;
        }
    }
    keepRecordBeyondText();
    return true;
}

bool CsvParser::finish()
{
    // "a," ends with an empty field; a line break at the very end starts no record.
    if (!recordOpen)
        return true;
    return endRecord();
}

TextRows parseCsv(QStringView text)
{
    TextRows rows;
    CsvParser parser([&rows](CellViews &record) {
        rows.append(cellTexts(record));
        return true;
    });
    parser.feed(text);
    parser.finish();
    return rows;
}

bool startsLikeFormula(QStringView cell)
{
    // Apostrophes first: "'=1" is guarded too, so the reader's taking one off gives it back.
    qsizetype first = 0;
    while (first < cell.size() && cell[first] == u'\'')
        ++first;
    if (first == cell.size())
        return false;
    const QChar c = cell[first];
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
}

namespace {
void appendField(QString &out, const QString &text)
{
    // A spreadsheet would run "=1+1" or "@SUM(A1)" as a formula; the apostrophe makes it text.
    const QString field = startsLikeFormula(text) ? u'\'' + text : text;
    bool quote = false;
    for (const QChar c : field) {
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n') {
            quote = true;
            break;
        }
    }
    if (!quote) {
        out += field;
        return;
    }
    out += u'"';
    for (const QChar c : field) {
        if (c == u'"')
            out += u'"';
        out += c;
    }
    out += u'"';
}

void appendRecord(QString &out, const QStringList &fields)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += u',';
        appendField(out, fields[i]);
    }
    out += QLatin1String("\r\n");
}
} // namespace

QByteArray csvBytes(const QStringList &header, const TextRows &rows)
{
    QString text;
    appendRecord(text, header);
    for (const QStringList &row : rows)
        appendRecord(text, row);
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}
