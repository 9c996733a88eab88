// lokara-makedb SOURCE OUTPUT: builds the city database from the GeoNames US postal-code file
// or from an Access city file (USCities.mdb), told apart by the file's content.

#include "base/Exception.h"
#include "base/FileNameBytes.h"
#include "citydb/AccessImport.h"
#include "citydb/CityDatabaseOutput.h"
#include "citydb/GeoNamesImport.h"
#include "data/AccessFile.h"
#include "tools/MakeDbArguments.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <atomic>
#include <csignal>

#include <unistd.h>

namespace {

// The signals that end the program while it writes: the terminal's and the session's, a kill,
// a file size limit that the part file runs into, and a pipe whose reader has gone (of the
// progress lines: lokara-makedb --progress ... 2>&1 | head -3).
const int kEndingSignals[] = {SIGHUP, SIGINT, SIGPIPE, SIGQUIT, SIGTERM, SIGXFSZ};

// The part file's name as the system takes it, set before any handler is installed: the
// handler may only make async-signal-safe calls, so nothing is converted or allocated there.
QByteArray g_partFileName;
std::atomic<const char *> g_partFile{nullptr};
static_assert(std::atomic<const char *>::is_always_lock_free);

extern "C" void RemovePartFileAndEnd(int signal)
{
    if (const char *path = g_partFile.load())
        ::unlink(path);
    // The handler was reset to the default on entry: raised again, the signal ends the
    // program as it would have without us, and the parent sees which signal it was.
    ::raise(signal);
}

// Removes the part file when one of the ending signals arrives. A signal ignored at start
// (nohup, a background job) stays ignored.
void RemoveOnEndingSignals(const QString &partPath)
{
    g_partFileName = FileNameBytes(partPath);
    g_partFile = g_partFileName.constData();

    struct sigaction action{};
    action.sa_handler = RemovePartFileAndEnd;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : kEndingSignals)
        sigaddset(&action.sa_mask, signal);
    for (const int signal : kEndingSignals) {
        struct sigaction previous{};
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN)
            ::sigaction(signal, &action, nullptr);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(LOKARA_VERSION));
    QTextStream err(stderr);

    // File names as the system's bytes, even those that are no UTF-8 (app.arguments() loses them).
    QStringList words;
    for (int i = 0; i < argc; ++i)
        words << FileNameText(QByteArray(argv[i]));
    // Usage mistakes end with 2, a failed build with 1.
    const TMakeDbArguments arguments = TMakeDbArguments::Parse(words);
    switch (arguments.action) {
    case TMakeDbArguments::TAction::Help:
        QTextStream(stdout) << MakeDbUsage();
        return 0;
    case TMakeDbArguments::TAction::Version:
        QTextStream(stdout) << QCoreApplication::applicationName() << ' ' << QCoreApplication::applicationVersion()
                            << '\n';
        return 0;
    case TMakeDbArguments::TAction::BadUsage:
        err << "lokara-makedb: " << arguments.problem
            << "\nusage: lokara-makedb SOURCE OUTPUT (see lokara-makedb --help)\n";
        return 2;
    case TMakeDbArguments::TAction::Build:
        break;
    }
    RemoveOnEndingSignals(TCityDatabaseOutput::PartPath(arguments.output));
    try {
        TProgressTenths tenths;
        const auto report = [&](qint64 done, qint64 total) {
            const int percent = arguments.progress ? tenths.Reached(done, total) : 0;
            if (percent == 0)
                return;
            err << "lokara-makedb: " << percent << "%\n";
            err.flush();
        };
        // The names in messages keep the bytes that are no UTF-8 as \xHH, as lokara-lookup writes them.
        const auto warn = [&err](const QString &message) { err << "lokara-makedb: " << ShownFileName(message) << '\n'; };
        // "-" is standard input, even beside a file of that name.
        // A file that begins as an Access file is one, whatever its version says.
        const bool access = arguments.source != QLatin1String("-") && IsAccessFile(arguments.source);
        const int rows = access ? TAccessImport::Run(arguments.source, arguments.output,
                                                     TAccessImport::ReaderPath(QCoreApplication::applicationDirPath()),
                                                     report, warn)
                                : TGeoNamesImport::Run(arguments.source, arguments.output, report, warn);
        // OUTPUT is whole: a summary that nobody reads any more (| true) changes nothing of that.
        g_partFile = nullptr;
        std::signal(SIGPIPE, SIG_IGN);
        QTextStream(stdout) << ShownFileName(arguments.output) << ": " << rows << " places\n";
        return 0;
    } catch (const Exception &error) {
        err << "lokara-makedb: " << ShownFileName(error.Message()) << '\n';
        return 1;
    } catch (const std::exception &error) {
        err << "lokara-makedb: " << error.what() << '\n';
        return 1;
    }
}
