#pragma once

#include <QObject>
#include <QString>

#include <chrono>

struct sqlite3;

// The connection to the city database: opened read-only, shared with other programs
// (default locking, no login), never created by us, used by one thread. Whatever the file
// holds, a statement on it stays bounded: it runs for StatementTimeLimit at most and no
// value grows past MaxValueBytes. (Temporary files hold what a statement sorts: for a
// statement on a table, never more than the file holds itself, and only while the
// statement may run.)
class TSqliteConnection : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TSqliteConnection)

public:
    static constexpr int MaxValueBytes = 1 << 20;

    explicit TSqliteConnection(QObject *owner = nullptr);
    ~TSqliteConnection() override;

    const QString &DatabasePath() const { return m_path; }
    void SetDatabasePath(const QString &path) { m_path = path; }

    // From a statement's first step to its last, the rows read in between included; a
    // statement still running then fails.
    std::chrono::milliseconds StatementTimeLimit() const { return m_timeLimit; }
    void SetStatementTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }

    // Opens the file and reads its schema at once, so a file that is not a database fails
    // here; so does anything but a regular file (a FIFO would block the open), and an
    // Access file fails with the command that converts it. A database in WAL mode in a folder
    // that cannot be written is read as it is, when no changes wait in its "-wal" file.
    void Open();
    void Close();
    bool Connected() const { return m_db != nullptr; }

    // The open handle; raises when the connection is closed.
    sqlite3 *Handle() const;

    // Why the connection stopped the statement that runs or ran last (SQLite then reports
    // it "interrupted"); empty when it did not.
    const QString &StopReason() const { return m_stopReason; }

private:
    // Opens the file (a name or a "file:" URI) with the connection's bounds and reads its
    // schema version; raises ESQLiteError with SQLite's reason.
    sqlite3 *OpenHandle(const QByteArray &name, int flags);
    static int StatementStarted(unsigned event, void *connection, void *statement, void *sql);
    static int StatementProgress(void *connection);

    QString m_path;
    sqlite3 *m_db = nullptr;
    std::chrono::milliseconds m_timeLimit;
    std::chrono::steady_clock::time_point m_deadline;
    QString m_stopReason;
};
