#pragma once

#include <QObject>
#include <QString>

struct sqlite3;

// The connection to the city database: opened read-only, shared with other programs
// (default locking, no login), never created by us.
class TSqliteConnection : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TSqliteConnection)

public:
    explicit TSqliteConnection(QObject *owner = nullptr);
    ~TSqliteConnection() override;

    const QString &DatabasePath() const { return m_path; }
    void SetDatabasePath(const QString &path) { m_path = path; }

    // Opens the file and reads its schema at once, so a file that is not a database fails here.
    void Open();
    void Close();
    bool Connected() const { return m_db != nullptr; }

    // The open handle; raises when the connection is closed.
    sqlite3 *Handle() const;

private:
    QString m_path;
    sqlite3 *m_db = nullptr;
};
