#include "data/RecordStore.h"

#include "data/Exception.h"

#include <algorithm>
#include <cstring>
#include <limits>

void TRecordStore::Reset(const std::vector<TFieldType> &types)
{
    m_columns.resize(types.size());
    for (size_t i = 0; i < types.size(); ++i)
        m_columns[i].type = types[i];
    ClearRows();
}

void TRecordStore::ClearRows()
{
    for (Column &c : m_columns) {
        c.floats.clear();
        c.integers.clear();
        c.texts.clear();
        c.nulls.clear();
    }
    // One chunk stays for the next texts; the rest go back.
    if (m_chunks.size() > 1)
        m_chunks.resize(1);
    m_chunkUsed = 0;
    m_rows = 0;
}

TRecordStore::TextRef TRecordStore::Intern(std::string_view utf8)
{
    const size_t size = utf8.size();
    if (size > std::numeric_limits<std::uint32_t>::max())
        throw EDatabaseError(QStringLiteral("A text of the result is too long to hold in memory."));
    if (m_chunks.empty() || size > m_chunks.back().size - m_chunkUsed) {
        if (m_chunks.size() >= (size_t(1) << (32 - kChunkBits)))
            throw EDatabaseError(QStringLiteral("The result is too large to hold in memory."));
        // A text longer than a chunk gets a chunk of its own size.
        const std::uint32_t chunkSize = std::max<std::uint32_t>(kChunkSize, std::uint32_t(size));
        m_chunks.push_back(Chunk{std::make_unique_for_overwrite<char[]>(chunkSize), chunkSize});
        m_chunkUsed = 0;
    }
    const TextRef ref{std::uint32_t(((m_chunks.size() - 1) << kChunkBits) | m_chunkUsed), std::uint32_t(size)};
    if (size)
        std::memcpy(m_chunks.back().bytes.get() + m_chunkUsed, utf8.data(), size);
    m_chunkUsed += std::uint32_t(size);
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
    const Chunk &chunk = m_chunks[ref.position >> kChunkBits];
    return std::string_view(chunk.bytes.get() + (ref.position & (kChunkSize - 1)), ref.length);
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
    size_t bytes = m_chunks.capacity() * sizeof(Chunk);
    for (const Chunk &chunk : m_chunks)
        bytes += chunk.size;
    for (const Column &c : m_columns) {
        bytes += c.floats.capacityBytes() + c.integers.capacityBytes() + c.texts.capacityBytes() +
                 c.nulls.capacityBytes();
    }
    return bytes;
}
