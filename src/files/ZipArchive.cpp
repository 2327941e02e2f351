#include "ZipArchive.h"

#include <zip.h>

ZipArchive::ZipArchive(const QByteArray &bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    if (source) {
        archive = zip_open_from_source(source, ZIP_RDONLY, &error);
        if (!archive)
            zip_source_free(source); // on success the archive owns the source
    }
    if (archive)
        openStatus = Status::Open;
    else
        openStatus = zip_error_code_zip(&error) == ZIP_ER_NOZIP ? Status::NotZip : Status::Damaged;
    zip_error_fini(&error);
}

ZipArchive::~ZipArchive()
{
    if (archive)
        zip_discard(archive); // opened read-only: nothing to write back
}

ZipArchive::Entry ZipArchive::read(const QString &name, qint64 maxBytes, QByteArray *content) const
{
    content->clear();
    if (!archive)
        return Entry::Damaged;
    const zip_int64_t index = zip_name_locate(archive, name.toUtf8().constData(), ZIP_FL_NOCASE);
    if (index < 0)
        return Entry::Missing;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, zip_uint64_t(index), 0, &stat) != 0)
        return Entry::Damaged;
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
        return Entry::Encrypted;
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > zip_uint64_t(maxBytes))
        return Entry::TooLarge;

    zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(index), 0);
    if (!file)
        return Entry::Damaged;
    // The stated size is only a promise: read in chunks and stop past the limit.
    const qint64 expected = (stat.valid & ZIP_STAT_SIZE) ? qint64(stat.size) : 0;
    content->reserve(qMin(expected, maxBytes) + 1);
    constexpr qint64 kChunk = 1 << 16;
    Entry result = Entry::Read;
    for (;;) {
        const qsizetype before = content->size();
        content->resize(before + kChunk);
        const zip_int64_t got = zip_fread(file, content->data() + before, kChunk);
        if (got < 0) {
            result = Entry::Damaged;
            break;
        }
        content->resize(before + got);
        if (content->size() > maxBytes) {
            result = Entry::TooLarge;
            break;
        }
        if (got == 0)
            break;
    }
    zip_fclose(file);
    if (result != Entry::Read)
        content->clear();
    return result;
}
