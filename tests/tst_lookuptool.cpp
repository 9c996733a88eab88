/*
 * Runs the lookup tool's executable as a child process and compares its standard output, standard
 * error and exit status with exact expected texts. The databases it reads are a small fixture of
 * places, hand-made hostile and odd databases, and the installed city database. The run helper
 * feeds standard input, can set LC_ALL, and can put one stream on a pseudo-terminal to check how
 * output is escaped there. initTestCase builds the shared fixture and the extra files once, and
 * each data-driven slot is fed rows by its _data slot. Some expectations are derived rather than
 * written out: from SQLite directly through databaseRows, from the library classes the window
 * uses, or from a great-circle distance recomputed in extended precision.
 */
#include "CityFixture.h"
#include "HostileDatabases.h"

#include "data/Field.h"
#include "data/SqliteConnection.h"
#include "data/SqliteQuery.h"
#include "search/PlaceLookup.h"
#include "search/RadiusSearch.h"
#include "tools/LookupArguments.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include <sqlite3.h>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <numbers>

namespace {

// Builds one fixture row from literals. State and ZIP code come in as plain char strings and are
// widened as Latin-1, which is enough because each one given here is ASCII letters or digits.
TCityRow place(const QString &city, const char *state, const QString &county, const char *zip, double latitude,
               double longitude)
{
    // The brace list follows TCityRow's member order (city, state, county, ZIP code, latitude,
    // longitude), not the ZIPCODE-first order of the tool's output columns.
    return {city, QString::fromLatin1(state), county, QString::fromLatin1(zip), latitude, longitude};
}

// Places around San Francisco at 10, 20 and 50 miles, texts that need quoting, and rows the
// lookups and the radius search treat specially.
std::vector<TCityRow> places()
{
    // Two Fresno rows share city and state, so a plain lookup shows only 93650 and --all shows
    // both. The row with an empty city (77001) must not be found by its ZIP code. Null Island
    // (latitude 0) and Greenwich (longitude 0) are refused as radius centres by ZIP code but
    // accepted as --near points. The Bar and Cañada rows check quoting and non-ASCII matching.
    // States give --states its list.
    return {
        place(QStringLiteral("San Francisco"), "CA", QStringLiteral("San Francisco"), "94110", 37.7509, -122.4153),
        place(QStringLiteral("Daly City"), "CA", QStringLiteral("San Mateo"), "94014", 37.6879, -122.4702),
        place(QStringLiteral("Oakland"), "CA", QStringLiteral("Alameda"), "94601", 37.7806, -122.2166),
        place(QStringLiteral("Bar \"B\", Town"), "CA", QStringLiteral("Marin, North"), "94999", 37.8, -122.3),
        place(QStringLiteral("Cañada"), "CA", QStringLiteral("Piñon"), "94998", 37.7, -122.35),
        place(QStringLiteral("San Jose"), "CA", QStringLiteral("Santa Clara"), "95112", 37.3496, -121.8829),
        place(QStringLiteral("Fresno"), "CA", QStringLiteral("Fresno"), "93650", 36.8411, -119.801),
        place(QStringLiteral("Fresno"), "CA", QStringLiteral("Fresno"), "93701", 36.7487, -119.7868),
        place(QStringLiteral("O'Neill"), "NE", QStringLiteral("Holt"), "68763", 42.4578, -98.6476),
        place(QString(), "TX", QStringLiteral("Harris"), "77001", 29.8131, -95.3098),
        place(QStringLiteral("Null Island"), "KS", QStringLiteral("Nowhere"), "00000", 0.0, 10.0),
        place(QStringLiteral("Greenwich"), "KS", QStringLiteral("Nowhere"), "00001", 51.5, 0.0),
        place(QStringLiteral("Allston"), "MA", QStringLiteral("Suffolk"), "02134", 42.3535, -71.1329),
    };
}

// What one run of the tool left behind, decoded as UTF-8.
struct TRun
{
    // Stays -1 when the pseudo-terminal cannot be opened, the child does not finish within 60
    // seconds, or it does not exit normally. Any comparison with 0, 1 or 2 then fails.
    int exitCode = -1;
    // Standard output, or the bytes read from the terminal when terminal is "out".
    QString out;
    // Standard error, or the bytes read from the terminal when terminal is "err".
    QString err;
};

// Runs the tool with input on its standard input, in a locale (LC_ALL) when one is named;
// terminal names the stream ("out" or "err") that goes to a terminal of its
// own instead of a pipe, in raw mode so that the test reads the very bytes written.
TRun run(const QStringList &arguments, const QString &terminal = QString(), const QByteArray &input = QByteArray(),
         const QString &locale = QString())
{
    // A default TRun (exit code -1, empty texts) is what every early return hands back.
    TRun result;
    // Both descriptors stay -1 unless a terminal stream is named. Later steps test them to decide
    // whether a pseudo-terminal is in use.
    int master = -1;
    int slave = -1;
    if (!terminal.isEmpty()) {
        // cfmakeraw turns off output processing such as turning "\n" into "\r\n". Without it the
        // bytes read from the master would differ from what the tool wrote.
        termios raw{};
        cfmakeraw(&raw);
        if (openpty(&master, &slave, nullptr, &raw, nullptr) != 0)
            return result;
        // A non-blocking master makes the drain loop end when no more data is waiting, instead of
        // blocking on an empty terminal.
        fcntl(master, F_SETFL, O_NONBLOCK);
    }
    QProcess process;
    // Without a locale the child gets the environment QProcess passes by default. With one, LC_ALL
    // overrides every other locale variable the system environment holds.
    if (!locale.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), locale);
        process.setProcessEnvironment(environment);
    }
    if (slave >= 0) {
        // Only "err" selects standard error; "out", or any other non-empty name, selects standard
        // output.
        const int stream = terminal == QLatin1String("err") ? STDERR_FILENO : STDOUT_FILENO;
        // The modifier runs in the child between fork and exec, so only the chosen stream of the
        // child is replaced by the terminal. The other stream stays a QProcess pipe.
        process.setChildProcessModifier([slave, stream] { dup2(slave, stream); });
    }
    // The executable's path is a macro the build defines, so the test runs the tool that was just
    // built.
    process.start(QStringLiteral(LOKARA_LOOKUP), arguments);
    // Writing the input and then closing the channel makes the tool see end of file right after
    // it. Empty input therefore means end of file at once, which is what the "-" queries meet.
    process.write(input);
    process.closeWriteChannel();
    // A crash, or a run past 60 seconds, counts as not finished.
    const bool finished = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit;
    QByteArray shown;
    // The terminal is read only after the child has ended. Its output has waited in the terminal's
    // buffer until then.
    if (master >= 0) {
        char buffer[4096];
        for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;)
            shown.append(buffer, n);
        close(slave);
        close(master);
    }
    // Checked only after the terminal's descriptors are closed, so they are closed on every path
    // past the start.
    if (!finished)
        return result;
    result.exitCode = process.exitCode();
    // The stream that went to the terminal is taken from the bytes read there; its QProcess pipe
    // was never written.
    result.out = QString::fromUtf8(terminal == QLatin1String("out") ? shown : process.readAllStandardOutput());
    result.err = QString::fromUtf8(terminal == QLatin1String("err") ? shown : process.readAllStandardError());
    return result;
}

// Expected text of a usage error: the problem on one line, then the pointer to --help, both with
// the program's prefix. The rows that use it expect exit status 2.
QString usageError(const QString &problem)
{
    return QStringLiteral("lokara-lookup: %1\nlokara-lookup: Try 'lokara-lookup --help' for more information.\n").arg(problem);
}

// Header of tab-separated output, in the tool's column order. Tests chop its newline to append a
// DISTANCE column, and installedDatabaseByDefault splits it to get the column names.
const QString kPlaceTitles = QStringLiteral("ZIPCODE\tCITY\tSTATE\tCOUNTY\tLATITUDE\tLONGITUDE\n");

// The rows of the installed city database that a condition holds, in an order (the table's
// own by default), each as its six columns separated by tabs: read with SQLite's own API.
QStringList databaseRows(const QString &where, const QString &order = QStringLiteral("rowid"))
{
    // The handles start null so the cleanup at the end also runs when opening or preparing fails.
    // An empty list comes back then, which the callers' size and emptiness checks catch.
    QStringList rows;
    sqlite3 *db = nullptr;
    sqlite3_stmt *statement = nullptr;
    // The condition and the order are pasted in as SQL text, so the test rows write them with SQL
    // quoting, as in "CITY = 'Boston'". The columns are listed in the output's order, ZIPCODE
    // first.
    const QByteArray sql = "SELECT ZIPCODE, CITY, STATE, COUNTY, LATITUDE, LONGITUDE FROM uscitiesdata WHERE " + where.toUtf8() +
                           " ORDER BY " + order.toUtf8();
    // Opens the installed database read-only, not the fixture. The rows compared are those of the
    // database the tool uses when no --database is given.
    if (sqlite3_open_v2(LOKARA_DATABASE, &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            QStringList cells;
            // Each of the six columns is read as text, so a REAL comes back in SQLite's text form.
            // The expected output therefore holds numbers as SQLite writes them.
            for (int column = 0; column < 6; ++column)
                cells << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)));
            rows << cells.join(u'\t');
        }
    }
    // Finalizing and closing come after the block so they run whether or not opening and preparing
    // succeeded.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

} // namespace

// QtTest calls each private slot as a test. A slot with a matching _data slot runs once for each
// row that slot adds, fetching its values with QFETCH.
class TestLookupTool : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void outputs_data();
    void outputs();
    void helpIsTheUsage();
    void installedDatabaseByDefault_data();
    void installedDatabaseByDefault();
    void outputThatCannotBeWrittenFails_data();
    void outputThatCannotBeWrittenFails();
    void unreadableInputIsReported_data();
    void unreadableInputIsReported();
    void databaseErrorNamesItsQuery();
    void placeTooLongToSortIsNamed_data();
    void wordsThatAreNoUtf8AreShown_data();
    void wordsThatAreNoUtf8AreShown();
    void placeTooLongToSortIsNamed();
    void databaseTextsLeaveSafely_data();
    void databaseTextsLeaveSafely();
    void hostileDatabaseIsRefusedAtOnce_data();
    void hostileDatabaseIsRefusedAtOnce();
    void batches_data();
    void batches();
    void answersLeaveAsTheyAreFound_data();
    void answersLeaveAsTheyAreFound();
    void fileIsFreeWhileInputIsAwaited();
    void distancesAreTheGreatCircle_data();
    void distancesAreTheGreatCircle();
    void geoJsonReadsBack();
    void allIsEveryRowOfTheLookup_data();
    void allIsEveryRowOfTheLookup();
    void toPrintsBothEnds_data();
    void toPrintsBothEnds();
    void areaIsEveryPlaceOfIt_data();
    void areaIsEveryPlaceOfIt();
    void numbersAreTheSameInEveryLocale_data();
    void numbersAreTheSameInEveryLocale();
    void nearReadsBackWhatItWrote_data();
    void nearReadsBackWhatItWrote();

private:
    // Created once in initTestCase from places(). Its directory also receives garbage.db,
    // USCities.mdb and texts.db. Tests that change a database build their own fixture or temporary
    // directory, so this one stays as built for every test.
    std::unique_ptr<CityFixture> m_fixture;
    // Path of texts.db, the database of awkward texts that databaseTextsLeaveSafely reads by
    // default.
    QString m_hostileTexts;
};

void TestLookupTool::initTestCase()
{
    // Every later slot relies on this fixture. A failed QVERIFY here stops the whole test case,
    // because initTestCase failing skips the rest.
    m_fixture = std::make_unique<CityFixture>(places());
    // 4096 bytes of 'x' make a file that SQLite refuses as "file is not a database", the message
    // the "file that is not a database" row expects.
    QVERIFY(WriteDatabaseFile(m_fixture->dir() + QStringLiteral("/garbage.db"), QByteArray(4096, 'x')));
    // The page from AccessDatabasePage() is written under an .mdb name. For such a file the tool
    // answers with a conversion command line instead of an SQLite error.
    QVERIFY(WriteDatabaseFile(m_fixture->dir() + QStringLiteral("/USCities.mdb"), AccessDatabasePage()));
    // Texts that drive a terminal or a spreadsheet, and bytes, in a city table of the right shape.
    m_hostileTexts = m_fixture->dir() + QStringLiteral("/texts.db");
    // The table has NOCASE collation on CITY, STATE and ZIPCODE. Its four rows hold, in turn: ESC,
    // BEL, a tab, a newline and a backslash; a BLOB and char(155), a C1 control; a city starting
    // with '=' (the doubled '' inside the literal stores one apostrophe) and the county '-5'; and
    // a NULL county, a NULL latitude and a longitude of 1e999, which SQLite reads as infinity.
    QVERIFY(WriteSqlDatabase(
        m_hostileTexts,
        QStringLiteral("CREATE TABLE uscitiesdata (CITY TEXT COLLATE NOCASE, STATE TEXT COLLATE NOCASE, COUNTY TEXT, "
                       "ZIPCODE TEXT COLLATE NOCASE, LATITUDE REAL, LONGITUDE REAL);"
                       "INSERT INTO uscitiesdata VALUES ('Evil' || char(27) || '[31mRed' || char(7), 'CA', "
                       "'Tab' || char(9) || 'Line' || char(10) || 'Back\\slash', '11111', 37.75, -122.41);"
                       "INSERT INTO uscitiesdata VALUES (X'00FF41', 'CA', 'C1' || char(155) || '2J', '22222', 37.76, -122.42);"
                       "INSERT INTO uscitiesdata VALUES ('=cmd|'' /C calc''!A0', 'CA', '-5', '33333', 37.77, -122.43);"
                       "INSERT INTO uscitiesdata VALUES ('Nowhere', 'CA', NULL, '44444', NULL, 1e999);")));
}

// Each row runs the tool once with its arguments. "{dir}" in the arguments and in err stands for
// the fixture's directory and is replaced in outputs().
void TestLookupTool::outputs_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    // The San Francisco row as tab-separated output, shared by many rows below.
    const QString sf = QStringLiteral("94110\tSan Francisco\tCA\tSan Francisco\t37.7509\t-122.4153\n");
    QTest::newRow("ZIP code") << QStringList{"94110"} << 0 << kPlaceTitles + sf << "";
    // Blanks around a ZIP code are dropped before the lookup. CSV ends each line with CRLF and
    // separates the fields with commas.
    QTest::newRow("ZIP code with blanks around it, as CSV")
        << QStringList{" 94110\t", "--format", "csv"} << 0
        << "ZIPCODE,CITY,STATE,COUNTY,LATITUDE,LONGITUDE\r\n94110,San Francisco,CA,San Francisco,37.7509,-122.4153\r\n" << "";
    // The lookup ignores letter case, and the output shows the stored case. Of the two Fresno rows
    // only 93650 is printed. JSON writes numbers unquoted, and options may come before the place.
    QTest::newRow("city and state in other letter case, as stored, as JSON")
        << QStringList{"--format=json", "fresno", "ca"} << 0
        << "[\n  {\"ZIPCODE\": \"93650\", \"CITY\": \"Fresno\", \"STATE\": \"CA\", \"COUNTY\": \"Fresno\", "
           "\"LATITUDE\": 36.8411, \"LONGITUDE\": -119.801}\n]\n"
        << "";
    // A state named in full, in small letters, is read as its code.
    QTest::newRow("a state's full name in small letters") << QStringList{"fresno", "california"} << 0
                                                          << kPlaceTitles + "93650\tFresno\tCA\tFresno\t36.8411\t-119.801\n" << "";
    // A city not found gives exit status 1, nothing on standard output, and the nearest stored
    // city as a suggestion.
    QTest::newRow("a city mistyped") << QStringList{"Fresnoo", "CA"} << 1 << ""
                                     << "lokara-lookup: Fresnoo, CA: No such City/State combination found; did you mean Fresno?\n";
    // The suggestion also works when the state was given by its full name, and the message repeats
    // the state as typed.
    QTest::newRow("a city mistyped in a state named in full")
        << QStringList{"San Fransisco", "California"} << 1 << ""
        << "lokara-lookup: San Fransisco, California: No such City/State combination found; did you mean San Francisco?\n";
    // One word that is not a ZIP code is a usage error (exit status 2), not a place that was not
    // found.
    QTest::newRow("a city alone") << QStringList{"Fresno"} << 2 << ""
                                  << usageError("\"Fresno\" is not a ZIP code, and a city needs its state: give CITY STATE, or "
                                                "CITY,STATE among several queries.");
    // A --to end that is not found is reported with the option and its value, before any row is
    // printed.
    QTest::newRow("the distance to a place not found") << QStringList{"94110", "--to", "99999"} << 1 << ""
                                                       << "lokara-lookup: --to 99999: No such ZipCode found\n";
    // --to adds a DISTANCE column. The first row is the origin at 0.0, and --km gives San
    // Francisco to Oakland as 17.8.
    QTest::newRow("the distance to a city, in kilometres") << QStringList{"94110", "--to", "Oakland,CA", "--km"} << 0
                                                           << kPlaceTitles.chopped(1) + "\tDISTANCE\n" +
                                                                  "94110\tSan Francisco\tCA\tSan Francisco\t37.7509\t-122.4153\t0.0\n"
                                                                  "94601\tOakland\tCA\tAlameda\t37.7806\t-122.2166\t17.8\n"
                                                           << "";
    // An area with no place is reported by naming the options that make it up.
    QTest::newRow("a state the database lacks")
        << QStringList{"--state", "ZZ"} << 1 << "" << "lokara-lookup: --state ZZ: No place found\n";
    // State and county appear together in the message when both are given.
    QTest::newRow("a county the database lacks, around a place")
        << QStringList{"94110", "--state", "CA", "--county", "Nowhere", "--distance"} << 1 << ""
        << "lokara-lookup: --state CA --county Nowhere: No place found\n";
    // The KS rows, with a zero latitude or longitude, are listed as places around 93650 with their
    // distances. The zero check applies only to radius centres. JSON writes 0 and 10 without a
    // decimal point.
    QTest::newRow("a state around a place, as JSON")
        << QStringList{"93650", "--state", "KS", "--distance", "--format", "json"} << 0
        << "[\n  {\"ZIPCODE\": \"00001\", \"CITY\": \"Greenwich\", \"STATE\": \"KS\", \"COUNTY\": \"Nowhere\", \"LATITUDE\": 51.5, "
           "\"LONGITUDE\": 0, \"DISTANCE\": 5333.7},\n"
           "  {\"ZIPCODE\": \"00000\", \"CITY\": \"Null Island\", \"STATE\": \"KS\", \"COUNTY\": \"Nowhere\", \"LATITUDE\": 0, "
           "\"LONGITUDE\": 10, \"DISTANCE\": 8347.7}\n]\n"
        << "";
    // --all lists every row of the city-and-state lookup, in table order.
    QTest::newRow("every row of a city") << QStringList{"Fresno", "CA", "--all"} << 0
                                         << kPlaceTitles + "93650\tFresno\tCA\tFresno\t36.8411\t-119.801\n"
                                                           "93701\tFresno\tCA\tFresno\t36.7487\t-119.7868\n"
                                         << "";
    // A leading minus in --sort reverses the order, so 93701 comes before 93650.
    QTest::newRow("every row of a city, by ZIP code descending")
        << QStringList{"Fresno", "CA", "--all", "--sort", "-zipcode", "--format", "csv"} << 0
        << "ZIPCODE,CITY,STATE,COUNTY,LATITUDE,LONGITUDE\r\n93701,Fresno,CA,Fresno,36.7487,-119.7868\r\n"
           "93650,Fresno,CA,Fresno,36.8411,-119.801\r\n"
        << "";
    // An apostrophe in a city is matched and printed unchanged.
    QTest::newRow("city with an apostrophe") << QStringList{"O'Neill", "NE"} << 0
                                             << kPlaceTitles + "68763\tO'Neill\tNE\tHolt\t42.4578\t-98.6476\n" << "";
    // A latitude of 0 counts as valid when no radius is asked. It is printed as 0, without a
    // decimal point.
    QTest::newRow("latitude 0 without a radius is shown")
        << QStringList{"00000"} << 0 << kPlaceTitles + "00000\tNull Island\tKS\tNowhere\t0\t10\n" << "";

    // In TSV only the city is quoted, because it holds double quotes, which are doubled inside the
    // quotes. "Marin, North" stays unquoted: a comma needs no quoting when tabs separate the
    // fields.
    const QString bar = QStringLiteral("94999\t\"Bar \"\"B\"\", Town\"\tCA\tMarin, North\t37.8\t-122.3\n");
    const QString canada = QStringLiteral("94998\tCañada\tCA\tPiñon\t37.7\t-122.35\n");
    const QString daly = QStringLiteral("94014\tDaly City\tCA\tSan Mateo\t37.6879\t-122.4702\n");
    const QString oakland = QStringLiteral("94601\tOakland\tCA\tAlameda\t37.7806\t-122.2166\n");
    // 20 miles reaches Oakland (17.8 km, about 11 miles) but not San Jose. The rows come by city
    // name, not by distance.
    QTest::newRow("20 miles around a ZIP code") << QStringList{"94110", "--radius", "20"} << 0
                                                << kPlaceTitles + bar + canada + daly + oakland + sf << "";
    // 50 miles adds San Jose. In CSV the county with a comma is quoted as well, unlike in TSV.
    QTest::newRow("50 miles around a city, as CSV")
        << QStringList{"San Francisco", "CA", "--radius=50", "--format", "csv"} << 0
        << "ZIPCODE,CITY,STATE,COUNTY,LATITUDE,LONGITUDE\r\n"
           "94999,\"Bar \"\"B\"\", Town\",CA,\"Marin, North\",37.8,-122.3\r\n"
           "94998,Cañada,CA,Piñon,37.7,-122.35\r\n"
           "94014,Daly City,CA,San Mateo,37.6879,-122.4702\r\n"
           "94601,Oakland,CA,Alameda,37.7806,-122.2166\r\n"
           "94110,San Francisco,CA,San Francisco,37.7509,-122.4153\r\n"
           "95112,San Jose,CA,Santa Clara,37.3496,-121.8829\r\n"
        << "";
    // 10 miles leaves Oakland out. JSON escapes the city's double quotes with backslashes.
    QTest::newRow("10 miles, as JSON")
        << QStringList{"--radius", "10", "--format", "json", "94110"} << 0
        << "[\n"
           "  {\"ZIPCODE\": \"94999\", \"CITY\": \"Bar \\\"B\\\", Town\", \"STATE\": \"CA\", \"COUNTY\": \"Marin, North\", "
           "\"LATITUDE\": 37.8, \"LONGITUDE\": -122.3},\n"
           "  {\"ZIPCODE\": \"94998\", \"CITY\": \"Cañada\", \"STATE\": \"CA\", \"COUNTY\": \"Piñon\", "
           "\"LATITUDE\": 37.7, \"LONGITUDE\": -122.35},\n"
           "  {\"ZIPCODE\": \"94014\", \"CITY\": \"Daly City\", \"STATE\": \"CA\", \"COUNTY\": \"San Mateo\", "
           "\"LATITUDE\": 37.6879, \"LONGITUDE\": -122.4702},\n"
           "  {\"ZIPCODE\": \"94110\", \"CITY\": \"San Francisco\", \"STATE\": \"CA\", \"COUNTY\": \"San Francisco\", "
           "\"LATITUDE\": 37.7509, \"LONGITUDE\": -122.4153}\n"
           "]\n"
        << "";
    // Upper case beyond A to Z is folded too: "CAÑADA" with the state "ca" finds Cañada.
    QTest::newRow("city in capital letters beyond A to Z") << QStringList{"CA\u00d1ADA", "ca"} << 0 << kPlaceTitles + canada
                                                          << "";
    // An N followed by a combining tilde matches the precomposed ñ stored in the table.
    QTest::newRow("city with its tilde typed as a combining mark") << QStringList{"CAN\u0303ADA", "CA"} << 0
                                                                  << kPlaceTitles + canada << "";
    // The accent is not dropped when matching, so "canada" is not found. It is only offered as the
    // suggestion.
    QTest::newRow("city without its accent") << QStringList{"canada", "CA"} << 1 << ""
                                             << QString::fromUtf8("lokara-lookup: canada, CA: No such City/State combination found; did you mean Cañada?\n");

    // --within with --sort distance orders by distance: 0.0, 5.0, 5.3, 7.2. Oakland, about 11
    // miles away, lies outside.
    QTest::newRow("within 10 miles, by distance")
        << QStringList{"94110", "--within", "10", "--distance", "--sort", "distance"} << 0
        << kPlaceTitles.chopped(1) + "\tDISTANCE\n" + sf.chopped(1) + "\t0.0\n" + canada.chopped(1) + "\t5.0\n" +
               daly.chopped(1) + "\t5.3\n" + bar.chopped(1) + "\t7.2\n"
        << "";
    // --near with San Francisco's own coordinates and --nearest 2 gives San Francisco at 0.0 and
    // the next nearest, Cañada, at 8.1 km.
    QTest::newRow("the 2 nearest to a point, in kilometres")
        << QStringList{"--near", "37.7509,-122.4153", "--nearest", "2", "--distance", "--km"} << 0
        << kPlaceTitles.chopped(1) + "\tDISTANCE\n" + sf.chopped(1) + "\t0.0\n" + canada.chopped(1) + "\t8.1\n" << "";
    // --radius keeps the order by city even when --distance adds the distances, which is why 7.2
    // comes first here.
    QTest::newRow("the window's 10 miles, with distances")
        << QStringList{"94110", "--radius", "10", "--distance"} << 0
        << kPlaceTitles.chopped(1) + "\tDISTANCE\n" + bar.chopped(1) + "\t7.2\n" + canada.chopped(1) + "\t5.0\n" +
               daly.chopped(1) + "\t5.3\n" + sf.chopped(1) + "\t0.0\n"
        << "";
    // A search that finds no place prints only the header and exits with 0, unlike a place that is
    // not found.
    QTest::newRow("within 1 mile of the ocean") << QStringList{"--near", "30,-140", "--within", "1"} << 0 << kPlaceTitles << "";
    // A --near point on the equator is accepted as a centre, although ZIP code 00000 at the same
    // spot is refused further down.
    QTest::newRow("radius around a point on the equator") << QStringList{"--near", "0,10", "--radius", "10"} << 0
                                                          << kPlaceTitles + "00000\tNull Island\tKS\tNowhere\t0\t10\n" << "";
    QTest::newRow("radius around a point on the prime meridian")
        << QStringList{"--near", "51.5,0", "--radius", "50", "--distance"} << 0
        << kPlaceTitles.chopped(1) + "\tDISTANCE\n00001\tGreenwich\tKS\tNowhere\t51.5\t0\t0.0\n" << "";
    // A point at the pole on the 180th meridian is a valid centre. With no place near it, only the
    // header is printed.
    QTest::newRow("radius around a pole, at the 180th meridian") << QStringList{"--near", "-90,180", "--radius", "10"} << 0
                                                                 << kPlaceTitles << "";
    // A ZIP+4 code is looked up by its first five digits.
    QTest::newRow("ZIP+4") << QStringList{"94110-1234"} << 0 << kPlaceTitles + sf << "";
    // Nine digits without a hyphen are read the same way.
    QTest::newRow("ZIP+4 without its hyphen") << QStringList{"941101234"} << 0 << kPlaceTitles + sf << "";
    const QString allston = QStringLiteral("02134\tAllston\tMA\tSuffolk\t42.3535\t-71.1329\n");
    // Four digits get a leading zero, which the tool notes on standard error. The exit status
    // stays 0 because the place is found.
    QTest::newRow("four digits") << QStringList{"2134"} << 0 << kPlaceTitles + allston
                                 << "lokara-lookup: 2134: read as ZIP code 02134\n";
    // Three digits with a +4 part are padded to 00134. Both the padding note and the not-found
    // message appear, in that order.
    QTest::newRow("three digits, ZIP+4") << QStringList{"134-0000"} << 1 << ""
                                         << "lokara-lookup: 134-0000: read as ZIP code 00134\n"
                                            "lokara-lookup: 134-0000: No such ZipCode found\n";
    // A +4 part of two digits matches no ZIP code form, so the text is looked up as it stands and
    // nothing is found.
    QTest::newRow("digits of no ZIP code form") << QStringList{"94110-12"} << 1 << ""
                                                << "lokara-lookup: 94110-12: No such ZipCode found\n";
    // A letter O among the digits makes the text no ZIP code.
    QTest::newRow("not digits") << QStringList{"9411O"} << 1 << "" << "lokara-lookup: 9411O: No such ZipCode found\n";
    // 1e999 overflows to infinity, which is refused as a usage error that states the range: above
    // 0 and up to 12450.
    QTest::newRow("a distance too large to be a number") << QStringList{"94110", "--within", "1e999"} << 2 << ""
        << usageError("The distance must be a number above 0 and up to 12450, not \"1e999\".");
    QTest::newRow("unknown ZIP code") << QStringList{"99999"} << 1 << "" << "lokara-lookup: 99999: No such ZipCode found\n";
    // In JSON a query that is not found still leaves an empty array on standard output.
    QTest::newRow("unknown ZIP code as JSON") << QStringList{"99999", "--format", "json"} << 1 << "[]\n"
                                              << "lokara-lookup: 99999: No such ZipCode found\n";
    // A radius search around an unknown ZIP code fails with the same message as the plain lookup.
    QTest::newRow("unknown ZIP code, with a radius") << QStringList{"99999", "--radius", "20"} << 1 << ""
                                                     << "lokara-lookup: 99999: No such ZipCode found\n";
    // The row whose city is empty is not counted as a place, so its ZIP code is not found.
    QTest::newRow("ZIP code of a row without a city") << QStringList{"77001"} << 1 << ""
                                                      << "lokara-lookup: 77001: No such ZipCode found\n";
    // A city that exists only in another state gives no suggestion.
    QTest::newRow("city in another state") << QStringList{"Fresno", "NV", "--radius", "10"} << 1 << ""
                                           << "lokara-lookup: Fresno, NV: No such City/State combination found\n";
    // A radius around a place with latitude 0 is refused, while the same point given to --near is
    // accepted.
    QTest::newRow("radius around latitude 0") << QStringList{"00000", "--radius", "10"} << 1 << ""
                                              << "lokara-lookup: 00000: No valid latitude-exiting\n";
    // The same holds for a longitude of 0, with its own message.
    QTest::newRow("radius around longitude 0") << QStringList{"00001", "--radius", "10"} << 1 << ""
                                               << "lokara-lookup: 00001: No valid longitude-exiting\n";
    // A missing file is reported by name before SQLite is asked to open it.
    QTest::newRow("missing database file")
        << QStringList{"94110", "--database", "{dir}/missing.db"} << 1 << ""
        << "lokara-lookup: The database file \"{dir}/missing.db\" does not exist.\n";
    // The SQLite error names the statement that met it.
    QTest::newRow("file that is not a database")
        << QStringList{"94110", "--database", "{dir}/garbage.db"} << 1 << ""
        << "lokara-lookup: Cannot open the database \"{dir}/garbage.db\": file is not a database (in statement \"PRAGMA schema_version\")\n";
    // For the .mdb file the message quotes both paths in single quotes inside the suggested
    // conversion command.
    QTest::newRow("an Access file")
        << QStringList{"94110", "--database", "{dir}/USCities.mdb"} << 1 << ""
        << "lokara-lookup: The file \"{dir}/USCities.mdb\" is an Access database, not a Lokara city database; convert it with: "
           "lokara-makedb '{dir}/USCities.mdb' '{dir}/USCities.db'\n";

    // How the command line's answers leave the program; what it answers is the arguments' own test.
    QTest::newRow("place that is no place") << QStringList{" \t"} << 2 << ""
                                            << usageError("You must either enter a valid Zip Code or both City and State");
    // An unknown option is named without its dashes.
    QTest::newRow("unknown option") << QStringList{"94110", "--verbose"} << 2 << ""
                                    << usageError("Unknown option 'verbose'.");
    // --states lists the fixture's distinct state codes in sorted order. TX is among them because
    // of the row without a city.
    QTest::newRow("the state codes") << QStringList{"--states"} << 0 << "CA\nKS\nMA\nNE\nTX\n" << "";
    // The version text is put together from a macro the build defines.
    QTest::newRow("version") << QStringList{"--version"} << 0 << "lokara-lookup " LOKARA_VERSION "\n" << "";
}

void TestLookupTool::outputs()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    // The fixture database is put first unless the row names its own, as the file error rows do.
    if (!arguments.contains(QLatin1String("--database")))
        arguments = QStringList{QStringLiteral("--database"), m_fixture->path()} + arguments;
    // "{dir}" is replaced in both the arguments and the expected error, so messages that repeat a
    // path compare equal.
    arguments.replaceInStrings(QStringLiteral("{dir}"), m_fixture->dir());
    err.replace(QStringLiteral("{dir}"), m_fixture->dir());

    const TRun result = run(arguments);
    QCOMPARE(result.out, out);
    QCOMPARE(result.err, err);
    // The exit status is compared last, so a difference in the texts is the first failure
    // reported.
    QCOMPARE(result.exitCode, exitCode);
}

void TestLookupTool::helpIsTheUsage()
{
    // --help needs no database, so none is given.
    const TRun result = run({QStringLiteral("--help")});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.err, QString());
    // LookupUsage() is the same text the argument parser holds, so help and usage cannot drift
    // apart.
    QCOMPARE(result.out, LookupUsage());
}

void TestLookupTool::installedDatabaseByDefault_data()
{
    // -1 selects a plain lookup. Any other value is the index handed to PlanRadiusSearch for the
    // search the command line asks for.
    QTest::addColumn<int>("radiusIndex");
    QTest::newRow("place") << -1;
    // Index 4 goes with the "50" given to --radius below, so this row expects that index to plan
    // the 50-mile search.
    QTest::newRow("50 miles") << 4;
}

// Without --database the tool reads the city database beside it, and prints what the
// window's lookup and radius search read from it.
void TestLookupTool::installedDatabaseByDefault()
{
    QFETCH(int, radiusIndex);
    // The expected output is read with the library's own connection and lookup, from the installed
    // database the tool should pick when no --database is given.
    TSqliteConnection connection;
    connection.SetDatabasePath(QStringLiteral(LOKARA_DATABASE));
    connection.Open();
    const std::optional<TPlace> place = TPlaceLookup(&connection).ByZipCode(QStringLiteral("94110"));
    QVERIFY(place);

    QString expected;
    QStringList arguments{QStringLiteral("94110")};
    if (radiusIndex < 0) {
        // The row is built from the TPlace fields in the header's order, with the ZIP code written
        // out because it is the key looked up.
        expected = kPlaceTitles + QStringList{QStringLiteral("94110"), place->city, place->state, place->county,
                                              place->latitude, place->longitude}
                                      .join(QLatin1Char('\t')) +
                   QLatin1Char('\n');
    } else {
        arguments << QStringLiteral("--radius") << QStringLiteral("50");
        TSqliteQuery query;
        query.SetConnection(&connection);
        // The window's radius statement for this place and index is run through TSqliteQuery, and
        // its rows become the expected output in the order that statement returns them.
        query.SQL().SetText(PlanRadiusSearch(place->latitude, place->longitude, radiusIndex).statement);
        query.Open();
        expected = kPlaceTitles;
        for (; !query.Eof(); query.Next()) {
            QStringList row;
            // Column names come from the header line itself, so the cells line up with the title's
            // columns.
            for (const QString &name : kPlaceTitles.trimmed().split(QLatin1Char('\t')))
                row << query.FieldByName(name).AsString();
            expected += row.join(QLatin1Char('\t')) + QLatin1Char('\n');
        }
        // Header plus more than 100 rows, so a search that returns almost nothing cannot pass by
        // matching an almost empty result.
        QVERIFY(expected.count(QLatin1Char('\n')) > 100);
    }
    // No --database here, unlike most tests: the tool must find the installed database by itself.
    const TRun result = run(arguments);
    QCOMPARE(result.err, QString());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, expected);
}

void TestLookupTool::outputThatCannotBeWrittenFails_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Output in three forms: a search result, the usage text, and the version line.
    QTest::newRow("a radius search") << QStringList{"94110", "--radius", "50"};
    QTest::newRow("the usage") << QStringList{"--help"};
    QTest::newRow("the version") << QStringList{"--version"};
}

void TestLookupTool::outputThatCannotBeWrittenFails()
{
    QFETCH(QStringList, arguments);
    QProcess process;
    // Writes to /dev/full fail with ENOSPC, so even --help and --version must notice the failed
    // write and exit with 1.
    process.setStandardOutputFile(QStringLiteral("/dev/full"));
    process.start(QStringLiteral(LOKARA_LOOKUP), QStringList{QStringLiteral("--database"), m_fixture->path()} + arguments);
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()),
             QStringLiteral("lokara-lookup: cannot write the output: %1\n").arg(qt_error_string(ENOSPC)));
}

void TestLookupTool::unreadableInputIsReported_data()
{
    QTest::addColumn<QString>("redirection");
    QTest::addColumn<int>("error");
    // "< \"$2\"" makes standard input the temporary directory, so reading it fails with EISDIR.
    QTest::newRow("a directory") << "< \"$2\"" << EISDIR;
    // "<&-" closes standard input, so reading it fails with EBADF.
    QTest::newRow("closed") << "<&-" << EBADF;
}

// Standard input that cannot be read is no empty list of queries.
void TestLookupTool::unreadableInputIsReported()
{
    QFETCH(QString, redirection);
    QFETCH(int, error);
    // The folder only has to exist as a directory for the "< $2" redirection.
    const QTemporaryDir folder;
    QProcess process;
    // In sh -c the words after the script become $0, $1 and $2: the tool, the database and the
    // folder. exec replaces the shell, so the exit status is the tool's own. "-" makes the tool
    // read its queries from standard input.
    process.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exec \"$0\" --database \"$1\" - ") + redirection,
                                         QStringLiteral(LOKARA_LOOKUP), m_fixture->path(), folder.path()});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()),
             QStringLiteral("lokara-lookup: standard input: %1\n").arg(qt_error_string(error)));
}

// A database error ends a batch, saying which query met it.
void TestLookupTool::databaseErrorNamesItsQuery()
{
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("long.db"));
    // printf('%.*c', 2000000, 'x') stores a city of 2,000,000 characters under 12345, next to an
    // ordinary row under 12347.
    QVERIFY(WriteSqlDatabase(path, QStringLiteral("CREATE TABLE uscitiesdata (CITY TEXT, STATE TEXT, COUNTY TEXT, ZIPCODE TEXT, "
                                                  "LATITUDE REAL, LONGITUDE REAL);"
                                                  "INSERT INTO uscitiesdata VALUES ('Town', 'CA', 'County', '12347', 37, -122),"
                                                  "(printf('%.*c', 2000000, 'x'), 'CA', 'County', '12345', 37, -122)")));
    const TRun result = run({QStringLiteral("--database"), path, QStringLiteral("12347"), QStringLiteral("-")}, QString(), "12345\n");
    QCOMPARE(result.exitCode, 1);
    // Only the start of the message is fixed: the source and line, the query, and SQLite's "string
    // or blob too big".
    QVERIFY2(result.err.startsWith(QStringLiteral("lokara-lookup: standard input, line 1: 12345: string or blob too big")),
             qPrintable(result.err));
}

void TestLookupTool::placeTooLongToSortIsNamed_data()
{
    QTest::addColumn<QStringList>("search");
    // Each kind of distance search sorts its places, so each must meet the place that is too long.
    QTest::newRow("radius") << QStringList{"--radius", "20"};
    QTest::newRow("within") << QStringList{"--within", "20"};
    QTest::newRow("nearest") << QStringList{"--nearest", "2"};
}

// Each of its values is within the bound, both together are past it: SQLite cannot sort the
// place, and the message names it as the window's does.
void TestLookupTool::placeTooLongToSortIsNamed()
{
    QFETCH(QStringList, search);
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("long.db"));
    // City and county hold 600,000 characters each, under 1 MiB (1,048,576) apiece but 1,200,000
    // together. Latitude 37.51 puts the long place beside the centre 37.5, within reach of every
    // search below.
    QVERIFY(WriteSqlDatabase(path, QStringLiteral("CREATE TABLE uscitiesdata (CITY TEXT, STATE TEXT, COUNTY TEXT, ZIPCODE TEXT, "
                                                  "LATITUDE REAL, LONGITUDE REAL);"
                                                  "INSERT INTO uscitiesdata VALUES ('Town', 'CA', 'County', '12347', 37.5, -122),"
                                                  "(printf('%.*c', 600000, 'c'), 'CA', printf('%.*c', 600000, 'k'), '12345', "
                                                  "37.51, -122)")));
    const TRun result = run(QStringList{QStringLiteral("--database"), path, QStringLiteral("12347")} + search);
    QCOMPARE(result.exitCode, 1);
    // Nothing reaches standard output, not even the header, once the search stops.
    QCOMPARE(result.out, QString());
    // The message names the query, the ZIP code of the long place and the database file to
    // correct.
    QCOMPARE(result.err, QStringLiteral("lokara-lookup: 12347: The search stops: the place with ZIP code 12345 holds more text "
                                        "than the 1 MiB that Lokara reads of one place. Correct that place in the database "
                                        "\"%1\".\n")
                             .arg(path));
}

void TestLookupTool::wordsThatAreNoUtf8AreShown_data()
{
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("err");
    // The database is there under its Latin-1 name, but Qt cannot hand such a name to the system.
    QTest::newRow("database") << "--database \"$1/Caf$(printf '\\351').db\" 94110"
                              << "lokara-lookup: cannot open the database '{dir}/Caf\\xE9.db': its name is not UTF-8 text "
                                 "(Invalid or incomplete multibyte or wide character). Rename the file, or make a link to it "
                                 "whose name is.\n";
    // printf '\366' writes the byte 0xF6. The query is shown with it as \xF6, and Allston is still
    // offered as the suggestion.
    QTest::newRow("city") << "--database \"$1/cities.db\" \"Allst$(printf '\\366')n\" MA"
                          << "lokara-lookup: Allst\\xF6n, MA: No such City/State combination found; did you mean Allston?\n";
}

// Words as the shell hands them over, in bytes that need not be UTF-8.
void TestLookupTool::wordsThatAreNoUtf8AreShown()
{
    QFETCH(QString, words);
    QFETCH(QString, err);
    const QTemporaryDir folder;
    // Encoded bytes of the folder, so the invalid name below can be built byte by byte.
    const QByteArray dir = QFile::encodeName(folder.path());
    // The copy is made under a plain name. Linking to it gives the second name without Qt ever
    // handling that name.
    QVERIFY(QFile::copy(m_fixture->path(), folder.filePath(QStringLiteral("cities.db"))));
    // link takes raw byte paths, so the name ending in 0xE9 can exist on disk and lead to the same
    // database file.
    QVERIFY(::link((dir + "/cities.db").constData(), (dir + "/Caf\xe9.db").constData()) == 0);
    QProcess process;
    // $0 is the tool and $1 the folder, which the rows' words use for their paths.
    process.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), QStringLiteral("exec \"$0\" ") + words, QStringLiteral(LOKARA_LOOKUP), folder.path()});
    QVERIFY(process.waitForFinished(60000));
    // Standard error is compared before the exit status, so a wrong message is the failure shown.
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()), QString(err).replace(QStringLiteral("{dir}"), folder.path()));
    QCOMPARE(process.exitCode(), 1);
}

void TestLookupTool::databaseTextsLeaveSafely_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("terminal");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    // ESC, BEL and the C1 control 0x9b as characters, matching what UTF-8 decoding of the tool's
    // output yields.
    const QString esc(QChar(27));
    const QString bel(QChar(7));
    const QString csi(QChar(0x9b));
    // To a pipe the texts pass unchanged. The county is quoted because it holds a tab and a
    // newline, which would otherwise split the row.
    const QString evil = "11111\tEvil" + esc + "[31mRed" + bel + "\tCA\t\"Tab\tLine\nBack\\slash\"\t37.75\t-122.41\n";
    // On a terminal ESC and BEL become \x1b and \x07, tab and newline become \t and \n, and the
    // backslash is doubled. With no tab or newline left, the county needs no quotes.
    const QString evilShown = "11111\tEvil\\x1b[31mRed\\x07\tCA\tTab\\tLine\\nBack\\\\slash\t37.75\t-122.41\n";
    QTest::newRow("control characters, to a pipe") << QStringList{"11111"} << "" << kPlaceTitles + evil << "";
    QTest::newRow("control characters, on a terminal") << QStringList{"11111"} << "out" << kPlaceTitles + evilShown << "";
    const QString evilJson = "[\n  {\"ZIPCODE\": \"11111\", \"CITY\": \"Evil\\u001b[31mRed\\u0007\", \"STATE\": \"CA\", "
                             "\"COUNTY\": \"Tab\\tLine\\nBack\\\\slash\", \"LATITUDE\": 37.75, \"LONGITUDE\": -122.41}\n]\n";
    QTest::newRow("control characters as JSON, to a pipe") << QStringList{"11111", "--format", "json"} << "" << evilJson << "";
    QTest::newRow("control characters as JSON, on a terminal") << QStringList{"11111", "--format", "json"} << "out" << evilJson << "";

    // The BLOB is written as an SQL hex literal, X'00FF41'. The C1 control goes raw to a pipe.
    QTest::newRow("bytes and a C1 control, to a pipe")
        << QStringList{"22222"} << "" << kPlaceTitles + "22222\tX'00FF41'\tCA\tC1" + csi + "2J\t37.76\t-122.42\n" << "";
    // On a terminal the C1 control is escaped as \x9b, like the C0 ones.
    QTest::newRow("bytes and a C1 control, on a terminal")
        << QStringList{"22222"} << "out" << kPlaceTitles + "22222\tX'00FF41'\tCA\tC1\\x9b2J\t37.76\t-122.42\n" << "";
    QTest::newRow("bytes as JSON") << QStringList{"22222", "--format", "json"} << ""
                                   << "[\n  {\"ZIPCODE\": \"22222\", \"CITY\": \"X'00FF41'\", \"STATE\": \"CA\", "
                                      "\"COUNTY\": \"C1\\u009b2J\", \"LATITUDE\": 37.76, \"LONGITUDE\": -122.42}\n]\n"
                                   << "";

    // A NULL county, a NULL latitude and an infinite longitude all become JSON null.
    QTest::newRow("NULL and infinity as JSON")
        << QStringList{"44444", "--format", "json"} << ""
        << "[\n  {\"ZIPCODE\": \"44444\", \"CITY\": \"Nowhere\", \"STATE\": \"CA\", \"COUNTY\": null, \"LATITUDE\": null, "
           "\"LONGITUDE\": null}\n]\n"
        << "";
    // In GeoJSON a place without a valid point gets a null geometry, and its properties keep only
    // the text columns.
    QTest::newRow("a place without a point as GeoJSON")
        << QStringList{"44444", "--format", "geojson"} << ""
        << "{\"type\": \"FeatureCollection\", \"features\": [\n  {\"type\": \"Feature\", \"geometry\": null, \"properties\": "
           "{\"ZIPCODE\": \"44444\", \"CITY\": \"Nowhere\", \"STATE\": \"CA\", \"COUNTY\": null}}\n]}\n"
        << "";
    // A distance search around such a place is refused on standard error with exit status 1.
    QTest::newRow("a place without a point, within a distance")
        << QStringList{"44444", "--within", "10"} << "" << ""
        << "lokara-lookup: 44444: The place has no valid latitude and longitude.\n";
    const QString csvTitles = QStringLiteral("ZIPCODE,CITY,STATE,COUNTY,LATITUDE,LONGITUDE\r\n");
    // In CSV a text starting with '=' or '-' gets a leading apostrophe, so a spreadsheet reads it
    // as text. TSV leaves the same texts as stored.
    QTest::newRow("formulas as CSV") << QStringList{"33333", "--format", "csv"} << ""
                                     << csvTitles + "33333,'=cmd|' /C calc'!A0,CA,'-5,37.77,-122.43\r\n" << "";
    QTest::newRow("formulas as TSV") << QStringList{"33333"} << ""
                                     << kPlaceTitles + "33333\t=cmd|' /C calc'!A0\tCA\t-5\t37.77\t-122.43\n" << "";
    // The radius search reaches all three rows that have points. In CSV on a terminal the escapes
    // and the apostrophes both apply.
    QTest::newRow("radius search as CSV, on a terminal")
        << QStringList{"11111", "--radius", "10", "--format", "csv"} << "out"
        << csvTitles + "33333,'=cmd|' /C calc'!A0,CA,'-5,37.77,-122.43\r\n"
                       "11111,Evil\\x1b[31mRed\\x07,CA,Tab\\tLine\\nBack\\\\slash,37.75,-122.41\r\n"
                       "22222,X'00FF41',CA,C1\\x9b2J,37.76,-122.42\r\n"
        << "";
    // The path in a message on a terminal is escaped the same way, so its ESC and BEL are not sent
    // to the terminal as controls.
    QTest::newRow("message on a terminal")
        << QStringList{"11111", "--database", "{dir}/no" + esc + "]0;x" + bel + ".db"} << "err" << ""
        << "lokara-lookup: The database file \"{dir}/no\\x1b]0;x\\x07.db\" does not exist.\n";
}

// Texts from the database reach a terminal with their control characters escaped, a BLOB
// as hex in every format, and a spreadsheet with its formulas as texts.
void TestLookupTool::databaseTextsLeaveSafely()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, terminal);
    QFETCH(QString, out);
    QFETCH(QString, err);
    if (!arguments.contains(QLatin1String("--database")))
        arguments = QStringList{QStringLiteral("--database"), m_hostileTexts} + arguments;
    arguments.replaceInStrings(QStringLiteral("{dir}"), m_fixture->dir());
    err.replace(QStringLiteral("{dir}"), m_fixture->dir());

    // terminal picks which stream, if any, goes to a pseudo-terminal.
    const TRun result = run(arguments, terminal);
    QCOMPARE(result.out, out);
    QCOMPARE(result.err, err);
    // The exit status is derived from the row: 0 when no error text is expected, 1 otherwise.
    QCOMPARE(result.exitCode, err.isEmpty() ? 0 : 1);
}

void TestLookupTool::hostileDatabaseIsRefusedAtOnce_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("search");
    // Two rows per database, the plain lookup and a radius search, each carrying the database's
    // index because a row cannot carry the HostileDatabase itself.
    const QList<HostileDatabase> databases = HostileDatabases();
    for (int i = 0; i < databases.size(); ++i) {
        QTest::addRow("%s, ZIP code", databases[i].name) << i << QStringList{"94110"};
        QTest::addRow("%s, radius", databases[i].name) << i << QStringList{"94110", "--radius", "10"};
    }
}

// A database that is no city table to search is refused before anything reads from it,
// with the message the window shows; the usable one is searched.
void TestLookupTool::hostileDatabaseIsRefusedAtOnce()
{
    QFETCH(int, index);
    QFETCH(QStringList, search);
    // The database is taken again by the index the row carries.
    const HostileDatabase database = HostileDatabases().at(index);
    QTemporaryDir dir;
    // An empty path means the database could not be made, which fails the row at once.
    const QString path = MakeHostileDatabase(database, dir.filePath(QStringLiteral("cities.db")));
    QVERIFY(!path.isEmpty());

    const TRun result = run(QStringList{QStringLiteral("--database"), path} + search);
    // An empty message marks the database that is usable.
    if (database.message.isEmpty()) {
        QCOMPARE(result.err, QString());
        QCOMPARE(result.exitCode, 0);
        // section from the second line drops the header. For the radius row too, 94110 must then
        // be the only row.
        QCOMPARE(result.out.section(QLatin1Char('\n'), 1),
                 QStringLiteral("94110\tSan Francisco\tCA\tSan Francisco\t37.7509\t-122.4153\n"));
        return;
    }
    // Refused before anything reads from it, so nothing reaches standard output.
    QCOMPARE(result.out, QString());
    // "{path}" in the message stands for the database's own path.
    QCOMPARE(result.err, QStringLiteral("lokara-lookup: ") + QString(database.message).replace(QStringLiteral("{path}"), path) +
                             QLatin1Char('\n'));
    QCOMPARE(result.exitCode, 1);
}

void TestLookupTool::batches_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    // A batch adds a QUERY column before the place columns.
    const QString titles = QStringLiteral("QUERY\t") + kPlaceTitles;
    const QString sf = QStringLiteral("94110\tSan Francisco\tCA\tSan Francisco\t37.7509\t-122.4153\n");
    const QString daly = QStringLiteral("94014\tDaly City\tCA\tSan Mateo\t37.6879\t-122.4702\n");
    const QString oakland = QStringLiteral("94601\tOakland\tCA\tAlameda\t37.7806\t-122.2166\n");
    const QString allston = QStringLiteral("02134\tAllston\tMA\tSuffolk\t42.3535\t-71.1329\n");
    const QString fresno = QStringLiteral("93650\tFresno\tCA\tFresno\t36.8411\t-119.801\n");
    const QString oNeill = QStringLiteral("68763\tO'Neill\tNE\tHolt\t42.4578\t-98.6476\n");
    // Template of a message for a query read from standard input: its line number, then the text.
    const QString line = QStringLiteral("lokara-lookup: standard input, line %1: %2\n");

    // The exit status is 1 because 99999 is not found, but the other queries go on. QUERY shows
    // "2134" as given, next to the ZIP code 02134 it was read as. Messages come in query order.
    QTest::newRow("several ZIP codes") << QStringList{"94110", "94014", "99999", "2134"} << QByteArray() << 1
                                       << titles + "94110\t" + sf + "94014\t" + daly + "2134\t" + allston
                                       << "lokara-lookup: 99999: No such ZipCode found\n"
                                          "lokara-lookup: 2134: read as ZIP code 02134\n";
    QTest::newRow("standard input")
        << QStringList{"-"} << QByteArray("94110\n\n  \nfresno\tca\r\nO'Neill, NE\n99999\nSan Francisco,NV\n,CA\n") << 1
        << titles + "94110\t" + sf + "\"fresno\tca\"\t" + fresno + "O'Neill, NE\t" + oNeill
        << line.arg(6).arg("99999: No such ZipCode found") + line.arg(7).arg("San Francisco,NV: No such City/State combination found") +
               line.arg(8).arg(",CA: You must either enter a valid Zip Code or both City and State");
    // "-" takes standard input's queries at its own place among the arguments. A last line without
    // a line break is still a query.
    QTest::newRow("standard input among arguments, without a last line break")
        << QStringList{"94014", "-", "94601"} << QByteArray("94110") << 0 << titles + "94014\t" + daly + "94110\t" + sf + "94601\t" + oakland
        << "";
    // CITY,STATE in one argument is a query of its own.
    QTest::newRow("two cities with their states") << QStringList{"Fresno,CA", "O'Neill,NE"} << QByteArray() << 0
                                                  << titles + "Fresno,CA\t" + fresno + "O'Neill,NE\t" + oNeill << "";
    QTest::newRow("a city with its state, then standard input")
        << QStringList{"Fresno,CA", "-"} << QByteArray("94110\n") << 0 << titles + "Fresno,CA\t" + fresno + "94110\t" + sf << "";
    // A city alone on a line is reported with wording of its own for standard input. A tab may
    // separate city and state, and a state named in full is read as its code.
    QTest::newRow("lines of a city alone, and of a state named in full")
        << QStringList{"-"} << QByteArray("Fresno\nO'Neill,nebraska\nOneill\tNebraska\n") << 1 << titles + "O'Neill,nebraska\t" + oNeill
        << line.arg(1).arg("Fresno: Not a ZIP code, and a city needs its state: give CITY,STATE or the city and the state "
                           "separated by a tab.") +
               line.arg(3).arg("Oneill\tNebraska: No such City/State combination found; did you mean O'Neill?");
    // When nothing is found, the header is still printed and the exit status is 1.
    QTest::newRow("nothing found") << QStringList{"-"} << QByteArray("99999\n") << 1 << titles
                                   << line.arg(1).arg("99999: No such ZipCode found");
    // Empty standard input gives just the header and exit status 0.
    QTest::newRow("nothing given") << QStringList{"-"} << QByteArray() << 0 << titles << "";
    QTest::newRow("hostile lines")
        << QStringList{"-"}
        << QByteArray(5000, '9') + "\n9411\x1b" "0\n" + QByteArray(1, '\0') + "\n1e999\nnan,inf\n\xff\xfe\n94110\n" << 1
        << titles + "94110\t" + sf
        << line.arg(1).arg("The line is longer than 1000 characters.") +
               line.arg(2).arg(QStringLiteral("9411\x1b" "0: No such ZipCode found")) + line.arg(4).arg("1e999: No such ZipCode found") +
               line.arg(5).arg("nan,inf: No such City/State combination found") +
               line.arg(6).arg(QStringLiteral("\ufffd\ufffd: No such ZipCode found"));
    // 995 blanks plus five digits make exactly 1000 characters, the longest line accepted.
    QTest::newRow("a line of 1000 characters") << QStringList{"-"} << QByteArray(995, ' ') + "94110\n" << 0
                                               << titles + "94110\t" + sf << "";
    // 994 blanks plus five digits are 999 characters, and with the CR 1000, which is still
    // accepted.
    QTest::newRow("999 characters and CRLF") << QStringList{"-"} << QByteArray(994, ' ') + "94110\r\n" << 0
                                             << titles + "94110\t" + sf << "";
    // 996 blanks plus five digits are 1001 characters and are refused. The next line, with no line
    // break after it, is still answered.
    QTest::newRow("1001 characters") << QStringList{"-"} << QByteArray(996, ' ') + "94110\n94014" << 1 << titles + "94014\t" + daly
                                     << line.arg(1).arg("The line is longer than 1000 characters.");
    // 3 << 20 is 3 MiB of one line. It is refused as too long, and the line after it is still
    // read.
    QTest::newRow("megabytes without a line break") << QStringList{"-"} << QByteArray(3 << 20, 'a') + "\n94110\n" << 1
                                                    << titles + "94110\t" + sf
                                                    << line.arg(1).arg("The line is longer than 1000 characters.");
    // Each query's places are sorted on their own, descending by distance. Within 6 miles of
    // Oakland, the Bar row lies at 4.7.
    QTest::newRow("each query's places by distance, descending, within 6 miles")
        << QStringList{"94110", "94601", "--within", "6", "--distance", "--sort", "-distance"} << QByteArray() << 0
        << QStringLiteral("QUERY\t") + kPlaceTitles.chopped(1) + "\tDISTANCE\n" + "94110\t" + daly.chopped(1) + "\t5.3\n" +
               "94110\t94998\tCañada\tCA\tPiñon\t37.7\t-122.35\t5.0\n" + "94110\t" + sf.chopped(1) + "\t0.0\n" +
               "94601\t94999\t\"Bar \"\"B\"\", Town\"\tCA\tMarin, North\t37.8\t-122.3\t4.7\n" + "94601\t" + oakland.chopped(1) +
               "\t0.0\n"
        << "";
    // In JSON QUERY is the first key of each object, and a query not found adds no object.
    QTest::newRow("as JSON") << QStringList{"94110", "99999", "--format", "json"} << QByteArray() << 1
                             << "[\n  {\"QUERY\": \"94110\", \"ZIPCODE\": \"94110\", \"CITY\": \"San Francisco\", \"STATE\": \"CA\", "
                                "\"COUNTY\": \"San Francisco\", \"LATITUDE\": 37.7509, \"LONGITUDE\": -122.4153}\n]\n"
                             << "lokara-lookup: 99999: No such ZipCode found\n";
    // A city of two words in separate arguments cannot be told from separate queries, so "San" is
    // a usage error (exit status 2).
    QTest::newRow("a city's words unquoted") << QStringList{"San", "Jose", "CA"} << QByteArray() << 2 << ""
                                             << usageError("\"San\" is neither a ZIP code nor a city and a state (CITY,STATE).");
}

// Several queries make one table, a QUERY column first, in the order given; a query not found
// is reported with the line it came from and the others go on; one not found makes the exit
// status 1.
void TestLookupTool::batches()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    // The fixture database is put before each row's arguments.
    const TRun result = run(QStringList{QStringLiteral("--database"), m_fixture->path()} + arguments, QString(), input);
    QCOMPARE(result.out, out);
    QCOMPARE(result.err, err);
    QCOMPARE(result.exitCode, exitCode);
}

void TestLookupTool::answersLeaveAsTheyAreFound_data()
{
    QTest::addColumn<QString>("format");
    // What the whole output is, once standard input has ended.
    QTest::addColumn<QString>("out");
    // Rows without their line break, so the formats can put each one together with their own
    // separators and line ends.
    const QString sf = QStringLiteral("94110\tSan Francisco\tCA\tSan Francisco\t37.7509\t-122.4153");
    const QString daly = QStringLiteral("94014\tDaly City\tCA\tSan Mateo\t37.6879\t-122.4702");
    QTest::newRow("tsv") << "tsv" << QStringLiteral("QUERY\t") + kPlaceTitles + "94110\t" + sf + "\n94014\t" + daly + "\n";
    // The CSV text is made by swapping tabs for commas, which works because none of these fields
    // holds a comma or a quote.
    QTest::newRow("csv") << "csv"
                         << "QUERY,ZIPCODE,CITY,STATE,COUNTY,LATITUDE,LONGITUDE\r\n94110," + QString(sf).replace(u'\t', u',') +
                                "\r\n94014," + QString(daly).replace(u'\t', u',') + "\r\n";
    // %1 fills both QUERY and ZIPCODE, since each query here is the ZIP code it finds.
    const auto object = [](const char *zip, const char *city, const char *county, const char *latitude, const char *longitude) {
        return QStringLiteral("{\"QUERY\": \"%1\", \"ZIPCODE\": \"%1\", \"CITY\": \"%2\", \"STATE\": \"CA\", \"COUNTY\": \"%3\", "
                              "\"LATITUDE\": %4, \"LONGITUDE\": %5}")
            .arg(zip, city, county, latitude, longitude);
    };
    QTest::newRow("json") << "json"
                          << "[\n  " + object("94110", "San Francisco", "San Francisco", "37.7509", "-122.4153") + ",\n  " +
                                 object("94014", "Daly City", "San Mateo", "37.6879", "-122.4702") + "\n]\n";
    // GeoJSON gives coordinates with longitude first, and the properties leave out latitude and
    // longitude.
    QTest::newRow("geojson") << "geojson"
                             << "{\"type\": \"FeatureCollection\", \"features\": [\n"
                                "  {\"type\": \"Feature\", \"geometry\": {\"type\": \"Point\", \"coordinates\": [-122.4153, 37.7509]}, "
                                "\"properties\": {\"QUERY\": \"94110\", \"ZIPCODE\": \"94110\", \"CITY\": \"San Francisco\", \"STATE\": \"CA\", "
                                "\"COUNTY\": \"San Francisco\"}},\n"
                                "  {\"type\": \"Feature\", \"geometry\": {\"type\": \"Point\", \"coordinates\": [-122.4702, 37.6879]}, "
                                "\"properties\": {\"QUERY\": \"94014\", \"ZIPCODE\": \"94014\", \"CITY\": \"Daly City\", \"STATE\": \"CA\", "
                                "\"COUNTY\": \"San Mateo\"}}\n]}\n";
}

// A filter: each query's answer is on standard output while the next query is still to
// come, and every format ends as one table or document.
void TestLookupTool::answersLeaveAsTheyAreFound()
{
    QFETCH(QString, format);
    QFETCH(QString, out);
    QProcess process;
    // The tool reads its queries from a pipe that stays open until closeWriteChannel.
    process.start(QStringLiteral(LOKARA_LOOKUP), {QStringLiteral("--database"), m_fixture->path(), QStringLiteral("--format"), format,
                                                  QStringLiteral("-")});
    QString shown;
    // The second ZIP code is written only once the first answer has arrived.
    for (const char *zipCode : {"94110", "94014"}) {
        process.write(QByteArray(zipCode) + '\n');
        // Each wait lasts up to 30 seconds. A tool that held its output until end of input would
        // never show the ZIP code, and the QVERIFY2 after the loop fails.
        while (!shown.contains(QLatin1String(zipCode)) && process.waitForReadyRead(30000))
            shown += QString::fromUtf8(process.readAllStandardOutput());
        QVERIFY2(shown.contains(QLatin1String(zipCode)), zipCode);
    }
    // Closing the input ends the batch, so JSON and GeoJSON can write their closing brackets.
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(60000));
    // What came before the end of input, plus the rest, must be exactly one table or document.
    QCOMPARE(shown + QString::fromUtf8(process.readAllStandardOutput()), out);
    QCOMPARE(process.exitCode(), 0);
}

// A batch reads in one read transaction, which it ends while it waits for the next line: in
// the meantime another program writes the file without waiting.
void TestLookupTool::fileIsFreeWhileInputIsAwaited()
{
    // A fixture of its own, because this test changes the database.
    const CityFixture fixture(places());
    QProcess process;
    process.start(QStringLiteral(LOKARA_LOOKUP), {QStringLiteral("--database"), fixture.path(), QStringLiteral("-")});
    process.write("94110\n");
    QString shown;
    // Waiting for the first answer means the tool has finished that query and is waiting for the
    // next line when the write happens.
    while (!shown.contains(QLatin1String("94110")) && process.waitForReadyRead(30000))
        shown += QString::fromUtf8(process.readAllStandardOutput());
    sqlite3 *writer = nullptr;
    // A second connection with no busy timeout. A lock still held by the tool would make the
    // UPDATE fail with SQLITE_BUSY instead of waiting.
    QCOMPARE(sqlite3_open(QFile::encodeName(fixture.path()).constData(), &writer), SQLITE_OK);
    const int written = sqlite3_exec(writer, "UPDATE uscitiesdata SET COUNTY = 'Mission' WHERE ZIPCODE = '94110'", nullptr,
                                     nullptr, nullptr);
    sqlite3_close(writer);
    // The result is compared after the connection is closed, so the writer is closed even when the
    // write fails.
    QCOMPARE(written, SQLITE_OK);
    process.write("94110\n");
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);
    // The second answer shows the new county, Mission, so the second query read the database in a
    // new transaction.
    QCOMPARE(shown + QString::fromUtf8(process.readAllStandardOutput()),
             QStringLiteral("QUERY\t") + kPlaceTitles + "94110\t94110\tSan Francisco\tCA\tSan Francisco\t37.7509\t-122.4153\n" +
                 "94110\t94110\tSan Francisco\tCA\tMission\t37.7509\t-122.4153\n");
}

void TestLookupTool::distancesAreTheGreatCircle_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("zipCode");
    // 0 means there is no published figure to compare against.
    QTest::addColumn<double>("published");  // 0 for none
    // How far a published figure may be: ZIP code tables place a ZIP code's centre differently.
    QTest::addColumn<double>("tolerance");
    // Palo Alto is 24.8 miles from the Mission, as ZIP code distance tables give it.
    QTest::newRow("94110 to Palo Alto 94303") << QStringList{"94110", "--within", "30"} << "94303" << 24.8 << 0.0;
    // Figures of online ZIP code distance calculators (haversine between ZIP code centres).
    QTest::newRow("New York 10001 to Beverly Hills 90210")
        << QStringList{"10001", "--nearest", "41490"} << "90210" << 2445.5 << 0.005;
    QTest::newRow("Chicago 60601 to Miami 33101") << QStringList{"60601", "--nearest", "41490"} << "33101" << 1187.2 << 0.005;
    QTest::newRow("Dallas 75201 to Seattle 98101") << QStringList{"75201", "--nearest", "41490"} << "98101" << 1682.4 << 0.005;
    // Rows without a published figure check only the formula, the bound and that the ZIP code
    // appears.
    QTest::newRow("New York 10001 to Allston 02134") << QStringList{"10001", "--within", "200"} << "02134" << 0.0 << 0.0;
    // Adak and the FPO lie on either side of the 180th meridian. The cosine of the longitude
    // difference is the same either way round, so the short distance is expected.
    QTest::newRow("Adak 99546 to FPO 96507 across the 180th meridian, in kilometres")
        << QStringList{"99546", "--within", "500", "--km"} << "96507" << 0.0 << 0.0;
    QTest::newRow("the South Pole station 96598 to its nearest")
        << QStringList{"--near", "-89.9976,139.2729", "--nearest", "3"} << "96598" << 0.0 << 0.0;
    QTest::newRow("a point on the 180th meridian") << QStringList{"--near", "51.7,180", "--within", "250"} << "99546" << 0.0
                                                   << 0.0;
    QTest::newRow("New York 10001 to Beverly Hills 90210, by --to") << QStringList{"10001", "--to", "90210"} << "90210" << 2445.5
                                                                   << 0.005;
    QTest::newRow("Adak 99546 to FPO 96507 by --to, in kilometres") << QStringList{"99546", "--to", "96507", "--km"} << "96507"
                                                                   << 0.0 << 0.0;
    // An area with a place as its centre also gives distances. 01001 has to be among the
    // Massachusetts rows.
    QTest::newRow("Allston 02134 to every place of Massachusetts") << QStringList{"02134", "--state", "MA"} << "01001" << 0.0 << 0.0;
    QTest::newRow("a point to the ZIP codes that start with 021, in kilometres")
        << QStringList{"--near", "42.35,-71.06", "--prefix", "021", "--km"} << "02108" << 0.0 << 0.0;
    QTest::newRow("a point to Chicago 60601, by --to") << QStringList{"--near", "25.7617,-80.1918", "--to", "Chicago,IL"}
                                                       << "60601" << 0.0 << 0.0;
    // With a radius of 3958.8 miles, half the circumference is π × 3958.8 ≈ 12437.1 miles, so
    // 12450 takes in every place on Earth.
    QTest::newRow("half the Earth's circumference from the South Pole station, every place")
        << QStringList{"96598", "--within", "12450"} << "99546" << 0.0 << 0.0;
    QTest::newRow("5000 km from New York") << QStringList{"10001", "--within", "5000", "--km"} << "90210" << 0.0 << 0.0;
}

// Every DISTANCE is the great-circle distance by the spherical law of cosines, computed here
// in extended precision, to the tenth it is rounded to; each row is within the distance asked.
void TestLookupTool::distancesAreTheGreatCircle()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, zipCode);
    QFETCH(double, published);
    QFETCH(double, tolerance);
    // JSON with DISTANCE is asked for every row, so values can be read back as numbers.
    const TRun result = run(arguments + QStringList{"--distance", "--format", "json"});
    QCOMPARE(result.err, QString());
    QCOMPARE(result.exitCode, 0);
    const QJsonArray rows = QJsonDocument::fromJson(result.out.toUtf8()).array();
    // An empty array also covers output that is not valid JSON, since fromJson then yields no
    // array.
    QVERIFY(!rows.isEmpty());

    // The centre: the point, or the place of the ZIP code searched around.
    const qsizetype near = arguments.indexOf(QLatin1String("--near"));
    long double centre[2] = {};
    if (near >= 0) {
        // The --near value is "latitude,longitude" in degrees, split at the comma.
        const QStringList point = arguments.at(near + 1).split(QLatin1Char(','));
        centre[0] = point[0].toDouble();
        centre[1] = point[1].toDouble();
    } else {
        // Otherwise the centre is the row whose ZIP code is the first argument, which is the
        // searched ZIP code in each row that has no --near. That place must be among the results.
        const auto place = std::find_if(rows.begin(), rows.end(), [&](const QJsonValue &row) {
            return row.toObject().value("ZIPCODE").toString() == arguments.first();
        });
        QVERIFY(place != rows.end());
        centre[0] = place->toObject().value("LATITUDE").toDouble();
        centre[1] = place->toObject().value("LONGITUDE").toDouble();
    }
    // The Earth's radius in kilometres or miles, matching the unit the tool was asked for.
    const long double radius = arguments.contains(QLatin1String("--km")) ? 6371.0L : 3958.8L;
    const qsizetype within = arguments.indexOf(QLatin1String("--within"));
    // Without --within there is no bound: 1e9 is above any distance on Earth in either unit.
    const long double limit = within >= 0 ? arguments.at(within + 1).toDouble() : 1e9L;
    // Degrees to radians.
    const long double perDegree = std::numbers::pi_v<long double> / 180;
    bool seen = false;
    for (const QJsonValue &value : rows) {
        const QJsonObject row = value.toObject();
        QVERIFY(row.value("DISTANCE").isDouble());
        const long double p = centre[0] * perDegree;
        const long double q = row.value("LATITUDE").toDouble() * perDegree;
        const long double d = (row.value("LONGITUDE").toDouble() - centre[1]) * perDegree;
        // Spherical law of cosines. clamp keeps the argument of acos within −1 to 1 where rounding
        // pushes it just past, as happens at a distance of 0.
        const long double expected =
            radius * std::acos(std::clamp(std::sin(p) * std::sin(q) + std::cos(p) * std::cos(q) * std::cos(d), -1.0L, 1.0L));
        const double shown = row.value("DISTANCE").toDouble();
        // The tool rounds to a tenth, so it may differ from the exact value by up to 0.05. The
        // extra 1e-6 allows for the double the figure passes through.
        QVERIFY2(std::fabs(shown - expected) <= 0.05L + 1e-6L,
                 qPrintable(QStringLiteral("%1: %2 against %3").arg(row.value("ZIPCODE").toString()).arg(shown).arg(double(expected))));
        // Each row lies within the --within distance, up to the same slack.
        QVERIFY(expected <= limit + 1e-6L);
        if (row.value("ZIPCODE").toString() == zipCode) {
            seen = true;
            // The published comparison is made only for the row's own ZIP code, and only when a
            // figure is given.
            if (published > 0)
                QVERIFY2(std::fabs(shown - published) <= published * tolerance,
                         qPrintable(QStringLiteral("%1 against the published %2").arg(shown).arg(published)));
        }
    }
    // The row's ZIP code must be among the results.
    QVERIFY2(seen, qPrintable(zipCode));
}

// GeoJSON read back: a FeatureCollection of the rows JSON gives, each a point at the row's
// longitude and latitude with the other columns as its properties.
void TestLookupTool::geoJsonReadsBack()
{
    // The installed database: 94110 comes from the arguments, then 10001 and 99999 from standard
    // input.
    const QStringList search{"94110", "-", "--within", "10", "--distance", "--database", QStringLiteral(LOKARA_DATABASE)};
    const QByteArray input("10001\n99999\n");
    const TRun json = run(search + QStringList{"--format", "json"}, QString(), input);
    const TRun geoJson = run(search + QStringList{"--format", "geojson"}, QString(), input);
    // 99999 is not found, so the exit status is 1. Both formats must report it the same way.
    QCOMPARE(geoJson.exitCode, 1);
    QCOMPARE(geoJson.err, json.err);
    QVERIFY(geoJson.err.contains(QLatin1String("99999")));

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(geoJson.out.toUtf8(), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(document.object().value("type").toString(), QStringLiteral("FeatureCollection"));
    const QJsonArray features = document.object().value("features").toArray();
    const QJsonArray rows = QJsonDocument::fromJson(json.out.toUtf8()).array();
    // More than 100 rows, so a nearly empty result cannot pass the comparisons below trivially.
    QVERIFY(rows.size() > 100);
    QCOMPARE(features.size(), rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QJsonObject row = rows[i].toObject();
        const QJsonObject feature = features[i].toObject();
        QCOMPARE(feature.value("type").toString(), QStringLiteral("Feature"));
        const QJsonObject geometry = feature.value("geometry").toObject();
        QCOMPARE(geometry.value("type").toString(), QStringLiteral("Point"));
        // take removes longitude and latitude from the JSON row. The coordinates must be those
        // two, longitude first, and what is left of the row, QUERY and DISTANCE included, must
        // equal the properties.
        QCOMPARE(geometry.value("coordinates").toArray(), (QJsonArray{row.take("LONGITUDE"), row.take("LATITUDE")}));
        QCOMPARE(feature.value("properties").toObject(), row);
    }
    // Features keep the query order: the argument's 94110 first, the standard input's 10001 last.
    QCOMPARE(features.first()["properties"]["QUERY"].toString(), QStringLiteral("94110"));
    QCOMPARE(features.last()["properties"]["QUERY"].toString(), QStringLiteral("10001"));
}

void TestLookupTool::allIsEveryRowOfTheLookup_data()
{
    QTest::addColumn<QStringList>("query");
    // SQL text for databaseRows, written with SQL quoting.
    QTest::addColumn<QString>("where");  // the lookup's condition, for SQLite's own API
    // Expected counts of rows in the installed database. They guard the condition, so a condition
    // that matches nothing cannot pass.
    QTest::addColumn<int>("rows");       // how many the city table holds, when known
    QTest::newRow("Boston, MA") << QStringList{"Boston", "MA"} << "CITY = 'Boston' AND STATE = 'MA'" << 36;
    // The city and the state named in full, in small letters, must select the same 36 rows as
    // "Boston", "MA".
    QTest::newRow("boston, massachusetts") << QStringList{"boston", "massachusetts"} << "CITY = 'Boston' AND STATE = 'MA'" << 36;
    QTest::newRow("a ZIP code of two rows") << QStringList{"96860"} << "ZIPCODE = '96860'" << 2;
    QTest::newRow("a ZIP code of one row") << QStringList{"94110"} << "ZIPCODE = '94110'" << 1;
}

// --all prints every row of the city table that the lookup's condition holds, in the table's
// order, the window's own row first.
void TestLookupTool::allIsEveryRowOfTheLookup()
{
    QFETCH(QStringList, query);
    QFETCH(QString, where);
    QFETCH(int, rows);
    // The rows come in the table's own order, by rowid.
    const QStringList places = databaseRows(where);
    QCOMPARE(places.size(), rows);
    // The header plus every row, each ended by a line break.
    const QString expected = kPlaceTitles + places.join(u'\n') + u'\n';

    const TRun all = run(query + QStringList{"--all"});
    QCOMPARE(all.err, QString());
    QCOMPARE(all.exitCode, 0);
    QCOMPARE(all.out, expected);
    const TRun first = run(query);
    // section 0 to 1 keeps the header and the first row. Without --all only that first row is
    // printed.
    QCOMPARE(first.out, expected.section(u'\n', 0, 1) + u'\n');
}

void TestLookupTool::toPrintsBothEnds_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Each end's condition on the city table (its first row is the place), or its point.
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("err");
    QTest::newRow("a ZIP code to a ZIP code") << QStringList{"10001", "--to", "90210"} << "ZIPCODE = '10001'"
                                              << "ZIPCODE = '90210'" << "";
    QTest::newRow("a city to a ZIP code of lost zeros") << QStringList{"Boston", "MA", "--to", "2134"}
                                                        << "CITY = 'Boston' AND STATE = 'MA'" << "ZIPCODE = '02134'"
                                                        << "lokara-lookup: --to 2134: read as ZIP code 02134\n";
    QTest::newRow("a point to a city of a state named in full")
        << QStringList{"--near", "40.7484,-73.9967", "--to", "beverly hills,california"} << "\t\t\t\t40.7484\t-73.9967"
        << "CITY = 'Beverly Hills' AND STATE = 'CA'" << "";
    QTest::newRow("a ZIP code to a point across the 180th meridian") << QStringList{"99546", "--to", "51.7,180"}
                                                                     << "ZIPCODE = '99546'" << "\t\t\t\t51.7\t180" << "";
}

// --to prints the place or point of each end, as the city table holds it, with its distance
// from the first: none for the first itself.
void TestLookupTool::toPrintsBothEnds()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, err);
    // An end that starts with a tab is a point row as it stands. Otherwise it is the first row the
    // condition selects, or an empty text when there is none.
    const auto end = [](const QString &text) { return text.startsWith(u'\t') ? text : databaseRows(text).value(0); };
    const TRun result = run(arguments);
    QCOMPARE(result.err, err);
    QCOMPARE(result.exitCode, 0);
    const QStringList lines = result.out.split(u'\n');
    // Four parts: header, two rows, and the empty text after the last line break.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], kPlaceTitles.chopped(1) + "\tDISTANCE");
    // The first end is printed with a distance of 0.0.
    QCOMPARE(lines[1], end(from) + "\t0.0");
    // The second end's six columns come first, then its distance.
    QCOMPARE(lines[2].section(u'\t', 0, 5), end(to));
    // The second end's distance must be above 0.
    QVERIFY(lines[2].section(u'\t', 6).toDouble() > 0);
    QCOMPARE(lines[3], QString());
}

void TestLookupTool::areaIsEveryPlaceOfIt_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("order");
    // The order the tool uses for an area when no --sort is given.
    const QString byCity = QStringLiteral("CITY, ZIPCODE");
    QTest::newRow("a state") << QStringList{"--state", "MA"} << "STATE = 'MA'" << byCity;
    QTest::newRow("a county of a state named in full, in other letters")
        << QStringList{"--state", "massachusetts", "--county", "SUFFOLK"} << "STATE = 'MA' AND COUNTY = 'Suffolk'" << byCity;
    // A prefix is a condition on the first characters of the ZIP code.
    QTest::newRow("the start of ZIP codes") << QStringList{"--prefix", "021"} << "substr(ZIPCODE, 1, 3) = '021'" << byCity;
    QTest::newRow("the start of ZIP codes in a state") << QStringList{"--prefix", "9", "--state", "HI"}
                                                       << "substr(ZIPCODE, 1, 1) = '9' AND STATE = 'HI'" << byCity;
    // A prefix of five digits is a whole ZIP code, here one with two places.
    QTest::newRow("a whole ZIP code, of two places") << QStringList{"--prefix", "96860"} << "ZIPCODE = '96860'" << byCity;
    // "-zipcode" in --sort replaces the order by city with the ZIP code, descending.
    QTest::newRow("a state by ZIP code, descending") << QStringList{"--state", "RI", "--sort", "-zipcode"} << "STATE = 'RI'"
                                                     << "ZIPCODE DESC";
}

// An area alone lists every place of the city table in it, by city and ZIP code or as sorted.
void TestLookupTool::areaIsEveryPlaceOfIt()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, where);
    QFETCH(QString, order);
    // SQLite gives the expected rows in the same condition and order. The QVERIFY below keeps an
    // empty area from passing.
    const QStringList places = databaseRows(where, order);
    QVERIFY(!places.isEmpty());
    const TRun result = run(arguments);
    QCOMPARE(result.err, QString());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, kPlaceTitles + places.join(u'\n') + u'\n');
}

void TestLookupTool::numbersAreTheSameInEveryLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("format");
    // A decimal comma; Arabic-Indic digits and bidi marks; Persian digits.
    for (const char *locale : {"de_DE.UTF-8", "ar_EG.UTF-8", "fa_IR.UTF-8"}) {
        // Every output format is run once in every locale.
        for (const char *format : {"tsv", "csv", "json", "geojson"})
            QTest::addRow("%s, %s", locale, format) << locale << format;
    }
}

// Numbers leave in ASCII digits with a period whatever the locale, as they do in the C locale.
void TestLookupTool::numbersAreTheSameInEveryLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, format);
    const QStringList arguments{"--database", m_fixture->path(), "94110", "--within", "6", "--distance", "--format", format};
    // The C.UTF-8 run is the reference. Checking for these numbers keeps an empty or failed
    // reference from passing.
    const TRun plain = run(arguments, QString(), QByteArray(), QStringLiteral("C.UTF-8"));
    for (const char *number : {"37.7509", "-122.4153", "5.3", "37.6879"})
        QVERIFY2(plain.out.contains(QLatin1String(number)), number);
    const TRun localised = run(arguments, QString(), QByteArray(), locale);
    QCOMPARE(localised.err, QString());
    QCOMPARE(localised.exitCode, 0);
    // The localised run must match the reference byte for byte.
    QCOMPARE(localised.out, plain.out);
}

void TestLookupTool::nearReadsBackWhatItWrote_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("format");
    // Only TSV and CSV, whose cells are split here by hand.
    for (const char *locale : {"de_DE.UTF-8", "ar_EG.UTF-8", "fa_IR.UTF-8"}) {
        QTest::addRow("%s, tsv", locale) << locale << "tsv";
        QTest::addRow("%s, csv", locale) << locale << "csv";
    }
}

// The latitude and longitude of a place as the tool writes them are a point --near takes,
// in the same locale: the place is the nearest to it, at no distance.
void TestLookupTool::nearReadsBackWhatItWrote()
{
    QFETCH(QString, locale);
    QFETCH(QString, format);
    const QStringList database{"--database", m_fixture->path()};
    // The Daly City row as the tool writes it in this locale.
    const TRun place = run(database + QStringList{"94014", "--format", format}, QString(), QByteArray(), locale);
    QCOMPARE(place.exitCode, 0);
    // Section 1 is the first data row. trimmed drops CSV's CR, and the split uses the format's
    // separator, which works because this row holds no comma.
    const QStringList cells = place.out.section(QLatin1Char('\n'), 1, 1).trimmed().split(format == QLatin1String("csv") ? u',' : u'\t');
    QCOMPARE(cells.size(), 6);
    // The written latitude and longitude become the --near point in the same locale.
    const TRun nearest = run(database + QStringList{"--near", cells[4] + u',' + cells[5], "--nearest", "1", "--distance"}, QString(),
                             QByteArray(), locale);
    QCOMPARE(nearest.err, QString());
    QCOMPARE(nearest.exitCode, 0);
    // The point must give Daly City back at 0.0.
    QCOMPARE(nearest.out, kPlaceTitles.chopped(1) + "\tDISTANCE\n94014\tDaly City\tCA\tSan Mateo\t37.6879\t-122.4702\t0.0\n");
}

// Runs the tests with a QCoreApplication, no GUI. The moc include supplies the meta-object code
// for the Q_OBJECT class defined in this file.
QTEST_GUILESS_MAIN(TestLookupTool)
#include "tst_lookuptool.moc"
