// lokara-mdbread FILE TABLE COLUMN...: reads the named columns of one table of an Access
// file with libmdb and writes them to file descriptor 3 as the row stream of
// MdbStreamFormat.h. libmdb trusts the file's bytes, so this runs as a process of its own
// under the limits its parent sets; whatever it writes is checked there again.
//
// It reads the catalog itself (the table MSysObjects on page 2) instead of calling
// mdb_read_catalog, which also decodes the objects' property blocks and crashes on damaged
// ones. A row's values are taken from the row as libmdb cracks it: the stored bytes of a
// number and the null mask, never libmdb's text conversions.

#include "citydb/MdbStreamFormat.h"

// mdbtools.h includes GLib inside extern "C", where GLib's C++ parts cannot stand: GLib first.
#include <glib.h>
#include <mdbtools.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <iconv.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Rows go out in blocks; a failed write means the parent stopped listening.
class TStreamWriter
{
public:
    ~TStreamWriter() { Flush(); }

    void Byte(std::uint8_t value) { m_buffer.push_back(char(value)); }
    void U16(std::uint16_t value)
    {
        Byte(std::uint8_t(value));
        Byte(std::uint8_t(value >> 8));
    }
    void U32(std::uint32_t value)
    {
        U16(std::uint16_t(value));
        U16(std::uint16_t(value >> 16));
    }
    void Bytes(const void *data, std::size_t size)
    {
        m_buffer.append(static_cast<const char *>(data), size);
        if (m_buffer.size() >= kBlock)
            Flush();
    }
    void Flush()
    {
        std::size_t done = 0;
        while (done < m_buffer.size()) {
            const ssize_t written = ::write(MdbStream::kDescriptor, m_buffer.data() + done, m_buffer.size() - done);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                _exit(3);
            done += std::size_t(written);
        }
        m_buffer.clear();
    }

private:
    static constexpr std::size_t kBlock = 64 * 1024;
    std::string m_buffer;
};

[[noreturn]] void Fail(TStreamWriter &out, MdbStream::Failure failure, unsigned detail = 0)
{
    out.Byte(MdbStream::FailureRecord);
    out.Byte(failure);
    out.U16(std::uint16_t(detail));
    out.Flush();
    _exit(0);
}

void AppendUtf8(std::string &text, char32_t c)
{
    if (c < 0x80) {
        text += char(c);
    } else if (c < 0x800) {
        text += char(0xc0 | (c >> 6));
        text += char(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        text += char(0xe0 | (c >> 12));
        text += char(0x80 | ((c >> 6) & 0x3f));
        text += char(0x80 | (c & 0x3f));
    } else {
        text += char(0xf0 | (c >> 18));
        text += char(0x80 | ((c >> 12) & 0x3f));
        text += char(0x80 | ((c >> 6) & 0x3f));
        text += char(0x80 | (c & 0x3f));
    }
}

// UTF-16 code units as UTF-8; nothing when a surrogate stands alone.
std::optional<std::string> Utf16ToUtf8(const std::u16string &units)
{
    std::string text;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (c >= 0xd800 && c <= 0xdbff) {
            if (i + 1 == units.size() || units[i + 1] < 0xdc00 || units[i + 1] > 0xdfff)
                return std::nullopt;
            c = 0x10000 + ((c - 0xd800) << 10) + (units[++i] - 0xdc00);
        } else if (c >= 0xdc00 && c <= 0xdfff) {
            return std::nullopt;
        }
        AppendUtf8(text, c);
    }
    return text;
}

// Jet 4 stores text as UTF-16LE, or "compressed" after the mark FF FE: one byte for each
// character below U+0100, with a zero byte switching between one and two bytes a character.
std::optional<std::string> DecodeJet4Text(const unsigned char *bytes, std::size_t size)
{
    std::u16string units;
    if (size >= 2 && bytes[0] == 0xff && bytes[1] == 0xfe) {
        bool compressed = true;
        for (std::size_t i = 2; i < size;) {
            if (bytes[i] == 0) {
                compressed = !compressed;
                ++i;
            } else if (compressed) {
                units += char16_t(bytes[i++]);
            } else if (i + 1 < size) {
                units += char16_t(bytes[i] | bytes[i + 1] << 8);
                i += 2;
            } else {
                return std::nullopt;
            }
        }
    } else {
        if (size % 2)
            return std::nullopt;
        for (std::size_t i = 0; i < size; i += 2)
            units += char16_t(bytes[i] | bytes[i + 1] << 8);
    }
    return Utf16ToUtf8(units);
}

// Jet 3 stores text in the Windows code page that the file's header names.
class TJet3Text
{
public:
    // Nothing when the code page is none of those Access wrote.
    static std::optional<TJet3Text> ForCodePage(unsigned codePage)
    {
        // Windows-1252 as Windows reads it: its five unassigned bytes stand for the control
        // characters of the same number (iconv refuses them).
        if (codePage == 1252)
            return TJet3Text(iconv_t(-1));
        static const unsigned known[] = {874, 932, 936, 949, 950, 1250, 1251, 1253, 1254, 1255, 1256, 1257, 1258};
        if (std::find(std::begin(known), std::end(known), codePage) == std::end(known))
            return std::nullopt;
        const std::string name = "CP" + std::to_string(codePage);
        const iconv_t converter = iconv_open("UTF-8", name.c_str());
        if (converter == iconv_t(-1))
            return std::nullopt;
        return TJet3Text(converter);
    }

    // Nothing when the bytes are no text of the code page.
    std::optional<std::string> Decode(const unsigned char *bytes, std::size_t size) const
    {
        if (m_converter == iconv_t(-1))
            return Windows1252(bytes, size);
        iconv(m_converter, nullptr, nullptr, nullptr, nullptr);
        // No code page makes more than three bytes of UTF-8 of one byte.
        std::string text(size * 3 + 4, '\0');
        char *in = const_cast<char *>(reinterpret_cast<const char *>(bytes));
        char *out = text.data();
        std::size_t inLeft = size;
        std::size_t outLeft = text.size();
        if (iconv(m_converter, &in, &inLeft, &out, &outLeft) == std::size_t(-1)
            || iconv(m_converter, nullptr, nullptr, &out, &outLeft) == std::size_t(-1))
            return std::nullopt;
        text.resize(text.size() - outLeft);
        return text;
    }

private:
    explicit TJet3Text(iconv_t converter) : m_converter(converter) {}

    static std::string Windows1252(const unsigned char *bytes, std::size_t size)
    {
        static const char16_t high[32] = {
            0x20ac, 0x0081, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160,
            0x2039, 0x0152, 0x008d, 0x017d, 0x008f, 0x0090, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022,
            0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0x009d, 0x017e, 0x0178};
        std::string text;
        for (std::size_t i = 0; i < size; ++i)
            AppendUtf8(text, bytes[i] >= 0x80 && bytes[i] < 0xa0 ? high[bytes[i] - 0x80] : bytes[i]);
        return text;
    }

    iconv_t m_converter;
};

// How the file stores text: Jet 3 in a code page, the later formats in UTF-16.
class TTextDecoder
{
public:
    explicit TTextDecoder(std::optional<TJet3Text> jet3) : m_jet3(std::move(jet3)) {}

    std::optional<std::string> Decode(const unsigned char *bytes, std::size_t size) const
    {
        return m_jet3 ? m_jet3->Decode(bytes, size) : DecodeJet4Text(bytes, size);
    }

private:
    std::optional<TJet3Text> m_jet3;
};

MdbColumn *Column(MdbTableDef *table, unsigned index)
{
    return static_cast<MdbColumn *>(g_ptr_array_index(table->columns, index));
}

// The index of the column with this name in any letter case, or -1.
int FindColumn(MdbTableDef *table, const char *name)
{
    for (unsigned i = 0; i < table->columns->len; ++i) {
        if (strcasecmp(Column(table, i)->name, name) == 0)
            return int(i);
    }
    return -1;
}

// Access names a column with 64 characters at most: 128 bytes in UTF-16, or in a code page
// of two bytes a character.
constexpr unsigned kLongestName = 128;

// The table definition that starts on page first as one run of bytes, as libmdb reads it:
// the first page whole, then each page it chains to from the ninth byte on. Empty when the
// chain leaves the file, meets a page that is no table definition or comes back to a page.
std::string DefinitionBytes(MdbHandle *mdb, unsigned long first, long pageCount)
{
    const long pageSize = long(mdb->fmt->pg_size);
    const long header = 8; // page type, 1, free space, next page
    std::string bytes;
    std::vector<bool> seen(static_cast<std::size_t>(pageCount));
    for (unsigned long page = first;;) {
        if (long(page) >= pageCount || seen[page] || mdb_read_pg(mdb, page) != pageSize || mdb->pg_buf[0] != 0x02)
            return {};
        seen[page] = true;
        const long from = bytes.empty() ? 0 : header;
        bytes.append(reinterpret_cast<const char *>(mdb->pg_buf) + from, std::size_t(pageSize - from));
        page = std::uint32_t(mdb_get_int32(mdb->pg_buf, 4));
        if (page == 0)
            return bytes;
    }
}

// Whether a definition can be what it says: a column at least, and its columns' entries and
// names, none longer than Access allows, within its pages. libmdb reads a damaged one as a
// table whose names are other bytes.
bool DefinitionIsSound(MdbHandle *mdb, const std::string &bytes)
{
    const MdbFormatConstants *format = mdb->fmt;
    const bool jet3 = mdb->f->jet_version == MDB_VER_JET3;
    auto *data = reinterpret_cast<unsigned char *>(const_cast<char *>(bytes.data()));
    if (bytes.size() < std::size_t(format->tab_cols_start_offset))
        return false;
    const unsigned columns = unsigned(mdb_get_int16(data, format->tab_num_cols_offset));
    const std::uint64_t realIndexes = std::uint32_t(mdb_get_int32(data, format->tab_num_ridxs_offset));
    std::uint64_t at = std::uint64_t(format->tab_cols_start_offset) + realIndexes * format->tab_ridx_entry_size
                       + std::uint64_t(columns) * format->tab_col_entry_size;
    const unsigned width = jet3 ? 1 : 2;
    for (unsigned i = 0; i < columns; ++i) {
        if (at + width > bytes.size())
            return false;
        const unsigned length = jet3 ? data[at] : unsigned(mdb_get_int16(data, int(at)));
        at += width + length;
        if (length > kLongestName || at > bytes.size())
            return false;
    }
    return columns > 0;
}

MdbTableDef *ReadTable(MdbCatalogEntry *entry, long pageCount)
{
    if (!DefinitionIsSound(entry->mdb, DefinitionBytes(entry->mdb, entry->table_pg, pageCount)))
        return nullptr;
    MdbTableDef *table = mdb_read_table(entry);
    if (!table)
        return nullptr;
    if (!mdb_read_columns(table) || table->columns->len != table->num_cols)
        return nullptr;
    mdb_rewind_table(table);
    return table;
}

// The row that mdb_fetch_row has just read, cracked again for its null mask: libmdb hands
// NULL and empty text alike to its callers. False when a value lies outside the page.
bool CrackFetchedRow(MdbTableDef *table, std::vector<MdbField> &fields)
{
    MdbHandle *mdb = table->entry->mdb;
    int start = 0;
    std::size_t size = 0;
    if (table->cur_row == 0 || mdb_find_row(mdb, int(table->cur_row - 1), &start, &size) != 0)
        return false;
    fields.assign(table->num_cols, MdbField{});
    if (mdb_crack_row(table, start & 0x1fff, size, fields.data()) < 0)
        return false;
    const long pageSize = long(mdb->fmt->pg_size);
    for (const MdbField &field : fields) {
        if (!field.is_null && (field.start < 0 || field.siz < 0 || long(field.start) + field.siz > pageSize))
            return false;
        if (field.colnum < 0 || unsigned(field.colnum) >= table->num_cols)
            return false;
    }
    return true;
}

const MdbField *FieldOf(const std::vector<MdbField> &fields, int column)
{
    for (const MdbField &field : fields) {
        if (field.colnum == column)
            return &field;
    }
    return nullptr;
}

// The catalog entry of the user table with this name, read from MSysObjects; every
// catalog row must be there, or a table could be missing without notice.
MdbCatalogEntry FindTable(TStreamWriter &out, MdbHandle *mdb, const TTextDecoder &decoder, const char *name,
                          long pageCount)
{
    MdbCatalogEntry objects{};
    objects.mdb = mdb;
    objects.object_type = MDB_TABLE;
    objects.table_pg = 2;
    std::strcpy(objects.object_name, "MSysObjects");
    MdbTableDef *catalog = ReadTable(&objects, pageCount);
    if (!catalog)
        Fail(out, MdbStream::CatalogUnreadable);
    const int idColumn = FindColumn(catalog, "Id");
    const int nameColumn = FindColumn(catalog, "Name");
    const int typeColumn = FindColumn(catalog, "Type");
    if (idColumn < 0 || nameColumn < 0 || typeColumn < 0 || Column(catalog, idColumn)->col_type != MDB_LONGINT
        || Column(catalog, nameColumn)->col_type != MDB_TEXT || Column(catalog, typeColumn)->col_type != MDB_INT)
        Fail(out, MdbStream::CatalogUnreadable);

    MdbCatalogEntry found{};
    unsigned rows = 0;
    std::vector<MdbField> fields;
    while (mdb_fetch_row(catalog)) {
        ++rows;
        if (!CrackFetchedRow(catalog, fields))
            Fail(out, MdbStream::CatalogUnreadable);
        const MdbField *id = FieldOf(fields, idColumn);
        const MdbField *objectName = FieldOf(fields, nameColumn);
        const MdbField *type = FieldOf(fields, typeColumn);
        if (!id || !objectName || !type || id->is_null || objectName->is_null || type->is_null || id->siz != 4
            || type->siz != 2)
            continue;
        const unsigned char *page = mdb->pg_buf;
        if ((mdb_get_int16(mdb->pg_buf, type->start) & 0x7f) != MDB_TABLE)
            continue;
        const std::optional<std::string> text = decoder.Decode(page + objectName->start, std::size_t(objectName->siz));
        if (!text || strcasecmp(text->c_str(), name) != 0)
            continue;
        if (found.mdb)
            Fail(out, MdbStream::TableTwice);
        found.mdb = mdb;
        found.object_type = MDB_TABLE;
        found.table_pg = std::uint32_t(mdb_get_int32(mdb->pg_buf, id->start)) & 0x00ffffff;
        std::snprintf(found.object_name, sizeof found.object_name, "%s", text->c_str());
    }
    if (rows != catalog->num_rows)
        Fail(out, MdbStream::CatalogIncomplete);
    if (!found.mdb)
        Fail(out, MdbStream::NoTable);
    if (long(found.table_pg) >= pageCount)
        Fail(out, MdbStream::TableUnreadable);
    return found;
}

void WriteValue(TStreamWriter &out, MdbHandle *mdb, const TTextDecoder &decoder, const MdbColumn *column,
                const MdbField *field)
{
    if (!field || field->is_null) {
        out.Byte(MdbStream::NullValue);
        return;
    }
    const unsigned char *bytes = mdb->pg_buf + field->start;
    const std::size_t size = std::size_t(field->siz);
    if (column->col_type == MDB_TEXT) {
        const std::optional<std::string> text = decoder.Decode(bytes, size);
        if (!text || text->size() > 0xffff) {
            out.Byte(MdbStream::BadTextValue);
            return;
        }
        out.Byte(MdbStream::TextValue);
        out.U16(std::uint16_t(text->size()));
        out.Bytes(text->data(), text->size());
        return;
    }
    out.Byte(MdbStream::BytesValue);
    out.U16(std::uint16_t(size));
    out.Bytes(bytes, size);
}

} // namespace

int main(int argc, char *argv[])
{
    // The parent closing its end of the pipe ends this process through a failed write.
    std::signal(SIGPIPE, SIG_IGN);
    if (argc < 4 || argc - 3 > MdbStream::kMaxColumns || fcntl(MdbStream::kDescriptor, F_GETFD) < 0)
        return 2;
    TStreamWriter out;
    out.Bytes(MdbStream::kMagic, sizeof MdbStream::kMagic);

    // libmdb reads the names of tables and columns of Jet 3 in the header's code page with a
    // converter it never flushes: one that waits for a combining mark (1258) keeps the last
    // letter of every name. The names looked for are ASCII, read alike in every code page.
    setenv("MDB_JET3_CHARSET", "CP1252", 1);
    struct stat file{};
    MdbHandle *mdb = ::stat(argv[1], &file) == 0 ? mdb_open(argv[1], MDB_NOFLAGS) : nullptr;
    if (!mdb || mdb->fmt->pg_size <= 0 || mdb->fmt->pg_size > MDB_PGSIZE)
        Fail(out, MdbStream::CannotOpen);
    const long pageCount = long(file.st_size / mdb->fmt->pg_size);
    std::optional<TJet3Text> jet3;
    if (mdb->f->jet_version == MDB_VER_JET3) {
        jet3 = TJet3Text::ForCodePage(mdb->f->code_page);
        if (!jet3)
            Fail(out, MdbStream::UnknownCodePage, mdb->f->code_page);
    }
    const TTextDecoder decoder(std::move(jet3));

    MdbCatalogEntry entry = FindTable(out, mdb, decoder, argv[2], pageCount);
    MdbTableDef *table = ReadTable(&entry, pageCount);
    if (!table)
        Fail(out, MdbStream::TableUnreadable);

    const int count = argc - 3;
    std::vector<int> wanted;
    for (int i = 0; i < count; ++i) {
        wanted.push_back(FindColumn(table, argv[3 + i]));
        if (wanted.back() < 0)
            Fail(out, MdbStream::NoColumn, unsigned(i));
    }
    out.Byte(MdbStream::HeaderRecord);
    out.U32(table->num_rows);
    out.Byte(std::uint8_t(count));
    for (const int column : wanted)
        out.Byte(std::uint8_t(Column(table, unsigned(column))->col_type));

    std::uint32_t rows = 0;
    std::vector<MdbField> fields;
    while (mdb_fetch_row(table)) {
        if (!CrackFetchedRow(table, fields))
            Fail(out, MdbStream::DamagedRow);
        out.Byte(MdbStream::RowRecord);
        for (const int column : wanted)
            WriteValue(out, mdb, decoder, Column(table, unsigned(column)), FieldOf(fields, column));
        ++rows;
    }
    out.Byte(MdbStream::EndRecord);
    out.U32(rows);
    out.Flush();
    // libmdb's clean-up walks the same damaged structures again: leave that to the system.
    _exit(0);
}
