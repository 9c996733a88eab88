#include "data/ReadTransaction.h"

#include "base/Exception.h"
#include "data/SqliteConnection.h"
#include "data/SqliteQuery.h"
#include "data/SqliteStatement.h"

namespace {

// Long enough that the lock is taken a handful of times a second at most; short against the
// five seconds a writer of ours (and the sqlite3 shell's .timeout users) waits for it.
constexpr std::chrono::seconds kLongestHold{1};

} // namespace

TReadTransaction::TReadTransaction(TSqliteConnection &connection) : m_connection(connection)
{
}

TReadTransaction::~TReadTransaction()
{
    try {
        End();
    } catch (const Exception &) {
        // The connection ends the transaction when it closes.
    }
}

void TReadTransaction::Run(TSqliteStatement &statement)
{
    statement.Reset();
    StepOn(m_connection, statement);
    statement.Reset();
}

void TReadTransaction::Hold()
{
    const auto now = std::chrono::steady_clock::now();
    if (m_open && now - m_openedAt <= kLongestHold)
        return;
    End();
    if (!m_begin)
        m_begin = std::make_unique<TSqliteStatement>(m_connection.Handle(), QStringLiteral("BEGIN"));
    Run(*m_begin);
    m_open = true;
    m_openedAt = now;
}

void TReadTransaction::End()
{
    if (!m_open)
        return;
    m_open = false;
    if (!m_commit)
        m_commit = std::make_unique<TSqliteStatement>(m_connection.Handle(), QStringLiteral("COMMIT"));
    Run(*m_commit);
}
