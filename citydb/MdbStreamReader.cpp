/*
 * Parses the reader's row stream as it arrives. Next pulls bytes through Need, which fills a
 * buffer from the source in 64 KiB chunks, and U8, U16, U32 and Take read from that buffer at
 * m_position. The state goes from Start (the magic, then a header or a failure) to Rows to Done.
 * After End or Failure, ExpectEnd requires the source to give nothing more, and any departure from
 * the format raises EAccessFileError through Malformed.
 */
#include "citydb/MdbStreamReader.h"

#include "citydb/AccessFileError.h"

#include <QStringDecoder>

#include <cstring>

namespace {

constexpr qint64 kChunk = 64 * 1024;

[[noreturn]] void Malformed(const QString &what)
{
    throw EAccessFileError(QStringLiteral("the reader's output is malformed (%1)").arg(what));
}

} // namespace

TMdbStreamReader::TMdbStreamReader(TSource source, int columnCount)
    : m_source(std::move(source)), m_columnCount(columnCount)
{
}

void TMdbStreamReader::Need(qint64 size)
{
    // Read bytes are dropped only once more than a chunk has been used, so the buffer is not
    // shifted on every small read.
    if (m_position > kChunk) {
        m_buffer.remove(0, m_position);
        m_position = 0;
    }
    while (m_buffer.size() - m_position < size) {
        // A source that has already ended cannot give the missing bytes, so the stream stopped
        // inside a record.
        if (m_sourceEnded)
            Malformed(QStringLiteral("it ends inside a record"));
        const qint64 had = m_buffer.size();
        // The buffer grows by a chunk, the source fills what it can, and the buffer is cut back to
        // what came; a return of 0 or less marks the end.
        m_buffer.resize(had + kChunk);
        const qint64 got = m_source(m_buffer.data() + had, kChunk);
        m_buffer.resize(had + qMax<qint64>(got, 0));
        m_sourceEnded = got <= 0;
    }
}

quint8 TMdbStreamReader::U8()
{
    Need(1);
    return quint8(m_buffer.at(m_position++));
}

quint16 TMdbStreamReader::U16()
{
    // The first byte is the low one; reading it in its own statement fixes the order of the two
    // reads.
    const quint16 low = U8();
    return quint16(low | U8() << 8);
}

quint32 TMdbStreamReader::U32()
{
    const quint32 low = U16();
    return low | quint32(U16()) << 16;
}

QByteArray TMdbStreamReader::Take(qint64 size)
{
    Need(size);
    const QByteArray bytes = m_buffer.mid(m_position, size);
    m_position += size;
    return bytes;
}

void TMdbStreamReader::ExpectEnd()
{
    // Done is set before the checks, so any later Next reports a record after the end.
    m_state = TState::Done;
    if (m_buffer.size() > m_position)
        Malformed(QStringLiteral("bytes after its end"));
    char extra = 0;
    while (!m_sourceEnded) {
        // A one-byte read checks that the source is exhausted: if any byte follows the last
        // record, it returns 1 and the stream is rejected.
        const qint64 got = m_source(&extra, 1);
        if (got > 0)
            Malformed(QStringLiteral("bytes after its end"));
        m_sourceEnded = true;
    }
}

void TMdbStreamReader::ReadValue(TMdbValue &value)
{
    value.kind = MdbStream::Value(U8());
    value.bytes.clear();
    value.text.clear();
    switch (value.kind) {
    case MdbStream::NullValue:
    case MdbStream::BadTextValue:
        return;
    case MdbStream::BytesValue:
        // The u16 length limits a value to 65535 bytes.
        value.bytes = Take(U16());
        return;
    case MdbStream::TextValue: {
        const QByteArray utf8 = Take(U16());
        // A leading byte order mark is part of the stored text, not a mark to drop.
        QStringDecoder decoder(QStringDecoder::Utf8,
                               QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        value.text = decoder.decode(utf8);
        if (decoder.hasError())
            Malformed(QStringLiteral("text that is not UTF-8"));
        return;
    }
    }
    // Reached only for kind bytes outside 0 to 3, such as 7.
    Malformed(QStringLiteral("a value of kind %1").arg(int(value.kind)));
}

TMdbStreamReader::TRecord TMdbStreamReader::Next()
{
    if (m_state == TState::Done)
        Malformed(QStringLiteral("a record after its end"));
    if (m_state == TState::Start) {
        // The magic is read only on the first call, before the first record.
        if (Take(sizeof MdbStream::kMagic) != QByteArray::fromRawData(MdbStream::kMagic, sizeof MdbStream::kMagic))
            Malformed(QStringLiteral("no opening mark"));
    }
    const quint8 record = U8();
    // A failure record is accepted both before the header and among the rows.
    if (record == MdbStream::FailureRecord) {
        m_failure = MdbStream::Failure(U8());
        m_failureDetail = U16();
        // For NoColumn the detail must be a requested column: with 5 columns, a detail of 5 is
        // rejected.
        if (m_failure < MdbStream::CannotOpen || m_failure >= MdbStream::FailureCount
            || (m_failure == MdbStream::NoColumn && m_failureDetail >= m_columnCount))
            Malformed(QStringLiteral("failure %1 of column %2").arg(int(m_failure)).arg(m_failureDetail));
        ExpectEnd();
        return TRecord::Failure;
    }
    if (m_state == TState::Start) {
        if (record != MdbStream::HeaderRecord)
            Malformed(QStringLiteral("no header"));
        m_definitionRows = U32();
        if (U8() != m_columnCount)
            Malformed(QStringLiteral("not %1 columns").arg(m_columnCount));
        m_columnTypes.clear();
        for (int i = 0; i < m_columnCount; ++i)
            m_columnTypes << U8();
        // The same value list is refilled for each row, and ReadValue clears each entry first.
        m_values.resize(m_columnCount);
        m_state = TState::Rows;
        return TRecord::Header;
    }
    if (record == MdbStream::RowRecord) {
        for (TMdbValue &value : m_values)
            ReadValue(value);
        ++m_rows;
        return TRecord::Row;
    }
    if (record == MdbStream::EndRecord) {
        // The count in the end record must equal the rows counted by this reader.
        if (U32() != m_rows)
            Malformed(QStringLiteral("an end record with a wrong row count"));
        ExpectEnd();
        return TRecord::End;
    }
    Malformed(QStringLiteral("a record of type %1").arg(int(record)));
}
