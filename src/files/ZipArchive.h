#pragma once
#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <memory>

struct zip;
struct zip_file;

// One entry of a zip archive read as a stream: inflated only as far as it is read, and never
// past its limit, so a reader can stop a part that unpacks to gigabytes after its first rows.
class ZipEntryStream : public QIODevice
{
    Q_OBJECT
public:
    ZipEntryStream(zip_file *file, qint64 maxBytes, qint64 statedSize);
    ~ZipEntryStream() override;

    bool isSequential() const override { return true; }
    bool atEnd() const override;

    // Why the stream ended early: it passed its limit, or the archive is broken.
    bool tooLarge() const { return overLimit; }
    bool damaged() const { return broken; }
    qint64 inflated() const { return produced; }
    qint64 statedSize() const { return stated; } // 0 when the archive does not say

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    zip_file *file;
    qint64 limit;
    qint64 stated;
    qint64 produced = 0;
    bool finished = false;
    bool overLimit = false;
    bool broken = false;
};

// A zip archive, held in memory or read from its file, read one entry at a time by its name.
// Nothing is ever extracted to disk, so names inside the archive never become paths.
class ZipArchive
{
public:
    enum class Status { Open, NotZip, Damaged };
    enum class Entry { Read, Missing, TooLarge, Damaged, Encrypted };

    // The bytes must outlive the archive.
    explicit ZipArchive(const QByteArray &bytes);
    // The archive in the file at path, read as its entries are.
    static std::unique_ptr<ZipArchive> fromFile(const QString &path);
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    Status status() const { return openStatus; }

    // Reads the entry called `name` (letter case ignored, as in the package format). An entry
    // whose content would exceed maxBytes is refused without inflating more than that: a
    // small archive can unpack to gigabytes.
    Entry read(const QString &name, qint64 maxBytes, QByteArray *content) const;
    // The same entry as a stream (null with the reason in *entry when it cannot be opened).
    std::unique_ptr<ZipEntryStream> open(const QString &name, qint64 maxBytes, Entry *entry) const;

private:
    ZipArchive() = default;

    zip *archive = nullptr;
    Status openStatus = Status::Damaged;
};
