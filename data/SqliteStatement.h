#pragma once

#include "data/RecordStore.h"

#include <QByteArrayView>
#include <QString>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

// One prepared SQLite statement. Every call checks SQLite's return code and raises
// ESQLiteError with SQLite's message and the statement text; for a database that another
// program holds locked or that is damaged, with the database's name and what to do instead.
class TSqliteStatement
{
public:
    TSqliteStatement(sqlite3 *db, const QString &sql);
    ~TSqliteStatement();
    TSqliteStatement(const TSqliteStatement &) = delete;
    TSqliteStatement &operator=(const TSqliteStatement &) = delete;

    const QString &Sql() const { return m_sql; }
    int ParameterCount() const;
    // Binds text as a value (1-based index): it can never change what the statement does.
    void BindText(int index, const QString &value);
    void BindDouble(int index, double value);

    // Moves to the next row; false when there is none.
    bool Step();
    void Reset();

    int ColumnCount() const;
    QString ColumnName(int column) const;
    // The declared type of the column's source, or empty for an expression; valid while
    // the statement is.
    QByteArrayView ColumnDeclType(int column) const;
    // SQLite's storage class of the value in the current row, as a kind of value.
    TValueKind ColumnKind(int column) const;
    // The value with its kind; its bytes valid until the next Step or Reset.
    TValue ColumnValue(int column) const;
    double ColumnDouble(int column) const;
    qint64 ColumnInt64(int column) const;
    // UTF-8 text of the value; valid until the next Step or Reset.
    std::string_view ColumnUtf8(int column) const;
    // Appends the current row to a store, each value with its own kind.
    void AppendRowTo(TRecordStore &store) const;

private:
    [[noreturn]] void Fail(const QString &what) const;

    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
    QString m_sql;
};
