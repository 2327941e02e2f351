#pragma once
#include <QByteArray>
#include <QString>

struct zip;

// A zip archive held in memory, read one entry at a time by its name. Nothing is ever
// extracted to disk, so names inside the archive never become paths.
class ZipArchive
{
public:
    enum class Status { Open, NotZip, Damaged };
    enum class Entry { Read, Missing, TooLarge, Damaged, Encrypted };

    // The bytes must outlive the archive.
    explicit ZipArchive(const QByteArray &bytes);
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    Status status() const { return openStatus; }

    // Reads the entry called `name` (letter case ignored, as in the package format). An entry
    // whose content would exceed maxBytes is refused without inflating more than that: a
    // small archive can unpack to gigabytes.
    Entry read(const QString &name, qint64 maxBytes, QByteArray *content) const;

private:
    zip *archive = nullptr;
    Status openStatus = Status::Damaged;
};
