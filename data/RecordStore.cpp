#include "data/RecordStore.h"

#include "base/BlobText.h"
#include "base/Exception.h"
#include "base/NumberFormat.h"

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
        c.kind = TValueKind::Null;
        c.mixed = c.holdsNumbers = c.holdsTexts = false;
        c.plainKind = kNoKind;
        c.hasLast = false;
        c.kinds.clear();
        c.numbers.clear();
        c.places.clear();
    }
    // One chunk stays for the next texts; the rest go back.
    if (m_chunks.size() > 1)
        m_chunks.resize(1);
    m_free = m_chunks.empty() ? nullptr : m_chunks.front().bytes.get();
    m_freeBytes = m_chunks.empty() ? 0 : m_chunks.front().size;
    m_freePlace = 0;
    m_rows = 0;
}

std::uint32_t TRecordStore::InternInNewChunk(std::string_view utf8)
{
    const size_t size = utf8.size();
    if (size > std::numeric_limits<std::uint32_t>::max())
        throw EDatabaseError(QStringLiteral("A text of the result is too long to hold in memory."));
    const size_t lengthSize = size < kLongLength ? 1 : 1 + sizeof(std::uint32_t);
    const size_t needed = lengthSize + size;
    // A long text may still fit in the chunk; else a new one, or one of its own size.
    if (needed > m_freeBytes) {
        if (m_chunks.size() >= kMaxChunks)
            throw EDatabaseError(QStringLiteral("The result is too large to hold in memory."));
        const size_t chunkSize = std::max(kChunkSize, needed);
        m_chunks.push_back(Chunk{std::make_unique_for_overwrite<char[]>(chunkSize), chunkSize});
        m_free = m_chunks.back().bytes.get();
        m_freeBytes = chunkSize;
        m_freePlace = std::uint32_t((m_chunks.size() - 1) << kChunkBits);
    }
    if (size < kLongLength) {
        *m_free = char(size);
    } else {
        *m_free = char(kLongLength);
        const auto length = std::uint32_t(size);
        std::memcpy(m_free + 1, &length, sizeof length);
    }
    if (size)
        std::memcpy(m_free + lengthSize, utf8.data(), size);
    const std::uint32_t place = m_freePlace;
    m_free += needed;
    m_freeBytes -= needed;
    m_freePlace += std::uint32_t(needed);
    return place;
}

std::string_view TRecordStore::LongTextAt(const char *at)
{
    std::uint32_t length = 0;
    std::memcpy(&length, at + 1, sizeof length);
    return std::string_view(at + 1 + sizeof length, length);
}

void TRecordStore::UpdatePlainKind(Column &c)
{
    c.plainKind = !c.mixed && c.holdsNumbers != c.holdsTexts ? c.kind : kNoKind;
}

void TRecordStore::AppendCell(Column &c, TValueKind kind, std::uint64_t bits, std::uint32_t place)
{
    if (c.mixed) {
        c.kinds.push_back(kind);
    } else if (kind != c.kind) {
        // The first value of the column sets its kind; a second kind gives each value its own.
        if (m_rows == 0) {
            c.kind = kind;
        } else {
            c.kinds.growTo(m_rows, c.kind);
            c.kinds.push_back(kind);
            c.mixed = true;
        }
    }
    if ((kind == TValueKind::Integer || kind == TValueKind::Float) && !c.holdsNumbers)
        HoldNumbers(c);
    if ((kind == TValueKind::Text || kind == TValueKind::Blob) && !c.holdsTexts)
        HoldTexts(c);
    if (c.holdsNumbers)
        c.numbers.push_back(bits);
    if (c.holdsTexts)
        c.places.push_back(place);
    UpdatePlainKind(c);
}

void TRecordStore::HoldNumbers(Column &c)
{
    c.numbers.growTo(m_rows, 0);
    c.holdsNumbers = true;
    UpdatePlainKind(c);
}

void TRecordStore::HoldTexts(Column &c)
{
    c.places.growTo(m_rows, 0);
    c.holdsTexts = true;
    UpdatePlainKind(c);
}

void TRecordStore::SetKind(Column &c, int row, TValueKind kind)
{
    if (c.mixed) {
        c.kinds[size_t(row)] = kind;
    } else if (kind != c.kind) {
        if (m_rows == 1) {
            c.kind = kind;
        } else {
            c.kinds.growTo(m_rows, c.kind);
            c.kinds[size_t(row)] = kind;
            c.mixed = true;
        }
    }
    UpdatePlainKind(c);
}

void TRecordStore::SetCell(int row, int column, TValueKind kind, std::uint64_t bits, std::uint32_t place)
{
    Column &c = m_columns[size_t(column)];
    SetKind(c, row, kind);
    if (kind == TValueKind::Integer || kind == TValueKind::Float) {
        if (!c.holdsNumbers)
            HoldNumbers(c);
        c.numbers[size_t(row)] = bits;
    } else if (kind == TValueKind::Text || kind == TValueKind::Blob) {
        if (!c.holdsTexts)
            HoldTexts(c);
        c.places[size_t(row)] = place;
    }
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
        if (c.mixed)
            c.kinds.pop_back();
        if (c.holdsNumbers)
            c.numbers.pop_back();
        if (c.holdsTexts)
            c.places.pop_back();
    }
    --m_rows;
}

double TRecordStore::Float(int row, int column) const
{
    switch (Kind(row, column)) {
    case TValueKind::Float:
        return std::bit_cast<double>(Number(row, column));
    case TValueKind::Integer:
        return double(qint64(Number(row, column)));
    default:
        return 0;
    }
}

qint64 TRecordStore::Integer(int row, int column) const
{
    switch (Kind(row, column)) {
    case TValueKind::Integer:
        return qint64(Number(row, column));
    case TValueKind::Float: {
        // Cut towards zero as SQLite does, held inside the integer range.
        const double value = std::bit_cast<double>(Number(row, column));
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
    SetCell(row, column, TValueKind::Null, 0, 0);
}

void TRecordStore::SetFloat(int row, int column, double value)
{
    SetCell(row, column, TValueKind::Float, std::bit_cast<std::uint64_t>(value), 0);
}

void TRecordStore::SetInteger(int row, int column, qint64 value)
{
    SetCell(row, column, TValueKind::Integer, std::uint64_t(value), 0);
}

void TRecordStore::SetText(int row, int column, std::string_view utf8)
{
    // The old text stays in the pool: edits are rare and the set is dropped on close.
    SetCell(row, column, TValueKind::Text, 0, Intern(utf8));
}

void TRecordStore::SetBlob(int row, int column, std::string_view bytes)
{
    SetCell(row, column, TValueKind::Blob, 0, Intern(bytes));
}

size_t TRecordStore::MemoryBytes() const
{
    size_t bytes = m_chunks.capacity() * sizeof(Chunk) + m_columns.capacity() * sizeof(Column);
    for (const Chunk &chunk : m_chunks)
        bytes += chunk.size;
    for (const Column &c : m_columns)
        bytes += c.kinds.capacityBytes() + c.numbers.capacityBytes() + c.places.capacityBytes();
    return bytes;
}
