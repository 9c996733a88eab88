// lokara-makedb SOURCE OUTPUT: builds the city database from the GeoNames US postal-code file
// or from the classic Access city file, told apart by the file's content.

#include "citydb/AccessImport.h"
#include "data/AccessFile.h"
#include "citydb/CityDatabaseOutput.h"
#include "base/Exception.h"
#include "base/FileNameBytes.h"
#include "citydb/GeoNamesImport.h"

#include <QCommandLineParser>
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

// The parser's help under the program's name rather than the path it was started by, with
// an example of each source.
QString HelpText(const QCommandLineParser &parser)
{
    QString text = parser.helpText();
    const QString usage = QStringLiteral("Usage: ") + QCoreApplication::arguments().constFirst();
    if (text.startsWith(usage))
        text.replace(0, usage.size(), QStringLiteral("Usage: lokara-makedb"));
    return text
           + QStringLiteral("\nExamples:\n"
                            "  lokara-makedb US.txt cities.db                     the GeoNames file\n"
                            "  lokara-makedb --progress USCities.mdb USCities.db  an old Access city file\n");
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(LOKARA_VERSION));
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Builds Lokara's city database OUTPUT from SOURCE, which is either the GeoNames\n"
        "postal-code file for the United States (US.txt) or an Access database (.mdb or\n"
        ".accdb) with the table uscitiesdata (CITY, STATE, COUNTY, ZIPCODE, LATITUDE,\n"
        "LONGITUDE), such as the USCities.mdb of the classic tool. The file's content tells\n"
        "which it is."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Displays this help."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption progress(
        QStringLiteral("progress"),
        QStringLiteral("Reports on standard error each tenth of the source read (nothing for a pipe, whose size is unknown)."));
    parser.addOption(progress);
    parser.addPositionalArgument(QStringLiteral("SOURCE"),
                                 QStringLiteral("The file or pipe to read; - for standard input."));
    parser.addPositionalArgument(QStringLiteral("OUTPUT"), QStringLiteral("The database to write."));

    // File names as the system's bytes, even those that are no UTF-8 (app.arguments() loses them).
    QStringList words;
    for (int i = 0; i < argc; ++i)
        words << FileNameText(QByteArray(argv[i]));
    // Usage mistakes end with 2, a failed build with 1.
    const bool parsed = parser.parse(words);
    if (parsed && parser.isSet(help)) {
        QTextStream(stdout) << HelpText(parser);
        return 0;
    }
    if (parsed && parser.isSet(version)) {
        QTextStream(stdout) << QCoreApplication::applicationName() << ' ' << QCoreApplication::applicationVersion()
                            << '\n';
        return 0;
    }
    const QStringList args = parser.positionalArguments();
    if (!parsed || args.size() != 2) {
        err << "lokara-makedb: " << (parsed ? QStringLiteral("expected SOURCE and OUTPUT") : parser.errorText())
            << "\nusage: lokara-makedb SOURCE OUTPUT (see lokara-makedb --help)\n";
        return 2;
    }
    RemoveOnEndingSignals(TCityDatabaseOutput::PartPath(args.at(1)));
    try {
        int reported = 0;
        const auto report = [&](qint64 done, qint64 total) {
            if (!parser.isSet(progress) || total <= 0)
                return;
            // A file that grows while it is read reaches 100% and no further.
            const int tenth = int(qMin(done, total) * 10 / total);
            if (tenth <= reported)
                return;
            reported = tenth;
            err << "lokara-makedb: " << tenth * 10 << "%\n";
            err.flush();
        };
        // The names in messages keep the bytes that are no UTF-8 as \xHH, as lokara-lookup writes them.
        const auto warn = [&err](const QString &message) { err << "lokara-makedb: " << ShownFileName(message) << '\n'; };
        // "-" is standard input, even beside a file of that name.
        // A file that begins as an Access file is one, whatever its version says.
        const bool access = args.at(0) != QLatin1String("-") && IsAccessFile(args.at(0));
        const int rows = access
                             ? TAccessImport::Run(args.at(0), args.at(1),
                                                  TAccessImport::ReaderPath(QCoreApplication::applicationDirPath()), report,
                                                  warn)
                             : TGeoNamesImport::Run(args.at(0), args.at(1), report, warn);
        // OUTPUT is whole: a summary that nobody reads any more (| true) changes nothing of that.
        g_partFile = nullptr;
        std::signal(SIGPIPE, SIG_IGN);
        QTextStream(stdout) << ShownFileName(args.at(1)) << ": " << rows << " places\n";
        return 0;
    } catch (const Exception &error) {
        err << "lokara-makedb: " << ShownFileName(error.Message()) << '\n';
        return 1;
    } catch (const std::exception &error) {
        err << "lokara-makedb: " << error.what() << '\n';
        return 1;
    }
}
