#include "CsvFormat.h"

TextRows parseCsv(QStringView text)
{
    TextRows rows;
    QStringList record;
    QString field;
    const qsizetype size = text.size();
    qsizetype i = 0;
    bool recordOpen = false; // something of the current record has been read
    while (i < size) {
        recordOpen = true;
        field.clear();
        if (text[i] == u'"') {
            ++i;
            while (i < size) {
                const QChar c = text[i];
                if (c == u'"') {
                    if (i + 1 < size && text[i + 1] == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i; // the closing quote
                    break;
                }
                // Copy the run up to the next quote in one go.
                qsizetype end = i;
                while (end < size && text[end] != u'"')
                    ++end;
                field += text.mid(i, end - i);
                i = end;
            }
        }
        // Unquoted text, or what follows a closing quote, up to the separator.
        qsizetype end = i;
        while (end < size && text[end] != u',' && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        field += text.mid(i, end - i);
        i = end;
        record.append(field);
        if (i >= size)
            break;
        if (text[i] == u',') {
            ++i;
            if (i == size)
                record.append(QString()); // "a," ends with an empty field
            continue;
        }
        // A line break ends the record; CR LF counts once.
        if (text[i] == u'\r' && i + 1 < size && text[i + 1] == u'\n')
            ++i;
        ++i;
        rows.append(record);
        record.clear();
        recordOpen = false;
    }
    if (recordOpen)
        rows.append(record);
    return rows;
}

namespace {
void appendField(QString &out, const QString &field)
{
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
