#include "data/SqliteStatement.h"

#include "base/Exception.h"

#include <sqlite3.h>

TSqliteStatement::TSqliteStatement(sqlite3 *db, const QString &sql) : m_db(db), m_sql(sql)
{
    // The length counts the terminating NUL, which QByteArray always has: else SQLite copies
    // the statement to end it with one.
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()) + 1, &m_stmt, nullptr) != SQLITE_OK)
        Fail(QString());
    if (!m_stmt)
        throw ESQLiteError(QStringLiteral("The statement is empty: \"%1\"").arg(m_sql));
}

TSqliteStatement::~TSqliteStatement()
{
    sqlite3_finalize(m_stmt);
}

void TSqliteStatement::Fail(const QString &what) const
{
    const int code = sqlite3_extended_errcode(m_db) & 0xff;
    const QString reason = QString::fromUtf8(sqlite3_errmsg(m_db));
    // A locked or a damaged file is the user's to see to, and the statement would only distract
    // from it: such a message names the file and says what to do instead.
    const QString database = QString::fromUtf8(sqlite3_db_filename(m_db, "main"));
    if (code == SQLITE_BUSY && !database.isEmpty())
        throw ESQLiteError(QStringLiteral("Cannot use the database \"%1\" now: the database is locked by another "
                                          "program. Try again when that program is done with it.")
                               .arg(database),
                           ESQLiteError::TCause::Locked);
    if (code == SQLITE_CORRUPT && !database.isEmpty())
        throw ESQLiteError(QStringLiteral("The database \"%1\" is damaged (%2). Replace it with a good copy, or make "
                                          "it again with lokara-makedb.")
                               .arg(database, reason),
                           ESQLiteError::TCause::Damaged);
    const QString message = what.isEmpty() ? reason : what + QStringLiteral(": ") + reason;
    throw ESQLiteError(QStringLiteral("%1 (in statement \"%2\")").arg(message, m_sql),
                       code == SQLITE_TOOBIG ? ESQLiteError::TCause::TooBig : ESQLiteError::TCause::Other);
}

int TSqliteStatement::ParameterCount() const
{
    return sqlite3_bind_parameter_count(m_stmt);
}

void TSqliteStatement::BindText(int index, const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    if (sqlite3_bind_text64(m_stmt, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                            SQLITE_UTF8) != SQLITE_OK)
        Fail(QStringLiteral("cannot bind parameter %1").arg(index));
}

void TSqliteStatement::BindDouble(int index, double value)
{
    if (sqlite3_bind_double(m_stmt, index, value) != SQLITE_OK)
        Fail(QStringLiteral("cannot bind parameter %1").arg(index));
}

bool TSqliteStatement::Step()
{
    switch (sqlite3_step(m_stmt)) {
    case SQLITE_ROW:
        return true;
    case SQLITE_DONE:
        return false;
    default:
        Fail(QString());
    }
}

void TSqliteStatement::Reset()
{
    sqlite3_reset(m_stmt);
}

int TSqliteStatement::ColumnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString TSqliteStatement::ColumnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

QByteArrayView TSqliteStatement::ColumnDeclType(int column) const
{
    return QByteArrayView(sqlite3_column_decltype(m_stmt, column));
}

TValueKind TSqliteStatement::ColumnKind(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return TValueKind::Integer;
    case SQLITE_FLOAT:
        return TValueKind::Float;
    case SQLITE_TEXT:
        return TValueKind::Text;
    case SQLITE_BLOB:
        return TValueKind::Blob;
    default:
        return TValueKind::Null;
    }
}

TValue TSqliteStatement::ColumnValue(int column) const
{
    TValue value;
    value.kind = ColumnKind(column);
    switch (value.kind) {
    case TValueKind::Integer:
        value.integer = ColumnInt64(column);
        break;
    case TValueKind::Float:
        value.number = ColumnDouble(column);
        break;
    case TValueKind::Text:
    case TValueKind::Blob:
        value.bytes = ColumnUtf8(column);
        break;
    case TValueKind::Null:
        break;
    }
    return value;
}

double TSqliteStatement::ColumnDouble(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

qint64 TSqliteStatement::ColumnInt64(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

std::string_view TSqliteStatement::ColumnUtf8(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return text ? std::string_view(text, size_t(sqlite3_column_bytes(m_stmt, column))) : std::string_view();
}

void TSqliteStatement::AppendRowTo(TRecordStore &store) const
{
    // The copy into the result set is the hot path: each value is fetched once and read by
    // its storage class. The connection's mutex (our connections have none) is held over the
    // row, which makes the values sqlite3_column_value gives protected, as sqlite3_value_*
    // needs them; the column functions would take it two or three times a value.
    struct TMutexHeld
    {
        sqlite3_mutex *mutex;
        explicit TMutexHeld(sqlite3_mutex *held) : mutex(held) { sqlite3_mutex_enter(mutex); }
        ~TMutexHeld() { sqlite3_mutex_leave(mutex); }
    } held(sqlite3_db_mutex(m_db));
    const int columns = sqlite3_column_count(m_stmt);
    for (int column = 0; column < columns; ++column) {
        sqlite3_value *value = sqlite3_column_value(m_stmt, column);
        switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER:
            store.AppendInteger(column, sqlite3_value_int64(value));
            break;
        case SQLITE_FLOAT:
            store.AppendFloat(column, sqlite3_value_double(value));
            break;
        case SQLITE_TEXT: {
            const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
            store.AppendText(column, text ? std::string_view(text, size_t(sqlite3_value_bytes(value))) : std::string_view());
            break;
        }
        case SQLITE_BLOB: {
            const auto *bytes = static_cast<const char *>(sqlite3_value_blob(value));
            store.AppendBlob(column, bytes ? std::string_view(bytes, size_t(sqlite3_value_bytes(value))) : std::string_view());
            break;
        }
        default:
            store.AppendNull(column);
            break;
        }
    }
    store.EndRow();
}
