/*
 * Builds a small Jet 3 or Jet 4 Access file in memory, page by page, for reader tests. JetFile
 * lays the pages out in a fixed order. Page 0 is the header and page 1 a data page holding two
 * usage maps. Page 2 holds the catalog's definition and page 3 its one row. The user table's
 * definition pages follow from page 4, then its data pages, repeated copies times. Definition and
 * Row encode bytes at offsets taken from the chosen TFormat, and DefinitionPages and DataPages
 * split them into chained pages. JetFileLayout recomputes the same positions without building the
 * file.
 */
#include "JetFile.h"

#include "citydb/MdbStreamFormat.h"

#include <QtEndian>

#include <array>

namespace {

// The offsets of the two formats: of the table definition's fields, of a column entry's, and
// of a data page's row count.
struct TFormat
{
    int pageSize;
    int rowCount;
    int definitionRows, tableType, maxColumns, varColumns, columns, indexes, realIndexes, usageMap, freeMap,
        columnEntries;
    int entrySize, entryNumber, entryVarNumber, entryRowNumber, entryFlags, entryFixedOffset, entrySize16;
};

// Positional values: pageSize, rowCount, the twelve definition offsets, then the seven
// column-entry offsets, in the order TFormat declares them.
constexpr TFormat kJet3{2048, 8, 12, 20, 21, 23, 25, 27, 31, 35, 39, 43, 18, 1, 3, 5, 13, 14, 16};
constexpr TFormat kJet4{4096, 12, 16, 40, 41, 43, 45, 47, 51, 55, 59, 63, 25, 5, 7, 9, 15, 21, 23};

// TFormat's definition offsets count from the page start, these 8 bytes included.
constexpr int kDefinitionHeader = 8; // page type, 1, free space or "VC", next definition page
constexpr int kUsagePage = 1;
constexpr int kCatalogPage = 2;
constexpr int kCatalogDataPage = 3;
constexpr int kFirstDefinitionPage = 4;

void PutU16(QByteArray &bytes, qsizetype at, quint32 value)
{
    qToLittleEndian(quint16(value), bytes.data() + at);
}

void PutU32(QByteArray &bytes, qsizetype at, quint32 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

// The bytes a fixed-size column takes; 0 for a column of variable size.
int FixedSize(int type)
{
    switch (type) {
    case MdbStream::JetByte:
        return 1;
    case MdbStream::JetInteger:
        return 2;
    case MdbStream::JetLongInteger:
    case MdbStream::JetSingle:
        return 4;
    case MdbStream::JetCurrency:
    case MdbStream::JetDouble:
    case MdbStream::JetDateTime:
        return 8;
    case MdbStream::JetGuid:
        return 16;
    }
    return 0;
}

// The header page's part from 0x18 on is RC4-encrypted with a fixed key.
void Rc4(QByteArray &bytes, qsizetype from, qsizetype length)
{
    // Standard RC4. The key schedule shuffles a 256-byte state with the key, then each byte in
    // range is XORed with the next keystream byte.
    const std::array<quint8, 4> key{0xc7, 0xda, 0x39, 0x6b};
    std::array<quint8, 256> state;
    for (int i = 0; i < 256; ++i)
        state[i] = quint8(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + state[i] + key[i % 4]) & 0xff;
        std::swap(state[i], state[j]);
    }
    for (qsizetype n = 0, i = 0, j = 0; n < length; ++n) {
        i = (i + 1) & 0xff;
        j = (j + state[i]) & 0xff;
        std::swap(state[i], state[j]);
        bytes[from + n] = char(bytes.at(from + n) ^ state[(state[i] + state[j]) & 0xff]);
    }
}

QByteArray HeaderPage(const TJetTable &table, const TFormat &format)
{
    QByteArray page(format.pageSize, '\0');
    // The signature is given an explicit length so its embedded zero bytes are kept.
    page.replace(0, 20, QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20));
    // Fields are written before Rc4 because the encrypted range from 0x18 covers the code page at
    // 0x3c. The version at 0x14 stays in the clear.
    PutU32(page, 0x14, table.jet3 ? 0 : 1);
    PutU16(page, 0x3c, quint32(table.codePage));
    Rc4(page, 0x18, table.jet3 ? 126 : 128);
    return page;
}

QByteArray StoredName(const QString &name, bool jet3)
{
    // Column names are stored uncompressed: Latin-1 in Jet 3, and in Jet 4 raw UTF-16 in host byte
    // order, unlike Jet4Text.
    return jet3 ? name.toLatin1() : QByteArray(reinterpret_cast<const char *>(name.utf16()), name.size() * 2);
}

// The definition's bytes from offset 8 of its first page on, as if its pages were one.
QByteArray Definition(const QList<TJetColumn> &columns, quint32 rows, bool system, quint32 usageRow,
                      const TFormat &format, bool jet3)
{
    // The buffer starts with room for the 8-byte page header, so TFormat offsets apply as they
    // are. mid() drops that room at the end, and DefinitionPages writes the real headers.
    QByteArray definition(format.columnEntries, '\0');
    int varColumns = 0;
    for (const TJetColumn &column : columns)
        varColumns += FixedSize(column.type) == 0;
    PutU32(definition, format.definitionRows, rows);
    definition[format.tableType] = system ? 0x53 : 0x4e;
    PutU16(definition, format.maxColumns, quint32(columns.size()));
    PutU16(definition, format.varColumns, quint32(varColumns));
    PutU16(definition, format.columns, quint32(columns.size()));
    // Both map pointers pack a page number above a row number in the low byte: kUsagePage << 8 | 1
    // names row 1 of page 1.
    PutU32(definition, format.usageMap, usageRow);
    PutU32(definition, format.freeMap, usageRow);
    int fixedOffset = 0;
    int varNumber = 0;
    // Fixed columns take consecutive offsets and variable ones consecutive numbers. For Text,
    // Text, Double, Double the variable numbers are 0 and 1 and the fixed offsets 0 and 8. A
    // variable column's size is recorded as 255 (Jet 3) or 510 (Jet 4).
    for (int i = 0; i < columns.size(); ++i) {
        QByteArray entry(format.entrySize, '\0');
        const int size = FixedSize(columns.at(i).type);
        entry[0] = char(columns.at(i).type);
        PutU16(entry, format.entryNumber, quint32(i));
        PutU16(entry, format.entryVarNumber, size ? 0 : quint32(varNumber++));
        PutU16(entry, format.entryRowNumber, quint32(i));
        entry[format.entryFlags] = char(size ? 0x03 : 0x02);
        PutU16(entry, format.entryFixedOffset, size ? quint32(fixedOffset) : 0);
        PutU16(entry, format.entrySize16, size ? quint32(size) : jet3 ? 255 : 510);
        fixedOffset += size;
        definition += entry;
    }
    // Names follow all entries in column order, each after a length of one byte in Jet 3 or two in
    // Jet 4.
    for (const TJetColumn &column : columns) {
        const QByteArray name = StoredName(column.name, jet3);
        QByteArray length(jet3 ? 1 : 2, '\0');
        if (jet3)
            length[0] = char(name.size());
        else
            PutU16(length, 0, quint32(name.size()));
        definition += length + name;
    }
    // The end of the list of variable columns' maps, which nothing here reads.
    definition += QByteArray("\xff\xff", 2);
    return definition.mid(kDefinitionHeader);
}

// The definition's pages, chained from firstPage on.
QList<QByteArray> DefinitionPages(const QByteArray &definition, qint64 firstPage, const TFormat &format)
{
    const qsizetype perPage = format.pageSize - kDefinitionHeader;
    QList<QByteArray> pages;
    // The at == 0 test gives one page even for an empty definition. In Jet 4, at 4088 bytes a
    // page, a 5000-byte definition takes two pages. The first links to firstPage + 1 and has no
    // free space; the second ends the chain with 0 and has 3176 bytes free.
    for (qsizetype at = 0; at == 0 || at < definition.size(); at += perPage) {
        QByteArray page(format.pageSize, '\0');
        const QByteArray part = definition.mid(at, perPage);
        page[0] = 0x02;
        page[1] = 0x01;
        PutU16(page, 2, quint32(perPage - part.size()));
        PutU32(page, 4, at + perPage < definition.size() ? quint32(firstPage + pages.size() + 1) : 0);
        page.replace(kDefinitionHeader, part.size(), part);
        pages << page;
    }
    return pages;
}

// A row as libmdb cracks it: the number of columns stored, the fixed columns at their
// offsets, the variable ones one after the other, their offsets backwards with the end of
// the data, their number, and the mask of the columns that are not NULL.
QByteArray Row(const QList<TJetColumn> &columns, const QList<TJetValue> &values, bool jet3)
{
    // Counts and offsets take one byte in Jet 3 and two in Jet 4, so a Jet 3 row has to stay under
    // 256 bytes.
    const int width = jet3 ? 1 : 2;
    QByteArray fixed;
    QByteArray variable;
    QList<int> varOffsets;
    QByteArray mask((values.size() + 7) / 8, '\0');
    // Only the values given are encoded, so columns beyond values.size() are absent from the row
    // and from its counts.
    for (int i = 0; i < values.size(); ++i) {
        const int size = FixedSize(columns.at(i).type);
        if (values.at(i))
            mask[i / 8] = char(mask.at(i / 8) | 1 << (i % 8));
        if (size) {
            // A NULL fixed value still takes its width as zeros, and any value is cut or
            // zero-padded to exactly that width.
            fixed += values.at(i).value_or(QByteArray(size, '\0')).leftJustified(size, '\0', true);
        } else {
            varOffsets << int(variable.size());
            variable += values.at(i).value_or(QByteArray());
        }
    }
    QByteArray row(width, '\0');
    row[0] = char(values.size());
    if (!jet3)
        row[1] = char(values.size() >> 8);
    row += fixed + variable;
    // Offsets count from the row's start: the variable data follow every fixed column.
    const int varStart = int(width + fixed.size());
    // The tail holds the end of the data, then the variable offsets from last to first. In Jet 4,
    // a 4-byte text and a Double put the fixed part at 2 to 10 and the data end at 14, so the tail
    // is 14, 10.
    QList<int> tail{int(row.size())};
    for (qsizetype i = varOffsets.size() - 1; i >= 0; --i)
        tail << varStart + varOffsets.at(i);
    for (const int offset : tail) {
        row += char(offset);
        if (!jet3)
            row += char(offset >> 8);
    }
    row += char(varOffsets.size());
    if (!jet3)
        row += char(varOffsets.size() >> 8);
    return row + mask;
}

// Data pages of the rows, each owned by the definition at definitionPage.
QList<QByteArray> DataPages(const QList<QByteArray> &rows, qint64 definitionPage, const TFormat &format)
{
    QList<QByteArray> pages;
    QByteArray page;
    int count = 0;
    qsizetype end = 0;
    // start resets to an empty page owned by definitionPage. Rows then fill it from the end
    // downward while their 2-byte offsets grow upward after the row count.
    const auto start = [&] {
        page = QByteArray(format.pageSize, '\0');
        page[0] = 0x01;
        page[1] = 0x01;
        PutU32(page, 4, quint32(definitionPage));
        count = 0;
        end = format.pageSize;
    };
    const auto finish = [&] {
        PutU16(page, format.rowCount, quint32(count));
        PutU16(page, 2, quint32(end - (format.rowCount + 2 + 2 * count)));
        pages << page;
    };
    start();
    for (const QByteArray &row : rows) {
        // A new page starts when the row plus one more offset slot would not fit. In Jet 4 a first
        // row of 50 bytes goes to 4046 with its offset at 14, leaving 4030 bytes free.
        if (end - row.size() < format.rowCount + 2 + 2 * (count + 1)) {
            finish();
            start();
        }
        end -= row.size();
        page.replace(end, row.size(), row);
        PutU16(page, format.rowCount + 2 + 2 * count, quint32(end));
        ++count;
    }
    // With no rows there are no pages at all, not one empty page.
    if (count > 0)
        finish();
    return pages;
}

// An inline usage map (type 0): the first page and a bit for each page from there.
QByteArray UsageMap(qint64 firstPage, qint64 pageCount)
{
    // The type byte stays 0, the first page sits at byte 1, and bit i from byte 5 marks page
    // firstPage + i. Ten pages need 7 bytes with bits 0 to 9 set; zero pages still get one empty
    // bitmap byte.
    QByteArray map(5 + qMax<qint64>(1, (pageCount + 7) / 8), '\0');
    PutU32(map, 1, quint32(firstPage));
    for (qint64 i = 0; i < pageCount; ++i)
        map[5 + i / 8] = char(map.at(5 + i / 8) | 1 << (i % 8));
    return map;
}

struct TParts
{
    TFormat format;
    QList<QByteArray> definitionPages;
    QByteArray definition;
};

TParts UserDefinition(const TJetTable &table)
{
    const TFormat format = table.jet3 ? kJet3 : kJet4;
    // A definitionRows of -1 records every row written, rowCount times copies; any other value is
    // stored as given.
    const quint32 rows = quint32(table.definitionRows < 0 ? qint64(table.rowCount) * table.copies : table.definitionRows);
    const QByteArray definition = Definition(table.columns, rows, false, kUsagePage << 8 | 1, format, table.jet3);
    return {format, DefinitionPages(definition, kFirstDefinitionPage, format), definition};
}

} // namespace

QByteArray JetFile(const TJetTable &table)
{
    const TParts user = UserDefinition(table);
    const TFormat &format = user.format;
    QList<QByteArray> rows;
    for (int i = 0; i < table.rowCount; ++i)
        rows << Row(table.columns, table.row(i), table.jet3);
    const QList<QByteArray> data = DataPages(rows, kFirstDefinitionPage, format);
    // Data pages start right after however many definition pages the table took.
    const qint64 firstDataPage = kFirstDefinitionPage + user.definitionPages.size();

    // The catalog's columns that libmdb's own catalog reader (mdb-export's) binds.
    const QList<TJetColumn> catalogColumns{{QStringLiteral("Id"), MdbStream::JetLongInteger},
                                           {QStringLiteral("Name"), MdbStream::JetText},
                                           {QStringLiteral("Type"), MdbStream::JetInteger},
                                           {QStringLiteral("Flags"), MdbStream::JetLongInteger},
                                           {QStringLiteral("LvProp"), MdbStream::JetOle}};
    // The catalog row names page 4 as Id, Type 1, Flags 0 and LvProp NULL. Its Name uses Jet4Text,
    // compressed, unlike the column names.
    QByteArray id(4, '\0'), type(2, '\0');
    PutU32(id, 0, kFirstDefinitionPage);
    PutU16(type, 0, 1);
    const QByteArray name = table.jet3 ? table.name.toLatin1() : Jet4Text(table.name);
    const QByteArray catalog = Definition(catalogColumns, 1, true, kUsagePage << 8 | 0, format, table.jet3);

    // Pages are appended in page-number order, which the fixed page constants rely on. Only the
    // first page of the catalog's definition and of its row is kept.
    QByteArray file = HeaderPage(table, format);
    // Page 1 holds the catalog's map as row 0 and the user table's map as row 1; the latter covers
    // every copy of the data pages.
    file += DataPages({UsageMap(kCatalogDataPage, 1), UsageMap(firstDataPage, data.size() * table.copies)}, 0, format).value(0);
    file += DefinitionPages(catalog, kCatalogPage, format).first();
    file += DataPages({Row(catalogColumns, {id, name, type, QByteArray(4, '\0'), TJetValue()}, table.jet3)}, kCatalogPage,
                      format)
                .first();
    for (const QByteArray &page : user.definitionPages)
        file += page;
    // Each copy repeats the same bytes, owner page included.
    for (int copy = 0; copy < table.copies; ++copy) {
        for (const QByteArray &page : data)
            file += page;
    }
    return file;
}

TJetLayout JetFileLayout(const TJetTable &table)
{
    const TParts user = UserDefinition(table);
    const TFormat &format = user.format;
    // The names follow the column entries; the stream's offset maps to its page and place.
    const qint64 names = format.columnEntries + qint64(table.columns.size()) * format.entrySize - kDefinitionHeader;
    const qint64 perPage = format.pageSize - kDefinitionHeader;
    return {format.pageSize, kCatalogPage, kFirstDefinitionPage, format.columns,
            (kFirstDefinitionPage + names / perPage) * format.pageSize + kDefinitionHeader + names % perPage};
}

QByteArray Jet4Text(const QString &text)
{
    bool compressible = true;
    // The compressed form needs a non-empty text whose every character lies from 1 to 255. A
    // character 0 or above 255 forces UTF-16 in host byte order, and an empty text gives no bytes.
    for (const QChar c : text)
        compressible = compressible && c.unicode() > 0 && c.unicode() < 0x100;
    if (compressible && !text.isEmpty())
        return QByteArray("\xff\xfe", 2) + text.toLatin1();
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

QByteArray JetDouble(double value)
{
    QByteArray bytes(8, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

TJetTable JetCityTable(const std::vector<TCityRow> &rows)
{
    TJetTable table;
    for (const char *name : {"CITY", "STATE", "COUNTY", "ZIPCODE"})
        table.columns << TJetColumn{QString::fromLatin1(name), MdbStream::JetText};
    for (const char *name : {"LATITUDE", "LONGITUDE"})
        table.columns << TJetColumn{QString::fromLatin1(name), MdbStream::JetDouble};
    table.rowCount = int(rows.size());
    // The rows are captured by copy, so the table still works after the caller's vector is gone.
    // Each row gives all six values.
    table.row = [rows](int n) {
        const TCityRow &row = rows.at(size_t(n));
        QList<TJetValue> values;
        for (const QString *text : {&row.city, &row.state, &row.county, &row.zipCode})
            values << (text->isEmpty() ? TJetValue() : TJetValue(Jet4Text(*text)));
        return values << JetDouble(row.latitude) << JetDouble(row.longitude);
    };
    return table;
}
