// lokara-makedb on the shipped GeoNames file against lokara-makedb on an Access (Jet 4) file of
// the same places, and both against doing it by hand: mdb-export piped into the sqlite3
// shell's .import, into the same table, followed by the same three indexes (their statements
// taken from a database that lokara-makedb wrote). The three whole processes run in turns so
// that all meet the same load on this shared machine; the medians of their run times and
// the ratios of the medians are printed side by side.

#include "BenchMain.h"
#include "JetFile.h"
#include "ProcessRuns.h"
#include "citydb/GeoNamesImport.h"

#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <string>
#include <vector>

namespace {

// A query's rows, each row's columns joined by "|".
std::vector<std::string> Rows(const std::string &database, const char *sql)
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *stmt = nullptr;
    std::vector<std::string> rows;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::string row;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                const unsigned char *text = sqlite3_column_text(stmt, i);
                row += (i ? "|" : "") + std::string(text ? reinterpret_cast<const char *>(text) : "");
            }
            rows.push_back(row);
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

// The shipped places as the GeoNames import reads them, in a Jet 4 city table.
QByteArray AccessFileOfTheDataset()
{
    QFile dataset(QStringLiteral(LOKARA_DATASET));
    if (!dataset.open(QIODevice::ReadOnly))
        return {};
    std::vector<TCityRow> places;
    for (QByteArray line = dataset.readLine(); !line.isEmpty(); line = dataset.readLine())
        places.push_back(TGeoNamesImport::ParseLine(QString::fromUtf8(line.chopped(1))));
    return JetFile(JetCityTable(places));
}

void GeoNamesAccessAndByHand(benchmark::State &state)
{
    QTemporaryDir dir;
    const std::string access = QFile::encodeName(dir.filePath(QStringLiteral("USCities.mdb"))).toStdString();
    const std::string fromGeoNames = QFile::encodeName(dir.filePath(QStringLiteral("geonames.db"))).toStdString();
    const std::string fromAccess = QFile::encodeName(dir.filePath(QStringLiteral("access.db"))).toStdString();
    const std::string byHand = QFile::encodeName(dir.filePath(QStringLiteral("byhand.db"))).toStdString();
    QFile file(QString::fromStdString(access));
    const QByteArray bytes = AccessFileOfTheDataset();
    if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        state.SkipWithError("cannot write the Access file");
        return;
    }
    file.close();

    const TCommand geoNames{LOKARA_MAKEDB, LOKARA_DATASET, fromGeoNames};
    const TCommand fromMdb{LOKARA_MAKEDB, access, fromAccess};
    const int devNull = open("/dev/null", O_WRONLY);
    const bool imported = RunProcess(geoNames, devNull).seconds >= 0 && RunProcess(fromMdb, devNull).seconds >= 0;
    close(devNull);
    const std::vector<std::string> schema = Rows(fromGeoNames, "SELECT sql FROM sqlite_master ORDER BY rowid");
    const char *everyRow = "SELECT * FROM uscitiesdata ORDER BY rowid";
    if (!imported || schema.size() != 4 || Rows(fromGeoNames, everyRow) != Rows(fromAccess, everyRow)) {
        state.SkipWithError("the two imports do not give the same database");
        return;
    }
    // The shell's arguments: the file, the database, the table and the three indexes.
    const TCommand handMade{"sh",      "-c",
                            "rm -f \"$2\" && mdb-export \"$1\" uscitiesdata | sqlite3 \"$2\" \"$3\" "
                            "'.import --csv --skip 1 /dev/stdin uscitiesdata' \"$4\" \"$5\" \"$6\"",
                            "sh",      access,
                            byHand,    schema[0],
                            schema[1], schema[2],
                            schema[3]};

    const std::vector<double> medians =
        MediansInTurns(state, {{geoNames, std::string()}, {fromMdb, std::string()}, {handMade, std::string()}});
    const std::vector<std::string> places = Rows(byHand, "SELECT count(*) FROM uscitiesdata");
    if (medians.empty() || places != Rows(fromAccess, "SELECT count(*) FROM uscitiesdata")) {
        state.SkipWithError("the runs failed or made other tables");
        return;
    }
    state.counters["places"] = std::stod(places.front());
    state.counters["geonames_ms"] = medians[0] * 1e3;
    state.counters["access_ms"] = medians[1] * 1e3;
    state.counters["byhand_ms"] = medians[2] * 1e3;
    state.counters["geonames_per_access"] = medians[0] / medians[1];
    state.counters["geonames_per_byhand"] = medians[0] / medians[2];
    state.counters["access_per_byhand"] = medians[1] / medians[2];
}

} // namespace

BENCHMARK(GeoNamesAccessAndByHand)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

LOKARA_BENCHMARK_MAIN()
