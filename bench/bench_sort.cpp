// A title click's work on the result set (the index "SortGrid" dropped, built again and
// made current) on 10k, 100k and 1M rows of the radius result's six columns, by one key
// and by two case-insensitive text keys; and the result set's bytes per row.

#include "BenchMain.h"
#include "ResultChain.h"
#include "SyntheticCities.h"
#include "data/ClientDataSet.h"

namespace {

void TitleClick(benchmark::State &state, QString fields)
{
    ResultChain chain(SyntheticCities(QStringLiteral("cities-1M.db"), 1000000));
    chain.fill(QStringLiteral("SELECT CITY, STATE, COUNTY, ZIPCODE, LATITUDE, LONGITUDE FROM uscitiesdata LIMIT %1")
                   .arg(state.range(0)));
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

LOKARA_BENCHMARK_MAIN()
