#include "data/SqliteQuery.h"

#include "base/Exception.h"
#include "data/SqliteConnection.h"
#include "data/SqliteStatement.h"

namespace {

// SQLite's rules for the affinity of a declared type, in SQLite's order of precedence;
// SQLite matches the names without regard to ASCII case.
TFieldType TypeOfDeclaration(QByteArrayView declared)
{
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - ('a' - 'A')) : c; };
    const auto contains = [&](QByteArrayView name) {
        for (qsizetype at = 0; at + name.size() <= declared.size(); ++at) {
            qsizetype same = 0;
            while (same < name.size() && upper(declared[at + same]) == name[same])
                ++same;
            if (same == name.size())
                return true;
        }
        return false;
    };
    if (contains("INT"))
        return TFieldType::ftLargeint;
    if (contains("CHAR") || contains("CLOB") || contains("TEXT"))
        return TFieldType::ftString;
    if (contains("BLOB"))
        return TFieldType::ftBlob;
    if (contains("REAL") || contains("FLOA") || contains("DOUB"))
        return TFieldType::ftFloat;
    return TFieldType::ftFMTBcd;
}

} // namespace

TSqliteQuery::TSqliteQuery(QObject *owner) : TDataSet(owner)
{
}

TSqliteQuery::~TSqliteQuery()
{
    Close();
}

void TSqliteQuery::InternalOpen()
{
    if (!m_connection)
        throw EDatabaseError(QStringLiteral("Missing Connection or ConnectionString"));
    m_statement = std::make_unique<TSqliteStatement>(m_connection->Handle(), m_sql.Text());
    if (m_statement->ParameterCount() != m_parameters.size())
        throw EDatabaseError(QStringLiteral("The statement takes %1 parameters, %2 were given (in statement \"%3\")")
                                 .arg(m_statement->ParameterCount())
                                 .arg(m_parameters.size())
                                 .arg(m_sql.Text()));
    for (int i = 0; i < m_parameters.size(); ++i)
        m_statement->BindText(i + 1, m_parameters.at(i));
    m_eof = !Step();
    m_atFirst = true;

    std::vector<TFieldDef> defs;
    const int columns = m_statement->ColumnCount();
    defs.reserve(size_t(columns));
    for (int column = 0; column < columns; ++column) {
        // A column without a declared type (an expression, or a column declared without one)
        // has no affinity: its values keep their own kinds.
        const QByteArrayView declared = m_statement->ColumnDeclType(column);
        const TFieldType type = declared.isEmpty() ? TFieldType::ftVariant : TypeOfDeclaration(declared);
        defs.push_back({m_statement->ColumnName(column), type});
    }
    SetFields(defs);
}

bool StepOn(const TSqliteConnection &connection, TSqliteStatement &statement)
{
    try {
        return statement.Step();
    } catch (const ESQLiteError &) {
        // SQLite reports a statement the connection stopped as "interrupted"; the connection knows why.
        if (connection.StopReason().isEmpty())
            throw;
        throw ESQLiteError(QStringLiteral("%1 (in statement \"%2\")").arg(connection.StopReason(), statement.Sql()));
    }
}

bool TSqliteQuery::Step()
{
    return StepOn(*m_connection, *m_statement);
}

void TSqliteQuery::InternalClose()
{
    m_statement.reset();
    m_eof = true;
    m_atFirst = false;
}

void TSqliteQuery::First()
{
    if (!Active() || m_atFirst)
        return;
    m_statement->Reset();
    m_eof = !Step();
    m_atFirst = true;
}

void TSqliteQuery::Next()
{
    if (!Active() || m_eof)
        return;
    m_eof = !Step();
    m_atFirst = false;
}

TValueKind TSqliteQuery::ValueKind(int fieldNo) const
{
    return m_statement->ColumnKind(fieldNo);
}

QString TSqliteQuery::TextValue(int fieldNo) const
{
    // By the value's own storage class: text stays as stored whatever the column's declared type.
    return DisplayText(m_statement->ColumnValue(fieldNo));
}

double TSqliteQuery::FloatValue(int fieldNo) const
{
    return m_statement->ColumnDouble(fieldNo);
}

qint64 TSqliteQuery::IntegerValue(int fieldNo) const
{
    return m_statement->ColumnInt64(fieldNo);
}

std::string_view TSqliteQuery::Utf8Value(int fieldNo) const
{
    return m_statement->ColumnUtf8(fieldNo);
}

void TSqliteQuery::AppendRecord(TRecordStore &store) const
{
    m_statement->AppendRowTo(store);
}
