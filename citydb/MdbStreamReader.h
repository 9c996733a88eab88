#pragma once

#include "citydb/MdbStreamFormat.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// One value of a row as the reader sent it: NULL, the stored bytes of a number, text, or
// text that did not decode.
struct TMdbValue
{
    MdbStream::Value kind = MdbStream::NullValue;
    QByteArray bytes;
    QString text;
};

// Reads the row stream of lokara-mdbread (MdbStreamFormat.h) and checks it to the byte:
// the opening mark, the order of the records, every length against what follows, the
// column count, UTF-8 text, the row count of the end record, and nothing after the end.
// Anything else raises EAccessFileError.
class TMdbStreamReader
{
public:
    // Gives up to size bytes, 0 at the end of the stream.
    using TSource = std::function<qint64(char *data, qint64 size)>;

    TMdbStreamReader(TSource source, int columnCount);

    enum class TRecord { Header, Row, End, Failure };

    // The next record. After End or Failure the stream must end, which this checks.
    TRecord Next();

    // Of the header.
    quint32 DefinitionRows() const { return m_definitionRows; }
    const QList<int> &ColumnTypes() const { return m_columnTypes; }
    // Of the last row.
    const QList<TMdbValue> &Values() const { return m_values; }
    quint32 RowsRead() const { return m_rows; }
    // Of a failure.
    MdbStream::Failure FailureCode() const { return m_failure; }
    int FailureDetail() const { return m_failureDetail; }

private:
    void Need(qint64 size);
    quint8 U8();
    quint16 U16();
    quint32 U32();
    QByteArray Take(qint64 size);
    void ExpectEnd();
    void ReadValue(TMdbValue &value);

    TSource m_source;
    int m_columnCount;
    QByteArray m_buffer;
    qint64 m_position = 0;
    bool m_sourceEnded = false;
    enum class TState { Start, Rows, Done } m_state = TState::Start;
    quint32 m_definitionRows = 0;
    QList<int> m_columnTypes;
    QList<TMdbValue> m_values;
    quint32 m_rows = 0;
    MdbStream::Failure m_failure = MdbStream::CannotOpen;
    int m_failureDetail = 0;
};
