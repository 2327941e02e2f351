#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <memory>

struct z_stream_s;

// Writes a zip archive into a byte array, one entry after the other, each deflated (at a fast
// level) as its bytes arrive, so an entry of a hundred megabytes never needs to be whole in
// memory: only the archive, compressed, is. Each entry's local header gets its checksum and
// sizes once the entry is done. Archives past 4 GiB (which would need ZIP64) are refused.
class ZipWriter
{
public:
    explicit ZipWriter(QByteArray *archive);
    ~ZipWriter();
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    void beginEntry(QByteArrayView name);
    void write(QByteArrayView bytes);
    // Both false when the archive outgrows what a zip without ZIP64 can hold.
    bool endEntry();
    bool finish(); // the central directory: the archive is complete

private:
    struct Entry
    {
        QByteArray name;
        quint32 crc = 0;
        quint64 compressedSize = 0;
        quint64 size = 0;
        quint64 headerOffset = 0;
    };

    void deflateInput(int flush);

    QByteArray *out;
    std::unique_ptr<z_stream_s> stream;
    QByteArray chunk; // deflate's output, appended to the archive when full
    QList<Entry> entries;
    Entry current;
    bool tooLarge = false;
};
