#pragma once

#include <QString>

#include <memory>

struct sqlite3;
class TSqliteStatement;

struct TCityRow
{
    QString city;
    QString state;
    QString county;
    QString zipCode;
    double latitude = 0;
    double longitude = 0;
};

// Writes a new city database: the table uscitiesdata, with each row's city and state also
// as their keys (NameKey) in CITYKEY and STATEKEY, and the indexes that serve the lookups
// and the radius search. Rows go in inside one transaction; Finish builds the
// indexes and closes the file. A writer dropped before Finish leaves an unusable file
// that its caller deletes. A file that cannot be written raises EWriteError with the
// system's reason ("No space left on device", "Permission denied").
class TCityDatabaseWriter
{
public:
    // Creates the file, which must not exist yet (nor be a link), with these permission bits,
    // or with 0644 less the umask.
    explicit TCityDatabaseWriter(const QString &path, int permissions = -1);
    ~TCityDatabaseWriter();
    TCityDatabaseWriter(const TCityDatabaseWriter &) = delete;
    TCityDatabaseWriter &operator=(const TCityDatabaseWriter &) = delete;

    void Add(const TCityRow &row);
    void Finish();

private:
    void Exec(const QString &sql);
    [[noreturn]] void Fail() const;

    sqlite3 *m_db = nullptr;
    std::unique_ptr<TSqliteStatement> m_insert;
};
