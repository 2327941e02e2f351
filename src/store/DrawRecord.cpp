/*
 * Keeps an append-only record file of draw events beside the database, one compact JSON object per
 * line. Each line carries its seq and the SHA-256 of the line before it in "prev", which chains
 * the lines together. tb_RecordMark holds the seq and hash of the last line committed together
 * with the data. runRecorded makes a change inside a transaction and first adds an "interrupted"
 * line for any lines past the mark. It then appends the event and writes the mark, so the mark
 * commits or rolls back with the change. reconcile does the same catch-up at start, Check replays
 * the confirmed lines against tb_Name, and runVerifyCommand prints that check.
 */
#include "store/DrawRecord.h"

#include "store/ActionError.h"
#include "store/AppFolder.h"
#include "store/Clock.h"
#include "store/DatabaseConnection.h"
#include "store/DatabaseUpgrade.h"
#include "store/SqliteHelper.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <unistd.h>

namespace DrawRecord {
namespace {

const QByteArray kNoPreviousLine(64, '0');
const QString kEventField = QStringLiteral("event");

// Every kind with its text in the record; the one place a kind is spelled.
struct KindName
{
    EventKind kind;
    const char *text;
};
// eventKindText and eventKindFromText both scan this table, so a kind left out would be written
// with an empty event name and read back as Unknown.
constexpr KindName kKindNames[] = {
    {EventKind::Stop, "stop"},
    {EventKind::Void, "void"},
    {EventKind::Rename, "rename"},
    {EventKind::Restore, "restore"},
    {EventKind::Interrupted, "interrupted"},
    {EventKind::WinnersCleared, "winners-cleared"},
    {EventKind::NamesCleared, "names-cleared"},
    {EventKind::PrizesCleared, "prizes-cleared"},
    {EventKind::NameDeleted, "name-deleted"},
    {EventKind::PrizeDeleted, "prize-deleted"},
    {EventKind::PrizeWinnersCleared, "prize-winners-cleared"},
};
// Head, Check's outcome and the published head all use this many leading hex digits of the mark's
// hash. A head handed to Check must have at least this many.
constexpr int kHeadDigits = 16; // of a line's hex SHA-256: the record's head

// The handler is a function-local static, so it exists before any caller. It stays empty until
// setFailureHandler is called.
std::function<void(const QString &)> &failureHandler()
{
    static std::function<void(const QString &)> handler;
    return handler;
}

// Only the first failure of a run is passed on: once the record has a gap it stays incomplete, so
// later failures are dropped. A failure that happens while no handler is set still uses up the one
// report.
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

// The hash is kept as hex text, so it compares directly with the "prev" field and with
// tb_RecordMark.LineHash.
QByteArray lineHash(const QByteArray &line)
{
    return QCryptographicHash::hash(line, QCryptographicHash::Sha256).toHex();
}

// The last complete line of the file (without its LF) and its number; a line cut short by a
// crash is cut off the file first.
struct Tail
{
    // A missing or empty file gives seq 0 and kNoPreviousLine, so the first line appended gets seq
    // 1.
    qint64 seq = 0;
    QByteArray hash = kNoPreviousLine;
    EventKind event = EventKind::Unknown; // of the last line
};

// The file is opened for writing as well as reading because a cut-off tail is truncated here.
// error is set only when nullopt comes back.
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
    // Example: in a 10000-byte file the first pass reads from byte 5904. The loop stops once the
    // chunk holds the last LF and an earlier one, so the whole last line is inside, or once it
    // reaches byte 0. Doubling the step keeps the number of reads small even for very long lines.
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
    // Bytes after the last LF belong to a line a crash cut short, and the file is cut back to just
    // after that LF. With no LF at all, from is 0 and lastBreak is -1, so the whole file is
    // emptied.
    if (lastBreak + 1 < chunk.size()) {
        if (!file.resize(from + lastBreak + 1)) {
            *error = file.errorString();
            return std::nullopt;
        }
        chunk.truncate(lastBreak + 1);
    }
    if (lastBreak < 0)
        return Tail{};
    // When the last line is also the first, no earlier LF is found and the line starts at offset
    // 0.
    const qsizetype start = chunk.lastIndexOf('\n', lastBreak - 1) + 1;
    const QByteArray line = chunk.mid(start, lastBreak - start);
    const QJsonObject object = QJsonDocument::fromJson(line).object();
    // The hash is taken over the line without its LF, exactly as appendAfter and Check take it.
    // The kind lets closeInterrupted see whether an interrupted line already closes the file.
    return Tail{object.value(QStringLiteral("seq")).toInteger(), lineHash(line), KindOf(object)};
}

// Writes one line and forces it to the disk before returning.
bool writeLine(const QByteArray &line, QString *error)
{
    // Append mode, then flush and fsync: the line must be on disk before the mark naming it is
    // committed. Otherwise the database could confirm a line that a crash then loses, and Check
    // would report missing lines.
    QFile file(recordPath());
    const bool created = !file.exists();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        *error = file.errorString();
        return false;
    }
    // A short write counts as a failure just as a failed flush or fsync does.
    if (file.write(line + '\n') != line.size() + 1 || !file.flush() || ::fsync(file.handle()) != 0) {
        *error = file.errorString();
        return false;
    }
    // For a newly created file the folder is synced too, so the file's directory entry survives a
    // crash. A failure to open or sync the folder is ignored.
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

// With no row, the mark is seq 0 with an empty hash, meaning no line is confirmed yet.
Mark readMark()
{
    ResultTable mark =
        queryBound(sqlText({QStringLiteral(" select Seq, LineHash "), QStringLiteral(" from tb_RecordMark ")}));
    if (mark.AtEnd())
        return {};
    return {mark.FieldInteger(0), mark.FieldText(1).toLatin1()};
}

// The id is fixed at 1, which the table's check constraint requires, so insert or replace keeps a
// single row.
void writeMark(qint64 seq, const QByteArray &hash)
{
    executeBound(sqlText({QStringLiteral(" insert or replace into tb_RecordMark(id, Seq, LineHash) "),
                     QStringLiteral(" values(1, ?, ?) ")}),
        {seq, QString::fromLatin1(hash)});
}

// Appends the event after the tail; seq and hash of the new line in *written.
bool appendAfter(Tail *tail, QJsonObject event, QString *error)
{
    // seq, prev and time are set here over whatever the caller put in the event, so the chain
    // fields always come from the tail.
    event.insert(QStringLiteral("seq"), tail->seq + 1);
    event.insert(QStringLiteral("prev"), QString::fromLatin1(tail->hash));
    event.insert(QStringLiteral("time"), CurrentDateTime().toString(Qt::ISODateWithMs));
    const QByteArray line = QJsonDocument(event).toJson(QJsonDocument::Compact);
    if (!writeLine(line, error))
        return false;
    // The tail moves only after the line is on disk, so a failed write leaves it describing the
    // file as it is.
    tail->seq += 1;
    tail->hash = lineHash(line);
    tail->event = KindOf(event);
    return true;
}

// Lines after the mark that are not already covered by an "interrupted" line never reached
// the database: say so before anything else is written.
bool closeInterrupted(Tail *tail, const Mark &mark, QString *error)
{
    if (tail->seq <= mark.seq || tail->event == EventKind::Interrupted)
        return true;
    QJsonObject event{{kEventField, eventKindText(EventKind::Interrupted)}, {QStringLiteral("after"), mark.seq}};
    return appendAfter(tail, event, error);
}

bool inTransaction()
{
    // Acquire raises ActionError when the connection cannot be opened. sqlite3_get_autocommit
    // returns 0 while a transaction is open.
    return !sqlite3_get_autocommit(DatabaseConnection::Acquire(DatabasePath()));
}

} // namespace

void setFailureHandler(std::function<void(const QString &)> handler)
{
    // The handler is kept for the whole run and read by reportFailure.
    failureHandler() = std::move(handler);
}

// A transaction of its own is opened only when the caller has none; otherwise the caller's commit
// carries the change and the mark together.
bool runRecorded(const std::function<bool(QJsonObject *event)> &change)
{
    std::optional<SqlTransaction> own;
    if (!inTransaction())
        own.emplace();
    QJsonObject event;
    // When change declines, nothing is appended, no mark is written and nothing is committed here.
    if (!change(&event))
        return false;

    QString error;
    // The tail and the mark are read after the change, inside the same transaction. A record that
    // cannot be read or appended is reported, but the change still commits, with the mark left
    // where it was.
    std::optional<Tail> tail = readTail(&error);
    const Mark mark = readMark();
    if (tail && closeInterrupted(&*tail, mark, &error) && appendAfter(&*tail, event, &error))
        writeMark(tail->seq, tail->hash); // a failure raises; the change rolls back with the transaction
    else
        reportFailure(error);
    // true is returned even when the record could not be written; the record's failure reaches the
    // user only through the failure handler.
    if (own)
        own->Commit();
    return true;
}

void runRestore(const std::function<void()> &replace, const QString &backupName)
{
    // The mark is read before replace because the backup brings its own tb_RecordMark, which
    // describes the record as it was when the backup was taken. The current mark is put back
    // inside the recorded change, so the restore line follows the file's real last confirmed line.
    const Mark before = readMark();
    replace();
    // A backup made by an earlier version lacks the tables added since, the mark's among them.
    // A table that cannot be added is shown; the restore is recorded all the same.
    changeMade(upgradeDatabase);
    runRecorded([&](QJsonObject *event) {
        // With no mark before, any mark the backup carried is removed, so the file's lines count
        // as unconfirmed until closeInterrupted covers them.
        if (before.seq > 0)
            writeMark(before.seq, before.hash);
        else
            executeBound(sqlText({QStringLiteral(" delete from tb_RecordMark ")}));
        QJsonArray winners;
        // Every current winner is written into the restore line with id, title and prize. Check
        // then rebuilds its expected winners from this line alone and ignores everything before
        // it.
        for (ResultTable stored = queryBound(sqlText({QStringLiteral(" select id, Title, PrizeID "),
                 QStringLiteral(" from tb_Name "), QStringLiteral(" where PrizeID is not null and PrizeID <> '' "),
                 QStringLiteral(" order by id ")}));
             !stored.AtEnd(); stored.Next()) {
            winners.append(QJsonObject{{QStringLiteral("id"), stored.FieldInteger(0)},
                {QStringLiteral("title"), stored.FieldText(1)}, {QStringLiteral("prizeId"), stored.FieldInteger(2)}});
        }
        *event = {{kEventField, eventKindText(EventKind::Restore)}, {QStringLiteral("backup"), backupName},
            {QStringLiteral("winners"), winners}};
        return true;
    });
}

// Run at start: lines written after the last commit are closed with an interrupted line, and the
// mark moves to that new line. Check can then skip those lines instead of calling them
// unconfirmed. The database is written only when a line was added, and writeMark raises on
// failure.
void reconcile()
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
// A title as the digest sorts it: its first eight code units packed high first in two words
// (a missing unit counts as 0, below every unit, so the packed order is the titles' order or a
// tie), and the text itself for ties. Most comparisons of a sort of a million titles are then
// settled by the keys alone, without reading the titles scattered over the heap.
struct DigestKey
{
    // Example: "Ann" packs 'A', 'n', 'n' and a 0 into head, and next is 0. "Anna" has 'a' in place
    // of the 0, so it sorts after "Ann", the same as the string comparison.
    quint64 head;
    quint64 next;
    const char16_t *text;
    qsizetype size;
};

DigestKey digestKey(const QString &title)
{
    // text points into the title's own data, so a key is valid only while the list it came from is
    // alive and unchanged. CandidateDigest holds its copy of the list for that reason.
    DigestKey key{0, 0, reinterpret_cast<const char16_t *>(title.constData()), title.size()};
    constexpr int kUnitsPerWord = 4;
    for (int i = 0; i < kUnitsPerWord; ++i)
        key.head = (key.head << 16) | (i < key.size ? key.text[i] : 0u);
    for (int i = kUnitsPerWord; i < 2 * kUnitsPerWord; ++i)
        key.next = (key.next << 16) | (i < key.size ? key.text[i] : 0u);
    return key;
}

// QString's operator<: code unit by code unit, a prefix first.
bool digestOrder(const DigestKey &a, const DigestKey &b)
{
    if (a.head != b.head)
        return a.head < b.head;
    if (a.next != b.next)
        return a.next < b.next;
    // Only titles equal in their first eight units reach the full comparison.
    return QStringView(a.text, a.size) < QStringView(b.text, b.size);
}

// Appends the title's UTF-8 bytes as QString::toUtf8 gives them. Without surrogates each code
// unit is one character and is encoded here; a title with any goes through toUtf8 itself.
void appendUtf8(std::string &out, const DigestKey &key)
{
    const char16_t *end = key.text + key.size;
    // A surrogate is any unit from 0xD800 to 0xDFFF. Pairs and lone surrogates are both left to
    // toUtf8, so the bytes match what it would give for the whole title.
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
            // Example: é is 0xE9, which encodes as 0xC0|3 = C3 followed by 0x80|0x29 = A9.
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

// Each title is written as a 4-byte big-endian byte length followed by its UTF-8, so ["ab","c"]
// and ["a","bc"] hash differently. Sorting first makes the digest independent of list order, and
// duplicate titles each count. An empty list hashes no bytes at all.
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
        // Four placeholder bytes are filled in once the UTF-8 length is known. For "é" the piece
        // is 00 00 00 02 C3 A9.
        const size_t lengthAt = bytes.size();
        bytes.append(4, '\0');
        appendUtf8(bytes, key);
        const quint32 size = quint32(bytes.size() - lengthAt - 4);
        bytes[lengthAt] = char(size >> 24);
        bytes[lengthAt + 1] = char(size >> 16);
        bytes[lengthAt + 2] = char(size >> 8);
        bytes[lengthAt + 3] = char(size);
        // Bytes are handed to the hash in pieces of at least 64 KiB, then the buffer is reused.
        if (bytes.size() >= kPiece) {
            hash.addData(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
            bytes.clear();
        }
    }
    // This last call takes whatever is left, which may be nothing.
    hash.addData(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    return hash.result().toHex();
}

// Each winner title carries the ids of every participant row it stands for, since the prize goes
// to all rows with that title. Check credits each of those ids with prizeId.
QJsonObject stopEvent(qint64 prizeId, const QString &prizeTitle, int round, int candidateCount,
    const QByteArray &candidateDigest, const QList<StoppedTitle> &winners)
{
    QJsonArray list;
    for (const StoppedTitle &winner : winners) {
        QJsonArray ids;
        for (const qint64 id : winner.nameIds)
            ids.append(id);
        list.append(QJsonObject{{QStringLiteral("title"), winner.title}, {QStringLiteral("ids"), ids}});
    }
    return {{kEventField, eventKindText(EventKind::Stop)}, {QStringLiteral("prizeId"), prizeId},
        {QStringLiteral("prizeTitle"), prizeTitle}, {QStringLiteral("round"), round},
        {QStringLiteral("candidates"), candidateCount},
        {QStringLiteral("candidatesSha256"), QString::fromLatin1(candidateDigest)}, {QStringLiteral("winners"), list}};
}

QJsonObject voidEvent(const QList<VoidedWinner> &voided)
{
    QJsonArray list;
    for (const VoidedWinner &winner : voided)
        list.append(QJsonObject{{QStringLiteral("id"), winner.nameId}, {QStringLiteral("title"), winner.title},
            {QStringLiteral("prizeId"), winner.prizeId}, {QStringLiteral("prizeTitle"), winner.prizeTitle}});
    return {{kEventField, eventKindText(EventKind::Void)}, {QStringLiteral("winners"), list}};
}

// The id is added only when given. Check reads it as a participant id for NameDeleted and as a
// prize id for PrizeWinnersCleared.
QJsonObject clearingEvent(EventKind kind, std::optional<qint64> id)
{
    QJsonObject event{{kEventField, eventKindText(kind)}};
    if (id)
        event.insert(QStringLiteral("id"), *id);
    return event;
}

// A kind not in kKindNames, such as Unknown, gives an empty text.
QString eventKindText(EventKind kind)
{
    for (const KindName &name : kKindNames) {
        if (name.kind == kind)
            return QString::fromLatin1(name.text);
    }
    return QString();
}

EventKind eventKindFromText(const QString &text)
{
    for (const KindName &name : kKindNames) {
        if (text == QLatin1String(name.text))
            return name.kind;
    }
    return EventKind::Unknown;
}

EventKind KindOf(const QJsonObject &event)
{
    return eventKindFromText(event.value(kEventField).toString());
}

QJsonObject renameEvent(qint64 nameId, const QString &oldTitle, const QString &newTitle)
{
    return {{kEventField, eventKindText(EventKind::Rename)}, {QStringLiteral("id"), nameId},
        {QStringLiteral("from"), oldTitle}, {QStringLiteral("to"), newTitle}};
}

// The head comes from the database's mark, not from the file, so lines not yet confirmed never
// change it. With no mark it is empty.
QString Head()
{
    return QString::fromLatin1(readMark().hash.left(kHeadDigits));
}

namespace {
// One line of the record in words, for the list of lines written after a published head.
QString describe(qint64 seq, const QJsonObject &event)
{
    const EventKind kind = KindOf(event);
    QString text = QStringLiteral("第 %1 行（%2）：").arg(seq).arg(event.value(QStringLiteral("time")).toString());
    if (kind == EventKind::Stop) {
        QStringList names;
        for (const QJsonValue winner : event.value(QStringLiteral("winners")).toArray())
            names << winner.toObject().value(QStringLiteral("title")).toString();
        return text + QStringLiteral("抽取“") + event.value(QStringLiteral("prizeTitle")).toString()
            + QStringLiteral("”%1 名：").arg(names.size()) + names.join(QStringLiteral("、"));
    }
    if (kind == EventKind::Void) {
        QStringList names;
        for (const QJsonValue winner : event.value(QStringLiteral("winners")).toArray())
            names << winner.toObject().value(QStringLiteral("title")).toString();
        return text + QStringLiteral("作废：") + names.join(QStringLiteral("、"));
    }
    if (kind == EventKind::Rename)
        return text + QStringLiteral("改名：“") + event.value(QStringLiteral("from")).toString()
            + QStringLiteral("”改为“") + event.value(QStringLiteral("to")).toString() + QStringLiteral("”");
    if (kind == EventKind::Interrupted)
        return text + QStringLiteral("标记中断的行");
    if (kind == EventKind::Restore)
        return text + QStringLiteral("恢复备份：") + event.value(QStringLiteral("backup")).toString();
    // Kinds without their own wording show their event name as stored.
    return text + event.value(kEventField).toString();
}

bool isHex(const QString &text)
{
    for (const QChar c : text) {
        if (!c.isDigit() && !(c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')))
            return false;
    }
    return true;
}
} // namespace

// Check works in stages: the head's form, the chain, the mark, then the winners. The first failure
// ends it as Broken with one report line. head is filled only after the mark has matched the file.
CheckOutcome Check(const QString &expectedHead)
{
    CheckOutcome outcome;
    QStringList *report = &outcome.report;
    auto broken = [&outcome](const QString &said) {
        outcome.report << said;
        outcome.result = CheckResult::Broken;
        return outcome;
    };
    // A null expectedHead means no head was asked for. A given one is trimmed and lowercased and
    // must be 16 to 64 hex digits, so "  ABCDEF0123456789 " is accepted.
    const QString wantedHead = expectedHead.trimmed().toLower();
    if (!expectedHead.isNull() && (wantedHead.size() < kHeadDigits || wantedHead.size() > 64 || !isHex(wantedHead))) {
        outcome.result = CheckResult::NotAtHead;
        *report << QStringLiteral("校验码“%1”无效：应为至少 %2 位的十六进制数字（0-9、a-f）。")
                       .arg(expectedHead)
                       .arg(kHeadDigits);
        return outcome;
    }

    QFile file(recordPath());
    QByteArray content;
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            return broken(QStringLiteral("无法读取记录文件：") + file.errorString());
        content = file.readAll();
    }
    // "a\nb\n" splits into a, b and an empty rest; with no final LF the rest is the cut-short
    // line. Empty content gives one empty element, so after the removal there are no lines.
    QList<QByteArray> lines = content.split('\n');
    if (!lines.isEmpty() && !lines.last().isEmpty())
        *report << QStringLiteral("最后一行不完整（写入时被中断），已忽略。");
    lines.removeLast(); // the empty rest after the last LF, or the line cut short

    // The chain. A link that does not hold names the line that was changed: the one before,
    // whose SHA-256 no longer matches what the next line keeps of it, unless the numbering
    // shows that lines were taken out or put in.
    QList<QJsonObject> events;
    QList<QByteArray> hashes;
    QByteArray previous = kNoPreviousLine;
    for (int i = 0; i < lines.size(); ++i) {
        const QString where = QStringLiteral("第 %1 行：").arg(i + 1);
        QJsonParseError parseError{};
        const QJsonDocument document = QJsonDocument::fromJson(lines.at(i), &parseError);
        const QJsonObject event = document.object();
        if (parseError.error != QJsonParseError::NoError || !document.isObject())
            return broken(where + QStringLiteral("无法读取（内容已损坏或被改动）。"));
        const qint64 seq = event.value(QStringLiteral("seq")).toInteger();
        // seq must equal the line's position, so a taken-out or put-in line shows up at the first
        // place after it.
        if (seq != i + 1)
            return broken(where
                + QStringLiteral("序号应为 %1，实为 %2：在它之前有行被删除或插入。")
                      .arg(QString::number(i + 1), QString::number(seq)));
        if (event.value(QStringLiteral("prev")).toString().toLatin1() != previous) {
            if (i == 0)
                return broken(where + QStringLiteral("被改动（第一行记下的上一行 SHA-256 应为全 0）。"));
            return broken(QStringLiteral("第 %1 行被改动：它的 SHA-256 与第 %2 行记下的不符。").arg(i).arg(i + 1));
        }
        previous = lineHash(lines.at(i));
        hashes.append(previous);
        events.append(event);
    }

    // The database's mark.
    const Mark mark = readMark();
    // A mark beyond the file's end means lines the database committed are gone from the file.
    if (mark.seq > events.size())
        return broken(QStringLiteral("记录文件缺少末尾的行：数据库已提交到第 %1 行，文件只有 %2 行。")
                          .arg(mark.seq)
                          .arg(events.size()));
    // The hash at index mark.seq - 1 is that of line mark.seq.
    if (mark.seq > 0 && hashes.at(int(mark.seq - 1)) != mark.hash)
        return broken(QStringLiteral("第 %1 行与数据库中保存的该行 SHA-256 不符：该行被改动。").arg(mark.seq));
    outcome.head = QString::fromLatin1(mark.hash.left(kHeadDigits));

    // What the confirmed lines give: every winner by participant id, with its prize and title.
    QSet<qint64> notCommitted;
    // An interrupted line with "after" 7 at seq 10 puts 8 and 9 in this set; those lines are
    // skipped in the replay.
    for (const QJsonObject &event : std::as_const(events)) {
        if (KindOf(event) != EventKind::Interrupted)
            continue;
        for (qint64 seq = event.value(QStringLiteral("after")).toInteger() + 1;
             seq < event.value(QStringLiteral("seq")).toInteger(); ++seq)
            notCommitted.insert(seq);
    }
    QMap<qint64, qint64> expected;
    QMap<qint64, QString> titles;
    // Only lines up to the mark are replayed; later lines are handled as unconfirmed below.
    for (int i = 0; i < int(mark.seq); ++i) {
        const QJsonObject &event = events.at(i);
        if (notCommitted.contains(i + 1))
            continue;
        const EventKind kind = KindOf(event);
        // The same "id" field means a participant for NameDeleted and Rename and a prize for
        // PrizeWinnersCleared.
        const qint64 id = event.value(QStringLiteral("id")).toInteger();
        if (kind == EventKind::Stop) {
            const qint64 prize = event.value(QStringLiteral("prizeId")).toInteger();
            for (const QJsonValue winner : event.value(QStringLiteral("winners")).toArray()) {
                for (const QJsonValue nameId : winner.toObject().value(QStringLiteral("ids")).toArray()) {
                    // A later stop for the same participant overwrites the earlier prize.
                    expected.insert(nameId.toInteger(), prize);
                    titles.insert(nameId.toInteger(), winner.toObject().value(QStringLiteral("title")).toString());
                }
            }
        } else if (kind == EventKind::Void) {
            for (const QJsonValue winner : event.value(QStringLiteral("winners")).toArray())
                expected.remove(winner.toObject().value(QStringLiteral("id")).toInteger());
        } else if (kind == EventKind::Rename) {
            titles.insert(id, event.value(QStringLiteral("to")).toString());
        } else if (kind == EventKind::Restore) {
            // A backup was put back: from here on, its winners are the ones that count.
            expected.clear();
            for (const QJsonValue winner : event.value(QStringLiteral("winners")).toArray()) {
                const QJsonObject entry = winner.toObject();
                expected.insert(
                    entry.value(QStringLiteral("id")).toInteger(), entry.value(QStringLiteral("prizeId")).toInteger());
                titles.insert(
                    entry.value(QStringLiteral("id")).toInteger(), entry.value(QStringLiteral("title")).toString());
            }
        } else if (kind == EventKind::WinnersCleared || kind == EventKind::NamesCleared) {
            expected.clear();
        } else if (kind == EventKind::NameDeleted) {
            expected.remove(id);
        } else if (kind == EventKind::PrizeWinnersCleared) {
            // Every expected winner of the cleared prize is removed; the id here is the prize id.
            for (auto it = expected.begin(); it != expected.end();)
                it = it.value() == id ? expected.erase(it) : std::next(it);
        }
    }

    // The database's winners against them.
    QMap<qint64, qint64> stored;
    QMap<qint64, QString> storedTitles;
    for (ResultTable winners = queryBound(sqlText({QStringLiteral(" select id, Title, PrizeID "),
             QStringLiteral(" from tb_Name "), QStringLiteral(" where PrizeID is not null and PrizeID <> '' ")}));
         !winners.AtEnd(); winners.Next()) {
        // PrizeID is stored as text and read with toLongLong, so a text that is not a number
        // becomes 0 and will not match any expected prize.
        stored.insert(winners.FieldInteger(0), winners.FieldText(2).toLongLong());
        storedTitles.insert(winners.FieldInteger(0), winners.FieldText(1));
    }
    // Each stored winner must be expected, with the same prize and the same latest title; the loop
    // after checks the other direction.
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        if (!expected.contains(it.key()))
            return broken(
                QStringLiteral("数据库中的中奖者“%1”（id %2，奖项 id %3）在记录中没有中奖。")
                    .arg(storedTitles.value(it.key()), QString::number(it.key()), QString::number(it.value())));
        if (expected.value(it.key()) != it.value())
            return broken(QStringLiteral("中奖者“%1”（id %2）在数据库中的奖项 id 为 %3，记录中为 %4。")
                              .arg(storedTitles.value(it.key()), QString::number(it.key()), QString::number(it.value()),
                                  QString::number(expected.value(it.key()))));
        if (titles.value(it.key()) != storedTitles.value(it.key()))
            return broken(
                QStringLiteral("中奖者（id %1）在数据库中的名字为“%2”，记录中为“%3”：名字在本程序之外被改动。")
                    .arg(QString::number(it.key()), storedTitles.value(it.key()), titles.value(it.key())));
    }
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        if (!stored.contains(it.key()))
            return broken(QStringLiteral("记录中的中奖者“%1”（id %2，奖项 id %3）在数据库中不是中奖者。")
                              .arg(titles.value(it.key()), QString::number(it.key()), QString::number(it.value())));
    }
    *report << QStringLiteral("记录链接无误：共 %1 行；数据库中的 %2 名中奖者（编号与名字）与记录一致。")
                   .arg(events.size())
                   .arg(stored.size());

    // Lines after the last confirmed one: a crash between the line and the commit leaves one,
    // and the next start marks it; until then nothing tells it from a line added afterwards.
    if (mark.seq < events.size()) {
        // Unconfirmed lines end the check before any head comparison, since the head could not yet
        // be placed among them.
        outcome.result = CheckResult::Unconfirmed;
        *report << QStringLiteral("第 %1 行起的 %2 行没有被数据库确认，也没有被以后的启动标记为中断：可能是"
                                  "程序写入该行后、提交前崩溃，之后还没有重新启动过程序；也可能是事后添加的行。"
                                  "若是崩溃，启动一次程序后再检查。")
                       .arg(mark.seq + 1)
                       .arg(events.size() - mark.seq);
        return outcome;
    }

    // Only confirmed lines are searched, and the last one whose hash starts with the head wins.
    if (!wantedHead.isEmpty()) {
        int at = -1;
        for (int i = 0; i < int(mark.seq); ++i) {
            if (hashes.at(i).startsWith(wantedHead.toLatin1()))
                at = i;
        }
        if (at < 0) {
            outcome.result = CheckResult::NotAtHead;
            *report << QStringLiteral("记录中没有校验码为 %1 的行：公布的结果不是这份记录的。").arg(wantedHead);
        } else if (at + 1 < int(mark.seq)) {
            // The head names an earlier line, so the lines written after it are listed in words.
            outcome.result = CheckResult::NotAtHead;
            *report << QStringLiteral("校验码 %1 是第 %2 行的；此后又写入了 %3 行：")
                           .arg(wantedHead)
                           .arg(at + 1)
                           .arg(mark.seq - at - 1);
            for (int i = at + 1; i < int(mark.seq); ++i)
                *report << describe(i + 1, events.at(i));
        } else {
            *report << QStringLiteral("记录结束于校验码 %1（第 %2 行）。").arg(wantedHead).arg(at + 1);
        }
    }
    return outcome;
}

bool Verify(QStringList *report)
{
    // Check is called without a head. Only Holds counts, so Unconfirmed or any other outcome gives
    // false.
    CheckOutcome outcome = Check();
    *report << outcome.report;
    return outcome.result == CheckResult::Holds;
}

// The exit code is the CheckResult value. The file must exist, be readable and hold the program's
// tables before Check runs, and the connections are closed on every path before the result is
// printed.
int runVerifyCommand(const QString &expectedHead)
{
    auto print = [](FILE *stream, const QString &text) {
        // The text goes to the console in the local 8-bit encoding.
        std::fputs((text + QLatin1Char('\n')).toLocal8Bit().constData(), stream);
    };
    const QString path = DatabasePath();
    // The same words as a window start: no engine message in English.
    if (!QFileInfo(path).isFile()) {
        print(stderr, missingDatabaseMessage(QDir::toNativeSeparators(path)));
        return int(CheckResult::Unreadable);
    }
    QString unreadable;
    if (!databaseReadable(&unreadable)) {
        print(stderr, unreadableDatabaseMessage(QDir::toNativeSeparators(path), unreadable));
        closeDatabases();
        return int(CheckResult::Unreadable);
    }
    CheckOutcome outcome;
    try {
        const QStringList missing = missingProgramObjects();
        if (!missing.isEmpty()) {
            print(stderr, notProgramDatabaseMessage(QDir::toNativeSeparators(path), missing));
            closeDatabases();
            return int(CheckResult::Unreadable);
        }
        outcome = Check(expectedHead);
    } catch (const ActionError &error) {
        outcome.result = CheckResult::Unreadable;
        outcome.report << error.message();
    }
    closeDatabases();
    print(stdout, QStringLiteral("检查抽奖记录：") + QDir::toNativeSeparators(recordPath()));
    for (const QString &line : std::as_const(outcome.report))
        print(stdout, line);
    if (!outcome.head.isEmpty())
        print(stdout, QStringLiteral("记录校验码：") + outcome.head);
    print(stdout, outcome.result == CheckResult::Holds ? QStringLiteral("结果：通过") : QStringLiteral("结果：未通过"));
    return int(outcome.result);
}

} // namespace DrawRecord
