// lokara-lookup as a whole process, against the sqlite3 shell answering the same question on
// the same file, the commands started in turns so that all meet the same load on this shared
// machine; the medians of the run times compared.
// - The window's radius: `lokara-lookup 94110 --radius 50` against the radius statement.
//   `lokara-lookup --version` shows what starting the program (loading Qt Core) costs.
// - A true circle: `lokara-lookup 94110 --within 50 --distance` against a statement of the
//   same box on the index plus the haversine in SQL (the shell's math functions), and against
//   that distance over every row. In-process too: the tool's run and output against SQLite
//   stepping through the two statements.
// - A batch: the 41,490 ZIP codes of the table through `lokara-lookup -` against the shell
//   answering them from an imported list in one joined statement; and the peak memory of the
//   41,490 ZIP codes with `--within 50`, beside that of one ZIP code.
// - The names suggested for a city not found, in-process, against SQLite reading the names.

#include "BenchMain.h"
#include "Median.h"
#include "ProcessRuns.h"
#include "data/SqliteConnection.h"
#include "search/CitySuggestions.h"
#include "search/GreatCircle.h"
#include "search/PlaceLookup.h"
#include "search/RadiusSearch.h"
#include "tools/LookupArguments.h"
#include "tools/LookupRun.h"
#include "tools/PlaceOutput.h"

#include <QTemporaryDir>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <fstream>

#include <unistd.h>

namespace {

std::optional<TPlace> Place94110()
{
    TSqliteConnection connection;
    connection.SetDatabasePath(QStringLiteral(LOKARA_DATABASE));
    connection.Open();
    return TPlaceLookup(&connection).ByZipCode(QStringLiteral("94110"));
}

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// The places within 50 miles of 94110 with their distances to a tenth, by city and ZIP code,
// as a statement of the shell: through the box around the circle on the index, or over every row.
std::string CircleStatement(const TGeoPoint &centre, bool throughTheBox)
{
    const std::string lat = Number(centre.latitude);
    const std::string lon = Number(centre.longitude);
    const std::string distance = "2 * 3958.8 * asin(min(1, sqrt(pow(sin(radians(LATITUDE - " + lat +
                                 ") / 2), 2) + cos(radians(" + lat + ")) * cos(radians(LATITUDE)) * pow(sin(radians(LONGITUDE - " +
                                 lon + ") / 2), 2))))";
    std::string where;
    if (throughTheBox) {
        const TGeoBox box = BoxAround(centre, 50, kEarthRadiusMiles);
        where = " WHERE LONGITUDE BETWEEN " + Number(box.longitudeRanges[0].west) + " AND " +
                Number(box.longitudeRanges[0].east) + " AND LATITUDE BETWEEN " + Number(box.lowestLatitude) + " AND " +
                Number(box.highestLatitude);
    }
    return "SELECT ZIPCODE, CITY, STATE, COUNTY, LATITUDE, LONGITUDE, round(d, 1) AS DISTANCE FROM "
           "(SELECT ZIPCODE, CITY, STATE, COUNTY, LATITUDE, LONGITUDE, " +
           distance + " AS d FROM uscitiesdata" + where + ") WHERE d <= 50 ORDER BY CITY, ZIPCODE";
}

TGeoPoint PointOf(const TPlace &place)
{
    return {place.latitude.toDouble(), place.longitude.toDouble()};
}

void LookupVersusShell(benchmark::State &state)
{
    const std::optional<TPlace> place = Place94110();
    if (!place) {
        state.SkipWithError("94110 is not in the city database");
        return;
    }
    const QString statement = PlanRadiusSearch(place->latitude, place->longitude, 4).statement;
    const TCommand lookup{LOKARA_LOOKUP, "94110", "--radius", "50"};
    const TCommand shell{"sqlite3", "-readonly", "-header", "-tabs", LOKARA_DATABASE, statement.toStdString()};
    const long lookupLines = OutputLines(lookup);
    if (lookupLines < 2 || lookupLines != OutputLines(shell)) {
        state.SkipWithError("lokara-lookup and sqlite3 do not list the same number of places");
        return;
    }
    const std::vector<double> medians = MediansInTurns(state, {{lookup, {}}, {shell, {}}, {{LOKARA_LOOKUP, "--version"}, {}}});
    if (medians.empty())
        return;
    state.counters["places"] = double(lookupLines - 1);
    state.counters["lookup_median_ms"] = medians[0] * 1e3;
    state.counters["sqlite3_median_ms"] = medians[1] * 1e3;
    state.counters["lookup_start_median_ms"] = medians[2] * 1e3;
    state.counters["ratio"] = medians[0] / medians[1];
}

void WithinVersusShell(benchmark::State &state)
{
    const std::optional<TPlace> place = Place94110();
    if (!place) {
        state.SkipWithError("94110 is not in the city database");
        return;
    }
    const TCommand lookup{LOKARA_LOOKUP, "94110", "--within", "50", "--distance"};
    const TCommand box{"sqlite3", "-readonly", "-header", "-tabs", LOKARA_DATABASE, CircleStatement(PointOf(*place), true)};
    const TCommand scan{"sqlite3", "-readonly", "-header", "-tabs", LOKARA_DATABASE, CircleStatement(PointOf(*place), false)};
    const long lookupLines = OutputLines(lookup);
    if (lookupLines < 2 || lookupLines != OutputLines(box) || lookupLines != OutputLines(scan)) {
        state.SkipWithError("lokara-lookup and sqlite3 do not list the same number of places");
        return;
    }
    const std::vector<double> medians =
        MediansInTurns(state, {{lookup, {}}, {box, {}}, {scan, {}}, {{LOKARA_LOOKUP, "--version"}, {}}});
    if (medians.empty())
        return;
    state.counters["places"] = double(lookupLines - 1);
    state.counters["lookup_median_ms"] = medians[0] * 1e3;
    state.counters["sqlite3_box_median_ms"] = medians[1] * 1e3;
    state.counters["sqlite3_scan_median_ms"] = medians[2] * 1e3;
    // What starting the program (loading Qt Core) alone costs.
    state.counters["lookup_start_median_ms"] = medians[3] * 1e3;
    state.counters["ratio_box"] = medians[0] / medians[1];
    state.counters["ratio_scan"] = medians[0] / medians[2];
    state.counters["goal_ratio_box"] = 1.3;
}

// The rows of a statement, every column read as text as the shell prints it.
long StepThrough(sqlite3 *db, const std::string &statement)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, statement.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        return -1;
    long rows = 0;
    size_t bytes = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            sqlite3_column_text(stmt, c);
            bytes += size_t(sqlite3_column_bytes(stmt, c));
        }
    }
    benchmark::DoNotOptimize(bytes);
    sqlite3_finalize(stmt);
    return rows;
}

// The tool's run, writing its output to a stream.
void RunInProcess(TSqliteConnection &connection, const TLookupArguments &arguments, std::FILE *stream)
{
    TPlaceOutput output(stream, arguments, false);
    TLookupRun run(connection, arguments, output, [](const QString &) {});
    run.RunAll(STDIN_FILENO);
    output.Finish(true);
}

void WithinInProcess(benchmark::State &state)
{
    const std::optional<TPlace> place = Place94110();
    sqlite3 *db = nullptr;
    std::FILE *devNull = std::fopen("/dev/null", "w");
    std::FILE *check = std::tmpfile();
    if (!place || !devNull || !check || sqlite3_open_v2(LOKARA_DATABASE, &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        state.SkipWithError("cannot read 94110 from the city database");
        sqlite3_close(db);
        return;
    }
    const TLookupArguments arguments = TLookupArguments::Parse(
        {QStringLiteral("lokara-lookup"), QStringLiteral("94110"), QStringLiteral("--within"), QStringLiteral("50"),
         QStringLiteral("--distance")});
    TSqliteConnection connection;
    connection.SetDatabasePath(QStringLiteral(LOKARA_DATABASE));
    connection.Open();
    const std::string box = CircleStatement(PointOf(*place), true);
    const std::string scan = CircleStatement(PointOf(*place), false);
    RunInProcess(connection, arguments, check);
    std::rewind(check);
    long lines = 0;
    for (int c; (c = std::fgetc(check)) != EOF;)
        lines += c == '\n';
    std::fclose(check);
    using Clock = std::chrono::steady_clock;
    std::vector<double> lookupTimes, boxTimes, scanTimes;
    long places = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        RunInProcess(connection, arguments, devNull);
        lookupTimes.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        start = Clock::now();
        places = StepThrough(db, box);
        boxTimes.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        start = Clock::now();
        const long scanned = StepThrough(db, scan);
        scanTimes.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        // The tool writes a title line too.
        if (places + 1 != lines || scanned != places) {
            state.SkipWithError("the tool and the statements do not find the same number of places");
            break;
        }
        state.SetIterationTime(lookupTimes.back());
    }
    std::fclose(devNull);
    sqlite3_close(db);
    state.counters["places"] = double(places);
    state.counters["lookup_median_ms"] = Median(lookupTimes) * 1e3;
    state.counters["sqlite_box_median_ms"] = Median(boxTimes) * 1e3;
    state.counters["sqlite_scan_median_ms"] = Median(scanTimes) * 1e3;
    state.counters["ratio_box"] = Median(lookupTimes) / Median(boxTimes);
    state.counters["ratio_scan"] = Median(lookupTimes) / Median(scanTimes);
}

// Writes every ZIP code of the city table a line, and the first one alone into a second file;
// gives how many there are, or -1.
long WriteZipCodes(const std::string &all, const std::string &first)
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_open_v2(LOKARA_DATABASE, &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "SELECT ZIPCODE FROM uscitiesdata", -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return -1;
    }
    long count = 0;
    {
        std::ofstream lines(all);
        std::ofstream alone(first);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const char *zip = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
            lines << zip << '\n';
            if (count++ == 0)
                alone << zip << '\n';
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return count;
}

// The ZIP codes of the city table, one a line, in a temporary folder: all of them, and the first
// alone.
struct TZipCodeFiles
{
    QTemporaryDir dir;
    std::string all = dir.filePath(QStringLiteral("zipcodes.txt")).toStdString();
    std::string first = dir.filePath(QStringLiteral("first.txt")).toStdString();
    long count = WriteZipCodes(all, first);
};

// The shell imports the list into a table of its own and answers it in one statement, each
// ZIP code's first row as the lookup reads it, in the list's order.
const char kJoinedLookups[] =
    "SELECT q.zip, ZIPCODE, CITY, STATE, COUNTY, LATITUDE, LONGITUDE FROM temp.q AS q JOIN uscitiesdata AS u "
    "ON u.rowid = (SELECT rowid FROM uscitiesdata WHERE ZIPCODE = q.zip LIMIT 1) ORDER BY q.rowid";

void BatchVersusShell(benchmark::State &state)
{
    const TZipCodeFiles files;
    if (files.count < 40000) {
        state.SkipWithError("cannot read the ZIP codes");
        return;
    }
    const std::string &zipCodes = files.all;
    const long queries = files.count;
    const TCommand lookup{LOKARA_LOOKUP, "-"};
    const TCommand shell{"sqlite3", "-readonly", "-tabs", LOKARA_DATABASE, "CREATE TEMP TABLE q(zip TEXT)",
                         ".import --schema temp " + zipCodes + " q", kJoinedLookups};
    // The tool writes a title line too.
    const long lookupLines = OutputLines(lookup, zipCodes);
    if (lookupLines != queries + 1 || OutputLines(shell) != queries) {
        state.SkipWithError("lokara-lookup and sqlite3 do not find every ZIP code");
        return;
    }
    const std::vector<double> medians = MediansInTurns(state, {{lookup, zipCodes}, {shell, {}}});
    if (medians.empty())
        return;
    state.counters["queries"] = double(queries);
    state.counters["lookup_median_ms"] = medians[0] * 1e3;
    state.counters["sqlite3_joined_median_ms"] = medians[1] * 1e3;
    state.counters["ratio"] = medians[0] / medians[1];
    state.counters["goal_ratio"] = 3;
}

// The peak memory of the 41,490 ZIP codes through `lokara-lookup --within 50 -`, which writes
// each query's places as it answers it, beside the peak of its first ZIP code alone: memory
// must not grow with the number of queries.
void BatchMemory(benchmark::State &state)
{
    const TZipCodeFiles files;
    if (files.count < 40000) {
        state.SkipWithError("cannot read the ZIP codes");
        return;
    }
    const int devNull = open("/dev/null", O_WRONLY);
    const TCommand lookup{LOKARA_LOOKUP, "--within", "50", "-"};
    TProcessRun all;
    TProcessRun one;
    for (auto _ : state) {
        all = RunProcess(lookup, devNull, files.all);
        one = RunProcess(lookup, devNull, files.first);
        state.SetIterationTime(all.seconds);
    }
    close(devNull);
    if (all.seconds < 0 || one.seconds < 0) {
        state.SkipWithError("a run failed");
        return;
    }
    state.counters["queries"] = double(files.count);
    state.counters["peak_mb_all"] = all.peakMb;
    state.counters["peak_mb_first_alone"] = one.peakMb;
    state.counters["seconds_all"] = all.seconds;
}

// The names suggested for a city not found in the state of the most names (Pennsylvania,
// 1,786), each time read afresh from the database, against SQLite reading those names alone.
void SuggestionsInProcess(benchmark::State &state)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(LOKARA_DATABASE, &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        state.SkipWithError("cannot open the city database");
        sqlite3_close(db);
        return;
    }
    TSqliteConnection connection;
    connection.SetDatabasePath(QStringLiteral(LOKARA_DATABASE));
    connection.Open();
    using Clock = std::chrono::steady_clock;
    std::vector<double> suggestTimes, readTimes;
    QStringList names;
    for (auto _ : state) {
        auto start = Clock::now();
        names = TCitySuggestions(connection).Closest(QStringLiteral("Pitsburgh"), QStringLiteral("PA"), 3);
        suggestTimes.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        start = Clock::now();
        const long read = StepThrough(db, "SELECT DISTINCT CITY FROM uscitiesdata WHERE STATE = 'PA' AND CITY IS NOT NULL");
        readTimes.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        if (names.isEmpty() || read < 1000) {
            state.SkipWithError("no names suggested");
            break;
        }
        state.SetIterationTime(suggestTimes.back());
    }
    sqlite3_close(db);
    state.counters["suggest_median_ms"] = Median(suggestTimes) * 1e3;
    state.counters["sqlite_names_median_ms"] = Median(readTimes) * 1e3;
}

} // namespace

BENCHMARK(LookupVersusShell)->Iterations(90)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(WithinVersusShell)->Iterations(60)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(WithinInProcess)->Iterations(60)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BatchVersusShell)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SuggestionsInProcess)->Iterations(60)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BatchMemory)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

LOKARA_BENCHMARK_MAIN()
