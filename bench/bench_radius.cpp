// The radius search from the stored coordinates to the open result set, against the raw
// SQLite C API running the same statement and reading every column: on a connection opened
// as a program opens one by default, and on one opened as the store opens its own (read-only,
// without the connection's mutex). The three run in turns; their medians and the ratios of
// ours to each are reported. On the real city database, and on synthetic ones of 1M and 10M
// rows made here from the real rows.

#include "InTurns.h"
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

// The statement stepped to its end, every column of every row read; gives the rows.
int StepThrough(sqlite3 *db, const QByteArray &sql)
{
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr);
    int rows = 0;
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
    return rows;
}

void OursVersusRaw(benchmark::State &state, QString path, Place place)
{
    ResultChain chain(path);
    const QString storedLatitude = QString::fromLatin1(place.latitude);
    const QString storedLongitude = QString::fromLatin1(place.longitude);
    const QByteArray name = QFile::encodeName(path);
    sqlite3 *plain = nullptr;
    sqlite3 *asOurs = nullptr;
    sqlite3_open_v2(name.constData(), &plain, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_open_v2(name.constData(), &asOurs, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    const QByteArray sql =
        RadiusStatement(RadiusBounds(std::atof(place.latitude), std::atof(place.longitude), place.radiusIndex)).toUtf8();
    int rawRows = 0;
    const std::vector<double> medians = InProcessMedians(
        state, {[&] {
                    chain.query->Close();
                    chain.set->Close();
                    const double latitude = StrToFloatDef(storedLatitude, 0);
                    const double longitude = StrToFloatDef(storedLongitude, 0);
                    chain.query->SQL().SetText(RadiusStatement(RadiusBounds(latitude, longitude, place.radiusIndex)));
                    chain.query->Open();
                    chain.set->Open();
                },
                [&] { rawRows = StepThrough(plain, sql); }, [&] { rawRows = StepThrough(asOurs, sql); }});
    sqlite3_close(plain);
    sqlite3_close(asOurs);
    if (rawRows != chain.set->RecordCount()) {
        state.SkipWithError("ours and the raw statement do not list the same number of places");
        return;
    }
    state.counters["rows"] = rawRows;
    state.counters["ours_us"] = medians[0] * 1e6;
    state.counters["raw_us"] = medians[1] * 1e6;
    state.counters["ratio"] = medians[0] / medians[1];
    state.counters["raw_as_ours_us"] = medians[2] * 1e6;
    state.counters["ratio_as_ours"] = medians[0] / medians[2];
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
            const std::string name = std::string("OursVersusRaw/") + size + "/" + place.name;
            benchmark::RegisterBenchmark(name.c_str(), OursVersusRaw, path, place)
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
