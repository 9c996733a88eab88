#include "data/RecordStore.h"

#include "data/Exception.h"

#include <limits>

void TRecordStore::Reset(const std::vector<TFieldType> &types)
{
    m_columns.clear();
    m_columns.reserve(types.size());
    for (TFieldType type : types)
        m_columns.push_back(Column{type, {}, {}, {}, {}});
    m_pool.clear();
    m_pool.shrink_to_fit();
    m_rows = 0;
}

void TRecordStore::Reserve(size_t rows)
{
    for (Column &column : m_columns) {
        column.nulls.reserve(rows);
        switch (column.type) {
        case TFieldType::ftFloat:
            column.floats.reserve(rows);
            break;
        case TFieldType::ftLargeint:
            column.integers.reserve(rows);
            break;
        case TFieldType::ftString:
            column.texts.reserve(rows);
            break;
        }
    }
}

TRecordStore::TextRef TRecordStore::Intern(std::string_view utf8)
{
    if (m_pool.size() + utf8.size() > std::numeric_limits<std::uint32_t>::max())
        throw EDatabaseError(QStringLiteral("The result is too large to hold in memory."));
    const TextRef ref{std::uint32_t(m_pool.size()), std::uint32_t(utf8.size())};
    m_pool.append(utf8);
    return ref;
}

void TRecordStore::AppendDefault(Column &column)
{
    switch (column.type) {
    case TFieldType::ftFloat:
        column.floats.push_back(0.0);
        break;
    case TFieldType::ftLargeint:
        column.integers.push_back(0);
        break;
    case TFieldType::ftString:
        column.texts.push_back(TextRef{0, 0});
        break;
    }
}

void TRecordStore::AppendNull(int column)
{
    Column &c = m_columns[size_t(column)];
    AppendDefault(c);
    c.nulls.push_back(true);
}

void TRecordStore::AppendFloat(int column, double value)
{
    Column &c = m_columns[size_t(column)];
    c.floats.push_back(value);
    c.nulls.push_back(false);
}

void TRecordStore::AppendInteger(int column, qint64 value)
{
    Column &c = m_columns[size_t(column)];
    c.integers.push_back(value);
    c.nulls.push_back(false);
}

void TRecordStore::AppendText(int column, std::string_view utf8)
{
    Column &c = m_columns[size_t(column)];
    c.texts.push_back(Intern(utf8));
    c.nulls.push_back(false);
}

std::string_view TRecordStore::Utf8(int row, int column) const
{
    const TextRef ref = m_columns[size_t(column)].texts[size_t(row)];
    return std::string_view(m_pool.data() + ref.offset, ref.length);
}

QString TRecordStore::Text(int row, int column) const
{
    const std::string_view text = Utf8(row, column);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

void TRecordStore::SetNull(int row, int column)
{
    m_columns[size_t(column)].nulls[size_t(row)] = true;
}

void TRecordStore::SetFloat(int row, int column, double value)
{
    Column &c = m_columns[size_t(column)];
    c.floats[size_t(row)] = value;
    c.nulls[size_t(row)] = false;
}

void TRecordStore::SetInteger(int row, int column, qint64 value)
{
    Column &c = m_columns[size_t(column)];
    c.integers[size_t(row)] = value;
    c.nulls[size_t(row)] = false;
}

void TRecordStore::SetText(int row, int column, std::string_view utf8)
{
    // The old text stays in the pool: edits are rare and the set is dropped on close.
    Column &c = m_columns[size_t(column)];
    c.texts[size_t(row)] = Intern(utf8);
    c.nulls[size_t(row)] = false;
}

size_t TRecordStore::MemoryBytes() const
{
    size_t bytes = m_pool.capacity();
    for (const Column &c : m_columns) {
        bytes += c.floats.capacity() * sizeof(double) + c.integers.capacity() * sizeof(qint64) +
                 c.texts.capacity() * sizeof(TextRef) + c.nulls.capacity() / 8;
    }
    return bytes;
}
