// A title click's work on the result set (the index "SortGrid" dropped, built again and
// made current) on 10k, 100k and 1M rows of the radius result's six columns, by one key
// and by two case-insensitive text keys; and the result set's bytes per row.

#include "data/CityDatabaseWriter.h"
#include "data/ClientDataSet.h"
#include "data/DataSetProvider.h"
#include "data/DataSource.h"
#include "data/SqliteConnection.h"
#include "data/SqliteQuery.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <random>

namespace {

// The real rows copied until there are a million, each copy moved a little.
QString MillionRowDatabase()
{
    const QString dir = QStringLiteral(LOKARA_BENCH_DATA);
    QDir().mkpath(dir);
    const QString path = dir + QStringLiteral("/sort-1M.db");
    if (QFileInfo::exists(path))
        return path;
    std::vector<TCityRow> rows;
    {
        TSqliteConnection connection;
        connection.SetDatabasePath(QStringLiteral(LOKARA_DATABASE));
        connection.Open();
        TSqliteQuery query;
        query.SetConnection(&connection);
        query.SQL().SetText(QStringLiteral("SELECT CITY, STATE, COUNTY, ZIPCODE, LATITUDE, LONGITUDE FROM uscitiesdata"));
        for (query.Open(); !query.Eof(); query.Next())
            rows.push_back({query.Field(0)->AsString(), query.Field(1)->AsString(), query.Field(2)->AsString(),
                            query.Field(3)->AsString(), query.Field(4)->AsFloat(), query.Field(5)->AsFloat()});
    }
    const QString part = path + QStringLiteral(".part");
    QFile::remove(part);
    {
        std::mt19937 random(7);
        std::uniform_real_distribution<double> jitter(-0.02, 0.02);
        TCityDatabaseWriter writer(part);
        for (size_t i = 0; i < 1000000; ++i) {
            TCityRow row = rows[i % rows.size()];
            row.latitude += jitter(random);
            row.longitude += jitter(random);
            writer.Add(row);
        }
        writer.Finish();
    }
    QFile::rename(part, path);
    return path;
}

struct Chain
{
    QObject owner;
    TSqliteConnection *connection = new TSqliteConnection(&owner);
    TSqliteQuery *query = new TSqliteQuery(&owner);
    TDataSetProvider *provider = new TDataSetProvider(&owner);
    TClientDataSet *set = new TClientDataSet(&owner);
    TDataSource *source = new TDataSource(&owner);

    Chain(const QString &path, int rows)
    {
        connection->SetDatabasePath(path);
        connection->Open();
        query->SetConnection(connection);
        query->SQL().SetText(QStringLiteral("SELECT CITY, STATE, COUNTY, ZIPCODE, LATITUDE, LONGITUDE FROM uscitiesdata "
                                            "LIMIT %1")
                                 .arg(rows));
        provider->setObjectName(QStringLiteral("Provider"));
        provider->SetDataSet(query);
        set->SetProviderName(QStringLiteral("Provider"));
        source->SetDataSet(set);
        query->Open();
        set->Open();
    }
};

void TitleClick(benchmark::State &state, QString fields)
{
    Chain chain(MillionRowDatabase(), int(state.range(0)));
    const QString name = QStringLiteral("SortGrid");
    bool descending = false;
    for (auto _ : state) {
        if (chain.set->IndexDefinition(name)) {
            chain.set->SetIndexName(QString());
            chain.set->DeleteIndex(name);
        }
        chain.set->AddIndex(name, fields, descending ? ixCaseInsensitive | ixDescending : ixCaseInsensitive);
        chain.set->IndexDefs().Update();
        chain.set->SetIndexName(name);
        descending = !descending;
    }
    const double rows = chain.set->RecordCount();
    // The rows, their texts, and the one index's permutation.
    state.counters["bytes_per_row"] = (double(chain.set->Records().MemoryBytes()) + 4 * rows) / rows;
    state.counters["rows"] = rows;
}

} // namespace

BENCHMARK_CAPTURE(TitleClick, city, QStringLiteral("CITY"))
    ->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TitleClick, county_city, QStringLiteral("COUNTY;CITY"))
    ->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
