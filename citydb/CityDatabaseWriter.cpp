#include "citydb/CityDatabaseWriter.h"

#include "base/Exception.h"
#include "base/NameKey.h"
#include "data/SqliteStatement.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace {

// Text columns compare without regard to letter case, in = and in ORDER BY alike; SQLite's
// NOCASE knows A to Z only. So CITYKEY and STATEKEY hold the city and the state as the
// city-and-state lookup matches them, composed and folded for every letter (NameKey): plain
// text that the sqlite3 shell and other programs read and write like the other columns,
// where a collation or function of ours in the schema would shut them out.
const char kSchema[] =
    "CREATE TABLE uscitiesdata ("
    "CITY TEXT COLLATE NOCASE, STATE TEXT COLLATE NOCASE, COUNTY TEXT COLLATE NOCASE, "
    "ZIPCODE TEXT COLLATE NOCASE, LATITUDE REAL, LONGITUDE REAL, CITYKEY TEXT, STATEKEY TEXT)";

// The ZIP lookup, the city-and-state lookup by its keys and by the names as they stand,
// and the radius box. The box index starts with longitude, the more selective bound in the
// United States, and covers every selected column so the search never reads the table.
const char *const kIndexes[] = {
    "CREATE INDEX uscitiesdata_zipcode ON uscitiesdata (ZIPCODE)",
    "CREATE INDEX uscitiesdata_citykey_statekey ON uscitiesdata (CITYKEY, STATEKEY)",
    "CREATE INDEX uscitiesdata_city_state ON uscitiesdata (CITY, STATE)",
    "CREATE INDEX uscitiesdata_box ON uscitiesdata (LONGITUDE, LATITUDE, CITY, ZIPCODE, STATE, COUNTY)",
};

} // namespace

TCityDatabaseWriter::TCityDatabaseWriter(const QString &path)
{
    if (QFileInfo::exists(path))
        throw ESQLiteError(QStringLiteral("Cannot create \"%1\": the file exists already.").arg(path));
    const QByteArray name = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    if (sqlite3_open_v2(name.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        const QString reason = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_close(m_db);
        m_db = nullptr;
        throw ESQLiteError(QStringLiteral("Cannot create \"%1\": %2").arg(path, reason));
    }
    // A half-written file is deleted, never repaired, so it needs no journal.
    Exec(QStringLiteral("PRAGMA journal_mode = OFF"));
    Exec(QStringLiteral("PRAGMA synchronous = OFF"));
    Exec(QStringLiteral("BEGIN"));
    Exec(QString::fromLatin1(kSchema));
    m_insert = std::make_unique<TSqliteStatement>(
        m_db, QStringLiteral("INSERT INTO uscitiesdata (CITY, STATE, COUNTY, ZIPCODE, LATITUDE, LONGITUDE, CITYKEY, "
                             "STATEKEY) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
}

TCityDatabaseWriter::~TCityDatabaseWriter()
{
    m_insert.reset();
    sqlite3_close_v2(m_db);
}

void TCityDatabaseWriter::Exec(const QString &sql)
{
    TSqliteStatement statement(m_db, sql);
    while (statement.Step()) {
    }
}

void TCityDatabaseWriter::Add(const TCityRow &row)
{
    if (!m_insert)
        throw EDatabaseError(QStringLiteral("The city database is finished already."));
    m_insert->Reset();
    m_insert->BindText(1, row.city);
    m_insert->BindText(2, row.state);
    m_insert->BindText(3, row.county);
    m_insert->BindText(4, row.zipCode);
    m_insert->BindDouble(5, row.latitude);
    m_insert->BindDouble(6, row.longitude);
    m_insert->BindText(7, NameKey(row.city));
    m_insert->BindText(8, NameKey(row.state));
    m_insert->Step();
}

void TCityDatabaseWriter::Finish()
{
    if (!m_insert)
        return;
    m_insert.reset();
    for (const char *statement : kIndexes)
        Exec(QString::fromLatin1(statement));
    Exec(QStringLiteral("COMMIT"));
    Exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
    if (sqlite3_close(m_db) != SQLITE_OK)
        throw ESQLiteError(QStringLiteral("Cannot close the new database: %1").arg(QString::fromUtf8(sqlite3_errmsg(m_db))));
    m_db = nullptr;
}
