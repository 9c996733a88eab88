// The radius search from the stored coordinates to the open result set, against the raw
// SQLite C API running the same statement and reading every column. On the real city
// database, and on synthetic ones of 1M and 10M rows made here from the real rows.

#include "ResultChain.h"
#include "SyntheticCities.h"
#include "search/RadiusSearch.h"
#include "data/ClientDataSet.h"
#include "base/NumberFormat.h"
#include "data/SqliteQuery.h"

#include <QCoreApplication>
#include <QFile>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>

namespace {

struct Place
{
    const char *name;
    const char *latitude;
    const char *longitude;
    int radiusIndex;
};

const Place kPlaces[] = {
    {"SanFrancisco_10mi", "37.77", "-122.42", 0},
    {"SanFrancisco_50mi", "37.77", "-122.42", 4},
    {"NewYork_50mi", "40.71", "-74", 4},
    {"ElkoNV_10mi", "40.83", "-115.76", 0},
};

void Ours(benchmark::State &state, QString path, Place place)
{
    ResultChain chain(path);
    const QString storedLatitude = QString::fromLatin1(place.latitude);
    const QString storedLongitude = QString::fromLatin1(place.longitude);
    for (auto _ : state) {
        chain.query->Close();
        chain.set->Close();
        const double latitude = StrToFloatDef(storedLatitude, 0);
        const double longitude = StrToFloatDef(storedLongitude, 0);
        chain.query->SQL().SetText(RadiusStatement(RadiusBounds(latitude, longitude, place.radiusIndex)));
        chain.query->Open();
        chain.set->Open();
    }
    state.counters["rows"] = chain.set->RecordCount();
}

void Raw(benchmark::State &state, QString path, Place place)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const QByteArray sql =
        RadiusStatement(RadiusBounds(std::atof(place.latitude), std::atof(place.longitude), place.radiusIndex)).toUtf8();
    int rows = 0;
    for (auto _ : state) {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr);
        rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < 4; ++c) {
                benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
                benchmark::DoNotOptimize(sqlite3_column_bytes(stmt, c));
            }
            benchmark::DoNotOptimize(sqlite3_column_double(stmt, 4));
            benchmark::DoNotOptimize(sqlite3_column_double(stmt, 5));
            ++rows;
        }
        sqlite3_finalize(stmt);
    }
    state.counters["rows"] = rows;
    sqlite3_close(db);
}

// This machine shares its cores: the fastest repetition is the least disturbed one.
double MinOf(const std::vector<double> &values)
{
    return *std::min_element(values.begin(), values.end());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const std::pair<const char *, QString> databases[] = {
        {"real", QStringLiteral(LOKARA_DATABASE)},
        {"1M", SyntheticCities(QStringLiteral("cities-1M.db"), 1000000)},
        {"10M", SyntheticCities(QStringLiteral("cities-10M.db"), 10000000)},
    };
    for (const auto &[size, path] : databases) {
        for (const Place &place : kPlaces) {
            const std::string name = std::string(size) + "/" + place.name;
            for (auto *benchmark : {benchmark::RegisterBenchmark(("Ours/" + name).c_str(), Ours, path, place),
                                    benchmark::RegisterBenchmark(("Raw/" + name).c_str(), Raw, path, place)})
                benchmark->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", MinOf);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
