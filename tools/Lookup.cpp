// lokara-lookup: the place lookups and the searches around places and points, from the shell.

#include "base/Exception.h"
#include "base/FileNameBytes.h"
#include "base/InstalledDatabase.h"
#include "data/SqliteConnection.h"
#include "search/AreaSearch.h"
#include "search/CityTable.h"
#include "tools/LookupArguments.h"
#include "tools/LookupRun.h"
#include "tools/PlaceOutput.h"
#include "tools/TerminalText.h"

#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace {

bool IsTerminal(std::FILE *stream)
{
    return isatty(fileno(stream)) == 1;
}

void Print(std::FILE *stream, const QByteArray &text)
{
    std::fwrite(text.constData(), 1, size_t(text.size()), stream);
}

// Messages carry texts from the database too (names in SQLite's errors), and the words typed,
// whose bytes that are no UTF-8 are shown as the shell takes them.
void PrintLine(std::FILE *stream, const QString &text)
{
    const QString shown = ShownFileName(text);
    Print(stream, ((IsTerminal(stream) ? TerminalText(shown) : shown) + QLatin1Char('\n')).toUtf8());
}

int Lookup(const TLookupArguments &arguments, const QString &databasePath)
{
    // A closed standard input would be taken over by the next file opened (SQLite puts
    // /dev/null there), and read as an empty list.
    const bool readsInput = std::any_of(arguments.queries.cbegin(), arguments.queries.cend(),
                                        [](const TLookupQuery &query) { return query.text == QLatin1String("-"); });
    if (readsInput && fcntl(STDIN_FILENO, F_GETFD) == -1)
        throw Exception(QStringLiteral("standard input: ") + qt_error_string(errno));
    if (HoldsForeignBytes(databasePath))
        throw Exception(QStringLiteral("cannot open the database '%1': %2").arg(databasePath, ForeignNameReason()));
    TSqliteConnection connection;
    connection.SetDatabasePath(databasePath);
    connection.Open();
    CheckCityTable(connection);
    if (arguments.action == TLookupArguments::TAction::States) {
        for (const QString &code : HeldStateCodes(connection))
            PrintLine(stdout, code);
        return 0;
    }
    TPlaceOutput output(stdout, arguments, IsTerminal(stdout));
    TLookupRun run(connection, arguments, output, [](const QString &message) { PrintLine(stderr, message); });
    const bool allFound = run.RunAll(STDIN_FILENO);
    // A place alone that was not found has no table; a batch has one whatever it found. A
    // failed output is reported once, by CheckedOutput.
    output.Finish(allFound || arguments.batch);
    return allFound ? 0 : 1;
}

// A script must not take a cut-off text (a full disk, a closed pipe) for the whole.
int CheckedOutput(int exitCode)
{
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        PrintLine(stderr, QStringLiteral("lokara-lookup: cannot write the output: ") + qt_error_string(errno));
        return 1;
    }
    return exitCode;
}

int Run(const TLookupArguments &arguments)
{
    switch (arguments.action) {
    case TLookupArguments::TAction::Help:
        Print(stdout, LookupUsage().toUtf8());
        return 0;
    case TLookupArguments::TAction::Version:
        PrintLine(stdout, QStringLiteral("lokara-lookup " LOKARA_VERSION));
        return 0;
    case TLookupArguments::TAction::BadUsage:
        PrintLine(stderr, QStringLiteral("lokara-lookup: ") + arguments.problem);
        PrintLine(stderr, QStringLiteral("lokara-lookup: Try 'lokara-lookup --help' for more information."));
        return 2;
    case TLookupArguments::TAction::Lookup:
    case TLookupArguments::TAction::States:
        break;
    }
    // The folder of the running program, as the system names it (what QCoreApplication would read).
    const QString databasePath =
        arguments.databasePath.isEmpty()
            ? InstalledDatabasePath(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath())
            : arguments.databasePath;
    try {
        return Lookup(arguments, databasePath);
    } catch (const Exception &error) {
        PrintLine(stderr, QStringLiteral("lokara-lookup: ") + error.Message());
        return 1;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // No application object: a short-lived command pays for every millisecond of start-up.
    QStringList words;
    for (int i = 0; i < argc; ++i)
        words << FileNameText(QByteArray(argv[i]));
    return CheckedOutput(Run(TLookupArguments::Parse(words)));
}
