#include "citydb/CityDatabaseWriter.h"

#include "base/AtomicFileWriter.h"
#include "base/Exception.h"
#include "base/FileNameBytes.h"
#include "base/NameKey.h"
#include "data/SqliteStatement.h"

#include <QDir>

#include <sqlite3.h>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

TCityDatabaseWriter::TCityDatabaseWriter(const QString &path, int permissions)
{
    // Made here rather than by SQLite, to give the system's reason when it cannot be and to
    // set its permissions. An absolute name is never read as a "file:" URI.
    QByteArray name = FileNameBytes(path);
    if (!name.startsWith('/'))
        name.prepend(FileNameBytes(QDir::currentPath()) + '/');
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        throw EWriteError(qt_error_string(errno));
    const bool permitted = permissions < 0 || ::fchmod(fd, mode_t(permissions)) == 0;
    const int reason = errno;
    ::close(fd);
    if (!permitted) {
        ::unlink(name.constData());
        throw EWriteError(qt_error_string(reason));
    }
    if (sqlite3_open_v2(name.constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_close(m_db);
        m_db = nullptr;
        throw EWriteError(message);
    }
    try {
        // A half-written file is deleted, never repaired, so it needs no journal.
        Exec(QStringLiteral("PRAGMA journal_mode = OFF"));
        Exec(QStringLiteral("PRAGMA synchronous = OFF"));
        Exec(QStringLiteral("BEGIN"));
        Exec(QString::fromLatin1(kSchema));
        try {
            m_insert = std::make_unique<TSqliteStatement>(
                m_db, QStringLiteral("INSERT INTO uscitiesdata (CITY, STATE, COUNTY, ZIPCODE, LATITUDE, LONGITUDE, "
                                     "CITYKEY, STATEKEY) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        } catch (const ESQLiteError &) {
            Fail();
        }
    } catch (const EWriteError &) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw;
    }
}

TCityDatabaseWriter::~TCityDatabaseWriter()
{
    m_insert.reset();
    sqlite3_close_v2(m_db);
}

void TCityDatabaseWriter::Exec(const QString &sql)
{
    try {
        TSqliteStatement statement(m_db, sql);
        while (statement.Step()) {
        }
    } catch (const ESQLiteError &) {
        Fail();
    }
}

void TCityDatabaseWriter::Fail() const
{
    // Where a system call failed, its reason says more than SQLite's. SQLite calls a write
    // that stopped short (a full disk) "full" and keeps no errno for it.
    const int error = sqlite3_system_errno(m_db);
    switch (sqlite3_errcode(m_db) & 0xff) {
    case SQLITE_FULL:
        throw EWriteError(qt_error_string(error != 0 ? error : ENOSPC));
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        if (error != 0)
            throw EWriteError(qt_error_string(error));
    }
    throw EWriteError(QString::fromUtf8(sqlite3_errmsg(m_db)));
}

void TCityDatabaseWriter::Add(const TCityRow &row)
{
    if (!m_insert)
        throw EDatabaseError(QStringLiteral("The city database is finished already."));
    try {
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
    } catch (const ESQLiteError &) {
        Fail();
    }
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
        Fail();
    m_db = nullptr;
}
