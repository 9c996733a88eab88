// lokara-lookup as a whole process, against the sqlite3 shell running the same radius
// statement on the same file: `lokara-lookup 94110 --radius 50` and
// `sqlite3 -readonly -header -tabs USCities.db "<statement>"`, started in turns so that
// both meet the same load on this shared machine; the medians of the run times compared.
// `lokara-lookup --version`, started in the same turns, shows what starting the program
// (loading Qt Core) costs before any database work.

#include "BenchMain.h"
#include "Median.h"
#include "ProcessRuns.h"
#include "data/SqliteConnection.h"
#include "search/PlaceLookup.h"
#include "search/RadiusSearch.h"

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace {

void LookupVersusShell(benchmark::State &state)
{
    TSqliteConnection connection;
    connection.SetDatabasePath(QStringLiteral(LOKARA_DATABASE));
    connection.Open();
    const std::optional<TPlace> place = TPlaceLookup(&connection).ByZipCode(QStringLiteral("94110"));
    if (!place) {
        state.SkipWithError("94110 is not in the city database");
        return;
    }
    const QString statement = PlanRadiusSearch(place->latitude, place->longitude, 4).statement;

    const TCommand lookup{LOKARA_LOOKUP, "94110", "--radius", "50"};
    const TCommand start{LOKARA_LOOKUP, "--version"};
    const TCommand shell{"sqlite3", "-readonly", "-header", "-tabs", LOKARA_DATABASE, statement.toStdString()};
    const long lookupLines = OutputLines(lookup);
    const long shellLines = OutputLines(shell);
    if (lookupLines < 2 || lookupLines != shellLines) {
        state.SkipWithError("lokara-lookup and sqlite3 do not list the same number of places");
        return;
    }

    const int devNull = open("/dev/null", O_WRONLY);
    std::vector<double> lookupTimes;
    std::vector<double> shellTimes;
    std::vector<double> startTimes;
    int turn = 0;
    for (auto _ : state) {
        // Each command goes first in every third turn.
        const TCommand *order[] = {&lookup, &shell, &start};
        std::rotate(order, order + turn % 3, order + 3);
        ++turn;
        double lookupTime = 0;
        double shellTime = 0;
        double startTime = 0;
        for (const TCommand *command : order) {
            const double time = RunProcess(*command, devNull).seconds;
            (command == &lookup ? lookupTime : command == &shell ? shellTime : startTime) = time;
        }
        if (lookupTime < 0 || shellTime < 0 || startTime < 0) {
            state.SkipWithError("a run failed");
            break;
        }
        state.SetIterationTime(lookupTime);
        lookupTimes.push_back(lookupTime);
        shellTimes.push_back(shellTime);
        startTimes.push_back(startTime);
    }
    close(devNull);
    if (lookupTimes.empty())
        return;
    const double lookupMedian = Median(lookupTimes);
    const double shellMedian = Median(shellTimes);
    state.counters["places"] = double(lookupLines - 1);
    state.counters["lookup_median_ms"] = lookupMedian * 1e3;
    state.counters["sqlite3_median_ms"] = shellMedian * 1e3;
    state.counters["lookup_start_median_ms"] = Median(startTimes) * 1e3;
    state.counters["ratio"] = lookupMedian / shellMedian;
}

} // namespace

BENCHMARK(LookupVersusShell)->Iterations(90)->UseManualTime()->Unit(benchmark::kMillisecond);

LOKARA_BENCHMARK_MAIN()
