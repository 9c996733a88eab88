// A title click's work on the result set (the index "SortGrid" dropped, built again and
// made current) on 10k, 100k and 1M rows of the radius result's six columns, by one key
// and by two case-insensitive text keys: clicked again and again on the same rows, and
// first after the rows were read (nothing of an earlier sort kept). And the bytes the result
// set holds per row (its rows, orders and sort keys) against the bytes of the six values
// themselves (the texts' UTF-8 and eight for each number).

#include "BenchMain.h"
#include "ResultChain.h"
#include "SyntheticCities.h"
#include "data/ClientDataSet.h"

namespace {

const QString kSortGrid = QStringLiteral("SortGrid");

QString Statement(benchmark::State &state)
{
    return QStringLiteral("SELECT CITY, STATE, COUNTY, ZIPCODE, LATITUDE, LONGITUDE FROM uscitiesdata LIMIT %1")
        .arg(state.range(0));
}

void Click(TClientDataSet &set, const QString &fields, bool descending)
{
    if (set.IndexDefinition(kSortGrid)) {
        set.SetIndexName(QString());
        set.DeleteIndex(kSortGrid);
    }
    set.AddIndex(kSortGrid, fields, descending ? ixCaseInsensitive | ixDescending : ixCaseInsensitive);
    set.IndexDefs().Update();
    set.SetIndexName(kSortGrid);
}

double ValueBytesPerRow(const TRecordStore &rows)
{
    double bytes = 0;
    for (int row = 0; row < rows.RowCount(); ++row) {
        for (int column = 0; column < rows.ColumnCount(); ++column) {
            const TValueKind kind = rows.Kind(row, column);
            bytes += kind == TValueKind::Integer || kind == TValueKind::Float ? 8 : double(rows.Utf8(row, column).size());
        }
    }
    return bytes / rows.RowCount();
}

void TitleClick(benchmark::State &state, QString fields)
{
    ResultChain chain(SyntheticCities(QStringLiteral("cities-1M.db"), 1000000));
    chain.fill(Statement(state));
    bool descending = false;
    for (auto _ : state) {
        Click(*chain.set, fields, descending);
        descending = !descending;
    }
    const double rows = chain.set->RecordCount();
    state.counters["rows"] = rows;
    state.counters["bytes_per_row"] = double(chain.set->MemoryBytes()) / rows;
    state.counters["value_bytes_per_row"] = ValueBytesPerRow(chain.set->Records());
}

void FirstClick(benchmark::State &state, QString fields)
{
    ResultChain chain(SyntheticCities(QStringLiteral("cities-1M.db"), 1000000));
    const QString statement = Statement(state);
    for (auto _ : state) {
        state.PauseTiming();
        if (chain.set->IndexDefinition(kSortGrid)) {
            chain.set->SetIndexName(QString());
            chain.set->DeleteIndex(kSortGrid);
        }
        chain.fill(statement);
        state.ResumeTiming();
        Click(*chain.set, fields, false);
    }
    state.counters["rows"] = chain.set->RecordCount();
}

} // namespace

BENCHMARK_CAPTURE(TitleClick, city, QStringLiteral("CITY"))
    ->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TitleClick, county_city, QStringLiteral("COUNTY;CITY"))
    ->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstClick, city, QStringLiteral("CITY"))
    ->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstClick, county_city, QStringLiteral("COUNTY;CITY"))
    ->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

LOKARA_BENCHMARK_MAIN()
