#include "DrawRecord.h"

#include "AppFolder.h"
#include "Clock.h"
#include "DatabaseConnection.h"
#include "SqliteHelper.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <fcntl.h>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <unistd.h>

namespace DrawRecord {
namespace {

const QByteArray kNoPreviousLine(64, '0');
const QString kInterrupted = QStringLiteral("interrupted");

std::function<void(const QString &)> &failureHandler()
{
    static std::function<void(const QString &)> handler;
    return handler;
}

void reportFailure(const QString &reason)
{
    static bool reported = false;
    if (reported)
        return;
    reported = true;
    if (failureHandler())
        failureHandler()(
            QStringLiteral("抽奖记录文件写入失败，本次及以后的抽奖仍会保存到数据库，但记录文件不再完整。\n") + reason);
}

QString recordPath()
{
    return GetAppFile(kDrawRecordFile);
}

QByteArray lineHash(const QByteArray &line)
{
    return QCryptographicHash::hash(line, QCryptographicHash::Sha256).toHex();
}

// The last complete line of the file (without its LF) and its number; a line cut short by a
// crash is cut off the file first.
struct Tail
{
    qint64 seq = 0;
    QByteArray hash = kNoPreviousLine;
    QString event;
};

std::optional<Tail> readTail(QString *error)
{
    QFile file(recordPath());
    if (!file.exists())
        return Tail{};
    if (!file.open(QIODevice::ReadWrite)) {
        *error = file.errorString();
        return std::nullopt;
    }
    // Read backwards in growing chunks until the line before the last LF is whole.
    const qint64 size = file.size();
    QByteArray chunk;
    qint64 from = size;
    for (qint64 step = 4096;; step *= 2) {
        from = std::max<qint64>(0, size - step);
        file.seek(from);
        chunk = file.read(size - from);
        const qsizetype lastBreak = chunk.lastIndexOf('\n');
        if (lastBreak >= 0 && (from == 0 || chunk.lastIndexOf('\n', lastBreak - 1) >= 0))
            break;
        if (from == 0)
            break;
    }
    const qsizetype lastBreak = chunk.lastIndexOf('\n');
    if (lastBreak + 1 < chunk.size()) {
        if (!file.resize(from + lastBreak + 1)) {
            *error = file.errorString();
            return std::nullopt;
        }
        chunk.truncate(lastBreak + 1);
    }
    if (lastBreak < 0)
        return Tail{};
    const qsizetype start = chunk.lastIndexOf('\n', lastBreak - 1) + 1;
    const QByteArray line = chunk.mid(start, lastBreak - start);
    const QJsonObject object = QJsonDocument::fromJson(line).object();
    return Tail{object.value(QStringLiteral("seq")).toInteger(), lineHash(line),
        object.value(QStringLiteral("event")).toString()};
}

// Writes one line and forces it to the disk before returning.
bool writeLine(const QByteArray &line, QString *error)
{
    QFile file(recordPath());
    const bool created = !file.exists();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        *error = file.errorString();
        return false;
    }
    if (file.write(line + '\n') != line.size() + 1 || !file.flush() || ::fsync(file.handle()) != 0) {
        *error = file.errorString();
        return false;
    }
    if (created) {
        // The new file's name must reach the disk as well.
        const int folder = ::open(QFile::encodeName(QFileInfo(recordPath()).path()).constData(), O_RDONLY);
        if (folder >= 0) {
            ::fsync(folder);
            ::close(folder);
        }
    }
    return true;
}

struct Mark
{
    qint64 seq = 0;
    QByteArray hash;
};

Mark readMark()
{
    ResultTable mark = QueryTable(
        SqlText({QStringLiteral(" select Seq, LineHash "), QStringLiteral(" from tb_RecordMark ")}), kDatabaseFile);
    if (mark.AtEnd())
        return {};
    return {mark.FieldInteger(0), mark.FieldText(1).toLatin1()};
}

bool writeMark(qint64 seq, const QByteArray &hash)
{
    return ExecuteSql(SqlText({QStringLiteral(" insert or replace into tb_RecordMark(id, Seq, LineHash) "),
                          QStringLiteral(" values(1, ") + QString::number(seq) + QStringLiteral(", ")
                              + SqlQuote(QString::fromLatin1(hash)) + QStringLiteral(") ")}),
        kDatabaseFile);
}

// Appends the event after the tail; seq and hash of the new line in *written.
bool appendAfter(Tail *tail, QJsonObject event, QString *error)
{
    event.insert(QStringLiteral("seq"), tail->seq + 1);
    event.insert(QStringLiteral("prev"), QString::fromLatin1(tail->hash));
    event.insert(QStringLiteral("time"), CurrentDateTime().toString(Qt::ISODateWithMs));
    const QByteArray line = QJsonDocument(event).toJson(QJsonDocument::Compact);
    if (!writeLine(line, error))
        return false;
    tail->seq += 1;
    tail->hash = lineHash(line);
    tail->event = event.value(QStringLiteral("event")).toString();
    return true;
}

// Lines after the mark that are not already covered by an "interrupted" line never reached
// the database: say so before anything else is written.
bool closeInterrupted(Tail *tail, const Mark &mark, QString *error)
{
    if (tail->seq <= mark.seq || tail->event == kInterrupted)
        return true;
    QJsonObject event{{QStringLiteral("event"), kInterrupted}, {QStringLiteral("after"), mark.seq}};
    return appendAfter(tail, event, error);
}

bool inTransaction()
{
    return !sqlite3_get_autocommit(DatabaseConnection::Acquire(GetAppFile(kDatabaseFile)));
}

} // namespace

void SetFailureHandler(std::function<void(const QString &)> handler)
{
    failureHandler() = std::move(handler);
}

bool RunRecorded(const std::function<bool(QJsonObject *event)> &change)
{
    std::optional<SqlTransaction> own;
    if (!inTransaction())
        own.emplace();
    QJsonObject event;
    if (!change(&event))
        return false;

    QString error;
    std::optional<Tail> tail = readTail(&error);
    const Mark mark = readMark();
    if (tail && closeInterrupted(&*tail, mark, &error) && appendAfter(&*tail, event, &error)) {
        if (!writeMark(tail->seq, tail->hash))
            return false; // shown by ExecuteSql; the change rolls back with the transaction
    } else {
        reportFailure(error);
    }
    if (own)
        own->Commit();
    return true;
}

void Reconcile()
{
    QString error;
    std::optional<Tail> tail = readTail(&error);
    if (!tail) {
        reportFailure(error);
        return;
    }
    const qint64 before = tail->seq;
    if (!closeInterrupted(&*tail, readMark(), &error)) {
        reportFailure(error);
        return;
    }
    if (tail->seq != before)
        writeMark(tail->seq, tail->hash);
}

namespace {
// A title as the digest sorts it: its first four code units packed high first (a missing unit
// counts as 0, below every unit, so the packed order is the titles' order or a tie), and the
// text itself for ties.
struct DigestKey
{
    quint64 head;
    const char16_t *text;
    qsizetype size;
};

DigestKey digestKey(const QString &title)
{
    DigestKey key{0, reinterpret_cast<const char16_t *>(title.constData()), title.size()};
    for (int i = 0; i < 4; ++i)
        key.head = (key.head << 16) | (i < key.size ? key.text[i] : 0u);
    return key;
}

// QString's operator<: code unit by code unit, a prefix first.
bool digestOrder(const DigestKey &a, const DigestKey &b)
{
    if (a.head != b.head)
        return a.head < b.head;
    return std::lexicographical_compare(a.text, a.text + a.size, b.text, b.text + b.size);
}

// Appends the title's UTF-8 bytes as QString::toUtf8 gives them. Without surrogates each code
// unit is one character and is encoded here; a title with any goes through toUtf8 itself.
void appendUtf8(std::string &out, const DigestKey &key)
{
    const char16_t *end = key.text + key.size;
    if (std::any_of(key.text, end, [](char16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; })) {
        const QByteArray bytes = QStringView(key.text, key.size).toUtf8();
        out.append(bytes.constData(), size_t(bytes.size()));
        return;
    }
    for (const char16_t *unit = key.text; unit != end; ++unit) {
        const char16_t c = *unit;
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
}
} // namespace

QByteArray CandidateDigest(QStringList titles)
{
    // Sorted as references to the texts: the list is shared with the window, and a sorted
    // copy would write every title's reference count (twice) beside the rolling names. The
    // hash takes the bytes in large pieces rather than two small ones per title.
    std::vector<DigestKey> keys;
    keys.reserve(size_t(titles.size()));
    for (const QString &title : std::as_const(titles))
        keys.push_back(digestKey(title));
    std::sort(keys.begin(), keys.end(), digestOrder);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    constexpr size_t kPiece = 1 << 16;
    std::string bytes;
    bytes.reserve(kPiece + 1024);
    for (const DigestKey &key : keys) {
        const size_t lengthAt = bytes.size();
        bytes.append(4, '\0');
        appendUtf8(bytes, key);
        const quint32 size = quint32(bytes.size() - lengthAt - 4);
        bytes[lengthAt] = char(size >> 24);
        bytes[lengthAt + 1] = char(size >> 16);
        bytes[lengthAt + 2] = char(size >> 8);
        bytes[lengthAt + 3] = char(size);
        if (bytes.size() >= kPiece) {
            hash.addData(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
            bytes.clear();
        }
    }
    hash.addData(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    return hash.result().toHex();
}

QJsonObject StopEvent(const QString &prizeId, const QString &prizeTitle, int round, int candidateCount,
    const QByteArray &candidateDigest, const QList<StoppedTitle> &winners)
{
    QJsonArray list;
    for (const StoppedTitle &winner : winners) {
        QJsonArray ids;
        for (const QString &id : winner.nameIds)
            ids.append(id.toLongLong());
        list.append(QJsonObject{{QStringLiteral("title"), winner.title}, {QStringLiteral("ids"), ids}});
    }
    return {{QStringLiteral("event"), QStringLiteral("stop")}, {QStringLiteral("prizeId"), prizeId.toLongLong()},
        {QStringLiteral("prizeTitle"), prizeTitle}, {QStringLiteral("round"), round},
        {QStringLiteral("candidates"), candidateCount},
        {QStringLiteral("candidatesSha256"), QString::fromLatin1(candidateDigest)}, {QStringLiteral("winners"), list}};
}

QJsonObject VoidEvent(const QList<VoidedWinner> &voided)
{
    QJsonArray list;
    for (const VoidedWinner &winner : voided)
        list.append(QJsonObject{{QStringLiteral("id"), winner.nameId.toLongLong()},
            {QStringLiteral("title"), winner.title}, {QStringLiteral("prizeId"), winner.prizeId.toLongLong()},
            {QStringLiteral("prizeTitle"), winner.prizeTitle}});
    return {{QStringLiteral("event"), QStringLiteral("void")}, {QStringLiteral("winners"), list}};
}

QJsonObject ClearingEvent(const QString &kind, const QString &id)
{
    QJsonObject event{{QStringLiteral("event"), kind}};
    if (!id.isEmpty())
        event.insert(QStringLiteral("id"), id.toLongLong());
    return event;
}

bool Verify(QStringList *report)
{
    QFile file(recordPath());
    QByteArray content;
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            *report << QStringLiteral("无法读取记录文件：") + file.errorString();
            return false;
        }
        content = file.readAll();
    }
    QList<QByteArray> lines = content.split('\n');
    if (!lines.isEmpty() && !lines.last().isEmpty())
        *report << QStringLiteral("最后一行不完整（写入时被中断），已忽略。");
    lines.removeLast(); // the empty rest after the last LF, or the line cut short

    // The chain.
    QList<QJsonObject> events;
    QByteArray previous = kNoPreviousLine;
    for (int i = 0; i < lines.size(); ++i) {
        const QString where = QStringLiteral("第 %1 行：").arg(i + 1);
        QJsonParseError parseError{};
        const QJsonDocument document = QJsonDocument::fromJson(lines.at(i), &parseError);
        const QJsonObject event = document.object();
        if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
            *report << where + QStringLiteral("无法读取（内容已损坏或被改动）。");
            return false;
        }
        if (event.value(QStringLiteral("prev")).toString().toLatin1() != previous) {
            *report << where
                    + QStringLiteral("与上一行的链接断开（记录的上一行 SHA-256 不符）：上一行被改动、删除或插入了行。");
            return false;
        }
        if (event.value(QStringLiteral("seq")).toInteger() != i + 1) {
            *report << where
                    + QStringLiteral("序号应为 %1，实为 %2。")
                          .arg(QString::number(i + 1), QString::number(event.value(QStringLiteral("seq")).toInteger()));
            return false;
        }
        previous = lineHash(lines.at(i));
        events.append(event);
    }

    // The database's mark.
    const Mark mark = readMark();
    if (mark.seq > events.size()) {
        *report << QStringLiteral("记录文件缺少末尾的行：数据库已提交到第 %1 行，文件只有 %2 行。")
                       .arg(mark.seq)
                       .arg(events.size());
        return false;
    }
    if (mark.seq > 0 && lineHash(lines.at(int(mark.seq - 1))) != mark.hash) {
        *report << QStringLiteral("第 %1 行与数据库中保存的该行 SHA-256 不符：该行被改动。").arg(mark.seq);
        return false;
    }
    for (qint64 seq = mark.seq + 1; seq <= events.size(); ++seq) {
        if (events.at(int(seq - 1)).value(QStringLiteral("event")).toString() != kInterrupted)
            *report << QStringLiteral("第 %1 行的操作没有提交到数据库（中断的停止），不计入。").arg(seq);
    }

    // What the committed lines give: every winner by participant id, with its prize.
    QSet<qint64> notCommitted;
    for (const QJsonObject &event : std::as_const(events)) {
        if (event.value(QStringLiteral("event")).toString() != kInterrupted)
            continue;
        for (qint64 seq = event.value(QStringLiteral("after")).toInteger() + 1;
             seq < event.value(QStringLiteral("seq")).toInteger(); ++seq)
            notCommitted.insert(seq);
    }
    QMap<qint64, qint64> expected;
    QMap<qint64, QString> titles;
    for (int i = 0; i < int(mark.seq); ++i) {
        const QJsonObject &event = events.at(i);
        if (notCommitted.contains(i + 1))
            continue;
        const QString kind = event.value(QStringLiteral("event")).toString();
        const qint64 id = event.value(QStringLiteral("id")).toInteger();
        if (kind == QLatin1String("stop")) {
            const qint64 prize = event.value(QStringLiteral("prizeId")).toInteger();
            for (const QJsonValue winner : event.value(QStringLiteral("winners")).toArray()) {
                for (const QJsonValue nameId : winner.toObject().value(QStringLiteral("ids")).toArray()) {
                    expected.insert(nameId.toInteger(), prize);
                    titles.insert(nameId.toInteger(), winner.toObject().value(QStringLiteral("title")).toString());
                }
            }
        } else if (kind == QLatin1String("void")) {
            for (const QJsonValue winner : event.value(QStringLiteral("winners")).toArray())
                expected.remove(winner.toObject().value(QStringLiteral("id")).toInteger());
        } else if (kind == QLatin1String("winners-cleared") || kind == QLatin1String("names-cleared")) {
            expected.clear();
        } else if (kind == QLatin1String("name-deleted")) {
            expected.remove(id);
        } else if (kind == QLatin1String("prize-winners-cleared")) {
            for (auto it = expected.begin(); it != expected.end();)
                it = it.value() == id ? expected.erase(it) : std::next(it);
        }
    }

    // The database's winners against them.
    QMap<qint64, qint64> stored;
    QMap<qint64, QString> storedTitles;
    for (ResultTable winners =
             QueryTable(SqlText({QStringLiteral(" select id, Title, PrizeID "), QStringLiteral(" from tb_Name "),
                            QStringLiteral(" where PrizeID is not null and PrizeID <> '' ")}),
                 kDatabaseFile);
         !winners.AtEnd(); winners.Next()) {
        stored.insert(winners.FieldInteger(0), winners.FieldText(2).toLongLong());
        storedTitles.insert(winners.FieldInteger(0), winners.FieldText(1));
    }
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        if (!expected.contains(it.key())) {
            *report << QStringLiteral("数据库中的中奖者“%1”（id %2，奖项 id %3）在记录中没有中奖。")
                           .arg(storedTitles.value(it.key()), QString::number(it.key()), QString::number(it.value()));
            return false;
        }
        if (expected.value(it.key()) != it.value()) {
            *report << QStringLiteral("中奖者“%1”（id %2）在数据库中的奖项 id 为 %3，记录中为 %4。")
                           .arg(storedTitles.value(it.key()), QString::number(it.key()), QString::number(it.value()),
                               QString::number(expected.value(it.key())));
            return false;
        }
    }
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        if (!stored.contains(it.key())) {
            *report << QStringLiteral("记录中的中奖者“%1”（id %2，奖项 id %3）在数据库中不是中奖者。")
                           .arg(titles.value(it.key()), QString::number(it.key()), QString::number(it.value()));
            return false;
        }
    }
    *report << QStringLiteral("记录完整：共 %1 行，链接无误；数据库中的 %2 名中奖者与记录一致。")
                   .arg(events.size())
                   .arg(stored.size());
    return true;
}

} // namespace DrawRecord
