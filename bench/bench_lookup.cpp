// The two place lookups through our query, against the raw SQLite C API running the
// same statements, on the real city database. Beside them the city-and-state lookup as the
// window runs it (TPlaceLookup, one for the window's life) and as lokara-lookup runs it
// (TPlaceFinder, its statement prepared once), for a city found (Boston MA: the first of
// 36 rows) and one that is not.

#include "BenchMain.h"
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

void OursLookup(benchmark::State &state, const char *sql, QStringList parameters, QStringList columns)
{
    TSqliteConnection connection;
    connection.SetDatabasePath(QStringLiteral(LOKARA_DATABASE));
    connection.Open();
    for (auto _ : state) {
        // As the window does it: a fresh query per lookup, each value read by name.
        TSqliteQuery query;
        query.SetConnection(&connection);
        query.SQL().SetText(QString::fromLatin1(sql));
        query.Parameters() = parameters;
        query.Open();
        for (const QString &column : columns)
            benchmark::DoNotOptimize(query.FieldByName(column).AsString());
    }
}

void RawLookup(benchmark::State &state, const char *sql, std::vector<std::string> parameters)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(LOKARA_DATABASE, &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        for (size_t i = 0; i < parameters.size(); ++i)
            sqlite3_bind_text(stmt, int(i + 1), parameters[i].data(), int(parameters[i].size()), SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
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

BENCHMARK_CAPTURE(OursLookup, zip_94110, kZipSql, QStringList{"94110"},
                  QStringList{"LATITUDE", "LATITUDE", "LONGITUDE", "LONGITUDE", "COUNTY", "CITY", "STATE"});
BENCHMARK_CAPTURE(RawLookup, zip_94110, kZipSql, std::vector<std::string>{"94110"});
BENCHMARK_CAPTURE(OursLookup, city_fresno_ca, kCitySql, QStringList{"Fresno", "CA"},
                  QStringList{"LATITUDE", "LONGITUDE", "LATITUDE", "LONGITUDE", "COUNTY", "ZIPCODE"});
BENCHMARK_CAPTURE(RawLookup, city_fresno_ca, kCitySql, std::vector<std::string>{"Fresno", "CA"});
BENCHMARK_CAPTURE(OursLookup, city_boston_ma, kCitySql, QStringList{"Boston", "MA"},
                  QStringList{"LATITUDE", "LONGITUDE", "LATITUDE", "LONGITUDE", "COUNTY", "ZIPCODE"});
BENCHMARK_CAPTURE(WindowLookup, city_boston_ma, QStringLiteral("Boston"), QStringLiteral("MA"));
BENCHMARK_CAPTURE(ToolLookup, city_boston_ma, QStringLiteral("Boston"), QStringLiteral("MA"));
BENCHMARK_CAPTURE(OursLookup, city_not_found, kCitySql, QStringList{"Atlantis", "MA"},
                  QStringList{"LATITUDE", "LONGITUDE", "LATITUDE", "LONGITUDE", "COUNTY", "ZIPCODE"});
BENCHMARK_CAPTURE(WindowLookup, city_not_found, QStringLiteral("Atlantis"), QStringLiteral("MA"));
BENCHMARK_CAPTURE(ToolLookup, city_not_found, QStringLiteral("Atlantis"), QStringLiteral("MA"));

LOKARA_BENCHMARK_MAIN()
