#include "data/SqliteConnection.h"

#include "data/AccessFile.h"
#include "base/Exception.h"
#include "data/SqliteStatement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>

namespace {

constexpr int kBusyTimeoutMs = 5000;
// Well above what the largest real search needs (50 miles around New York on ten million
// places: about a second on a busy machine), and above the wait for another program's lock.
constexpr std::chrono::milliseconds kStatementTimeLimit{20000};
// Virtual machine steps between two looks at the clock: a few microseconds of work.
constexpr int kStepsPerCheck = 10000;

// A file name as one word of a POSIX shell command that the user may paste: in single
// quotes, inside which only the quote itself needs care ('\''), and with ./ before a name
// that would read as an option.
QString ShellWord(const QString &fileName)
{
    QString word = fileName.startsWith(QLatin1Char('-')) ? QStringLiteral("./") + fileName : fileName;
    return QLatin1Char('\'') + word.replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\'');
}

// An Access file (the classic tool's USCities.mdb) is converted, never opened: say so, with
// the command that converts it into a database beside it.
QString AccessFileMessage(const QString &path)
{
    const QFileInfo file(path);
    QString converted = QDir::cleanPath(file.path() + QLatin1Char('/') + file.completeBaseName() + QStringLiteral(".db"));
    if (converted == path)
        converted += QStringLiteral(".db");
    return QStringLiteral("The file \"%1\" is an Access database, not a Lokara city database; convert it with: "
                          "lokara-makedb %2 %3")
        .arg(path, ShellWord(path), ShellWord(converted));
}

// A database file in WAL mode (the file format versions at bytes 18 and 19 are 2) with no
// "-shm" file beside it.
bool IsWalWithoutSharedMemory(const QString &path)
{
    QFile file(path);
    if (QFileInfo::exists(path + QStringLiteral("-shm")) || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(20);
    return head.size() == 20 && head.startsWith(QByteArrayLiteral("SQLite format 3\0")) && head.at(18) == 2 &&
           head.at(19) == 2;
}

} // namespace

TSqliteConnection::TSqliteConnection(QObject *owner) : QObject(owner), m_timeLimit(kStatementTimeLimit)
{
}

TSqliteConnection::~TSqliteConnection()
{
    Close();
}

int TSqliteConnection::StatementStarted(unsigned, void *connection, void *, void *)
{
    auto *self = static_cast<TSqliteConnection *>(connection);
    self->m_deadline = std::chrono::steady_clock::now() + self->m_timeLimit;
    self->m_stopReason.clear();
    return 0;
}

int TSqliteConnection::StatementProgress(void *connection)
{
    // Non-zero stops the statement with SQLITE_INTERRUPT.
    auto *self = static_cast<TSqliteConnection *>(connection);
    if (std::chrono::steady_clock::now() <= self->m_deadline)
        return 0;
    self->m_stopReason = QStringLiteral("the statement ran longer than %1 s and was stopped")
                             .arg(std::chrono::duration<double>(self->m_timeLimit).count());
    return 1;
}

sqlite3 *TSqliteConnection::OpenHandle(const QByteArray &name, int flags)
{
    sqlite3 *db = nullptr;
    // Only the thread that opened the connection uses it, so it takes no mutex of its own
    // (SQLite's multi-thread mode): else every value read from a row takes and releases one.
    const int rc = sqlite3_open_v2(name.constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString reason = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(db);
        throw ESQLiteError(reason);
    }
    sqlite3_extended_result_codes(db, 1);
    // Another program may be writing the file: a statement waits for its lock a while
    // before reporting "database is locked".
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Bounded from the first statement on: reading the schema is already the file's doing.
    // Each statement's clock starts at its first step.
    m_deadline = std::chrono::steady_clock::now() + m_timeLimit;
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &TSqliteConnection::StatementStarted, this);
    sqlite3_progress_handler(db, kStepsPerCheck, &TSqliteConnection::StatementProgress, this);
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, MaxValueBytes);
    try {
        // SQLite reads the file lazily; reading the schema version checks it is a database.
        TSqliteStatement(db, QStringLiteral("PRAGMA schema_version")).Step();
    } catch (const ESQLiteError &) {
        sqlite3_close(db);
        throw;
    }
    return db;
}

void TSqliteConnection::Open()
{
    if (m_db)
        return;
    const auto cannotOpen = [this](const QString &reason) {
        return ESQLiteError(QStringLiteral("Cannot open the database \"%1\": %2").arg(m_path, reason));
    };
    struct stat status;
    const int failure = m_path.isEmpty() ? ENOENT : stat(QFile::encodeName(m_path).constData(), &status) == 0 ? 0 : errno;
    if (failure == ENOENT)
        throw ESQLiteError(QStringLiteral("The database file \"%1\" does not exist.").arg(m_path));
    // A loop of links, a folder on the way that may not be searched: the system says why.
    if (failure != 0)
        throw cannotOpen(qt_error_string(failure));
    // Opening a FIFO waits for a writer, a device may never answer: only a regular file is opened.
    if (!S_ISREG(status.st_mode))
        throw ESQLiteError(QStringLiteral("The database \"%1\" is not a regular file.").arg(m_path));

    const QString absolute = QFileInfo(m_path).absoluteFilePath();
    try {
        // An absolute path can never be read as a "file:" URI.
        m_db = OpenHandle(QFile::encodeName(absolute), SQLITE_OPEN_READONLY);
        return;
    } catch (const ESQLiteError &error) {
        // An Access file gets its own message where SQLite calls it no database.
        if (IsAccessFile(m_path))
            throw EDatabaseError(AccessFilePageSize(m_path) > 0 ? AccessFileMessage(m_path)
                                                                : QStringLiteral("The file \"%1\" is an Access database of a "
                                                                                 "format version that Lokara cannot read, "
                                                                                 "not a Lokara city database.")
                                                                      .arg(m_path));
        // These name the file and say what to do already.
        if (error.Cause() == ESQLiteError::TCause::Locked || error.Cause() == ESQLiteError::TCause::Damaged)
            throw;
        if (!IsWalWithoutSharedMemory(absolute))
            throw cannotOpen(error.Message());
    }
    // A database in WAL mode is read through its "-shm" file, which a read-only folder cannot
    // take. Without changes waiting in its "-wal" file the database file holds all of it, and no
    // program is writing it (a writer keeps a "-shm" file beside it): SQLite reads it as it is
    // (immutable), without the two files.
    if (QFileInfo(absolute + QStringLiteral("-wal")).size() > 0)
        throw cannotOpen(QStringLiteral("its latest changes wait in \"%1-wal\", which SQLite reads only with a file "
                                        "\"%1-shm\" beside it, and the folder cannot take one. Open it once where it "
                                        "can be written, or copy it with its -wal file to such a folder.")
                             .arg(m_path));
    try {
        m_db = OpenHandle(QUrl::fromLocalFile(absolute).toEncoded(QUrl::FullyEncoded) + "?immutable=1",
                          SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    } catch (const ESQLiteError &error) {
        throw cannotOpen(error.Message());
    }
}

void TSqliteConnection::Close()
{
    // Statements belong to queries that close before the connection does; close_v2 waits for stragglers.
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

sqlite3 *TSqliteConnection::Handle() const
{
    if (!m_db)
        throw EDatabaseError(QStringLiteral("The database connection is not open."));
    return m_db;
}
