#pragma once

#include <chrono>
#include <memory>

class TSqliteConnection;
class TSqliteStatement;

// Read transactions for many statements in a row: while one is open, SQLite takes its shared
// lock on the file once for all of them instead of once a statement (each taking costs a few
// system calls), and they all read the same state of the file. A writer of the file waits
// while the lock is held, so a transaction is held for a second at most and is ended
// whenever the reader pauses.
class TReadTransaction
{
public:
    explicit TReadTransaction(TSqliteConnection &connection);
    // Ends the open transaction; a failure then is left unreported (nothing was written).
    ~TReadTransaction();
    TReadTransaction(const TReadTransaction &) = delete;
    TReadTransaction &operator=(const TReadTransaction &) = delete;

    // Opens a transaction unless one is open; one open for longer than a second is ended and
    // the next one opened. Call it before each group of statements.
    void Hold();
    // Ends the open transaction, if any.
    void End();
    bool IsOpen() const { return m_open; }

private:
    void Run(TSqliteStatement &statement);

    TSqliteConnection &m_connection;
    std::unique_ptr<TSqliteStatement> m_begin;
    std::unique_ptr<TSqliteStatement> m_commit;
    bool m_open = false;
    std::chrono::steady_clock::time_point m_openedAt;
};
