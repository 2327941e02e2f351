/*
 * Reads entries of a zip archive through libzip, either from bytes held in memory or from a file,
 * and hands each entry out as a sequential QIODevice that inflates only as far as it is read. open
 * finds the entry by name and refuses it from its directory record when it is encrypted or stated
 * larger than the limit. read drains such a stream into a byte array. The stream counts the bytes
 * it really inflates, so an entry whose stated size is false is still cut off just past its limit.
 */
#include "files/ZipArchive.h"

#include <QFile>

#include <zip.h>

ZipEntryStream::ZipEntryStream(zip_file *entryFile, qint64 maxBytes, qint64 statedSize)
    : file(entryFile)
    , limit(maxBytes)
    , stated(statedSize)
{
    // Unbuffered: the XML reader asks for blocks of its own; a second buffer would only copy.
    QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

ZipEntryStream::~ZipEntryStream()
{
    zip_fclose(file);
}

bool ZipEntryStream::atEnd() const
{
    return finished;
}

qint64 ZipEntryStream::readData(char *data, qint64 maxSize)
{
    if (finished)
        return -1;
    // The stated size is only a promise: count what is really inflated and stop past the limit.
    const qint64 room = limit - produced + 1;
    const zip_int64_t got = zip_fread(file, data, zip_uint64_t(qMin(maxSize, room)));
    if (got < 0) {
        broken = true;
        finished = true;
        return -1;
    }
    produced += got;
    if (produced > limit) {
        overLimit = true;
        finished = true;
        return -1;
    }
    if (got == 0) {
        finished = true;
        return -1;
    }
    return got;
}

ZipArchive::ZipArchive(const QByteArray &bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    // The last flag, 0, leaves the bytes owned by the caller: libzip reads them in place and never
    // frees them.
    zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    if (source) {
        archive = zip_open_from_source(source, ZIP_RDONLY, &error);
        if (!archive)
            zip_source_free(source); // on success the archive owns the source
    }
    // Only a missing zip signature counts as NotZip; every other failure to open is Damaged.
    if (archive)
        openStatus = Status::Open;
    else
        openStatus = zip_error_code_zip(&error) == ZIP_ER_NOZIP ? Status::NotZip : Status::Damaged;
    zip_error_fini(&error);
}

std::unique_ptr<ZipArchive> ZipArchive::fromFile(const QString &path)
{
    std::unique_ptr<ZipArchive> opened(new ZipArchive);
    int error = 0;
    opened->archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (opened->archive)
        opened->openStatus = Status::Open;
    else
        opened->openStatus = error == ZIP_ER_NOZIP ? Status::NotZip : Status::Damaged;
    return opened;
}

ZipArchive::~ZipArchive()
{
    if (archive)
        zip_discard(archive); // opened read-only: nothing to write back
}

std::unique_ptr<ZipEntryStream> ZipArchive::open(const QString &name, qint64 maxBytes, Entry *entry) const
{
    *entry = Entry::Damaged;
    // *entry was set to Damaged just above, so each early return below that names no other reason
    // reports Damaged.
    if (!archive)
        return nullptr;
    const zip_int64_t index = zip_name_locate(archive, name.toUtf8().constData(), ZIP_FL_NOCASE);
    if (index < 0) {
        *entry = Entry::Missing;
        return nullptr;
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, zip_uint64_t(index), 0, &stat) != 0)
        return nullptr;
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
        *entry = Entry::Encrypted;
        return nullptr;
    }
    // Refused from the directory's stated size before anything is inflated; the stream still holds
    // the real size to the same limit.
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > zip_uint64_t(maxBytes)) {
        *entry = Entry::TooLarge;
        return nullptr;
    }
    zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(index), 0);
    if (!file)
        return nullptr;
    *entry = Entry::Read;
    const qint64 stated = (stat.valid & ZIP_STAT_SIZE) ? qint64(stat.size) : 0;
    return std::make_unique<ZipEntryStream>(file, maxBytes, stated);
}

ZipArchive::Entry ZipArchive::read(const QString &name, qint64 maxBytes, QByteArray *content) const
{
    content->clear();
    Entry result = Entry::Damaged;
    const std::unique_ptr<ZipEntryStream> stream = open(name, maxBytes, &result);
    if (!stream)
        return result;
    // The extra byte leaves room for the one byte past the limit that the stream reads to detect
    // an oversized entry.
    content->reserve(qMin(stream->statedSize(), maxBytes) + 1);
    constexpr qint64 kChunk = 1 << 16;
    for (;;) {
        const qsizetype before = content->size();
        // Grows by a chunk, reads into the new tail and shrinks back to what arrived; a read of
        // zero or fewer bytes ends the loop.
        content->resize(before + kChunk);
        const qint64 got = stream->read(content->data() + before, kChunk);
        content->resize(before + qMax<qint64>(got, 0));
        if (got <= 0)
            break;
    }
    if (stream->tooLarge())
        result = Entry::TooLarge;
    else if (stream->damaged())
        result = Entry::Damaged;
    // Only a fully read entry keeps its content; a partial one is never handed back.
    if (result != Entry::Read)
        content->clear();
    return result;
}
