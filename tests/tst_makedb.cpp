#include "CityFixture.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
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
    PipedMakeDb(const QString &program, const QString &source, const QString &output,
                rlim_t fileSizeLimit = RLIM_INFINITY, int ignoredSignal = 0)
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

// Whether the process has ended: gone, or a zombie that nobody has reaped.
bool HasEnded(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray fields = stat.readAll();
    const QByteArray state = fields.mid(fields.lastIndexOf(')') + 2, 1);
    return state == "Z" || state == "X";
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

    const QStringList help{"SOURCE", "OUTPUT", "The file or pipe to read; - for standard input.", "-h, --help",
                           "-v, --version"};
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
        for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM})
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

QTEST_GUILESS_MAIN(TestMakeDb)
#include "tst_makedb.moc"
