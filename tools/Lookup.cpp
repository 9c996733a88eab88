// lokara-lookup: the place lookups and the radius search of the Lokara window, from the shell.

#include "base/Exception.h"
#include "data/Field.h"
#include "base/InstalledDatabase.h"
#include "data/SqliteConnection.h"
#include "data/SqliteQuery.h"
#include "base/TableText.h"
#include "search/CityTable.h"
#include "search/PlaceLookup.h"
#include "search/RadiusSearch.h"
#include "tools/LookupArguments.h"
#include "tools/TerminalText.h"

#include <QFileInfo>

#include <unistd.h>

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

// Messages carry texts from the database too (names in SQLite's errors).
void PrintLine(std::FILE *stream, const QString &text)
{
    Print(stream, ((IsTerminal(stream) ? TerminalText(text) : text) + QLatin1Char('\n')).toUtf8());
}

// The table as the format writes it; on a terminal its texts show their control characters
// as escapes. JSON escapes every control character anyway, and its own escapes must stay
// the only ones.
void PrintTable(TTextTable table, TTableFormat format)
{
    if (format != TTableFormat::Json && IsTerminal(stdout)) {
        for (QString &title : table.titles)
            title = TerminalText(title);
        for (QStringList &row : table.rows) {
            for (QString &cell : row)
                cell = TerminalText(cell);
        }
    }
    Print(stdout, TableText(table, format));
}

// The place as the window shows it after a lookup: what the lookup read, and the texts given
// where it reads none.
TPlace ShownPlace(const TPlace &read, const TPlaceQuery &query)
{
    TPlace place = read;
    if (query.kind == TPlaceQuery::TKind::ZipCode) {
        place.zipCode = query.zipCode;
    } else {
        place.city = query.city;
        place.state = query.state;
    }
    return place;
}

TTextTable PlaceTable(const TPlace &place)
{
    return {{QStringLiteral("ZIPCODE"), QStringLiteral("CITY"), QStringLiteral("STATE"), QStringLiteral("COUNTY"),
             QStringLiteral("LATITUDE"), QStringLiteral("LONGITUDE")},
            {{place.zipCode, place.city, place.state, place.county, place.latitude, place.longitude}},
            // The coordinates are the columns that hold numbers.
            {true, true, true, true, false, false}};
}

// Every row of the statement in its order, each value as the window's grid shows it.
TTextTable StatementTable(TSqliteConnection &connection, const QString &statement)
{
    TSqliteQuery query;
    query.SetConnection(&connection);
    query.SQL().SetText(statement);
    query.Open();
    TTextTable table;
    for (int f = 0; f < query.FieldCount(); ++f) {
        table.titles << query.Field(f)->DisplayName();
        table.textColumns << query.Field(f)->HoldsText();
    }
    for (; !query.Eof(); query.Next()) {
        QStringList row;
        row.reserve(query.FieldCount());
        for (int f = 0; f < query.FieldCount(); ++f)
            row << query.Field(f)->AsString();
        table.rows << row;
    }
    return table;
}

int Lookup(const TLookupArguments &arguments, const QString &databasePath)
{
    TSqliteConnection connection;
    connection.SetDatabasePath(databasePath);
    connection.Open();
    CheckCityTable(connection);
    const TLookupOutcome outcome = TPlaceLookup(&connection).Find(arguments.place);
    if (!outcome.message.isEmpty()) {
        PrintLine(stderr, outcome.message);
        return 1;
    }
    if (arguments.radiusIndex < 0) {
        PrintTable(PlaceTable(ShownPlace(outcome.place, arguments.place)), arguments.format);
        return 0;
    }
    const TRadiusSearchPlan plan = PlanRadiusSearch(outcome.place.latitude, outcome.place.longitude, arguments.radiusIndex);
    if (!plan.stopMessage.isEmpty()) {
        PrintLine(stderr, plan.stopMessage);
        return 1;
    }
    PrintTable(StatementTable(connection, plan.statement), arguments.format);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // No application object: a short-lived command pays for every millisecond of start-up.
    QStringList words;
    for (int i = 0; i < argc; ++i)
        words << QString::fromLocal8Bit(argv[i]);
    const TLookupArguments arguments = TLookupArguments::Parse(words);
    switch (arguments.action) {
    case TLookupArguments::TAction::Help:
        Print(stdout, LookupUsage().toUtf8());
        return 0;
    case TLookupArguments::TAction::Version:
        PrintLine(stdout, QStringLiteral("lokara-lookup " LOKARA_VERSION));
        return 0;
    case TLookupArguments::TAction::BadUsage:
        PrintLine(stderr, QStringLiteral("lokara-lookup: ") + arguments.problem);
        PrintLine(stderr, QStringLiteral("Try 'lokara-lookup --help' for more information."));
        return 2;
    case TLookupArguments::TAction::Lookup:
        break;
    }
    // The folder of the running program, as the system names it (what QCoreApplication would read).
    const QString databasePath =
        arguments.databasePath.isEmpty()
            ? InstalledDatabasePath(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath())
            : arguments.databasePath;
    int exitCode = 1;
    try {
        exitCode = Lookup(arguments, databasePath);
    } catch (const Exception &error) {
        PrintLine(stderr, error.Message());
        return 1;
    }
    // A script must not take a cut-off list (a full disk, a closed pipe) for the whole.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        PrintLine(stderr, QStringLiteral("lokara-lookup: cannot write the output: ") + qt_error_string(errno));
        return 1;
    }
    return exitCode;
}
