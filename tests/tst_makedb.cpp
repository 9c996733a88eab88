#include "CityFixture.h"
#include "JetFile.h"
#include "TmpfsMount.h"
#include "citydb/AccessImport.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <cerrno>
#include <csignal>

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kAccessFixtures = QStringLiteral(LOKARA_ACCESS_FIXTURES);

const char kGoodSource[] =
    "US\t00501\tHoltsville\tNew York\tNY\tSuffolk\t103\t\t\t40.8154\t-73.0451\t4\n"
    "US\t09007\tAPO AE\t\t\t\t\t\t\t49.4077\t8.6908\t\n"
    "US\t68763\tO'Neill\tNebraska\tNE\tHolt\t089\t\t\t42.4578\t-98.6476\t4\r\n"
    "US\t87936\tGarfield\tNew Mexico\tNM\tDo\xc3\xb1" "a Ana\t013\t\t\t32.7557\t-107.2704\t4\n"
    "US\t96365\tAPO STA\t\t\t\t\t\t\t26.3652\t127.7586\t\n";

struct Run
{
    int exitCode;
    QString errors;
    QString output;
};

Run runMakeDb(const QStringList &arguments, const QString &workingDir = QString(), const QByteArray &input = {})
{
    QProcess process;
    process.setWorkingDirectory(workingDir);
    process.start(QStringLiteral(LOKARA_MAKEDB), arguments);
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000))
        return {-1, QStringLiteral("timed out"), QString()};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError()), QString::fromUtf8(process.readAllStandardOutput())};
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// A temporary folder holding a source as US.txt, with the path of cities.db beside it.
struct SourceFolder
{
    explicit SourceFolder(const QByteArray &content = kGoodSource) { writeFile(source, content); }

    // Every name in the folder, hidden and special files included.
    QStringList entries() const
    {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
    }

    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("US.txt"));
    const QString output = dir.filePath(QStringLiteral("cities.db"));
};

// lokara-makedb (program) reading source ("-" for a pipe that the test writes to), started
// with fork and exec so that the test sees how it ended: an exit code or the signal that
// killed it. The signals it handles start at their defaults (or ignored, as nohup leaves
// one), no core file is written, and files may grow to fileSizeLimit bytes.
class PipedMakeDb
{
public:
    // ownGroup: the program leads a process group of its own, as a shell's job does.
    PipedMakeDb(const QString &program, const QString &source, const QString &output,
                rlim_t fileSizeLimit = RLIM_INFINITY, int ignoredSignal = 0, bool ownGroup = false)
        : m_output(output)
    {
        const QByteArray programName = QFile::encodeName(program);
        const QByteArray sourceName = QFile::encodeName(source);
        const QByteArray outputName = QFile::encodeName(output);
        const char *argv[] = {programName.constData(), sourceName.constData(), outputName.constData(), nullptr};
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return;
        m_input = fds[1];
        m_pid = ::fork();
        if (m_pid == 0) {
            // Only async-signal-safe calls between fork and exec.
            if (ownGroup)
                ::setpgid(0, 0);
            ::dup2(fds[0], STDIN_FILENO);
            const int nowhere = ::open("/dev/null", O_WRONLY);
            ::dup2(nowhere, STDOUT_FILENO);
            struct sigaction action{};
            sigemptyset(&action.sa_mask);
            for (const int signal : {SIGHUP, SIGINT, SIGPIPE, SIGQUIT, SIGTERM, SIGXFSZ}) {
                action.sa_handler = signal == ignoredSignal ? SIG_IGN : SIG_DFL;
                ::sigaction(signal, &action, nullptr);
            }
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            const rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            const rlimit fileSize{fileSizeLimit, fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &fileSize);
            ::execv(argv[0], const_cast<char *const *>(argv));
            ::_exit(127);
        }
        ::close(fds[0]);
    }
    ~PipedMakeDb()
    {
        closeInput();
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    PipedMakeDb(const PipedMakeDb &) = delete;
    PipedMakeDb &operator=(const PipedMakeDb &) = delete;

    pid_t pid() const { return m_pid; }
    QString partFile() const { return QStringLiteral("%1.part-%2").arg(m_output).arg(m_pid); }
    // False when the program has gone; the test lives on without the SIGPIPE of that write.
    bool write(const QByteArray &bytes)
    {
        struct sigaction ignore{}, previous{};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGPIPE, &ignore, &previous);
        const bool written = ::write(m_input, bytes.constData(), bytes.size()) == bytes.size();
        ::sigaction(SIGPIPE, &previous, nullptr);
        return written;
    }
    void closeInput()
    {
        if (m_input >= 0)
            ::close(m_input);
        m_input = -1;
    }
    // How the program ended, as "exit N" or "signal N"; waits for it.
    QString wait()
    {
        int status = 0;
        if (m_pid <= 0 || ::waitpid(m_pid, &status, 0) != m_pid)
            return QStringLiteral("not started");
        m_pid = 0;
        if (WIFSIGNALED(status))
            return QStringLiteral("signal %1").arg(WTERMSIG(status));
        return QStringLiteral("exit %1").arg(WEXITSTATUS(status));
    }

private:
    QString m_output;
    pid_t m_pid = -1;
    int m_input = -1;
};

// A copy of lokara-makedb in a folder of its own whose Access reader never answers: it sleeps
// until it is killed, so an Access import stays at work, with its part file written.
QString MakeDbWithStalledReader(const QString &folder)
{
    const QString program = folder + QStringLiteral("/bin/lokara-makedb");
    const QString reader = folder + QStringLiteral("/libexec/lokara/lokara-mdbread");
    if (!QDir().mkpath(folder + QStringLiteral("/bin")) || !QDir().mkpath(folder + QStringLiteral("/libexec/lokara"))
        || !QFile::copy(QStringLiteral(LOKARA_MAKEDB), program))
        return QString();
    QFile script(reader);
    if (!script.open(QIODevice::WriteOnly) || script.write("#!/bin/sh\nexec /bin/sleep 600\n") < 0)
        return QString();
    script.close();
    const QFileDevice::Permissions executable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    return QFile::setPermissions(program, executable) && QFile::setPermissions(reader, executable) ? program : QString();
}

// An Access file of whole pages, so large that the reader's time limit leaves the test its time.
bool WriteLargeAccessFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(AccessDatabasePage()) > 0 && file.resize(qint64(16) << 20);
}

// The first child process of pid; 0 when it has none.
pid_t ChildOf(pid_t pid)
{
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
    return children.open(QIODevice::ReadOnly) ? pid_t(children.readAll().split(' ').first().toInt()) : 0;
}

// The state letter of the process in /proc ("R", "S", "T" when stopped, "Z"); empty when
// it is gone.
QByteArray StateOf(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray fields = stat.readAll();
    return fields.mid(fields.lastIndexOf(')') + 2, 1);
}

// Whether the process has ended: gone, or a zombie that nobody has reaped.
bool HasEnded(pid_t pid)
{
    const QByteArray state = StateOf(pid);
    return state.isEmpty() || state == "Z" || state == "X";
}

// A copy of lokara-makedb in a folder of its own whose Access reader waits until the file
// gate exists and then runs as the real one: the import stays at work until the test lets
// it go on.
QString MakeDbWithGatedReader(const QString &folder, const QString &gate)
{
    const QString program = MakeDbWithStalledReader(folder);
    QFile script(folder + QStringLiteral("/libexec/lokara/lokara-mdbread"));
    const QByteArray text = QStringLiteral("#!/bin/sh\nwhile [ ! -e '%1' ]; do /bin/sleep 0.05; done\nexec '%2' \"$@\"\n")
                                .arg(gate, QStringLiteral(LOKARA_MDBREAD))
                                .toUtf8();
    return !program.isEmpty() && script.open(QIODevice::WriteOnly) && script.write(text) == text.size() ? program : QString();
}

struct RawRun
{
    QString end; // "exit N" or "signal N"
    QString errors;
    QByteArray output; // standard output, when it was asked for
};

// lokara-makedb started with these arguments as they are, bytes that need not be UTF-8. Its
// standard output goes to /dev/null (or is read, with readOutput) and its standard error is
// read, except for the one of the two (closedPipe: 1 or 2) that is a pipe whose reader has
// gone; SIGPIPE starts at its default. asNobody runs it as the user nobody when the test runs
// as root, for whom a folder's permissions hold in name only.
RawRun RunProgram(const QList<QByteArray> &arguments, int closedPipe = -1, bool asNobody = false,
                  bool readOutput = false)
{
    std::vector<QByteArray> words{QFile::encodeName(QStringLiteral(LOKARA_MAKEDB))};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    int closed[2], errors[2], output[2];
    if (::pipe2(closed, O_CLOEXEC) != 0 || ::pipe2(errors, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0)
        return {QStringLiteral("no pipe"), QString(), QByteArray()};
    ::close(closed[0]);
    const bool root = ::geteuid() == 0;
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int nowhere = ::open("/dev/null", O_RDWR);
        ::dup2(nowhere, STDIN_FILENO);
        ::dup2(closedPipe == STDOUT_FILENO ? closed[1] : readOutput ? output[1] : nowhere, STDOUT_FILENO);
        ::dup2(closedPipe == STDERR_FILENO ? closed[1] : errors[1], STDERR_FILENO);
        ::signal(SIGPIPE, SIG_DFL);
        if (asNobody && root && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(126);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(closed[1]);
    ::close(errors[1]);
    ::close(output[1]);
    QByteArray said;
    char buffer[4096];
    for (ssize_t got; (got = ::read(errors[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, got);
    ::close(errors[0]);
    // The one line it writes there fits the pipe, so it cannot wait for this read.
    QByteArray written;
    for (ssize_t got; (got = ::read(output[0], buffer, sizeof buffer)) > 0;)
        written.append(buffer, got);
    ::close(output[0]);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return {QStringLiteral("not started"), QString(), QByteArray()};
    return {WIFSIGNALED(status) ? QStringLiteral("signal %1").arg(WTERMSIG(status))
                                : QStringLiteral("exit %1").arg(WEXITSTATUS(status)),
            QString::fromUtf8(said), written};
}

QList<QByteArray> Names(const QStringList &arguments)
{
    QList<QByteArray> names;
    for (const QString &argument : arguments)
        names << QFile::encodeName(argument);
    return names;
}

// The names in a folder as the system keeps them, bytes that need not be UTF-8.
QList<QByteArray> NamesIn(const QString &folder)
{
    QList<QByteArray> names;
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    while (dir) {
        const dirent *entry = ::readdir(dir);
        if (!entry)
            break;
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names << name;
    }
    if (dir)
        ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// Every row of a query, each rendered as "a|b|c".
QStringList rowsOf(const QString &dbPath, const QString &sql)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(dbPath).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *stmt = nullptr;
    QStringList rows;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
        rows << QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db));
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
        QStringList cells;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i)
            cells << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)));
        rows << cells.join(QLatin1Char('|'));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

} // namespace

class TestMakeDb : public QObject
{
    Q_OBJECT

private slots:
    void buildsTableFromGeoNamesRows();
    void queryPlansUseTheIndexes_data();
    void queryPlansUseTheIndexes();
    void malformedLineStopsWithoutOutput_data();
    void malformedLineStopsWithoutOutput();
    void missingSourceFails();
    void failedRunKeepsPreviousDatabase();
    void refusedInputKeepsTheOutput_data();
    void refusedInputKeepsTheOutput();
    void outputThatIsNoRegularFileIsKept();
    void commandLineAnswersWithoutBuilding_data();
    void commandLineAnswersWithoutBuilding();
    void pipeSourceIsRead_data();
    void pipeSourceIsRead();
    void standardInputIsNamedInMessages();
    void accessFileOfAnyVersionIsRefusedOnStandardInput_data();
    void accessFileOfAnyVersionIsRefusedOnStandardInput();
    void dashIsStandardInputBesideAFileOfThatName();
    void blankLinesEndingTheSourceAreRead_data();
    void blankLinesEndingTheSourceAreRead();
    void failedRenameNamesTheReason_data();
    void failedRenameNamesTheReason();
    void progressOnRequestOnly_data();
    void progressOnRequestOnly();
    void endingSignalRemovesThePartFile_data();
    void endingSignalRemovesThePartFile();
    void ignoredSignalStaysIgnored();
    void stoppedImportGoesOnWhenResumed_data();
    void stoppedImportGoesOnWhenResumed();
    void closedPipeEndsTheRunOnlyBeforeOutputIsWhole_data();
    void closedPipeEndsTheRunOnlyBeforeOutputIsWhole();
    void geoNamesZipCodesAreStoredAsLookupsFindThem();
    void replacedOutputKeepsItsPermissions_data();
    void replacedOutputKeepsItsPermissions();
    void outputThatIsALinkStaysALink_data();
    void outputThatIsALinkStaysALink();
    void fileNamesAreUsedByteForByte_data();
    void fileNamesAreUsedByteForByte();
    void namesThatAreNoUtf8AreShownAsTheShellTakesThem_data();
    void namesThatAreNoUtf8AreShownAsTheShellTakesThem();
    void outputThatCannotBeWrittenGivesTheSystemsReason_data();
    void outputThatCannotBeWrittenGivesTheSystemsReason();
};

void TestMakeDb::buildsTableFromGeoNamesRows()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("US.txt"));
    const QString output = dir.filePath(QStringLiteral("share/lokara/USCities.db"));
    writeFile(source, kGoodSource);

    const Run run = runMakeDb({source, output});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.errors, QString());

    QCOMPARE(rowsOf(output, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'uscitiesdata'")),
             QStringList{QStringLiteral("CREATE TABLE uscitiesdata (CITY TEXT COLLATE NOCASE, STATE TEXT COLLATE NOCASE, "
                                        "COUNTY TEXT COLLATE NOCASE, ZIPCODE TEXT COLLATE NOCASE, LATITUDE REAL, LONGITUDE REAL, "
                                        "CITYKEY TEXT, STATEKEY TEXT)")});
    QCOMPARE(rowsOf(output, QStringLiteral("SELECT CITY, STATE, COUNTY, ZIPCODE, typeof(LATITUDE), LATITUDE, LONGITUDE "
                                           "FROM uscitiesdata ORDER BY rowid")),
             (QStringList{
                 QStringLiteral("Holtsville|NY|Suffolk|00501|real|40.8154|-73.0451"),
                 QStringLiteral("APO|AE||09007|real|49.4077|8.6908"),
                 QStringLiteral("O'Neill|NE|Holt|68763|real|42.4578|-98.6476"),
                 QStringLiteral("Garfield|NM|Do\u00f1a Ana|87936|real|32.7557|-107.2704"),
                 // A military post office that names no state takes the one of its ZIP range.
                 QStringLiteral("APO STA|AP||96365|real|26.3652|127.7586"),
             }));
    // Each row's city and state also as the lookup matches them.
    QCOMPARE(rowsOf(output, QStringLiteral("SELECT CITYKEY, STATEKEY FROM uscitiesdata ORDER BY rowid")),
             (QStringList{"holtsville|ny", "apo|ae", "o'neill|ne", "garfield|nm", "apo sta|ap"}));
    // The file is left in rollback-journal mode with nothing beside it.
    QCOMPARE(rowsOf(output, QStringLiteral("PRAGMA journal_mode")), QStringList{QStringLiteral("delete")});
    QCOMPARE(QDir(dir.filePath(QStringLiteral("share/lokara"))).entryList(QDir::Files),
             QStringList{QStringLiteral("USCities.db")});
}

void TestMakeDb::queryPlansUseTheIndexes_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("plan");
    QTest::newRow("zip lookup")
        << "SELECT LATITUDE, LONGITUDE, COUNTY, CITY, STATE FROM USCitiesData WHERE (Zipcode = '94110')"
        << "SEARCH USCitiesData USING INDEX uscitiesdata_zipcode (ZIPCODE=?)";
    QTest::newRow("city and state lookup")
        << "SELECT LATITUDE, LONGITUDE, COUNTY, ZIPCODE FROM USCitiesData WHERE (City = 'Fresno') AND (State = 'CA')"
        << "SEARCH USCitiesData USING INDEX uscitiesdata_city_state (CITY=? AND STATE=?)";
    QTest::newRow("city and state lookup by their keys")
        << "SELECT LATITUDE, LONGITUDE, COUNTY, ZIPCODE FROM USCitiesData WHERE (CITYKEY = 'fresno') AND (STATEKEY = 'ca')"
        << "SEARCH USCitiesData USING INDEX uscitiesdata_citykey_statekey (CITYKEY=? AND STATEKEY=?)";
    QTest::newRow("radius box")
        << "SELECT CITY, STATE, COUNTY, ZIPCODE, LATITUDE, LONGITUDE FROM USCITIESDATA WHERE (LATITUDE BETWEEN 37.21 "
           "AND 37.79) AND (LONGITUDE BETWEEN -122.67 AND -121.92) ORDER BY CITY, ZIPCODE "
        << "SEARCH USCITIESDATA USING COVERING INDEX uscitiesdata_box (LONGITUDE>? AND LONGITUDE<?)|"
           "USE TEMP B-TREE FOR ORDER BY";
}

void TestMakeDb::queryPlansUseTheIndexes()
{
    QFETCH(QString, statement);
    QFETCH(QString, plan);
    const SourceFolder folder;
    QCOMPARE(runMakeDb({folder.source, folder.output}).exitCode, 0);

    QStringList steps;
    for (const QString &row : rowsOf(folder.output, QStringLiteral("EXPLAIN QUERY PLAN ") + statement))
        steps << row.section(QLatin1Char('|'), 3);
    QCOMPARE(steps.join(QLatin1Char('|')), plan);
}

void TestMakeDb::malformedLineStopsWithoutOutput_data()
{
    QTest::addColumn<QByteArray>("badLine");
    QTest::addColumn<QString>("reason");
    QTest::newRow("too few fields") << QByteArray("US\t12345\tTown\tState\tST\n") << "5 fields, expected 12";
    QTest::newRow("too many fields")
        << QByteArray("US\t12345\tTown\tState\tST\tCounty\t1\t\t\t40.0\t-70.0\t4\textra\n") << "13 fields, expected 12";
    QTest::newRow("latitude not a number")
        << QByteArray("US\t12345\tTown\tState\tST\tCounty\t1\t\t\tforty\t-70.0\t4\n") << "latitude \"forty\" is not a number";
    QTest::newRow("empty longitude")
        << QByteArray("US\t12345\tTown\tState\tST\tCounty\t1\t\t\t40.0\t\t4\n") << "longitude \"\" is not a number";
    QTest::newRow("latitude out of range")
        << QByteArray("US\t12345\tTown\tState\tST\tCounty\t1\t\t\t91.5\t-70.0\t4\n") << "latitude 91.5 is out of range";
    QTest::newRow("longitude out of range")
        << QByteArray("US\t12345\tTown\tState\tST\tCounty\t1\t\t\t40.0\t-180.01\t4\n") << "longitude -180.01 is out of range";
    QTest::newRow("blank line") << QByteArray("\n") << "a blank line before the end of the file";
    QTest::newRow("blank lines") << QByteArray("\n \t\r\n\r\n") << "a blank line before the end of the file";
    QTest::newRow("line too long") << QByteArray(64 * 1024 + 1, 'x') + '\n' << "the line is longer than 65536 bytes";
    QTest::newRow("longest line") << QByteArray(64 * 1024 - 1, 'x') + '\n' << "1 fields, expected 12";
    QTest::newRow("NUL byte") << QByteArray("US\t12345\tTo\0wn\tState\tST\tCounty\t1\t\t\t40.0\t-70.0\t4\n", 46)
                              << "the line holds a NUL byte";
    QTest::newRow("not UTF-8") << QByteArray("US\t12345\tDo\xf1" "a\tState\tST\tCounty\t1\t\t\t40.0\t-70.0\t4\n")
                               << "the line is not valid UTF-8";
}

void TestMakeDb::malformedLineStopsWithoutOutput()
{
    QFETCH(QByteArray, badLine);
    QFETCH(QString, reason);
    const SourceFolder folder(QByteArray(kGoodSource) + badLine + kGoodSource);

    const Run run = runMakeDb({folder.source, folder.output});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.errors.contains(folder.source + QStringLiteral(":6: ") + reason), qPrintable(run.errors));
    QCOMPARE(folder.entries(), QStringList{QStringLiteral("US.txt")});
}

void TestMakeDb::missingSourceFails()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("missing.txt"));
    const Run run = runMakeDb({source, dir.filePath(QStringLiteral("cities.db"))});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.errors.contains(source + QStringLiteral(": cannot read the source file")), qPrintable(run.errors));
    QVERIFY(QDir(dir.path()).isEmpty());
}

void TestMakeDb::failedRunKeepsPreviousDatabase()
{
    const SourceFolder folder;
    QCOMPARE(runMakeDb({folder.source, folder.output}).exitCode, 0);

    writeFile(folder.source, QByteArray(kGoodSource) + "broken\n");
    QCOMPARE(runMakeDb({folder.source, folder.output}).exitCode, 1);
    QCOMPARE(rowsOf(folder.output, QStringLiteral("SELECT count(*) FROM uscitiesdata")), QStringList{QStringLiteral("5")});
}

// A name that leads to a FIFO (or a device) is not replaced by the new database.
void TestMakeDb::outputThatIsNoRegularFileIsKept()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("US.txt"));
    const QString output = dir.filePath(QStringLiteral("cities.db"));
    writeFile(source, kGoodSource);
    QCOMPARE(::mkfifo(QFile::encodeName(output).constData(), 0600), 0);

    const Run run = runMakeDb({source, output});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.errors.contains(output + QStringLiteral(": Filename refers to a FIFO")), qPrintable(run.errors));
    struct stat status{};
    QCOMPARE(::lstat(QFile::encodeName(output).constData(), &status), 0);
    QVERIFY(S_ISFIFO(status.st_mode));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System).size(), 2);
}

// "-" reads standard input even where the folder holds an Access file named "-".
void TestMakeDb::dashIsStandardInputBesideAFileOfThatName()
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("-")), readFile(kAccessFixtures + QStringLiteral("/cities.mdb")));
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.start(QStringLiteral(LOKARA_MAKEDB), {QStringLiteral("-"), QStringLiteral("cities.db")});
    process.write(kGoodSource);
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(rowsOf(dir.filePath(QStringLiteral("cities.db")), QStringLiteral("SELECT count(*) FROM uscitiesdata")),
             QStringList{QStringLiteral("5")});
}

void TestMakeDb::refusedInputKeepsTheOutput_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("reason");
    // output: "" for a database of its own, "source" for the source path itself, "link" for a link to the source.
    QTest::newRow("empty source") << QByteArray() << "" << "holds no place";
    QTest::newRow("blank lines only") << QByteArray("\n\r\n \n") << "" << "holds no place";
    QTest::newRow("output is the source") << QByteArray(kGoodSource) << "source" << "the output is the source file itself";
    QTest::newRow("output is a link to the source") << QByteArray(kGoodSource) << "link"
                                                    << "the output is the source file itself";
    QTest::newRow("bad line") << QByteArray(kGoodSource) + "US\t1\n" << "" << ":6: 2 fields, expected 12";
    const QByteArray access = readFile(kAccessFixtures + QStringLiteral("/cities.mdb"));
    QTest::newRow("Access file: output is the source") << access << "source" << "the output is the source file itself";
    QTest::newRow("Access file: output is a link to the source")
        << access << "link" << "the output is the source file itself";
    QTest::newRow("Access file without the city table")
        << readFile(kAccessFixtures + QStringLiteral("/fruit.mdb")) << "" << "the file holds no table uscitiesdata";
}

void TestMakeDb::refusedInputKeepsTheOutput()
{
    QFETCH(QByteArray, source);
    QFETCH(QString, output);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString sourcePath = dir.filePath(QStringLiteral("US.txt"));
    QString outputPath = dir.filePath(QStringLiteral("cities.db"));
    if (output == QLatin1String("source")) {
        outputPath = sourcePath;
    } else if (output == QLatin1String("link")) {
        outputPath = dir.filePath(QStringLiteral("link.db"));
        QVERIFY(QFile::link(sourcePath, outputPath));
    } else {
        writeFile(sourcePath, kGoodSource);
        QCOMPARE(runMakeDb({sourcePath, outputPath}).exitCode, 0);
    }
    writeFile(sourcePath, source);
    const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::System);
    QFile kept(QFileInfo(outputPath).canonicalFilePath());
    QVERIFY(kept.open(QIODevice::ReadOnly));
    const QByteArray bytes = kept.readAll();
    kept.close();

    const Run run = runMakeDb({sourcePath, outputPath});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.errors.contains(reason), qPrintable(run.errors));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QVERIFY(kept.readAll() == bytes);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System), before);
}

void TestMakeDb::commandLineAnswersWithoutBuilding_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("output"); // texts the standard output must hold
    QTest::addColumn<QString>("errors");     // a text the standard error must hold

    // The program's name, whatever path started it; both kinds of source, with an example each.
    const QStringList help{"SOURCE", "OUTPUT", "The file or pipe to read; - for standard input.", "-h, --help",
                           "-v, --version", "Usage: lokara-makedb [options] SOURCE OUTPUT\n", ".mdb or\n.accdb",
                           "\n  lokara-makedb US.txt cities.db ",
                           "\n  lokara-makedb --progress USCities.mdb USCities.db "};
    const QString usage = QStringLiteral("usage: lokara-makedb SOURCE OUTPUT");
    QTest::newRow("--help") << QStringList{"--help"} << 0 << help << "";
    QTest::newRow("help with the files") << QStringList{"US.txt", "cities.db", "-h"} << 0 << help << "";
    QTest::newRow("--version") << QStringList{"--version"} << 0 << QStringList{"lokara-makedb " LOKARA_VERSION "\n"} << "";
    QTest::newRow("no file") << QStringList() << 2 << QStringList() << usage;
    QTest::newRow("one file") << QStringList{"US.txt"} << 2 << QStringList() << usage;
    QTest::newRow("three files") << QStringList{"US.txt", "a.db", "b.db"} << 2 << QStringList() << usage;
    QTest::newRow("unknown option") << QStringList{"--force", "US.txt", "cities.db"} << 2 << QStringList()
                                    << "lokara-makedb: Unknown option 'force'.";
}

void TestMakeDb::commandLineAnswersWithoutBuilding()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, output);
    QFETCH(QString, errors);
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("US.txt")), kGoodSource);

    const Run run = runMakeDb(arguments, dir.path());
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.errors.contains(errors), qPrintable(run.errors));
    if (errors.isEmpty())
        QCOMPARE(run.errors, QString());
    if (output.isEmpty())
        QCOMPARE(run.output, QString());
    for (const QString &text : output)
        QVERIFY2(run.output.contains(text), qPrintable(run.output));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("US.txt")});
}

void TestMakeDb::pipeSourceIsRead_data()
{
    QTest::addColumn<QString>("source"); // "-", "/dev/stdin" (both fed on standard input) or "fifo"
    QTest::addColumn<bool>("fromFile");  // standard input is the source file itself rather than a pipe
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("refusal"); // after "lokara-makedb: NAME: "; empty when read as the file by its name
    QTest::newRow("- for standard input") << "-" << false << QByteArray(kGoodSource) << "";
    QTest::newRow("/dev/stdin") << "/dev/stdin" << false << QByteArray(kGoodSource) << "";
    QTest::newRow("named pipe") << "fifo" << false << QByteArray(kGoodSource) << "";
    QTest::newRow("- for standard input from the file") << "-" << true << QByteArray(kGoodSource) << "";

    // libmdb reads an Access file's pages in any order, under a time limit that its size sets:
    // the file must be named. /dev/stdin on the file itself names it.
    const QByteArray access = readFile(kAccessFixtures + QStringLiteral("/cities.mdb"));
    const QString byNameOnly =
        QStringLiteral("an Access database cannot be read from a pipe or standard input; give the name of its file");
    QTest::newRow("Access file on - from a pipe") << "-" << false << access << byNameOnly;
    QTest::newRow("Access file on - from the file") << "-" << true << access << byNameOnly;
    QTest::newRow("Access file on /dev/stdin from a pipe") << "/dev/stdin" << false << access << byNameOnly;
    QTest::newRow("Access file on a named pipe") << "fifo" << false << access << byNameOnly;
    QTest::newRow("Access file on /dev/stdin from the file") << "/dev/stdin" << true << access << "";
}

void TestMakeDb::pipeSourceIsRead()
{
    QFETCH(QString, source);
    QFETCH(bool, fromFile);
    QFETCH(QByteArray, content);
    QFETCH(QString, refusal);
    const SourceFolder folder(content);
    const QString fromFileName = folder.output;
    const QString fromPipe = folder.dir.filePath(QStringLiteral("from-pipe.db"));
    const Run reference = runMakeDb({folder.source, fromFileName});
    QCOMPARE(reference.exitCode, 0);
    const QString fifo = folder.dir.filePath(QStringLiteral("US.fifo"));
    const QString argument = source == QLatin1String("fifo") ? fifo : source;
    if (argument == fifo)
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QStringList entries = folder.entries();

    QProcess process;
    if (fromFile)
        process.setStandardInputFile(folder.source);
    process.start(QStringLiteral(LOKARA_MAKEDB), {argument, fromPipe});
    if (argument == fifo) {
        // Opening the write end succeeds once the program has opened the read end (and only
        // once: a second write end would keep the pipe from ending).
        int writeEnd = -1;
        QTRY_VERIFY_WITH_TIMEOUT(
            writeEnd >= 0 || (writeEnd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK)) >= 0, 30000);
        QCOMPARE(::write(writeEnd, content.constData(), content.size()), qsizetype(content.size()));
        ::close(writeEnd);
    } else if (!fromFile) {
        process.write(content);
    }
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(60000));
    const Run run{process.exitCode(), QString::fromUtf8(process.readAllStandardError()),
                  QString::fromUtf8(process.readAllStandardOutput())};

    if (!refusal.isEmpty()) {
        const QString name = source == QLatin1String("-") ? QStringLiteral("standard input") : argument;
        QCOMPARE(run.errors, QStringLiteral("lokara-makedb: %1: %2\n").arg(name, refusal));
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(folder.entries(), entries);
        return;
    }
    QCOMPARE(run.errors, QString());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.output, QString(reference.output).replace(fromFileName, fromPipe));
    const QString everyRow = QStringLiteral("SELECT * FROM uscitiesdata ORDER BY rowid");
    QCOMPARE(rowsOf(fromPipe, everyRow), rowsOf(fromFileName, everyRow));
}

void TestMakeDb::standardInputIsNamedInMessages()
{
    QTemporaryDir dir;
    const Run run = runMakeDb({QStringLiteral("-"), QStringLiteral("cities.db")}, dir.path(),
                              QByteArray(kGoodSource) + "US\t1\n");
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.errors, QStringLiteral("lokara-makedb: standard input:6: 2 fields, expected 12\n"));
    QVERIFY(QDir(dir.path()).isEmpty());
}

void TestMakeDb::accessFileOfAnyVersionIsRefusedOnStandardInput_data()
{
    QTest::addColumn<int>("version");
    QTest::newRow("Jet 4") << 1;
    QTest::newRow("unknown version 9") << 9;
    QTest::newRow("damaged version 0x81") << 0x81;
}

// The signature makes an Access file, whatever its version byte: it is asked for by name,
// not read as lines of text.
void TestMakeDb::accessFileOfAnyVersionIsRefusedOnStandardInput()
{
    QFETCH(int, version);
    QByteArray access = readFile(kAccessFixtures + QStringLiteral("/cities.mdb"));
    access[0x14] = char(version);
    QTemporaryDir dir;
    const Run run = runMakeDb({QStringLiteral("-"), QStringLiteral("cities.db")}, dir.path(), access);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.errors, QStringLiteral("lokara-makedb: standard input: an Access database cannot be read from a pipe or "
                                        "standard input; give the name of its file\n"));
    QVERIFY(QDir(dir.path()).isEmpty());
}

void TestMakeDb::blankLinesEndingTheSourceAreRead_data()
{
    QTest::addColumn<QByteArray>("ending");
    QTest::newRow("a blank line") << QByteArray("\n");
    QTest::newRow("a blank line with CR LF") << QByteArray("\r\n");
    QTest::newRow("several blank lines") << QByteArray("\n\n\n");
    QTest::newRow("spaces and tabs") << QByteArray(" \t \n\t\n");
    QTest::newRow("spaces without a line end") << QByteArray("  ");
}

void TestMakeDb::blankLinesEndingTheSourceAreRead()
{
    QFETCH(QByteArray, ending);
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain.txt"));
    const QString ended = dir.filePath(QStringLiteral("ended.txt"));
    writeFile(plain, kGoodSource);
    writeFile(ended, kGoodSource + ending);
    const QString plainDb = dir.filePath(QStringLiteral("plain.db"));
    const QString endedDb = dir.filePath(QStringLiteral("ended.db"));
    QCOMPARE(runMakeDb({plain, plainDb}).exitCode, 0);

    const Run run = runMakeDb({ended, endedDb});
    QCOMPARE(run.errors, QString());
    QCOMPARE(run.exitCode, 0);
    const QString everyRow = QStringLiteral("SELECT * FROM uscitiesdata ORDER BY rowid");
    QCOMPARE(rowsOf(endedDb, everyRow), rowsOf(plainDb, everyRow));
}

void TestMakeDb::failedRenameNamesTheReason_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::newRow("GeoNames file") << QByteArray(kGoodSource);
    QTest::newRow("Access file") << readFile(kAccessFixtures + QStringLiteral("/cities.mdb"));
}

void TestMakeDb::failedRenameNamesTheReason()
{
    QFETCH(QByteArray, source);
    const SourceFolder folder(source);
    // A folder with a file in it cannot be replaced by a file.
    QVERIFY(QDir().mkdir(folder.output));
    const QString kept = folder.output + QStringLiteral("/kept.txt");
    writeFile(kept, "kept");
    const QStringList entries = folder.entries();

    const Run run = runMakeDb({folder.source, folder.output});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.errors, QStringLiteral("lokara-makedb: %1: cannot replace the database: %2\n")
                             .arg(folder.output, qt_error_string(EISDIR)));
    QCOMPARE(folder.entries(), entries);
    QCOMPARE(readFile(kept), QByteArray("kept"));
}

void TestMakeDb::progressOnRequestOnly_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<bool>("pipe"); // given as "-" on a pipe; otherwise by its name
    QTest::addColumn<bool>("progress");
    QTest::addColumn<QStringList>("lines");
    const QStringList tenths{"10%", "20%", "30%", "40%", "50%", "60%", "70%", "80%", "90%", "100%"};
    const QByteArray bigMdb = readFile(kAccessFixtures + QStringLiteral("/big.mdb"));
    QTest::newRow("Access file, 300 rows") << bigMdb << false << true << tenths;
    // Each row is a third: a line for each tenth it passes, no line twice.
    QTest::newRow("Access file, 3 rows") << readFile(kAccessFixtures + QStringLiteral("/cities.mdb")) << false << true
                                         << QStringList{"30%", "60%", "100%"};
    QTest::newRow("Access file, by default") << bigMdb << false << false << QStringList();
    // GeoNames by the bytes read: lines of one length are tenths and thirds here too.
    const QByteArray line = QByteArray(kGoodSource).left(QByteArray(kGoodSource).indexOf('\n') + 1);
    QTest::newRow("GeoNames file, 10 lines") << line.repeated(10) << false << true << tenths;
    QTest::newRow("GeoNames file, 3 lines") << line.repeated(3) << false << true << QStringList{"30%", "60%", "100%"};
    // The last place is short of the end; the blank line after it reaches it.
    QTest::newRow("GeoNames file ending in a blank line") << line.repeated(10) + "\n" << false << true << tenths;
    QTest::newRow("GeoNames file, by default") << line.repeated(10) << false << false << QStringList();
    // A pipe's size is not known before its end.
    QTest::newRow("GeoNames on a pipe") << line.repeated(10) << true << true << QStringList();
}

void TestMakeDb::progressOnRequestOnly()
{
    QFETCH(QByteArray, source);
    QFETCH(bool, pipe);
    QFETCH(bool, progress);
    QFETCH(QStringList, lines);
    const SourceFolder folder(source);
    QStringList arguments{pipe ? QStringLiteral("-") : folder.source, folder.output};
    if (progress)
        arguments.prepend(QStringLiteral("--progress"));

    const Run run = runMakeDb(arguments, QString(), pipe ? source : QByteArray());
    QCOMPARE(run.exitCode, 0);
    QStringList expected;
    for (const QString &text : lines)
        expected << QStringLiteral("lokara-makedb: ") + text;
    QCOMPARE(run.errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected);
    QVERIFY(run.output.endsWith(QStringLiteral(" places\n")));
}

void TestMakeDb::endingSignalRemovesThePartFile_data()
{
    QTest::addColumn<bool>("access"); // an Access file whose reader stalls; otherwise GeoNames lines on a pipe
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("sent"); // by the test; otherwise the system sends it when the file grows too large
    for (const bool access : {false, true}) {
        const char *source = access ? "Access file" : "GeoNames pipe";
        for (const int signal : {SIGHUP, SIGINT, SIGPIPE, SIGQUIT, SIGTERM})
            QTest::addRow("%s, %s", source, sigabbrev_np(signal)) << access << signal << true;
    }
    // An Access import whose reader stalls writes no row that could grow the file.
    QTest::newRow("GeoNames pipe, XFSZ from a file size limit") << false << int(SIGXFSZ) << false;
}

void TestMakeDb::endingSignalRemovesThePartFile()
{
    QFETCH(bool, access);
    QFETCH(int, signal);
    QFETCH(bool, sent);
    const SourceFolder folder;
    QCOMPARE(runMakeDb({folder.source, folder.output}).exitCode, 0);
    const QByteArray before = readFile(folder.output);
    QTemporaryDir installed;
    const QString program = access ? MakeDbWithStalledReader(installed.path()) : QStringLiteral(LOKARA_MAKEDB);
    QVERIFY(!program.isEmpty());
    const QString source = access ? folder.dir.filePath(QStringLiteral("USCities.mdb")) : QStringLiteral("-");
    if (access)
        QVERIFY(WriteLargeAccessFile(source));
    const QStringList entries = folder.entries();

    // The same places again make a file as large as the old one: half of that is too large.
    PipedMakeDb makeDb(program, source, folder.output, sent ? RLIM_INFINITY : rlim_t(before.size() / 2));
    QVERIFY(makeDb.pid() > 0);
    QVERIFY(makeDb.write(kGoodSource));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(makeDb.partFile()), 30000);
    pid_t reader = 0;
    if (access)
        QTRY_VERIFY_WITH_TIMEOUT((reader = ChildOf(makeDb.pid())) > 0, 30000);
    if (sent)
        QCOMPARE(::kill(makeDb.pid(), signal), 0);
    // The end of the source lets a program that ignored the signal finish, and makes the
    // other one write its database.
    makeDb.closeInput();

    QCOMPARE(makeDb.wait(), QStringLiteral("signal %1").arg(signal));
    QCOMPARE(folder.entries(), entries);
    QVERIFY(readFile(folder.output) == before);
    // The reader ends with the program, long before its own time limit would end it.
    if (access)
        QTRY_VERIFY_WITH_TIMEOUT(HasEnded(reader), 5000);
}

void TestMakeDb::ignoredSignalStaysIgnored()
{
    const SourceFolder folder;
    PipedMakeDb makeDb(QStringLiteral(LOKARA_MAKEDB), QStringLiteral("-"), folder.output, RLIM_INFINITY, SIGHUP);
    QVERIFY(makeDb.pid() > 0);
    QVERIFY(makeDb.write(kGoodSource));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(makeDb.partFile()), 30000);
    QCOMPARE(::kill(makeDb.pid(), SIGHUP), 0);
    makeDb.closeInput();

    QCOMPARE(makeDb.wait(), QStringLiteral("exit 0"));
    QCOMPARE(folder.entries(), (QStringList{QStringLiteral("cities.db"), QStringLiteral("US.txt")}));
    QCOMPARE(rowsOf(folder.output, QStringLiteral("SELECT count(*) FROM uscitiesdata")), QStringList{QStringLiteral("5")});
}

void TestMakeDb::stoppedImportGoesOnWhenResumed_data()
{
    QTest::addColumn<bool>("job"); // the whole job, as Ctrl-Z stops it; otherwise lokara-makedb alone
    QTest::addColumn<int>("signal");
    QTest::newRow("Ctrl-Z") << true << int(SIGTSTP);
    QTest::newRow("SIGSTOP to the job") << true << int(SIGSTOP);
    QTest::newRow("SIGSTOP to lokara-makedb") << false << int(SIGSTOP);
}

// An Access import stopped for longer than its reader may take, and resumed, finishes: time
// stands still for it while it is stopped.
void TestMakeDb::stoppedImportGoesOnWhenResumed()
{
    QFETCH(bool, job);
    QFETCH(int, signal);
    const SourceFolder folder(readFile(kAccessFixtures + QStringLiteral("/cities.mdb")));
    const QString gate = folder.dir.filePath(QStringLiteral("gate"));
    QTemporaryDir installed;
    const QString program = MakeDbWithGatedReader(installed.path(), gate);
    QVERIFY(!program.isEmpty());

    PipedMakeDb makeDb(program, folder.source, folder.output, RLIM_INFINITY, 0, true);
    QVERIFY(makeDb.pid() > 0);
    QTRY_VERIFY_WITH_TIMEOUT(ChildOf(makeDb.pid()) > 0, 30000);
    const pid_t stopped = job ? -makeDb.pid() : makeDb.pid();
    QCOMPARE(::kill(stopped, signal), 0);
    QTRY_COMPARE_WITH_TIMEOUT(StateOf(makeDb.pid()), QByteArray("T"), 30000);
    // Longer than the reader may take for this file.
    QTest::qSleep((TAccessImport::Limits(QFileInfo(folder.source).size()).seconds + 1) * 1000);
    QCOMPARE(::kill(stopped, SIGCONT), 0);
    writeFile(gate, "go");
    makeDb.closeInput();

    QCOMPARE(makeDb.wait(), QStringLiteral("exit 0"));
    QCOMPARE(rowsOf(folder.output, QStringLiteral("SELECT count(*) FROM uscitiesdata")), QStringList{QStringLiteral("3")});
}

void TestMakeDb::closedPipeEndsTheRunOnlyBeforeOutputIsWhole_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<bool>("progress");
    QTest::addColumn<int>("closed"); // the standard descriptor whose reader has gone
    QTest::addColumn<QString>("end");
    const QByteArray access = readFile(kAccessFixtures + QStringLiteral("/big.mdb"));
    const QByteArray line = QByteArray(kGoodSource).left(QByteArray(kGoodSource).indexOf('\n') + 1);
    const QByteArray geoNames = line.repeated(50);
    for (const auto &[name, source] : {std::pair{"Access file", access}, std::pair{"GeoNames file", geoNames}}) {
        // A progress line that cannot be written ends the run as SIGPIPE does, part file removed.
        QTest::addRow("%s, --progress to a closed pipe", name) << source << true << STDERR_FILENO << "signal 13";
        // The summary comes after OUTPUT is whole.
        QTest::addRow("%s, the summary to a closed pipe", name) << source << false << STDOUT_FILENO << "exit 0";
    }
}

void TestMakeDb::closedPipeEndsTheRunOnlyBeforeOutputIsWhole()
{
    QFETCH(QByteArray, source);
    QFETCH(bool, progress);
    QFETCH(int, closed);
    QFETCH(QString, end);
    const SourceFolder folder(source);
    const SourceFolder reference(source);
    QCOMPARE(runMakeDb({reference.source, reference.output}).exitCode, 0);
    const QStringList entries = folder.entries();
    QStringList arguments{folder.source, folder.output};
    if (progress)
        arguments.prepend(QStringLiteral("--progress"));

    QCOMPARE(RunProgram(Names(arguments), closed).end, end);
    if (end == QLatin1String("exit 0")) {
        const QString everyRow = QStringLiteral("SELECT * FROM uscitiesdata ORDER BY rowid");
        QCOMPARE(rowsOf(folder.output, everyRow), rowsOf(reference.output, everyRow));
    } else {
        QCOMPARE(folder.entries(), entries);
    }
}

// As in the Access import: blanks around a ZIP code removed, other forms kept and named by line.
void TestMakeDb::geoNamesZipCodesAreStoredAsLookupsFindThem()
{
    const SourceFolder folder(QByteArray(kGoodSource)
                              + "US\t 94110\tSan Francisco\tCalifornia\tCA\tSan Francisco\t075\t\t\t37.7509\t-122.4153\t4\n"
                                "US\t94110-1234\tSan Francisco\tCalifornia\tCA\tSan Francisco\t075\t\t\t37.7509\t-122.4153\t4\n");

    const Run run = runMakeDb({folder.source, folder.output});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.errors, QStringLiteral("lokara-makedb: %1: the blanks around 1 ZIP code were removed\n"
                                        "lokara-makedb: %1: 1 ZIP code is not five digits, which no lookup finds: line 7\n")
                             .arg(folder.source));
    QCOMPARE(rowsOf(folder.output, QStringLiteral("SELECT ZIPCODE FROM uscitiesdata WHERE rowid > 5 ORDER BY rowid")),
             (QStringList{QStringLiteral("94110"), QStringLiteral("94110-1234")}));
}

void TestMakeDb::replacedOutputKeepsItsPermissions_data()
{
    QTest::addColumn<int>("permissions"); // of the output before the run; -1 for none
    for (const int permissions : {0600, 0640, 0444, 0664})
        QTest::addRow("0%o", permissions) << permissions;
    QTest::newRow("a new output") << -1;
}

void TestMakeDb::replacedOutputKeepsItsPermissions()
{
    QFETCH(int, permissions);
    const SourceFolder folder;
    if (permissions >= 0) {
        writeFile(folder.output, "an old database");
        QCOMPARE(::chmod(QFile::encodeName(folder.output).constData(), mode_t(permissions)), 0);
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);

    QCOMPARE(runMakeDb({folder.source, folder.output}).exitCode, 0);
    struct stat status{};
    QCOMPARE(::stat(QFile::encodeName(folder.output).constData(), &status), 0);
    QCOMPARE(int(status.st_mode & 07777), permissions >= 0 ? permissions : int(0644 & ~mask));
    QCOMPARE(rowsOf(folder.output, QStringLiteral("SELECT count(*) FROM uscitiesdata")), QStringList{QStringLiteral("5")});
}

void TestMakeDb::outputThatIsALinkStaysALink_data()
{
    QTest::addColumn<QStringList>("links"); // OUTPUT first, each a link to the next name
    QTest::addColumn<QString>("end");       // where the last link leads: the file replaced
    QTest::addColumn<bool>("exists");       // whether it holds an old database
    QTest::newRow("a link to a file") << QStringList{"cities.db"} << "real.db" << true;
    QTest::newRow("a link to a link to a file") << QStringList{"cities.db", "middle.db"} << "real.db" << true;
    QTest::newRow("a relative link into another folder") << QStringList{"cities.db"} << "other/real.db" << true;
    QTest::newRow("a link to a file still to be made") << QStringList{"cities.db"} << "real.db" << false;
}

// As the window's saves do: the link stays a link, the file at its end is the new database,
// nothing is left beside either.
void TestMakeDb::outputThatIsALinkStaysALink()
{
    QFETCH(QStringList, links);
    QFETCH(QString, end);
    QFETCH(bool, exists);
    const SourceFolder folder;
    QVERIFY(QDir(folder.dir.path()).mkpath(QStringLiteral("other")));
    const QString endPath = folder.dir.filePath(end);
    if (exists)
        writeFile(endPath, "an old database");
    for (int i = 0; i < links.size(); ++i)
        QCOMPARE(::symlink(QFile::encodeName(i + 1 < links.size() ? links.at(i + 1) : end).constData(),
                           QFile::encodeName(folder.dir.filePath(links.at(i))).constData()),
                 0);
    const QStringList entries = folder.entries();
    const QStringList others = QDir(folder.dir.filePath(QStringLiteral("other"))).entryList(QDir::Files);

    const Run run = runMakeDb({folder.source, folder.dir.filePath(links.first())});
    QCOMPARE(run.errors, QString());
    QCOMPARE(run.exitCode, 0);
    for (int i = 0; i < links.size(); ++i)
        QCOMPARE(QFile::symLinkTarget(folder.dir.filePath(links.at(i))),
                 folder.dir.filePath(i + 1 < links.size() ? links.at(i + 1) : end));
    QCOMPARE(rowsOf(endPath, QStringLiteral("SELECT count(*) FROM uscitiesdata")), QStringList{QStringLiteral("5")});
    QStringList made = entries;
    if (!exists && !end.contains(QLatin1Char('/')))
        made << end;
    QStringList now = folder.entries();
    now.sort();
    made.sort();
    QCOMPARE(now, made);
    if (exists || !end.contains(QLatin1Char('/')))
        QCOMPARE(QDir(folder.dir.filePath(QStringLiteral("other"))).entryList(QDir::Files), others);
}

void TestMakeDb::fileNamesAreUsedByteForByte_data()
{
    QTest::addColumn<QByteArray>("source");
    const QByteArray line = QByteArray(kGoodSource).left(QByteArray(kGoodSource).indexOf('\n') + 1);
    QTest::newRow("GeoNames file") << line;
    QTest::newRow("Access file") << readFile(kAccessFixtures + QStringLiteral("/cities.mdb"));
}

// Names written under a Latin-1 locale are no UTF-8: they are used as the system gives them.
void TestMakeDb::fileNamesAreUsedByteForByte()
{
    QFETCH(QByteArray, source);
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path()) + '/';
    const QByteArray sourceName = "Caf\xe9 \xff.txt";
    const QByteArray outputName = "Caf\xe9 \xff.db";
    {
        QFile file;
        const int fd = ::open((folder + sourceName).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        QVERIFY(fd >= 0 && file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
        QCOMPARE(file.write(source), source.size());
    }

    const RawRun run = RunProgram({folder + sourceName, folder + outputName});
    QCOMPARE(run.errors, QString());
    QCOMPARE(run.end, QStringLiteral("exit 0"));
    QCOMPARE(NamesIn(dir.path()), (QList<QByteArray>{outputName, sourceName}));
    const QString readable = dir.filePath(QStringLiteral("out.db"));
    QCOMPARE(::rename((folder + outputName).constData(), QFile::encodeName(readable).constData()), 0);
    QVERIFY(rowsOf(readable, QStringLiteral("SELECT count(*) FROM uscitiesdata")).value(0).toInt() > 0);
}

void TestMakeDb::namesThatAreNoUtf8AreShownAsTheShellTakesThem_data()
{
    QTest::addColumn<bool>("sourceExists");
    QTest::addColumn<QString>("errors");
    QTest::addColumn<QString>("output");
    QTest::newRow("summary") << true << QString() << "Caf\\xE9 \\xFF.db: 5 places\n";
    QTest::newRow("missing source") << false << "Caf\\xE9 \\xFF.txt: cannot read the source file" << QString();
}

// A name that is no UTF-8 is written with those bytes as \xHH, as lokara-lookup writes it and
// a shell's $'...' reads it back, not as U+FFFD, which names no file.
void TestMakeDb::namesThatAreNoUtf8AreShownAsTheShellTakesThem()
{
    QFETCH(bool, sourceExists);
    QFETCH(QString, errors);
    QFETCH(QString, output);
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path()) + '/';
    const QByteArray sourceName = folder + "Caf\xe9 \xff.txt";
    const QByteArray outputName = folder + "Caf\xe9 \xff.db";
    if (sourceExists) {
        QFile file;
        const int fd = ::open(sourceName.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        QVERIFY(fd >= 0 && file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
        QCOMPARE(file.write(kGoodSource), qint64(qstrlen(kGoodSource)));
    }

    const RawRun run = RunProgram({sourceName, outputName}, -1, false, true);
    // QTemporaryDir cannot remove what its names do not reach.
    ::unlink(sourceName.constData());
    ::unlink(outputName.constData());
    QCOMPARE(run.end, sourceExists ? QStringLiteral("exit 0") : QStringLiteral("exit 1"));
    QVERIFY2(errors.isEmpty() ? run.errors.isEmpty() : run.errors.contains(errors), qPrintable(run.errors));
    QVERIFY2(output.isEmpty() ? run.output.isEmpty() : QString::fromUtf8(run.output).endsWith(output), run.output.constData());
}

void TestMakeDb::outputThatCannotBeWrittenGivesTheSystemsReason_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("where"); // "full disk" or "read-only folder"
    QTest::addColumn<int>("reason");    // errno
    const QByteArray line = QByteArray(kGoodSource).left(QByteArray(kGoodSource).indexOf('\n') + 1);
    std::vector<TCityRow> places(20000, TCityRow{QStringLiteral("Holtsville"), QStringLiteral("NY"), QStringLiteral("Suffolk"),
                                                 QStringLiteral("00501"), 40.8154, -73.0451});
    const QByteArray access = JetFile(JetCityTable(places));
    for (const auto &[name, source] : {std::pair{"GeoNames file", line.repeated(20000)}, std::pair{"Access file", access}}) {
        QTest::addRow("%s, full disk", name) << source << "full disk" << ENOSPC;
        QTest::addRow("%s, read-only folder", name) << source << "read-only folder" << EACCES;
    }
}

// A database that cannot be written names OUTPUT, not the source or a row of it, and gives
// the system's reason, not SQLite's ("database or disk is full", "unable to open database
// file"); nothing is left behind.
void TestMakeDb::outputThatCannotBeWrittenGivesTheSystemsReason()
{
    QFETCH(QByteArray, source);
    QFETCH(QString, where);
    QFETCH(int, reason);
    const SourceFolder folder(source);
    QString output;
    std::unique_ptr<TmpfsMount> disk;
    if (where == QLatin1String("full disk")) {
        disk = std::make_unique<TmpfsMount>(256 * 1024);
        if (!disk->isMounted())
            QSKIP(qPrintable(disk->failure()));
        output = disk->filePath(QStringLiteral("cities.db"));
    } else {
        // The user nobody (when the test runs as root) reads the source and cannot write here.
        const QString readOnly = folder.dir.filePath(QStringLiteral("read-only"));
        QVERIFY(QDir().mkdir(readOnly));
        QCOMPARE(::chmod(QFile::encodeName(folder.dir.path()).constData(), 0755), 0);
        QCOMPARE(::chmod(QFile::encodeName(folder.source).constData(), 0644), 0);
        QCOMPARE(::chmod(QFile::encodeName(readOnly).constData(), 0555), 0);
        output = readOnly + QStringLiteral("/cities.db");
    }
    const QString outputFolder = QFileInfo(output).path();

    const RawRun run = RunProgram(Names({folder.source, output}), -1, where == QLatin1String("read-only folder"));
    QCOMPARE(run.errors, QStringLiteral("lokara-makedb: %1: cannot write the database: %2\n").arg(output, qt_error_string(reason)));
    QCOMPARE(run.end, QStringLiteral("exit 1"));
    QCOMPARE(QDir(outputFolder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
}

QTEST_GUILESS_MAIN(TestMakeDb)
#include "tst_makedb.moc"
