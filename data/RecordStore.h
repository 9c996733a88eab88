#pragma once

#include "data/BlockVector.h"
#include "data/Field.h"

#include <QString>

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

// One value: its kind and the part of it that the kind uses.
struct TValue
{
    TValueKind kind = TValueKind::Null;
    qint64 integer = 0;
    double number = 0;
    // The bytes of a text or blob.
    std::string_view bytes;
};

// A value as it is shown: a number in the user's format, a BLOB as its SQL literal X'…'.
QString DisplayText(const TValue &value);

// Rows held column by column. A value keeps the kind it was stored with (SQLite's storage
// class) whatever its column's declared type, as SQLite keeps it; a column stores what its
// values need: the kind once while every value has the same one, eight bytes for a number
// (the integer, or the double's bits), four for a text or blob (its place in a pool of
// chunks; a text that repeats the one above it is held once). Growing never moves stored
// text. A row is addressed by its number, so an order over the rows is a permutation of
// row numbers.
class TRecordStore
{
public:
    // Starts over with columns of these types. Memory already taken is kept for the new
    // rows, since a result set is usually refilled by a statement of the same shape.
    void Reset(const std::vector<TFieldType> &types);
    // Drops the rows, keeping the columns and their memory.
    void ClearRows();

    int RowCount() const { return int(m_rows); }
    int ColumnCount() const { return int(m_columns.size()); }
    TFieldType ColumnType(int column) const { return m_columns[size_t(column)].type; }

    // Appending: one Append* per column, in column order, then EndRow.
    void AppendNull(int column) { AppendCell(m_columns[size_t(column)], TValueKind::Null, 0, 0); }
    void AppendFloat(int column, double value)
    {
        AppendNumber(m_columns[size_t(column)], TValueKind::Float, std::bit_cast<std::uint64_t>(value));
    }
    void AppendInteger(int column, qint64 value)
    {
        AppendNumber(m_columns[size_t(column)], TValueKind::Integer, std::uint64_t(value));
    }
    void AppendText(int column, std::string_view utf8)
    {
        Column &c = m_columns[size_t(column)];
        AppendPlace(c, TValueKind::Text, PlaceOf(c, utf8));
    }
    void AppendBlob(int column, std::string_view bytes)
    {
        Column &c = m_columns[size_t(column)];
        AppendPlace(c, TValueKind::Blob, PlaceOf(c, bytes));
    }
    void AppendValue(int column, const TValue &value);
    void EndRow() { ++m_rows; }
    // Takes the last row back (its text stays in the pool until the rows are cleared).
    void RemoveLastRow();

    TValueKind Kind(int row, int column) const
    {
        const Column &c = m_columns[size_t(column)];
        return c.mixed ? c.kinds[size_t(row)] : c.kind;
    }
    bool IsNull(int row, int column) const { return Kind(row, column) == TValueKind::Null; }
    // A number as a double (an integer converted), 0 for any other kind.
    double Float(int row, int column) const;
    // An integer as stored, a double cut to an integer, 0 for any other kind.
    qint64 Integer(int row, int column) const;
    // The bytes of a text or blob value, empty for any other kind.
    std::string_view Utf8(int row, int column) const
    {
        const TValueKind kind = Kind(row, column);
        if (kind != TValueKind::Text && kind != TValueKind::Blob)
            return std::string_view();
        return TextAt(m_columns[size_t(column)].places[size_t(row)]);
    }
    QString Text(int row, int column) const;
    // The value as the user sees it: as stored, numbers in the user's general format, NULL empty.
    QString DisplayText(int row, int column) const;
    TValue Value(int row, int column) const;

    void SetNull(int row, int column);
    void SetFloat(int row, int column, double value);
    void SetInteger(int row, int column, qint64 value);
    void SetText(int row, int column, std::string_view utf8);
    void SetBlob(int row, int column, std::string_view bytes);
    void SetValue(int row, int column, const TValue &value);

    // Bytes held for the rows, for measuring.
    size_t MemoryBytes() const;

private:
    // A text is kept in a chunk as its length (one byte below 128, else a marker byte and
    // four bytes) followed by its bytes; its place is the chunk number (high 16 bits) and
    // the offset of the length (low 16 bits). A text longer than a chunk gets a chunk of
    // its own, at offset 0.
    static constexpr unsigned kChunkBits = 16;
    static constexpr size_t kChunkSize = size_t(1) << kChunkBits;
    static constexpr size_t kMaxChunks = size_t(1) << (32 - kChunkBits);
    static constexpr unsigned char kLongLength = 0x80;
    // A kind no value has, for a column that has no plain kind.
    static constexpr auto kNoKind = TValueKind(0xFF);
    struct Chunk
    {
        std::unique_ptr<char[]> bytes;
        size_t size;
    };
    struct Column
    {
        TFieldType type;
        // The kind of every value while all have the same one; once a second kind arrives,
        // mixed is set and kinds holds the kind of each value.
        TValueKind kind = TValueKind::Null;
        bool mixed = false;
        TBlockVector<TValueKind> kinds;
        // Filled once the column holds a number: the integer or the double's bits, 0 for a
        // value of another kind.
        bool holdsNumbers = false;
        TBlockVector<std::uint64_t> numbers;
        // Filled once the column holds a text or blob: its place, 0 for a value of another kind.
        bool holdsTexts = false;
        TBlockVector<std::uint32_t> places;
        // The kind whose values need no more than a number or a place appended: the column's
        // one kind while it holds only numbers or only places; none otherwise.
        TValueKind plainKind = kNoKind;
        // The text or blob appended last and its place, when there is one.
        bool hasLast = false;
        std::uint32_t lastPlace = 0;
        std::string_view last;
    };

    std::string_view TextAt(std::uint32_t place) const
    {
        const char *at = m_chunks[place >> kChunkBits].bytes.get() + (place & (kChunkSize - 1));
        const auto first = static_cast<unsigned char>(*at);
        if (first < kLongLength)
            return std::string_view(at + 1, first);
        return LongTextAt(at);
    }
    static std::string_view LongTextAt(const char *at);

    // The general road of an append: any kind into any column.
    void AppendCell(Column &c, TValueKind kind, std::uint64_t bits, std::uint32_t place);
    void UpdatePlainKind(Column &c);
    // The common one: a value of the kind the column is made of so far.
    void AppendNumber(Column &c, TValueKind kind, std::uint64_t bits)
    {
        if (kind == c.plainKind) [[likely]]
            c.numbers.push_back(bits);
        else
            AppendCell(c, kind, bits, 0);
    }
    void AppendPlace(Column &c, TValueKind kind, std::uint32_t place)
    {
        if (kind == c.plainKind) [[likely]]
            c.places.push_back(place);
        else
            AppendCell(c, kind, 0, place);
    }
    std::uint32_t Intern(std::string_view utf8)
    {
        const size_t size = utf8.size();
        if (size < kLongLength && size < m_freeBytes) [[likely]] {
            *m_free = char(size);
            if (size)
                std::memcpy(m_free + 1, utf8.data(), size);
            const std::uint32_t place = m_freePlace;
            m_free += size + 1;
            m_freeBytes -= size + 1;
            m_freePlace += std::uint32_t(size + 1);
            return place;
        }
        return InternInNewChunk(utf8);
    }
    std::uint32_t InternInNewChunk(std::string_view utf8);
    // The place of a text appended to a column: the one of the text before when it is the
    // same (a column's values often repeat from row to row: the state, the county, a city of
    // several ZIP codes), else a new one.
    std::uint32_t PlaceOf(Column &c, std::string_view utf8)
    {
        if (c.hasLast && utf8.size() == c.last.size() && (utf8.empty() || std::memcmp(utf8.data(), c.last.data(), utf8.size()) == 0))
            return c.lastPlace;
        c.lastPlace = Intern(utf8);
        c.last = TextAt(c.lastPlace);
        c.hasLast = true;
        return c.lastPlace;
    }
    // Start the numbers or places of a column at the current row, 0 for the rows before.
    void HoldNumbers(Column &c);
    void HoldTexts(Column &c);
    void SetKind(Column &c, int row, TValueKind kind);
    // A value of any kind in place of a row's value.
    void SetCell(int row, int column, TValueKind kind, std::uint64_t bits, std::uint32_t place);
    std::uint64_t Number(int row, int column) const { return m_columns[size_t(column)].numbers[size_t(row)]; }

    std::vector<Column> m_columns;
    std::vector<Chunk> m_chunks;
    // The unused end of the last chunk and the place of its first byte.
    char *m_free = nullptr;
    size_t m_freeBytes = 0;
    std::uint32_t m_freePlace = 0;
    size_t m_rows = 0;
};
