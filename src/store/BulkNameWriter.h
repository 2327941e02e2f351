#pragma once
#include "store/SqliteHelper.h"

#include <QByteArrayView>
#include <QElapsedTimer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// Stores many participants one after another (a pasted list, a range of numbers) with the
// meaning of NameExists and InsertName for each title, but fast: the statements are prepared
// once with the title bound, and the writes are committed in chunks instead of one disk
// flush per row.
//
// Counts grow per chunk: a chunk's tallies move into Committed() only once its rows are
// on disk, so whatever the operator was shown as saved survives a crash. No transaction
// may stay open while window messages run (another window's statement would join it), so
// the caller ends the chunk before it lets messages through:
//
//   BulkNameWriter writer;
//   for (const QString &title : titles) {
//       if (writer.Exists(title)) writer.countRepeat(); else writer.Insert(title);
//       if (writer.chunkDue()) { writer.endChunk(); show(writer.Committed()); processEvents(); }
//   }
//   writer.endChunk();
//
// A line that could not be stored counts as failed, so the four counts always add up to
// the lines handled. Failures are gathered by kind (the engine's error), so a thousand rows
// failing the same way make one report, not a thousand. A failure that takes the whole open
// transaction with it (RAISE(ROLLBACK), a full disk) does not lose the chunk's earlier rows:
// they are written again at once, or counted as failed when that fails too. A busy file is
// waited for (the connection's busy timeout), and a commit still busy is tried once more.
class BulkNameWriter
{
public:
    struct Tally
    {
        qint64 saved = 0;
        qint64 repeats = 0;
        qint64 skipped = 0; // empty lines, excluded numbers
        qint64 failed = 0; // lines that could not be stored
        qint64 lines() const { return saved + repeats + skipped + failed; }
    };
    struct Failure
    {
        QString message; // the composed error of the first failure of this kind
        qint64 count = 0; // lines not stored for this reason
    };

    // A chunk ends after this many rows or after its time, whichever comes first. Its time is
    // four times what the last commit took (a commit waits for the disk: tens of milliseconds
    // on a busy one), so commits take at most a fifth of the time, but at least kChunkMs and
    // at most kMaxChunkMs, so the window is repainted a few times a second whatever the disk.
    // Every commit waits for four disk flushes and a file deletion whatever its size, so a
    // chunk is never much shorter than a repaint needs: at a few microseconds a row, the
    // rows bound it only on the fastest machines.
    static constexpr int kChunkRows = 60000;
    static constexpr int kChunkMs = 200;
    static constexpr int kMaxChunkMs = 250;

    BulkNameWriter();
    ~BulkNameWriter(); // an open chunk is rolled back: its rows were never counted
    BulkNameWriter(const BulkNameWriter &) = delete;
    BulkNameWriter &operator=(const BulkNameWriter &) = delete;

    // Told how many titles are about to be checked with Exists. When they are many beside the
    // stored list, the stored titles are read once and kept as hashes of their folded form: a
    // title whose hash is not among them is answered without a lookup, one whose hash is
    // (stored, or a rare collision) is still looked up. The hashes are given up at the start
    // of the first chunk after anything else changed the database.
    void expectTitles(qint64 count);
    // As expectTitles, for titles that are pairwise different even ignoring ASCII letter case
    // (the numbers of one range), of a form the caller can recognise: mayBeChecked is given
    // each stored title folded (UTF-8, ASCII letters in lower case) and says whether it could
    // equal one of the titles to come. Only those are kept, and the titles this writer stores
    // are not (the caller never asks about them again): when no stored title could be one of
    // them, Exists answers without even hashing the title. Once the database changes
    // elsewhere, titles are looked up again.
    void expectDistinctTitles(qint64 count, const std::function<bool(QByteArrayView folded)> &mayBeChecked);
    // True when a participant with this title exists, ignoring ASCII letter case; rows of
    // the open chunk included. Raises ActionError when the lookup fails.
    bool Exists(const QString &title);
    bool existsUtf8(QByteArrayView title); // the same for well-formed UTF-8
    // Stores a participant with this title exactly (no trimming). False when it failed.
    bool Insert(const QString &title);
    bool insertUtf8(QByteArrayView title); // the same for well-formed UTF-8
    void countRepeat()
    {
        ++chunk.repeats;
        ++rowsInChunk;
    }
    void countSkipped()
    {
        ++chunk.skipped;
        ++rowsInChunk;
    }

    bool chunkDue() const;
    // Commits the open chunk and adds its counts to Committed(); false when the commit failed
    // (its rows are rolled back and counted as failed; the failure is gathered).
    bool endChunk();

    const Tally &Committed() const { return committed; }
    // One text per failure kind, to show the operator: the first failure's message, and
    // how many lines failed the same way when more than one did.
    QStringList FailureReports() const;
    // The report of a run that an error ended after linesOfRun lines were handed over (only
    // committed lines count as handled): the error and how many lines were not stored.
    QString interruptedReport(const QString &error, qint64 linesOfRun) const;
    // The report of a run the operator stopped after linesOfRun lines were handed over.
    QString stoppedReport(qint64 linesOfRun) const;

private:
    void beginChunkIfNeeded();
    void readStoredHashes(qint64 count, const std::function<bool(QByteArrayView folded)> *mayBeChecked);
    bool stepLookup();
    bool insertFailed(const QString &title);
    void keepChunkRow(QByteArrayView utf8Title);
    void keepChunkRow(const QString &oddTitle);
    void clearChunkRows();
    void rememberDatabaseState();
    bool databaseChangedElsewhere();
    void keepHash(quint64 hash);
    void forgetHashes();
    void recordFailure(const QString &kindKey, const QString &message, qint64 lines = 1);
    void rollBackChunk();
    // After the engine rolled the open transaction back: stores the chunk's earlier rows again.
    void restoreRolledBackRows();

    QString path;
    sqlite3 *db = nullptr;
    sqlite3_stmt *existsStatement = nullptr;
    sqlite3_stmt *insertStatement = nullptr;
    bool inChunk = false;
    int rowsInChunk = 0;
    QElapsedTimer chunkTime;
    qint64 chunkMs = kChunkMs; // this chunk's time, from the last commit's
    Tally chunk;
    Tally committed;
    // The rows stored in the open chunk, to write again after a rollback: their UTF-8 one
    // after another and where each ends; a title without a UTF-8 form (a broken surrogate)
    // is kept as it is, and its end is -1. The room is kept from one chunk to the next.
    QByteArray chunkText;
    std::vector<qsizetype> chunkRowEnds;
    QStringList chunkOddTitles;
    std::vector<Failure> failures;
    std::vector<QString> failureKeys;
    // The folded titles stored, as hashes (see expectTitles); empty and unused when not valid.
    QSet<quint64> storedHashes;
    bool hashesValid = false;
    bool distinctTitles = false; // see expectDistinctTitles
    QByteArray checkedTitle; // the title (UTF-8) Exists last hashed, and its hash
    quint64 checkedHash = 0;
    QByteArray titleBytes; // a title given as text, in UTF-8
    QByteArray foldedBytes; // a title's folded UTF-8 while it is hashed or looked up
    QByteArray cacheSizeBefore; // the statement that sets the connection's page cache back
    qint64 changesSeen = 0; // this connection's total changes when the database was last ours
    qint64 dataVersionSeen = 0; // the same for other connections' commits
};
