// The place lookups through our query, as the window runs them, against the raw SQLite C API
// running the same statements and reading the first row: on a connection opened as a program
// opens one by default, and on one opened as the store opens its own (read-only, without the
// connection's mutex). The three run in turns; their medians and the ratios of ours to each are
// reported. Beside them the city-and-state lookup as the window runs it (TPlaceLookup, one for
// the window's life) and as lokara-lookup runs it (TPlaceFinder, its statement prepared once),
// for a city found (Boston MA: the first of 36 rows) and one that is not. On the real city
// database.

#include "BenchMain.h"
#include "InTurns.h"
#include "data/SqliteConnection.h"
#include "data/SqliteQuery.h"
#include "search/PlaceFinder.h"
#include "search/PlaceLookup.h"
#include "search/PlaceRows.h"

#include <QString>

#include <sqlite3.h>

namespace {

const char kZipSql[] = "SELECT LATITUDE, LONGITUDE, COUNTY, CITY, STATE FROM USCitiesData WHERE (Zipcode = ?)";
const char kCitySql[] = "SELECT LATITUDE, LONGITUDE, COUNTY, ZIPCODE FROM USCitiesData WHERE (City = ?) AND (State = ?)";

// The first row's columns as texts; gives whether there was a row.
bool RawLookup(sqlite3 *db, const char *sql, const std::vector<std::string> &parameters)
{
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    for (size_t i = 0; i < parameters.size(); ++i)
        sqlite3_bind_text(stmt, int(i + 1), parameters[i].data(), int(parameters[i].size()), SQLITE_TRANSIENT);
    const bool found = sqlite3_step(stmt) == SQLITE_ROW;
    if (found) {
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
    }
    sqlite3_finalize(stmt);
    return found;
}

void OursVersusRaw(benchmark::State &state, const char *sql, QStringList parameters, QStringList columns,
                   bool placeExists)
{
    TSqliteConnection connection;
    connection.SetDatabasePath(QStringLiteral(LOKARA_DATABASE));
    connection.Open();
    sqlite3 *plain = nullptr;
    sqlite3 *asOurs = nullptr;
    sqlite3_open_v2(LOKARA_DATABASE, &plain, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_open_v2(LOKARA_DATABASE, &asOurs, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    // The window keeps its statements as constant texts.
    const QString statement = QString::fromLatin1(sql);
    std::vector<std::string> rawParameters;
    for (const QString &parameter : parameters)
        rawParameters.push_back(parameter.toStdString());
    // Whether any way found a row where none should be, or none where one should.
    bool wrong = false;
    const std::vector<double> medians = InProcessMedians(
        state, {[&] {
                    // As the window does it: a fresh query per lookup, each value read by name.
                    TSqliteQuery query;
                    query.SetConnection(&connection);
                    query.SQL().SetText(statement);
                    query.Parameters() = parameters;
                    query.Open();
                    for (const QString &column : columns)
                        benchmark::DoNotOptimize(query.FieldByName(column).AsString());
                    wrong = wrong || query.HasCurrentRecord() != placeExists;
                },
                [&] { wrong = wrong || RawLookup(plain, sql, rawParameters) != placeExists; },
                [&] { wrong = wrong || RawLookup(asOurs, sql, rawParameters) != placeExists; }});
    sqlite3_close(plain);
    sqlite3_close(asOurs);
    if (wrong) {
        state.SkipWithError(placeExists ? "the place is not in the city database" : "the place is in the city database");
        return;
    }
    state.counters["ours_us"] = medians[0] * 1e6;
    state.counters["raw_us"] = medians[1] * 1e6;
    state.counters["ratio"] = medians[0] / medians[1];
    state.counters["raw_as_ours_us"] = medians[2] * 1e6;
    state.counters["ratio_as_ours"] = medians[0] / medians[2];
}

void WindowLookup(benchmark::State &state, QString city, QString stateCode)
{
    TSqliteConnection connection;
    connection.SetDatabasePath(QStringLiteral(LOKARA_DATABASE));
    connection.Open();
    const TPlaceLookup lookup(&connection);
    for (auto _ : state)
        benchmark::DoNotOptimize(lookup.Find(TPlaceQuery::CityState(city, stateCode)));
}

void ToolLookup(benchmark::State &state, QString city, QString stateCode)
{
    TSqliteConnection connection;
    connection.SetDatabasePath(QStringLiteral(LOKARA_DATABASE));
    connection.Open();
    TPlaceFinder finder(connection, false);
    TRecordStore rows;
    for (auto _ : state) {
        ResetPlaceRows(rows);
        benchmark::DoNotOptimize(finder.Find(TPlaceQuery::CityState(city, stateCode), rows));
    }
}

} // namespace

BENCHMARK_CAPTURE(OursVersusRaw, zip_94110, kZipSql, QStringList{"94110"},
                  QStringList{"LATITUDE", "LATITUDE", "LONGITUDE", "LONGITUDE", "COUNTY", "CITY", "STATE"}, true)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(OursVersusRaw, city_fresno_ca, kCitySql, QStringList{"Fresno", "CA"},
                  QStringList{"LATITUDE", "LONGITUDE", "LATITUDE", "LONGITUDE", "COUNTY", "ZIPCODE"}, true)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(OursVersusRaw, city_boston_ma, kCitySql, QStringList{"Boston", "MA"},
                  QStringList{"LATITUDE", "LONGITUDE", "LATITUDE", "LONGITUDE", "COUNTY", "ZIPCODE"}, true)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WindowLookup, city_boston_ma, QStringLiteral("Boston"), QStringLiteral("MA"));
BENCHMARK_CAPTURE(ToolLookup, city_boston_ma, QStringLiteral("Boston"), QStringLiteral("MA"));
BENCHMARK_CAPTURE(OursVersusRaw, city_not_found, kCitySql, QStringList{"Atlantis", "MA"},
                  QStringList{"LATITUDE", "LONGITUDE", "LATITUDE", "LONGITUDE", "COUNTY", "ZIPCODE"}, false)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WindowLookup, city_not_found, QStringLiteral("Atlantis"), QStringLiteral("MA"));
BENCHMARK_CAPTURE(ToolLookup, city_not_found, QStringLiteral("Atlantis"), QStringLiteral("MA"));

LOKARA_BENCHMARK_MAIN()
