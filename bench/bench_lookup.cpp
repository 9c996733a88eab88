// The place lookups as the window runs them (TPlaceLookup, one for the window's life) against
// the raw SQLite C API running the same statements with the same values and reading the first
// row: on a connection opened as a program opens one by default, and on one opened as the
// store opens its own (read-only, without the connection's mutex). The three run in turns;
// their medians and the ratios of ours to each are reported. Beside them the city-and-state
// lookup as lokara-lookup runs it (TPlaceFinder, its statement prepared once). For a ZIP code,
// a city found (Fresno CA; Boston MA, the first of 36 rows) and one that is not. On the real
// city database.

#include "BenchMain.h"
#include "InTurns.h"
#include "data/SqliteConnection.h"
#include "search/CityStateMatch.h"
#include "search/CityTable.h"
#include "search/PlaceFinder.h"
#include "search/PlaceLookup.h"
#include "search/PlaceRows.h"

#include <QString>

#include <sqlite3.h>

namespace {

// The statements the lookups run (PlaceLookup.cpp).
const char kZipSql[] = "SELECT LATITUDE, LONGITUDE, COUNTY, CITY, STATE FROM USCitiesData WHERE (Zipcode = ?)";
const char kCitySelect[] = "SELECT LATITUDE, LONGITUDE, COUNTY, ZIPCODE FROM USCitiesData WHERE ";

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

void OursVersusRaw(benchmark::State &state, TPlaceQuery place, bool placeExists)
{
    TSqliteConnection connection;
    connection.SetDatabasePath(QStringLiteral(LOKARA_DATABASE));
    connection.Open();
    const TPlaceLookup lookup(&connection);
    sqlite3 *plain = nullptr;
    sqlite3 *asOurs = nullptr;
    sqlite3_open_v2(LOKARA_DATABASE, &plain, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_open_v2(LOKARA_DATABASE, &asOurs, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    // The statement and values the lookup binds, as SQLite gets them.
    const bool byZip = place.kind == TPlaceQuery::TKind::ZipCode;
    const bool nameKeys = HasNameKeys(connection);
    const std::string sql =
        byZip ? std::string(kZipSql) : std::string(kCitySelect) + CityStateCondition(nameKeys).toStdString();
    std::vector<std::string> rawParameters;
    for (const QString &parameter : byZip ? QStringList{place.zipCode} : CityStateValues(nameKeys, place.city, place.state))
        rawParameters.push_back(parameter.toStdString());
    // Whether any way found a row where none should be, or none where one should.
    bool wrong = false;
    const std::vector<double> medians = InProcessMedians(
        state, {[&] {
                    const TLookupOutcome outcome = lookup.Find(place);
                    wrong = wrong || outcome.message.isEmpty() != placeExists;
                },
                [&] { wrong = wrong || RawLookup(plain, sql.c_str(), rawParameters) != placeExists; },
                [&] { wrong = wrong || RawLookup(asOurs, sql.c_str(), rawParameters) != placeExists; }});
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

BENCHMARK_CAPTURE(OursVersusRaw, zip_94110, TPlaceQuery::ZipCode(QStringLiteral("94110")), true)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(OursVersusRaw, city_fresno_ca, TPlaceQuery::CityState(QStringLiteral("Fresno"), QStringLiteral("CA")), true)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(OursVersusRaw, city_boston_ma, TPlaceQuery::CityState(QStringLiteral("Boston"), QStringLiteral("MA")), true)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ToolLookup, city_boston_ma, QStringLiteral("Boston"), QStringLiteral("MA"));
BENCHMARK_CAPTURE(OursVersusRaw, city_not_found, TPlaceQuery::CityState(QStringLiteral("Atlantis"), QStringLiteral("MA")), false)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ToolLookup, city_not_found, QStringLiteral("Atlantis"), QStringLiteral("MA"));

LOKARA_BENCHMARK_MAIN()
