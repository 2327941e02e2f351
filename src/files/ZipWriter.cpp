#include "files/ZipWriter.h"

#include <zlib.h>

#include <cstring>

namespace {

constexpr int kCompressionLevel = 1; // the sheet compresses well anyway; speed matters more
constexpr qsizetype kChunkBytes = 64 * 1024;
constexpr quint64 kMaxZipValue = 0xFFFFFFFFu; // beyond it a zip needs ZIP64
constexpr quint16 kVersionNeeded = 20; // deflate
constexpr quint16 kMethodDeflate = 8;
constexpr quint16 kDosDate1980 = (0 << 9) | (1 << 5) | 1; // 1980-01-01, as spreadsheet programs write

void put16(QByteArray *out, quint16 value)
{
    out->append(char(value & 0xFF));
    out->append(char(value >> 8));
}

void put32(QByteArray *out, quint32 value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out->append(char((value >> shift) & 0xFF));
}

void patch32(QByteArray *out, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        (*out)[at + i] = char((value >> (8 * i)) & 0xFF);
}

// What the local and the central header share, from the version needed to the name's length.
void putCommonFields(QByteArray *out, quint32 crc, quint32 compressedSize, quint32 size, qsizetype nameLength)
{
    put16(out, kVersionNeeded);
    put16(out, 0); // flags: sizes in the header, plain ASCII names
    put16(out, kMethodDeflate);
    put16(out, 0); // time 00:00
    put16(out, kDosDate1980);
    put32(out, crc);
    put32(out, compressedSize);
    put32(out, size);
    put16(out, quint16(nameLength));
    put16(out, 0); // no extra field
}

} // namespace

ZipWriter::ZipWriter(QByteArray *archive)
    : out(archive)
    , stream(std::make_unique<z_stream_s>())
{
    chunk.resize(kChunkBytes);
}

ZipWriter::~ZipWriter()
{
    if (stream->state)
        deflateEnd(stream.get());
}

void ZipWriter::beginEntry(QByteArrayView name)
{
    current = Entry();
    current.name = name.toByteArray();
    current.headerOffset = quint64(out->size());
    current.crc = quint32(crc32(0, nullptr, 0));
    put32(out, 0x04034b50);
    putCommonFields(out, 0, 0, 0, name.size()); // checksum and sizes follow with endEntry
    out->append(name.data(), name.size());
    *stream = z_stream_s();
    // Raw deflate (negative window bits): the zip entry carries no zlib header.
    deflateInit2(stream.get(), kCompressionLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
}

void ZipWriter::deflateInput(int flush)
{
    do {
        stream->next_out = reinterpret_cast<Bytef *>(chunk.data());
        stream->avail_out = uInt(chunk.size());
        deflate(stream.get(), flush);
        out->append(chunk.constData(), chunk.size() - qsizetype(stream->avail_out));
    } while (stream->avail_out == 0);
}

void ZipWriter::write(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    current.crc = quint32(crc32(current.crc, reinterpret_cast<const Bytef *>(bytes.data()), uInt(bytes.size())));
    current.size += quint64(bytes.size());
    stream->next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
    stream->avail_in = uInt(bytes.size());
    deflateInput(Z_NO_FLUSH);
}

bool ZipWriter::endEntry()
{
    stream->next_in = nullptr;
    stream->avail_in = 0;
    deflateInput(Z_FINISH);
    current.compressedSize = stream->total_out;
    deflateEnd(stream.get());
    if (current.size > kMaxZipValue || quint64(out->size()) > kMaxZipValue)
        tooLarge = true;
    const qsizetype header = qsizetype(current.headerOffset);
    patch32(out, header + 14, current.crc);
    patch32(out, header + 18, quint32(current.compressedSize));
    patch32(out, header + 22, quint32(current.size));
    entries.append(current);
    return !tooLarge;
}

bool ZipWriter::finish()
{
    const quint64 directoryOffset = quint64(out->size());
    for (const Entry &entry : std::as_const(entries)) {
        put32(out, 0x02014b50);
        put16(out, kVersionNeeded); // made by: MS-DOS attributes, version 2.0
        putCommonFields(out, entry.crc, quint32(entry.compressedSize), quint32(entry.size), entry.name.size());
        put16(out, 0); // no comment
        put16(out, 0); // disk 0
        put16(out, 0); // internal attributes
        put32(out, 0); // external attributes
        put32(out, quint32(entry.headerOffset));
        out->append(entry.name);
    }
    const quint64 directorySize = quint64(out->size()) - directoryOffset;
    put32(out, 0x06054b50);
    put16(out, 0); // this disk
    put16(out, 0); // the directory's disk
    put16(out, quint16(entries.size()));
    put16(out, quint16(entries.size()));
    put32(out, quint32(directorySize));
    put32(out, quint32(directoryOffset));
    put16(out, 0); // no comment
    return !tooLarge && quint64(out->size()) <= kMaxZipValue;
}
