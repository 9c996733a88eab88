// lokara-makedb on an Access file as a whole process, against mdb-export (mdbtools) writing
// the same table of the same file as CSV, started in turns so that both meet the same load
// on this shared machine; the medians of the run times compared. The files: big.mdb (300
// rows) and a file of 41,800 rows grown from it (AccessCityFile.h).
// Peak memory: of lokara-makedb alone, read at its exit under ptrace (its reader is a process
// of its own, which a parent's resource usage would fold in), of lokara-mdbread reading the
// table as the import starts it, and of mdb-export.

#include "AccessCityFile.h"
#include "BenchMain.h"
#include "Median.h"
#include "ProcessRuns.h"
#include "citydb/AccessImport.h"
#include "citydb/MdbReaderProcess.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::vector<char *> Argv(const TCommand &command)
{
    std::vector<char *> argv;
    for (const std::string &argument : command)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// The peak resident memory of the process alone (VmHWM), read when it exits, before its
// memory is gone: it runs under ptrace, stopped at its exit.
double PeakOfProcessAlone(const TCommand &command)
{
    std::vector<char *> argv = Argv(command);
    const pid_t pid = fork();
    if (pid == 0) {
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        raise(SIGSTOP);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return -1;
    ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
    ptrace(PTRACE_CONT, pid, nullptr, nullptr);
    double peakMb = -1;
    while (waitpid(pid, &status, 0) == pid && WIFSTOPPED(status)) {
        int signal = WSTOPSIG(status);
        if (signal == SIGTRAP && status >> 16 == PTRACE_EVENT_EXIT) {
            std::ifstream file("/proc/" + std::to_string(pid) + "/status");
            for (std::string line; std::getline(file, line);) {
                if (line.rfind("VmHWM:", 0) == 0)
                    peakMb = std::stod(line.substr(6)) / 1024.0;
            }
            signal = 0;
        } else if (signal == SIGTRAP) {
            signal = 0; // the stop after exec
        }
        ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void *>(long(signal)));
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? peakMb : -1;
}

long Rows(const std::string &database)
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *stmt = nullptr;
    long rows = -1;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, "SELECT count(*) FROM uscitiesdata", -1, &stmt, nullptr) == SQLITE_OK
        && sqlite3_step(stmt) == SQLITE_ROW)
        rows = long(sqlite3_column_int64(stmt, 0));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

// lokara-mdbread as the import runs it, its stream read to the end: wall time and peak.
TProcessRun ReaderRun(const QString &file)
{
    const auto start = std::chrono::steady_clock::now();
    TMdbReaderProcess reader(QStringLiteral(LOKARA_MDBREAD), QStringList{file, TAccessImport::kTable} + TAccessImport::kColumns,
                             TAccessImport::Limits(QFileInfo(file).size()));
    char buffer[65536];
    while (reader.Read(buffer, sizeof buffer) > 0) {
    }
    if (!reader.Finish().isEmpty())
        return {};
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            double(reader.PeakMemory()) / (1 << 20)};
}

// The Access file to measure, written once into a folder of this run.
QString AccessFile(const char *name)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(name));
    if (!QFile::exists(path)) {
        QFile big(QStringLiteral(LOKARA_ACCESS_FIXTURES "/big.mdb"));
        QFile file(path);
        if (!big.open(QIODevice::ReadOnly) || !file.open(QIODevice::WriteOnly))
            return QString();
        const QByteArray bytes = std::string(name) == "big.mdb" ? big.readAll() : GrowAccessCityFile(big.readAll(), 41500);
        if (bytes.isEmpty() || file.write(bytes) != bytes.size())
            return QString();
    }
    return path;
}

void ImportVersusMdbExport(benchmark::State &state, const char *name)
{
    const QString source = AccessFile(name);
    if (source.isEmpty()) {
        state.SkipWithError("cannot write the Access file");
        return;
    }
    const std::string output = QFile::encodeName(source + QStringLiteral(".db")).toStdString();
    const TCommand import{LOKARA_MAKEDB, QFile::encodeName(source).toStdString(), output};
    const TCommand exporter{"mdb-export", QFile::encodeName(source).toStdString(), "uscitiesdata"};
    const int devNull = open("/dev/null", O_WRONLY);
    // mdb-export writes a title line.
    const long exported = OutputLines(exporter) - 1;
    if (RunProcess(import, devNull).seconds < 0 || Rows(output) < 1 || Rows(output) != exported) {
        close(devNull);
        state.SkipWithError("lokara-makedb and mdb-export do not give the same number of rows");
        return;
    }

    std::vector<double> importTimes, exportTimes, readerTimes;
    double exportPeak = 0;
    int turn = 0;
    for (auto _ : state) {
        // Each command goes first in every other turn.
        const bool importFirst = turn++ % 2 == 0;
        const TProcessRun first = RunProcess(importFirst ? import : exporter, devNull);
        const TProcessRun second = RunProcess(importFirst ? exporter : import, devNull);
        const TProcessRun &importRun = importFirst ? first : second;
        const TProcessRun &exportRun = importFirst ? second : first;
        const TProcessRun reader = ReaderRun(source);
        if (importRun.seconds < 0 || exportRun.seconds < 0 || reader.seconds < 0) {
            state.SkipWithError("a run failed");
            break;
        }
        state.SetIterationTime(importRun.seconds);
        importTimes.push_back(importRun.seconds);
        exportTimes.push_back(exportRun.seconds);
        readerTimes.push_back(reader.seconds);
        exportPeak = std::max(exportPeak, exportRun.peakMb);
    }
    close(devNull);
    if (importTimes.empty())
        return;
    state.counters["rows"] = double(exported);
    state.counters["makedb_median_ms"] = Median(importTimes) * 1e3;
    state.counters["mdbexport_median_ms"] = Median(exportTimes) * 1e3;
    state.counters["ratio"] = Median(importTimes) / Median(exportTimes);
    state.counters["reader_median_ms"] = Median(readerTimes) * 1e3;
    state.counters["makedb_peak_MiB"] = PeakOfProcessAlone(import);
    state.counters["reader_peak_MiB"] = ReaderRun(source).peakMb;
    state.counters["mdbexport_peak_MiB"] = exportPeak;
}

} // namespace

BENCHMARK_CAPTURE(ImportVersusMdbExport, rows_300, "big.mdb")->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ImportVersusMdbExport, rows_41800, "grown.mdb")->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

LOKARA_BENCHMARK_MAIN()
