/*
 * Describes files handed to the program as a city database, most of which it must refuse, and
 * makes each one on disk. HostileDatabases returns the cases with their expected messages.
 * MakeHostileDatabase builds the file for one case according to its kind, and WriteSqlDatabase
 * runs a case's SQL into a new SQLite file. Messages keep "{path}" as written, so a test can put
 * in the path that MakeHostileDatabase returned.
 */
#include "HostileDatabases.h"

#include "CityFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>
#include <sys/stat.h>

namespace {

QString NotACityDatabase(const QString &problem)
{
    // The problem goes in at %1 while "{path}" stays literal, since QString::arg only replaces
    // %-markers.
    return QStringLiteral("The database \"{path}\" is not a city database: %1. Lokara reads a table uscitiesdata with "
                          "the columns CITY, STATE, COUNTY, ZIPCODE, LATITUDE and LONGITUDE.")
        .arg(problem);
}

// Holds five of the six city columns; each use adds LONGITUDE in its own form, or leaves it out
// for the missing-column case.
const QString kSixColumns = QStringLiteral("CITY TEXT, STATE TEXT, COUNTY TEXT, ZIPCODE TEXT, LATITUDE REAL");

} // namespace

QList<HostileDatabase> HostileDatabases()
{
    // These messages are shared by several cases, so each is built once here.
    const QString view = NotACityDatabase(QStringLiteral("uscitiesdata is a view, not a table"));
    const QString virtualTable = NotACityDatabase(QStringLiteral("uscitiesdata is a virtual table, not a table"));
    const QString notRegular = QStringLiteral("The database \"{path}\" is not a regular file.");
    // Each entry gives name, kind, SQL, expected message and, for some, a file name. The
    // upper-case view name, the lower-case generated column and the mixed-case accepted table
    // check that names match whatever their letter case. The last two entries have an empty
    // message and must be taken, one under a name ending in .mdb. The virtual table of the missing
    // module is written straight into sqlite_schema under writable_schema, since CREATE VIRTUAL
    // TABLE would need the module.
    return {
        // Without a bound SQLite would count, and fill its temporary file, for ever.
        {"view over an endless recursive query", "sql",
         "CREATE VIEW uscitiesdata AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
         "SELECT 'Place ' || i AS CITY, 'CA' AS STATE, 'County' AS COUNTY, printf('%05d', i % 100000) AS ZIPCODE, "
         "37.75 + i % 7 / 100.0 AS LATITUDE, -122.41 AS LONGITUDE FROM n ORDER BY i % 1000",
         view},
        {"view returning 200 MB texts", "sql",
         "CREATE VIEW uscitiesdata AS SELECT printf('%.*c', 200000000, 'x') AS CITY, 'CA' AS STATE, "
         "printf('%.*c', 200000000, 'y') AS COUNTY, '94110' AS ZIPCODE, 37.75 AS LATITUDE, -122.41 AS LONGITUDE",
         view},
        {"view over a table", "sql",
         "CREATE TABLE places (" + kSixColumns + ", LONGITUDE REAL); CREATE VIEW USCITIESDATA AS SELECT * FROM places",
         view},
        {"table missing a column", "sql", "CREATE TABLE uscitiesdata (" + kSixColumns + ")",
         NotACityDatabase(QStringLiteral("uscitiesdata has no column LONGITUDE"))},
        {"computed column", "sql",
         "CREATE TABLE uscitiesdata (" + kSixColumns + ", LONGITUDE REAL GENERATED ALWAYS AS (-LATITUDE) VIRTUAL)",
         NotACityDatabase(QStringLiteral("the column LONGITUDE of uscitiesdata is generated, not stored"))},
        {"stored computed column", "sql",
         "CREATE TABLE uscitiesdata (" + kSixColumns + ", longitude REAL GENERATED ALWAYS AS (-LATITUDE) STORED)",
         NotACityDatabase(QStringLiteral("the column LONGITUDE of uscitiesdata is generated, not stored"))},
        {"virtual table", "sql",
         "CREATE VIRTUAL TABLE uscitiesdata USING fts5(CITY, STATE, COUNTY, ZIPCODE, LATITUDE, LONGITUDE)", virtualTable},
        {"virtual table of a module SQLite lacks", "sql",
         "PRAGMA writable_schema = ON; INSERT INTO sqlite_schema VALUES ('table', 'uscitiesdata', 'uscitiesdata', 0, "
         "'CREATE VIRTUAL TABLE uscitiesdata USING nowhere(CITY, STATE, COUNTY, ZIPCODE, LATITUDE, LONGITUDE)')",
         virtualTable},
        {"no city table", "sql", "CREATE TABLE places (" + kSixColumns + ", LONGITUDE REAL)",
         NotACityDatabase(QStringLiteral("it has no table uscitiesdata"))},
        // An Access file is told by its content, after the file type and before SQLite reads it.
        {"Access file", "access", QString(),
         QStringLiteral("The file \"{path}\" is an Access database, not a Lokara city database; convert it with: "
                        "lokara-makedb '{path}' '{path}.db'")},
        // Its version byte damaged or of a later Access: no conversion can read it.
        {"Access file of an unknown version", "access version 9", QString(),
         QStringLiteral("The file \"{path}\" is an Access database of a format version that Lokara cannot read, not a "
                        "Lokara city database.")},
        {"FIFO", "fifo", QString(), notRegular},
        {"FIFO named as an Access file", "fifo", QString(), notRegular, QStringLiteral("USCities.mdb")},
        {"directory", "directory", QString(), notRegular},
        {"device", "device", QString(), notRegular},
        {"names in other letter case, more columns", "sql",
         "CREATE TABLE USCitiesData (Id INTEGER PRIMARY KEY, city TEXT COLLATE NOCASE, State TEXT COLLATE NOCASE, "
         "county TEXT, ZipCode TEXT COLLATE NOCASE, Latitude REAL, LONGitude REAL, Twice REAL AS (2 * Latitude)); "
         "INSERT INTO USCitiesData (city, State, county, ZipCode, Latitude, LONGitude) "
         "VALUES ('San Francisco', 'CA', 'San Francisco', '94110', 37.7509, -122.4153)",
         QString()},
        {"city database named as an Access file", "sql",
         "CREATE TABLE uscitiesdata (" + kSixColumns + ", LONGITUDE REAL); INSERT INTO uscitiesdata VALUES ('San Francisco', 'CA', 'San Francisco', '94110', 37.7509, -122.4153)",
         QString(), QStringLiteral("USCities.mdb")},
    };
}

QString MakeHostileDatabase(const HostileDatabase &database, const QString &at)
{
    // With a file name the case is made beside the given path: at /tmp/t/city.db with USCities.mdb
    // the path becomes /tmp/t/USCities.mdb.
    const QString path = database.fileName.isEmpty() ? at : QFileInfo(at).dir().filePath(database.fileName);
    if (database.kind == QLatin1String("access"))
        return WriteDatabaseFile(path, AccessDatabasePage()) ? path : QString();
    if (database.kind == QLatin1String("access version 9")) {
        QByteArray page = AccessDatabasePage();
        // Sets the byte at 0x14 of the Access page to 9, the unreadable version this case expects.
        page[0x14] = 9;
        return WriteDatabaseFile(path, page) ? path : QString();
    }
    if (database.kind == QLatin1String("fifo"))
        return mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
    if (database.kind == QLatin1String("directory"))
        return QDir().mkdir(path) ? path : QString();
    // Nothing is created for a device: /dev/zero is returned and the given path is ignored.
    if (database.kind == QLatin1String("device"))
        return QStringLiteral("/dev/zero");
    // Every kind not matched above, "sql" included, is written as SQL.
    return WriteSqlDatabase(path, database.sql) ? path : QString();
}

bool WriteSqlDatabase(const QString &path, const QString &sql)
{
    sqlite3 *db = nullptr;
    // The && runs the statements only after a successful open. sqlite3_exec runs the
    // semicolon-separated statements in order and stops at the first that fails.
    const bool made = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK &&
                      sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    // Closed on both paths: sqlite3_open can return a handle even when it fails, and closing a
    // null handle does nothing.
    sqlite3_close(db);
    return made;
}
