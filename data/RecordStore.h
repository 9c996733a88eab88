#pragma once

#include "data/BlockVector.h"
#include "data/Field.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// Rows held column by column in typed arrays: doubles, integers, and text as
// (position, length) into a UTF-8 pool of fixed-size chunks, so growing never moves
// text already stored. A row is addressed by its number, so an order over the rows
// is a permutation of row numbers.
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
    void EndRow() { ++m_rows; }

    bool IsNull(int row, int column) const { return m_columns[size_t(column)].nulls[size_t(row)] != 0; }
    double Float(int row, int column) const { return m_columns[size_t(column)].floats[size_t(row)]; }
    qint64 Integer(int row, int column) const { return m_columns[size_t(column)].integers[size_t(row)]; }
    std::string_view Utf8(int row, int column) const;
    QString Text(int row, int column) const;

    void SetNull(int row, int column);
    void SetFloat(int row, int column, double value);
    void SetInteger(int row, int column, qint64 value);
    void SetText(int row, int column, std::string_view utf8);

    // Bytes held for the rows, for measuring.
    size_t MemoryBytes() const;

private:
    // position: chunk number in the high bits, offset inside the chunk in the low ones.
    struct TextRef
    {
        std::uint32_t position;
        std::uint32_t length;
    };
    static constexpr int kChunkBits = 16;
    static constexpr std::uint32_t kChunkSize = 1u << kChunkBits;
    struct Chunk
    {
        std::unique_ptr<char[]> bytes;
        std::uint32_t size;
    };
    struct Column
    {
        TFieldType type;
        TBlockVector<double> floats;
        TBlockVector<qint64> integers;
        TBlockVector<TextRef> texts;
        TBlockVector<std::uint8_t> nulls;
    };

    TextRef Intern(std::string_view utf8);
    void AppendDefault(Column &column);

    std::vector<Column> m_columns;
    std::vector<Chunk> m_chunks;
    std::uint32_t m_chunkUsed = 0;
    size_t m_rows = 0;
};
