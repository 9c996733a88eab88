#pragma once

#include "data/Field.h"

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Rows held column by column in typed arrays: doubles, integers, and text as
// (offset, length) into one UTF-8 pool. A row is addressed by its number, so an
// order over the rows is a permutation of row numbers.
class TRecordStore
{
public:
    void Reset(const std::vector<TFieldType> &types);
    void Clear() { Reset({}); }
    void Reserve(size_t rows);

    int RowCount() const { return int(m_rows); }
    int ColumnCount() const { return int(m_columns.size()); }
    TFieldType ColumnType(int column) const { return m_columns[size_t(column)].type; }

    // Appending: one Append* per column, in column order, then EndRow.
    void AppendNull(int column);
    void AppendFloat(int column, double value);
    void AppendInteger(int column, qint64 value);
    void AppendText(int column, std::string_view utf8);
    void EndRow() { ++m_rows; }

    bool IsNull(int row, int column) const { return m_columns[size_t(column)].nulls[size_t(row)]; }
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
    struct TextRef
    {
        std::uint32_t offset;
        std::uint32_t length;
    };
    struct Column
    {
        TFieldType type;
        std::vector<double> floats;
        std::vector<qint64> integers;
        std::vector<TextRef> texts;
        std::vector<bool> nulls;
    };

    TextRef Intern(std::string_view utf8);
    void AppendDefault(Column &column);

    std::vector<Column> m_columns;
    std::string m_pool;
    size_t m_rows = 0;
};
