#include "data/RecordStore.h"

#include "base/BlobText.h"
#include "base/Exception.h"
#include "base/NumberFormat.h"

#include <algorithm>
#include <bit>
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
        c.kinds.clear();
        c.values.clear();
    }
    // One chunk stays for the next texts; the rest go back.
    if (m_chunks.size() > 1)
        m_chunks.resize(1);
    m_chunkUsed = 0;
    m_rows = 0;
}

std::uint64_t TRecordStore::Intern(std::string_view utf8)
{
    const size_t size = utf8.size();
    if (size > std::numeric_limits<std::uint32_t>::max() - kLengthSize)
        throw EDatabaseError(QStringLiteral("A text of the result is too long to hold in memory."));
    const size_t needed = kLengthSize + size;
    if (m_chunks.empty() || needed > m_chunks.back().size - m_chunkUsed) {
        if (m_chunks.size() >= std::numeric_limits<std::uint32_t>::max())
            throw EDatabaseError(QStringLiteral("The result is too large to hold in memory."));
        // A text longer than a chunk gets a chunk of its own size.
        const size_t chunkSize = std::max<size_t>(kChunkSize, needed);
        m_chunks.push_back(Chunk{std::make_unique_for_overwrite<char[]>(chunkSize), chunkSize});
        m_chunkUsed = 0;
    }
    char *place = m_chunks.back().bytes.get() + m_chunkUsed;
    const auto length = std::uint32_t(size);
    std::memcpy(place, &length, kLengthSize);
    if (size)
        std::memcpy(place + kLengthSize, utf8.data(), size);
    const std::uint64_t position = (std::uint64_t(m_chunks.size() - 1) << 32) | std::uint64_t(m_chunkUsed);
    m_chunkUsed += needed;
    return position;
}

void TRecordStore::Append(int column, TValueKind kind, std::uint64_t value)
{
    Column &c = m_columns[size_t(column)];
    c.kinds.push_back(kind);
    c.values.push_back(value);
}

void TRecordStore::Set(int row, int column, TValueKind kind, std::uint64_t value)
{
    Column &c = m_columns[size_t(column)];
    c.kinds[size_t(row)] = kind;
    c.values[size_t(row)] = value;
}

void TRecordStore::AppendNull(int column)
{
    Append(column, TValueKind::Null, 0);
}

void TRecordStore::AppendFloat(int column, double value)
{
    Append(column, TValueKind::Float, std::bit_cast<std::uint64_t>(value));
}

void TRecordStore::AppendInteger(int column, qint64 value)
{
    Append(column, TValueKind::Integer, std::uint64_t(value));
}

void TRecordStore::AppendText(int column, std::string_view utf8)
{
    Append(column, TValueKind::Text, Intern(utf8));
}

void TRecordStore::AppendBlob(int column, std::string_view bytes)
{
    Append(column, TValueKind::Blob, Intern(bytes));
}

void TRecordStore::AppendValue(int column, const TValue &value)
{
    switch (value.kind) {
    case TValueKind::Null:
        AppendNull(column);
        break;
    case TValueKind::Integer:
        AppendInteger(column, value.integer);
        break;
    case TValueKind::Float:
        AppendFloat(column, value.number);
        break;
    case TValueKind::Text:
        AppendText(column, value.bytes);
        break;
    case TValueKind::Blob:
        AppendBlob(column, value.bytes);
        break;
    }
}

void TRecordStore::SetValue(int row, int column, const TValue &value)
{
    switch (value.kind) {
    case TValueKind::Null:
        SetNull(row, column);
        break;
    case TValueKind::Integer:
        SetInteger(row, column, value.integer);
        break;
    case TValueKind::Float:
        SetFloat(row, column, value.number);
        break;
    case TValueKind::Text:
        SetText(row, column, value.bytes);
        break;
    case TValueKind::Blob:
        SetBlob(row, column, value.bytes);
        break;
    }
}

TValue TRecordStore::Value(int row, int column) const
{
    return {Kind(row, column), Integer(row, column), Float(row, column), Utf8(row, column)};
}

void TRecordStore::RemoveLastRow()
{
    if (m_rows == 0)
        return;
    for (Column &c : m_columns) {
        c.kinds.pop_back();
        c.values.pop_back();
    }
    --m_rows;
}

double TRecordStore::Float(int row, int column) const
{
    switch (Kind(row, column)) {
    case TValueKind::Float:
        return std::bit_cast<double>(Raw(row, column));
    case TValueKind::Integer:
        return double(qint64(Raw(row, column)));
    default:
        return 0;
    }
}

qint64 TRecordStore::Integer(int row, int column) const
{
    switch (Kind(row, column)) {
    case TValueKind::Integer:
        return qint64(Raw(row, column));
    case TValueKind::Float: {
        // Cut towards zero as SQLite does, held inside the integer range.
        const double value = std::bit_cast<double>(Raw(row, column));
        if (!(value == value))
            return 0;
        if (value <= double(std::numeric_limits<qint64>::min()))
            return std::numeric_limits<qint64>::min();
        if (value >= double(std::numeric_limits<qint64>::max()))
            return std::numeric_limits<qint64>::max();
        return qint64(value);
    }
    default:
        return 0;
    }
}

std::string_view TRecordStore::Utf8(int row, int column) const
{
    const TValueKind kind = Kind(row, column);
    if (kind != TValueKind::Text && kind != TValueKind::Blob)
        return std::string_view();
    const std::uint64_t position = Raw(row, column);
    const char *place = m_chunks[size_t(position >> 32)].bytes.get() + (position & 0xFFFFFFFFu);
    std::uint32_t length = 0;
    std::memcpy(&length, place, kLengthSize);
    return std::string_view(place + kLengthSize, length);
}

QString TRecordStore::Text(int row, int column) const
{
    const std::string_view text = Utf8(row, column);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString DisplayText(const TValue &value)
{
    switch (value.kind) {
    case TValueKind::Null:
        return QString();
    case TValueKind::Integer:
        return QString::number(value.integer);
    case TValueKind::Float:
        return FloatToStr(value.number);
    case TValueKind::Blob:
        return BlobText(value.bytes);
    case TValueKind::Text:
        break;
    }
    return QString::fromUtf8(value.bytes.data(), qsizetype(value.bytes.size()));
}

QString TRecordStore::DisplayText(int row, int column) const
{
    return ::DisplayText(Value(row, column));
}

void TRecordStore::SetNull(int row, int column)
{
    Set(row, column, TValueKind::Null, 0);
}

void TRecordStore::SetFloat(int row, int column, double value)
{
    Set(row, column, TValueKind::Float, std::bit_cast<std::uint64_t>(value));
}

void TRecordStore::SetInteger(int row, int column, qint64 value)
{
    Set(row, column, TValueKind::Integer, std::uint64_t(value));
}

void TRecordStore::SetText(int row, int column, std::string_view utf8)
{
    // The old text stays in the pool: edits are rare and the set is dropped on close.
    Set(row, column, TValueKind::Text, Intern(utf8));
}

void TRecordStore::SetBlob(int row, int column, std::string_view bytes)
{
    Set(row, column, TValueKind::Blob, Intern(bytes));
}

size_t TRecordStore::MemoryBytes() const
{
    size_t bytes = m_chunks.capacity() * sizeof(Chunk);
    for (const Chunk &chunk : m_chunks)
        bytes += chunk.size;
    for (const Column &c : m_columns)
        bytes += c.kinds.capacityBytes() + c.values.capacityBytes();
    return bytes;
}
