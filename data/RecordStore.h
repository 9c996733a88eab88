#pragma once

#include "data/BlockVector.h"
#include "data/Field.h"

#include <QString>

#include <cstdint>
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

// Rows held column by column: per value its kind (SQLite's storage class) and eight bytes
// (the integer, the double, or where its text starts in a pool of chunks). A value keeps
// the kind it was stored with whatever its column's declared type, as SQLite keeps it.
// Growing never moves stored text. A row is addressed by its number, so an order over
// the rows is a permutation of row numbers.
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
    void AppendNull(int column);
    void AppendFloat(int column, double value);
    void AppendInteger(int column, qint64 value);
    void AppendText(int column, std::string_view utf8);
    void AppendBlob(int column, std::string_view bytes);
    void AppendValue(int column, const TValue &value);
    void EndRow() { ++m_rows; }
    // Takes the last row back (its text stays in the pool until the rows are cleared).
    void RemoveLastRow();

    TValueKind Kind(int row, int column) const { return m_columns[size_t(column)].kinds[size_t(row)]; }
    bool IsNull(int row, int column) const { return Kind(row, column) == TValueKind::Null; }
    // A number as a double (an integer converted), 0 for any other kind.
    double Float(int row, int column) const;
    // An integer as stored, a double cut to an integer, 0 for any other kind.
    qint64 Integer(int row, int column) const;
    // The bytes of a text or blob value, empty for any other kind.
    std::string_view Utf8(int row, int column) const;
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
    // A text is kept in a chunk as its 32-bit length followed by its bytes; its place is
    // the chunk number (high 32 bits) and the offset of the length (low 32 bits).
    static constexpr std::uint32_t kChunkSize = 1u << 16;
    static constexpr size_t kLengthSize = sizeof(std::uint32_t);
    struct Chunk
    {
        std::unique_ptr<char[]> bytes;
        size_t size;
    };
    struct Column
    {
        TFieldType type;
        TBlockVector<TValueKind> kinds;
        TBlockVector<std::uint64_t> values;
    };

    std::uint64_t Intern(std::string_view utf8);
    void Append(int column, TValueKind kind, std::uint64_t value);
    void Set(int row, int column, TValueKind kind, std::uint64_t value);
    std::uint64_t Raw(int row, int column) const { return m_columns[size_t(column)].values[size_t(row)]; }

    std::vector<Column> m_columns;
    std::vector<Chunk> m_chunks;
    size_t m_chunkUsed = 0;
    size_t m_rows = 0;
};
