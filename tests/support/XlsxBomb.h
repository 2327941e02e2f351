/*
 * Writes minimal .xlsx packages whose one sheet is generated while libzip compresses it, instead
 * of being built in memory. make and makeLongCell fill a SheetSource with a head, a unit repeated
 * `units` times, and a tail. makeSheet adds the fixed package parts from static text, then hands
 * the SheetSource to libzip as a function source with deflate. libzip drives sheetCallback: OPEN
 * rewinds the generator, READ copies out chunks that refill produces, and FREE deletes the state.
 * Once the function source exists, libzip owns the SheetSource.
 */
#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>

#include <zip.h>

#include <cstring>
#include <memory>
#include <utility>

// Workbooks that are small on disk but whose first sheet inflates to far more than any list.
// make: `rows` one-cell rows
// (33 bytes of XML each), the shape of a spreadsheet bomb. Made at run time: the sheet's XML
// is generated as libzip compresses it, so making it takes no memory either. prefixed: every
// element of the sheet with a namespace prefix (<x:row>), as some generators write them.
namespace XlsxBomb {

namespace detail {
// The sheet's XML: head, then `units` times unit, then tail.
struct SheetSource
{
    QByteArray head;
    QByteArray unit;
    QByteArray tail;
    // Repeat count of unit. With 0, the head is followed directly by the tail.
    qint64 units = 0;
    // Units emitted so far. When it reaches units, the stage moves to the tail.
    qint64 written = 0;
    int stage = 0; // 0 head, 1 units, 2 tail, 3 done
    // The chunk being read out. offset is the next byte of it to copy.
    QByteArray pending;
    qsizetype offset = 0;
    // Initialised in makeSheet before the function source is made, and finished on ZIP_SOURCE_FREE
    // or by makeSheet when that fails.
    zip_error_t error;
};

// Puts the next chunk in pending, resets offset and advances stage. It returns false only after
// the tail has been handed out.
inline bool refill(SheetSource &source)
{
    source.offset = 0;
    switch (source.stage) {
    case 0:
        source.pending = source.head;
        source.stage = source.units > 0 ? 1 : 2;
        return true;
    case 1: {
        // Units are batched at most 1024 to a chunk, so memory stays bounded: for units = 2500 the
        // chunks are 1024, 1024 and 452 units, and then the tail.
        const qint64 block = qMin<qint64>(1024, source.units - source.written);
        source.pending = source.unit.repeated(block);
        source.written += block;
        if (source.written >= source.units)
            source.stage = 2;
        return true;
    }
    case 2:
        source.pending = source.tail;
        source.stage = 3;
        return true;
    default:
        source.pending.clear(); // the end: nothing more to read
        return false;
    }
}

// state is the SheetSource that makeSheet released. Each command libzip sends is answered here.
inline zip_int64_t sheetCallback(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto *source = static_cast<SheetSource *>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        // Rewinding on every open means that if the source is opened again, the same bytes come
        // out.
        source->written = 0;
        source->stage = 0;
        source->pending.clear();
        source->offset = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        zip_uint64_t done = 0;
        // Fills the whole buffer across chunk boundaries unless the generator runs out. A short or
        // zero count tells libzip the data has ended.
        while (done < length) {
            // Refill happens only when the current chunk is used up. refill resets offset to 0.
            if (source->offset >= source->pending.size() && !refill(*source))
                break;
            const zip_uint64_t take =
                qMin<zip_uint64_t>(length - done, zip_uint64_t(source->pending.size() - source->offset));
            std::memcpy(static_cast<char *>(data) + done, source->pending.constData() + source->offset, take);
            source->offset += qsizetype(take);
            done += take;
        }
        return zip_int64_t(done);
    }
    case ZIP_SOURCE_CLOSE: return 0;
    case ZIP_SOURCE_STAT: {
        // Every stat field is left marked unknown, size included, so the size comes only from
        // reading to the end.
        zip_stat_init(static_cast<zip_stat_t *>(data));
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&source->error, data, length);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&source->error);
        // Matches the release() in makeSheet: the state is deleted here, once.
        delete source;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // Only these commands are declared, so libzip does not ask this source to seek or write.
        return zip_source_make_command_bitmap(
            ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default: zip_error_set(&source->error, ZIP_ER_OPNOTSUPP, 0); return -1;
    }
}

inline bool addText(zip_t *archive, const char *name, const char *text)
{
    // With freep 0 the text is neither copied nor freed, so it must outlive zip_close. The string
    // literals passed in do.
    zip_source_t *source = zip_source_buffer(archive, text, std::strlen(text), 0);
    if (!source)
        return false;
    // A source that zip_file_add refused still belongs to the caller, so it is freed here.
    if (zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8) < 0) {
        zip_source_free(source);
        return false;
    }
    return true;
}
} // namespace detail

// Creates or truncates the zip at path and adds the fixed parts, then the generated sheet. It
// returns false on any libzip failure, and a partly built archive is discarded.
inline bool makeSheet(const QString &path, std::unique_ptr<detail::SheetSource> sheetSource)
{
    int openError = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &openError);
    if (!archive)
        return false;
    bool ok = detail::addText(archive, "[Content_Types].xml",
                  "<?xml version=\"1.0\"?><Types "
                  "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>")
        && detail::addText(archive, "_rels/.rels",
            "<?xml version=\"1.0\"?><Relationships "
            "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
            "Target=\"xl/workbook.xml\"/></Relationships>")
        && detail::addText(archive, "xl/workbook.xml",
            "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets><sheet "
            "name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>")
        && detail::addText(archive, "xl/_rels/workbook.xml.rels",
            "<?xml version=\"1.0\"?><Relationships "
            "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
            "Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
            "Target=\"sharedStrings.xml\"/></Relationships>")
        && detail::addText(archive, "xl/sharedStrings.xml",
            "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
            "count=\"1\" uniqueCount=\"1\"><si><t>张三</t></si></sst>");
    if (ok) {
        detail::SheetSource *state = sheetSource.release(); // libzip frees it with the source
        // The error struct is set up before libzip can call the callback, which may write into it.
        zip_error_init(&state->error);
        zip_source_t *sheet = zip_source_function(archive, detail::sheetCallback, state);
        if (!sheet) {
            // No source was made, so the state is still owned here and is freed by hand.
            zip_error_fini(&state->error);
            delete state;
            ok = false;
        } else {
            const zip_int64_t index = zip_file_add(archive, "xl/worksheets/sheet1.xml", sheet, 0);
            if (index < 0) {
                // Freeing the source sends ZIP_SOURCE_FREE, and that deletes the state.
                zip_source_free(sheet);
                ok = false;
            } else {
                // Deflate at level 1, the fastest: the repeated XML still shrinks to a small file.
                zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
            }
        }
    }
    if (!ok) {
        zip_discard(archive);
        return false;
    }
    // The sheet is generated and compressed only here, inside zip_close, and its result decides
    // success.
    return zip_close(archive) == 0;
}

inline bool make(const QString &path, qint64 rows, bool prefixed = false)
{
    auto sheet = std::make_unique<detail::SheetSource>();
    // x is either empty or "x:". It is added to every element name, and the namespace attribute
    // becomes xmlns:x when prefixed.
    const QByteArray x = prefixed ? QByteArray("x:") : QByteArray();
    sheet->head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + x + "worksheet xmlns" + (prefixed ? ":x" : "")
        + "=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><" + x + "sheetData>";
    // Each unit is one row of one cell of type "s" whose value 0 refers to the single shared
    // string written in makeSheet.
    sheet->unit = "<" + x + "row><" + x + "c t=\"s\"><" + x + "v>0</" + x + "v></" + x + "c></" + x + "row>";
    sheet->tail = "</" + x + "sheetData></" + x + "worksheet>";
    sheet->units = rows;
    return makeSheet(path, std::move(sheet));
}

// A sheet of one cell holding `kib` KiB of text: far more than any cell of a worksheet.
inline bool makeLongCell(const QString &path, qint64 kib)
{
    auto sheet = std::make_unique<detail::SheetSource>();
    sheet->head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<worksheet "
                  "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData><row><c "
                  "t=\"inlineStr\"><is><t>";
    // Each unit is 1024 letters, so kib units give a text of kib KiB inside one inline string
    // cell.
    sheet->unit = QByteArray(1024, 'a');
    sheet->tail = "</t></is></c></row></sheetData></worksheet>";
    sheet->units = kib;
    return makeSheet(path, std::move(sheet));
}

} // namespace XlsxBomb
