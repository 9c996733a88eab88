// A repaint of the result grid, 616 x 361 pixels as in the main window, over 30 places whose
// cities are just under the 1 MiB bound on a value, against the same grid over 30 places
// of ordinary names. A cell lays out no more of a long value than of a short one; what is
// left to a long value is reading it.

#include "CityFixture.h"
#include "ResultChain.h"
#include "data/SqliteConnection.h"
#include "grid/CDSGrid.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Thirty places around one point; each city is the name and, for long, text up to the bound.
std::unique_ptr<CityFixture> Places(bool longNames)
{
    std::vector<TCityRow> rows;
    for (int i = 0; i < 30; ++i) {
        QString city = QStringLiteral("Place %1").arg(i, 2, 10, QLatin1Char('0'));
        if (longNames)
            city += QString(TSqliteConnection::MaxValueBytes - 1024, QLatin1Char('x'));
        rows.push_back({city, QStringLiteral("CA"), QStringLiteral("County"), QStringLiteral("9%1").arg(4000 + i),
                        37.75 + i / 1000.0, -122.41});
    }
    return std::make_unique<CityFixture>(rows);
}

void Repaint(benchmark::State &state, bool longNames)
{
    const auto places = Places(longNames);
    ResultChain chain(places->path());
    chain.fill(QStringLiteral("SELECT CITY, STATE, COUNTY, ZIPCODE, LATITUDE, LONGITUDE FROM uscitiesdata ORDER BY CITY"));
    TClientDataSetGrid grid;
    grid.SetDataSource(chain.source);
    grid.resize(616, 361);
    QImage canvas(grid.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        grid.render(&canvas);
        benchmark::DoNotOptimize(canvas.bits());
    }
}

} // namespace

BENCHMARK_CAPTURE(Repaint, ordinary_names, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Repaint, names_of_a_megabyte, true)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The grid paints into an image: no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
