#include "store/IniHelper.h"

#include "store/AppFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <optional>

namespace {

QString resolvePath(const QString &file)
{
    return file == kConfigFile ? GetAppFile(file) : file;
}

// The file's lines as read, with what is needed to write them back the same way. Each line
// keeps its bytes as well as its text, so a write leaves lines it does not touch byte for
// byte as they were, even in a file that is not UTF-8.
struct IniLines
{
    QStringList lines;
    QList<QByteArray> bytes;
    QByteArray lineBreak = "\r\n";
    bool byteOrderMark = false;

    void set(int index, const QString &line)
    {
        lines[index] = line;
        bytes[index] = line.toUtf8();
    }
    void insert(int index, const QString &line)
    {
        lines.insert(index, line);
        bytes.insert(index, line.toUtf8());
    }
    void append(const QString &line) { insert(int(lines.size()), line); }
};

enum class ReadOutcome { Read, Missing, Failed };

ReadOutcome readLines(const QString &path, IniLines *ini)
{
    QFileInfo info(path);
    if (!info.exists())
        return ReadOutcome::Missing;
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly))
        return ReadOutcome::Failed;
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        ini->byteOrderMark = true;
        bytes.remove(0, 3);
    }
    if (!bytes.isEmpty()) {
        if (!bytes.contains("\r\n") && bytes.contains('\n'))
            ini->lineBreak = "\n";
        ini->bytes = bytes.split('\n');
        if (ini->bytes.last().isEmpty())
            ini->bytes.removeLast(); // the break after the last line
        for (QByteArray &line : ini->bytes) {
            if (line.endsWith('\r'))
                line.chop(1);
            ini->lines << QString::fromUtf8(line);
        }
    }
    return ReadOutcome::Read;
}

std::optional<QString> sectionName(const QString &line)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const int close = trimmed.indexOf(QLatin1Char(']'));
    if (close < 0)
        return std::nullopt;
    return trimmed.mid(1, close - 1).trimmed();
}

bool isComment(const QString &line)
{
    const QString trimmed = line.trimmed();
    return trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
}

// The key of an entry line, or nothing for comments and lines without '='.
std::optional<QString> entryKey(const QString &line)
{
    if (isComment(line))
        return std::nullopt;
    const int equals = line.indexOf(QLatin1Char('='));
    if (equals <= 0)
        return std::nullopt;
    return line.left(equals).trimmed();
}

QString entryValue(const QString &line)
{
    QString value = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        value = value.mid(1, value.size() - 2);
    return value;
}

// Where a key sits: the index of its line, and the index after the section's last entry.
struct Location
{
    int sectionLine = -1;
    int keyLine = -1;
    int endOfSection = -1;
};

Location locate(const QStringList &lines, const QString &section, const QString &key)
{
    Location where;
    bool inSection = false;
    for (int i = 0; i < lines.size(); ++i) {
        if (const auto name = sectionName(lines.at(i))) {
            if (inSection)
                break; // the first matching section is the one that counts
            inSection = name->compare(section, Qt::CaseInsensitive) == 0;
            if (inSection) {
                where.sectionLine = i;
                where.endOfSection = i + 1;
            }
            continue;
        }
        if (!inSection)
            continue;
        if (!lines.at(i).trimmed().isEmpty())
            where.endOfSection = i + 1;
        const auto name = entryKey(lines.at(i));
        if (name && where.keyLine < 0 && name->compare(key, Qt::CaseInsensitive) == 0)
            where.keyLine = i;
    }
    return where;
}

QString formatValue(const QString &value)
{
    // Surrounding blanks and quotes would be lost on reading: keep them inside quotes.
    const bool needsQuotes =
        !value.isEmpty() && (value.front().isSpace() || value.back().isSpace() || value.startsWith(QLatin1Char('"')));
    return needsQuotes ? QLatin1Char('"') + value + QLatin1Char('"') : value;
}

// The stored value, nothing when the file, section or key is missing; sets failed on a read error.
std::optional<QString> readValue(const QString &section, const QString &key, const QString &file, bool *failed)
{
    IniLines ini;
    const ReadOutcome outcome = readLines(resolvePath(file), &ini);
    *failed = outcome == ReadOutcome::Failed;
    if (outcome != ReadOutcome::Read)
        return std::nullopt;
    const Location where = locate(ini.lines, section, key);
    if (where.keyLine < 0)
        return std::nullopt;
    return entryValue(ini.lines.at(where.keyLine));
}

} // namespace

bool parseSettingsInteger(const QString &text, qint32 *value)
{
    QString digits = text.trimmed();
    bool negative = false;
    if (digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+'))) {
        negative = digits.startsWith(QLatin1Char('-'));
        digits.remove(0, 1);
    }
    int base = 10;
    if (digits.startsWith(QLatin1Char('$'))) {
        base = 16;
        digits.remove(0, 1);
    } else if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        digits.remove(0, 2);
    }
    // Digits only: no second sign, prefix or blank may follow (QString's own parsing would
    // accept "$0x10" or "$ 10").
    if (digits.isEmpty())
        return false;
    for (const QChar c : digits) {
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const bool hexLetter =
            (c >= QLatin1Char('a') && c <= QLatin1Char('f')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
        if (!digit && !(base == 16 && hexLetter))
            return false;
    }
    bool ok = false;
    const qulonglong magnitude = digits.toULongLong(&ok, base);
    if (!ok)
        return false;
    // A decimal value must fit a 32-bit integer; a hexadecimal one may use all 32 bits
    // ($FFFFFFFF is -1), as colours in the "$" form do.
    const qulonglong limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    if (magnitude > limit)
        return false;
    const quint32 bits = quint32(magnitude);
    *value = qint32(negative ? 0u - bits : bits);
    return true;
}

QString IniReadString(const QString &section, const QString &key, const QString &defaultValue, const QString &file)
{
    bool failed = false;
    const auto value = readValue(section, key, file, &failed);
    if (failed)
        return QString();
    return value ? *value : defaultValue;
}

namespace {
// An integer setting: nothing when the key is missing or its value is not an integer.
std::optional<int> parseIntegerValue(const std::optional<QString> &value)
{
    qint32 number = 0;
    if (!value || !parseSettingsInteger(*value, &number))
        return std::nullopt;
    return number;
}
} // namespace

int IniReadInteger(const QString &section, const QString &key, int defaultValue, const QString &file)
{
    bool failed = false;
    const auto value = readValue(section, key, file, &failed);
    if (failed)
        return -1;
    return parseIntegerValue(value).value_or(defaultValue);
}

bool IniReadBool(const QString &section, const QString &key, bool defaultValue, const QString &file)
{
    bool failed = false;
    const auto value = readValue(section, key, file, &failed);
    if (failed)
        return false;
    return parseIntegerValue(value).value_or(defaultValue ? 1 : 0) != 0;
}

bool IniWriteString(const QString &section, const QString &key, const QString &value, const QString &file)
{
    const QString path = resolvePath(file);
    IniLines ini;
    if (readLines(path, &ini) == ReadOutcome::Failed)
        return false;

    const QString entry = key + QLatin1Char('=') + formatValue(value);
    const Location where = locate(ini.lines, section, key);
    if (where.keyLine >= 0) {
        ini.set(where.keyLine, entry);
    } else if (where.sectionLine >= 0) {
        ini.insert(where.endOfSection, entry);
    } else {
        if (!ini.lines.isEmpty() && !ini.lines.last().trimmed().isEmpty())
            ini.append(QString());
        ini.append(QLatin1Char('[') + section + QLatin1Char(']'));
        ini.append(entry);
    }

    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes = ini.byteOrderMark ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    for (const QByteArray &line : ini.bytes)
        bytes += line + ini.lineBreak;
    return out.write(bytes) == bytes.size() && out.commit();
}

bool IniWriteBool(const QString &section, const QString &key, bool value, const QString &file)
{
    return IniWriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"), file);
}
