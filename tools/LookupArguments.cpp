#include "tools/LookupArguments.h"

#include "search/RadiusSearch.h"

#include <QCommandLineParser>

namespace {

TLookupArguments BadUsage(const QString &problem)
{
    TLookupArguments arguments;
    arguments.problem = problem;
    return arguments;
}

// "10, 20, 30, 40 or 50".
QString RadiusChoices()
{
    QStringList captions = RadiusCaptions();
    const QString last = captions.takeLast();
    return captions.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

} // namespace

TLookupArguments TLookupArguments::Parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption radius(QStringLiteral("radius"), QString(), QStringLiteral("MILES"));
    const QCommandLineOption format(QStringLiteral("format"), QString(), QStringLiteral("FORMAT"));
    const QCommandLineOption database(QStringLiteral("database"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOptions({radius, format, database, help, version});
    if (!parser.parse(arguments))
        return BadUsage(parser.errorText());

    TLookupArguments result;
    if (parser.isSet(help)) {
        result.action = TAction::Help;
        return result;
    }
    if (parser.isSet(version)) {
        result.action = TAction::Version;
        return result;
    }

    const QStringList places = parser.positionalArguments();
    if (places.size() == 1)
        result.place = TPlaceQuery::ZipCode(places.at(0));
    else if (places.size() == 2)
        result.place = TPlaceQuery::CityState(places.at(0), places.at(1));
    else
        return BadUsage(places.isEmpty() ? QStringLiteral("Give a ZIP code, or a city and a state.")
                                         : QStringLiteral("Too many arguments: give a ZIP code, or a city and a state."));
    if (!result.place.NamesAPlace())
        return BadUsage(NoPlaceNamedMessage());

    if (parser.isSet(radius)) {
        result.radiusIndex = RadiusItem(parser.value(radius));
        if (result.radiusIndex < 0)
            return BadUsage(QStringLiteral("The radius must be %1, not \"%2\".").arg(RadiusChoices(), parser.value(radius)));
    }
    if (parser.isSet(format)) {
        static const QStringList names{QStringLiteral("tsv"), QStringLiteral("csv"), QStringLiteral("json")};
        static const TTableFormat formats[] = {TTableFormat::Tsv, TTableFormat::Csv, TTableFormat::Json};
        const qsizetype index = names.indexOf(parser.value(format));
        if (index < 0)
            return BadUsage(QStringLiteral("The format must be tsv, csv or json, not \"%1\".").arg(parser.value(format)));
        result.format = formats[index];
    }
    if (parser.isSet(database)) {
        result.databasePath = parser.value(database);
        if (result.databasePath.isEmpty())
            return BadUsage(QStringLiteral("The database file name is empty."));
    }
    result.action = TAction::Lookup;
    return result;
}

QString LookupUsage()
{
    return QStringLiteral(
        "Usage: lokara-lookup [OPTIONS] ZIPCODE\n"
        "       lokara-lookup [OPTIONS] CITY STATE\n"
        "Looks up a place in the Lokara city database by ZIP code, or by city and state code,\n"
        "and prints its ZIP code, city, state, county, latitude and longitude; with --radius,\n"
        "prints the places around it instead, sorted by city and ZIP code.\n"
        "\n"
        "Options:\n"
        "  --radius MILES   list the places within about %1 miles\n"
        "  --format FORMAT  tsv (the default), csv or json; tsv and csv start with a title line\n"
        "  --database FILE  the city database to read, instead of the one installed with Lokara\n"
        "  -h, --help       show this help and exit\n"
        "  -v, --version    show the version and exit\n"
        "\n"
        "Exit status: 0 when the place was found, 1 when it was not or the database failed\n"
        "(the reason on standard error), 2 for a command line that cannot be used.\n")
        .arg(RadiusChoices());
}
