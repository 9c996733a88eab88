#pragma once

#include "data/DataSet.h"
#include "base/StringList.h"

#include <QStringList>

#include <memory>

class TSqliteConnection;
class TSqliteStatement;

// A statement on the connection, read forward from its first row. User texts go into
// Parameters and are bound to the statement's "?" placeholders in order.
class TSqliteQuery : public TDataSet
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TSqliteQuery)

public:
    explicit TSqliteQuery(QObject *owner = nullptr);
    ~TSqliteQuery() override;

    TSqliteConnection *Connection() const { return m_connection; }
    void SetConnection(TSqliteConnection *connection) { m_connection = connection; }
    TStringList &SQL() { return m_sql; }
    const TStringList &SQL() const { return m_sql; }
    QStringList &Parameters() { return m_parameters; }

    void First() override;
    void Next() override;
    bool Eof() const override { return m_eof; }

    TValueKind ValueKind(int fieldNo) const override;
    QString TextValue(int fieldNo) const override;
    double FloatValue(int fieldNo) const override;
    qint64 IntegerValue(int fieldNo) const override;
    std::string_view Utf8Value(int fieldNo) const override;
    void AppendRecord(TRecordStore &store) const override;

protected:
    void InternalOpen() override;
    void InternalClose() override;

private:
    // The statement's next row; false when there is none.
    bool Step();

    TSqliteConnection *m_connection = nullptr;
    TStringList m_sql;
    QStringList m_parameters;
    std::unique_ptr<TSqliteStatement> m_statement;
    bool m_eof = true;
    bool m_atFirst = false;
};

// Steps a statement of the connection to its next row; false when there is none. A statement
// the connection stopped fails with the connection's reason.
bool StepOn(const TSqliteConnection &connection, TSqliteStatement &statement);
