/*
 * Turns the command-line words of lokara-lookup into a TLookupArguments. Parse has
 * QCommandLineParser split the words by the options of TLookupOptions, settles --help, --version
 * and --states first, then runs the Read* functions in a fixed order over one result. It stops at
 * the first problem text, which becomes a bad usage. The order matters: ReadSearch sets the search
 * that ReadTo and ReadArea refuse to combine with, and ReadListing and ReadSort check the search
 * and places read before them.
 */
#include "tools/LookupArguments.h"

#include "base/TextTrim.h"
#include "search/PlaceRows.h"
#include "search/RadiusSearch.h"
#include "search/StateNames.h"
#include "search/ZipCodeText.h"

#include <QCommandLineParser>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

// Only the problem is set; every other field keeps the value of a default-constructed
// TLookupArguments.
TLookupArguments BadUsage(const QString &problem)
{
    TLookupArguments arguments;
    arguments.problem = problem;
    return arguments;
}

// "a, b or c".
QString OneOf(QStringList choices)
{
    // The last choice is taken off before the join, e.g. tsv, csv, json, geojson gives "tsv, csv,
    // json or geojson"; a single choice gives " or " before it.
    const QString last = choices.takeLast();
    return choices.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

// "10, 20, 30, 40 or 50".
QString RadiusChoices()
{
    return OneOf(RadiusCaptions());
}

// A number as a script writes it (a period for the decimals), finite.
std::optional<double> ReadNumber(const QString &text)
{
    bool ok = false;
    // The C locale reads a period as the decimal point whatever the user's locale, and trimming
    // lets blanks stand around the number; infinities and NaN that the conversion accepts are
    // refused by the finiteness check.
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// "LAT,LON" in decimal degrees.
std::optional<TGeoPoint> ReadPoint(const QString &text)
{
    // Exactly one comma: "40.7484,-73.9967" gives two numbers, while a third part or no comma
    // refuses the text; both ends of each range are allowed.
    const QStringList parts = text.split(u',');
    if (parts.size() != 2)
        return std::nullopt;
    const std::optional<double> latitude = ReadNumber(parts[0]);
    const std::optional<double> longitude = ReadNumber(parts[1]);
    if (!latitude || !longitude || std::fabs(*latitude) > 90 || std::fabs(*longitude) > 180)
        return std::nullopt;
    return TGeoPoint{*latitude, *longitude};
}

// A word that may be a city or a state: not a ZIP code, not "-" and no CITY,STATE (nor the
// tab-separated form of a line), each of which makes a batch.
bool IsCityOrState(const QString &word)
{
    const QString text = TrimControls(word);
    // Example: "94110" and "Boston,MA" are not a city or state, "Boston" and "MA" are.
    return text != QLatin1String("-") && !IsZipCodeLike(text) && !text.contains(u',') && !text.contains(u'\t');
}

// The position of a name becomes the TLookupFormat value in ReadOutput, and the first is shown as
// the default in the usage, so the order carries meaning.
const QStringList kFormatNames{QStringLiteral("tsv"), QStringLiteral("csv"), QStringLiteral("json"), QStringLiteral("geojson")};

} // namespace

namespace {

// A city and its state as typed: a state's full name reads as its code.
TPlaceQuery CityStateQuery(const QString &city, const QString &state)
{
    return TPlaceQuery::CityState(city, StateCodeOf(state));
}

} // namespace

TLookupQuery ReadQueryLine(const QString &line)
{
    const QString text = TrimControls(line);
    // A tab is looked for first, so a tab-separated line splits there even when its city holds
    // commas; otherwise the last comma splits, e.g. "Boston,MA" gives city "Boston" and state
    // "MA".
    qsizetype split = text.indexOf(u'\t');
    if (split < 0)
        split = text.lastIndexOf(u',');
    if (split < 0)
        return {text, TPlaceQuery::ZipCode(text)};
    return {text, CityStateQuery(text.left(split), text.mid(split + 1))};
}

namespace {

// The options lokara-lookup takes, made once a parse.
struct TLookupOptions
{
    // No descriptions are given: the help is the text of LookupUsage, not the parser's.
    QCommandLineOption radius{QStringLiteral("radius"), QString(), QStringLiteral("MILES")};
    QCommandLineOption within{QStringLiteral("within"), QString(), QStringLiteral("DISTANCE")};
    QCommandLineOption near{QStringLiteral("near"), QString(), QStringLiteral("LAT,LON")};
    QCommandLineOption nearest{QStringLiteral("nearest"), QString(), QStringLiteral("COUNT")};
    QCommandLineOption state{QStringLiteral("state"), QString(), QStringLiteral("STATE")};
    QCommandLineOption county{QStringLiteral("county"), QString(), QStringLiteral("NAME")};
    QCommandLineOption prefix{QStringLiteral("prefix"), QString(), QStringLiteral("DIGITS")};
    QCommandLineOption all{QStringLiteral("all")};
    QCommandLineOption to{QStringLiteral("to"), QString(), QStringLiteral("PLACE")};
    QCommandLineOption distance{QStringLiteral("distance")};
    QCommandLineOption km{QStringLiteral("km")};
    QCommandLineOption sort{QStringLiteral("sort"), QString(), QStringLiteral("COLUMN")};
    QCommandLineOption format{QStringLiteral("format"), QString(), QStringLiteral("FORMAT")};
    QCommandLineOption database{QStringLiteral("database"), QString(), QStringLiteral("FILE")};
    QCommandLineOption help{QStringList{QStringLiteral("h"), QStringLiteral("help")}};
    QCommandLineOption version{QStringList{QStringLiteral("v"), QStringLiteral("version")}};
    QCommandLineOption states{QStringLiteral("states")};

    // An option left out of this list is not known to the parser, and a command line that uses it
    // fails to parse.
    QList<QCommandLineOption> All() const
    {
        return {radius, within, near, nearest, to, state, county, prefix, all, distance, km, sort, format, database, help, version,
                states};
    }

    bool AreaAsked(const QCommandLineParser &parser) const
    {
        return parser.isSet(state) || parser.isSet(county) || parser.isSet(prefix);
    }
};

const QString kTwoSearches = QStringLiteral("Give one of --radius, --within and --nearest.");
// Shared by --near and --to; %1 is the text as typed.
const QString kBadPoint = QStringLiteral("The point must be a latitude (-90 to 90) and a longitude (-180 to 180) "
                                         "separated by a comma, not \"%1\".");
const QString kPlacesAndPoint = QStringLiteral("Give either places or --near, not both.");
const QString kPointNeedsSearch =
    QStringLiteral("--near needs --within, --radius, --nearest, --to, --state or --prefix.");
const QString kNoPlace = QStringLiteral("Give a ZIP code, or a city and a state.");
const QString kCityNeedsState =
    QStringLiteral("\"%1\" is not a ZIP code, and a city needs its state: give CITY STATE, or CITY,STATE among several "
                   "queries.");
const QString kNeitherZipNorCity = QStringLiteral("\"%1\" is neither a ZIP code nor a city and a state (CITY,STATE).");
const QString kBadRadius = QStringLiteral("The radius must be %1, not \"%2\".");
const QString kBadWithin = QStringLiteral("The distance must be a number above 0 and up to %1, not \"%2\".");
const QString kBadNearest = QStringLiteral("The count must be a whole number from 1 to %1, not \"%2\".");
const QString kAllWithSearch =
    QStringLiteral("--all lists every place a lookup finds: give it without a search, --to or an area.");
const QString kDistanceNeedsSearch = QStringLiteral("--distance and --km need --within, --radius, --nearest or --to.");
const QString kToWithSearch =
    QStringLiteral("--to gives the distance between two places: give it without --radius, --within or --nearest.");
const QString kAreaWithSearch = QStringLiteral("--state, --county and --prefix list the places of an area: give them "
                                              "without --radius, --within, --nearest or --to.");
const QString kCountyNeedsState =
    QStringLiteral("--county needs --state: counties of the same name lie in many states.");
const QString kEmptyArea = QStringLiteral("--state and --county need a name, not \"%1\".");
// A ZIP code's digits, of which --prefix takes the first ones.
constexpr int kZipCodeDigits = 5;
const QString kBadPrefix = QStringLiteral("--prefix takes the first 1 to %1 digits of a ZIP code, not \"%2\".");
const QString kAreaDistanceNeedsCentre =
    QStringLiteral("--distance and --km of an area need a place or --near to measure from.");
const QString kBadTo = QStringLiteral("--to takes a ZIP code, CITY,STATE or a point LAT,LON, not \"%1\".");
const QString kBadSort =
    QStringLiteral("Cannot sort by \"%1\": give a column of the output, with - before it for descending order.");
const QString kSortByQuery =
    QStringLiteral("Each query's places are sorted on their own, in the order of the queries: sort by a place column, "
                   "not QUERY.");
const QString kBadFormat = QStringLiteral("The format must be %1, not \"%2\".");
const QString kEmptyDatabase = QStringLiteral("The database file name is empty.");

// Each Read* below takes its part of the command line into the arguments and gives why that
// part cannot be used, or an empty text.

// The queries, or the point, to look up and search around.
QString ReadPlaces(const QCommandLineParser &parser, const TLookupOptions &options, TLookupArguments &result)
{
    const QStringList places = parser.positionalArguments();
    // The point is read before the places are checked, so a bad point is reported even when places
    // are given too.
    if (parser.isSet(options.near)) {
        result.near = ReadPoint(parser.value(options.near));
        if (!result.near)
            return kBadPoint.arg(parser.value(options.near));
        if (!places.isEmpty())
            return kPlacesAndPoint;
        // A point alone asks for nothing: it needs a search, --to or an area.
        if (!parser.isSet(options.radius) && !parser.isSet(options.within) && !parser.isSet(options.nearest) &&
            !parser.isSet(options.to) && !options.AreaAsked(parser))
            return kPointNeedsSearch;
        return QString();
    }
    // An area is listed on its own, or around each place given.
    if (places.isEmpty())
        return options.AreaAsked(parser) ? QString() : kNoPlace;
    // Example: "Boston MA" reads as one query whose text is "Boston, MA", but "Fresno 94110" is a
    // batch of two, since 94110 is ZIP-code-like.
    if (places.size() == 2 && IsCityOrState(places[0]) && IsCityOrState(places[1])) {
        // Two words, neither a query of a batch: a city and its state, as the window takes them.
        result.queries << TLookupQuery{TrimControls(places[0]) + QStringLiteral(", ") + TrimControls(places[1]),
                                       CityStateQuery(places[0], places[1])};
        return result.queries[0].place.NamesAPlace() ? QString() : NoPlaceNamedMessage();
    }
    // Several words, or a single "-", make a batch; one other word is a single lookup.
    result.batch = places.size() > 1 || places[0] == QLatin1String("-");
    for (const QString &place : places) {
        // A "-" is kept as a query of that text with an empty place, which Lookup takes as the
        // sign to read standard input.
        const TLookupQuery query = place == QLatin1String("-") ? TLookupQuery{place, {}} : ReadQueryLine(place);
        // A word of a city name given unquoted reads as neither.
        const bool zipCode = query.text != QLatin1String("-") && query.place.kind == TPlaceQuery::TKind::ZipCode;
        // In a batch, a word such as "Fresno" stops here; alone, it passes this check and gets the
        // city-needs-state message below.
        if (result.batch && zipCode && !IsZipCodeLike(query.text))
            return kNeitherZipNorCity.arg(place);
        if (zipCode && IsCityAlone(query.text))
            return kCityNeedsState.arg(query.text);
        result.queries << query;
    }
    // A single lookup must name a place; in a batch, a query not found is reported by the run
    // instead.
    if (!result.batch && !result.queries[0].place.NamesAPlace())
        return NoPlaceNamedMessage();
    return QString();
}

// What is listed around each place or point, and in which unit distances are.
QString ReadSearch(const QCommandLineParser &parser, const TLookupOptions &options, TLookupArguments &result)
{
    // Parse has already refused more than one of the three searches, so search is set at most once
    // here.
    if (parser.isSet(options.radius)) {
        result.search = TLookupArguments::TSearch::Radius;
        result.radiusIndex = RadiusItem(parser.value(options.radius));
        if (result.radiusIndex < 0)
            return kBadRadius.arg(RadiusChoices(), parser.value(options.radius));
    }
    // Read before --within, because the unit chooses which largest distance bounds it.
    result.kilometres = parser.isSet(options.km);
    if (parser.isSet(options.within)) {
        result.search = TLookupArguments::TSearch::Within;
        const std::optional<double> value = ReadNumber(parser.value(options.within));
        const double largest = result.kilometres ? kLargestWithinKilometres : kLargestWithinMiles;
        // Example: "0" and anything above the largest are refused; the largest itself is allowed.
        if (!value || !(*value > 0 && *value <= largest))
            return kBadWithin.arg(largest).arg(parser.value(options.within));
        result.within = *value;
    }
    if (parser.isSet(options.nearest)) {
        result.search = TLookupArguments::TSearch::Nearest;
        bool ok = false;
        // toInt refuses fractions such as "3.5" and text, and leaves ok false for them.
        result.nearest = parser.value(options.nearest).toInt(&ok);
        if (!ok || result.nearest < 1 || result.nearest > kLargestNearest)
            return kBadNearest.arg(kLargestNearest).arg(parser.value(options.nearest));
    }
    return QString();
}

// Places or a point to measure distances from: an area alone has none.
bool HasCentre(const TLookupArguments &arguments)
{
    // ReadPlaces needs places, --near or an area, so only an area alone leaves this false.
    return !arguments.queries.isEmpty() || arguments.near;
}

// The other end of --to: a place, or a point.
QString ReadTo(const QCommandLineParser &parser, const TLookupOptions &options, TLookupArguments &result)
{
    if (!parser.isSet(options.to))
        return QString();
    // Runs after ReadSearch, so any of --radius, --within or --nearest is already recorded here.
    if (result.search != TLookupArguments::TSearch::None)
        return kToWithSearch;
    result.search = TLookupArguments::TSearch::To;
    // The distance is what --to asks for.
    result.showDistance = true;
    const QString text = parser.value(options.to);
    // Two numbers are a point, even outside the Earth's ranges; they name no city and state.
    const QStringList parts = text.split(u',');
    // Example: "200,300" is taken as a point and refused by the ranges, rather than read as a city
    // "200" in a state "300".
    if (parts.size() == 2 && ReadNumber(parts[0]) && ReadNumber(parts[1])) {
        result.toPoint = ReadPoint(text);
        return result.toPoint ? QString() : kBadPoint.arg(text);
    }
    result.to = ReadQueryLine(text);
    const TPlaceQuery &place = result.to.place;
    // A CITY,STATE must name a place; a ZIP code must look like one, so --to Fresno is refused.
    const bool named = place.kind == TPlaceQuery::TKind::CityState ? place.NamesAPlace() : IsZipCodeLike(place.zipCode);
    return named ? QString() : kBadTo.arg(text);
}

// The area whose places are listed.
QString ReadArea(const QCommandLineParser &parser, const TLookupOptions &options, TLookupArguments &result)
{
    if (!options.AreaAsked(parser))
        return QString();
    // A search or --to set earlier cannot be combined with an area.
    if (result.search != TLookupArguments::TSearch::None)
        return kAreaWithSearch;
    result.search = TLookupArguments::TSearch::Area;
    if (parser.isSet(options.county) && !parser.isSet(options.state))
        return kCountyNeedsState;
    // value() of an unset option is empty, so only an option that was given but is empty after
    // trimming is refused, e.g. --state " ".
    for (const auto &[option, name] : {std::pair{&options.state, &result.area.state}, std::pair{&options.county, &result.area.county}}) {
        *name = TrimControls(parser.value(*option));
        if (parser.isSet(*option) && name->isEmpty())
            return kEmptyArea.arg(parser.value(*option));
    }
    result.area.state = StateCodeOf(result.area.state);
    const QString prefix = parser.value(options.prefix);
    // all_of is true for an empty text, hence the separate empty check; only ASCII digits count,
    // e.g. "021" passes, while "02a" and "021345" are refused.
    const bool digits = std::all_of(prefix.begin(), prefix.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (parser.isSet(options.prefix) && (!digits || prefix.isEmpty() || prefix.size() > kZipCodeDigits))
        return kBadPrefix.arg(kZipCodeDigits).arg(prefix);
    // Left empty when --prefix is not given.
    result.area.zipPrefix = prefix;
    return QString();
}

// What each row shows beyond the place.
QString ReadListing(const QCommandLineParser &parser, const TLookupOptions &options, TLookupArguments &result)
{
    result.all = parser.isSet(options.all);
    // An area also sets the search, so --all with --state or --prefix is refused too.
    if (result.all && result.search != TLookupArguments::TSearch::None)
        return kAllWithSearch;
    result.showDistance = result.showDistance || parser.isSet(options.distance);
    // Example: --km with a single ZIP code and no search is refused here; --distance with --state
    // and no query or point fails the next check.
    if ((result.showDistance || result.kilometres) && result.search == TLookupArguments::TSearch::None)
        return kDistanceNeedsSearch;
    if ((result.showDistance || result.kilometres) && !HasCentre(result))
        return kAreaDistanceNeedsCentre;
    return QString();
}

QString ReadSort(const QCommandLineParser &parser, const TLookupOptions &options, TLookupArguments &result)
{
    if (!parser.isSet(options.sort))
        return QString();
    QString column = parser.value(options.sort);
    // Example: "-distance" sorts by DISTANCE, descending; the name is matched in any letter case.
    result.sortDescending = column.startsWith(u'-');
    if (result.sortDescending)
        column.remove(0, 1);
    column = column.toUpper();
    if (column == QLatin1String("QUERY") && result.batch)
        return kSortByQuery;
    // DISTANCE is a known column only when a search has a place or point to measure from.
    const bool known = PlaceColumnNames().contains(column) &&
                       (column != QLatin1String("DISTANCE") || (result.search != TLookupArguments::TSearch::None && HasCentre(result)));
    // The message shows the value as typed, with its minus.
    if (!known)
        return kBadSort.arg(parser.value(options.sort));
    result.sortColumn = column;
    return QString();
}

// The format of the output and the database read.
QString ReadOutput(const QCommandLineParser &parser, const TLookupOptions &options, TLookupArguments &result)
{
    if (parser.isSet(options.format)) {
        // The match is exact and case-sensitive, so "JSON" is refused.
        const qsizetype index = kFormatNames.indexOf(parser.value(options.format));
        if (index < 0)
            return kBadFormat.arg(OneOf(kFormatNames), parser.value(options.format));
        result.format = TLookupFormat(index);
    }
    if (parser.isSet(options.database)) {
        // An empty name given is refused; no --database leaves the path empty, and Run then uses
        // the installed database.
        result.databasePath = parser.value(options.database);
        if (result.databasePath.isEmpty())
            return kEmptyDatabase;
    }
    return QString();
}

} // namespace

TLookupArguments TLookupArguments::Parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    // Single-dash words read as long options, so "-radius 10" is --radius 10, and "-h" and "-v"
    // match by their names.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const TLookupOptions options;
    parser.addOptions(options.All());
    // Unknown options and options missing their value fail here, with the parser's own message.
    if (!parser.parse(arguments))
        return BadUsage(parser.errorText());

    TLookupArguments result;
    // --help wins over --version, and both over --states and every other option, which are not
    // checked.
    if (parser.isSet(options.help)) {
        result.action = TAction::Help;
        return result;
    }
    if (parser.isSet(options.version)) {
        result.action = TAction::Version;
        return result;
    }
    // Only the format and database are read for --states; places and searches are not checked.
    if (parser.isSet(options.states)) {
        result.action = TAction::States;
        const QString problem = ReadOutput(parser, options, result);
        return problem.isEmpty() ? result : BadUsage(problem);
    }
    if (int(parser.isSet(options.radius)) + int(parser.isSet(options.within)) + int(parser.isSet(options.nearest)) > 1)
        return BadUsage(kTwoSearches);
    // Each reader sees what the earlier ones set in result, so this order must be kept.
    for (const auto read : {ReadPlaces, ReadSearch, ReadTo, ReadArea, ReadListing, ReadSort, ReadOutput}) {
        const QString problem = read(parser, options, result);
        if (!problem.isEmpty())
            return BadUsage(problem);
    }
    // The action is set only when every part could be read.
    result.action = TAction::Lookup;
    return result;
}

// At least one letter and no digit, by Unicode categories: "Fresno" is a city alone, while "9411O"
// and "-" are not.
bool IsCityAlone(const QString &text)
{
    const auto letter = [](QChar c) { return c.isLetter(); };
    const auto digit = [](QChar c) { return c.isDigit(); };
    return std::any_of(text.begin(), text.end(), letter) && std::none_of(text.begin(), text.end(), digit);
}

QString CityAloneMessage()
{
    // Unlike the message for a word on the command line, this names the tab-separated form of a
    // line.
    return QStringLiteral("Not a ZIP code, and a city needs its state: give CITY,STATE or the city and the state "
                          "separated by a tab.");
}

QString LookupUsage()
{
    // %1 to %5 are filled below: the radius choices, the largest distances in miles and
    // kilometres, then the default format and the other formats together in one call.
    return QStringLiteral(
        "Usage: lokara-lookup [OPTIONS] ZIPCODE\n"
        "       lokara-lookup [OPTIONS] CITY STATE\n"
        "       lokara-lookup [OPTIONS] QUERY QUERY...    (each a ZIP code, or \"CITY,STATE\")\n"
        "       lokara-lookup [OPTIONS] -                 (one query a line from standard input)\n"
        "       lokara-lookup [OPTIONS] --near LAT,LON (--within DISTANCE | --radius MILES | --nearest COUNT |\n"
        "                                               --to PLACE)\n"
        "       lokara-lookup [OPTIONS] [QUERY...] (--state STATE [--county NAME] | --prefix DIGITS)\n"
        "Looks up places in the Lokara city database by ZIP code, or by city and state (its code\n"
        "or full name, in any letter case), and prints their ZIP code, city, state, county,\n"
        "latitude and longitude; a city not found gets the closest names of its state on\n"
        "standard error. With a search, prints the places around each one instead. A ZIP+4\n"
        "code reads as its ZIP code, and a ZIP code of 3 or 4 digits gets its leading zeros\n"
        "back. Several queries make one table with a QUERY column first, each query's places\n"
        "written as soon as it is answered; a query not found is reported and the others go on.\n"
        "\n"
        "Options:\n"
        "  --radius MILES     list the places within about %1 miles, as the window does\n"
        "  --within DISTANCE  list the places at most DISTANCE miles away (above 0, up to %2,\n"
        "                     half the Earth's circumference; %3 with --km)\n"
        "  --nearest COUNT    list the COUNT places nearest, nearest first\n"
        "  --near LAT,LON     search around a point in decimal degrees instead of a place\n"
        "  --to PLACE         the great-circle distance to a ZIP code, CITY,STATE or point LAT,LON:\n"
        "                     both places with their DISTANCE\n"
        "  --state STATE      list every place of a state (its code or full name)\n"
        "  --county NAME      list every place of a county of the --state\n"
        "  --prefix DIGITS    list every place whose ZIP code starts with DIGITS; these three\n"
        "                     combine, and list around each query or --near point given\n"
        "  --all              every place a lookup finds (each ZIP code of a city), not the first\n"
        "  --distance         add a DISTANCE column: the great-circle distance, to 0.1, from the\n"
        "                     place or point searched around\n"
        "  --km               distances in kilometres (--within too)\n"
        "  --sort COLUMN      sort each query's places by a column (ZIPCODE, CITY, ..., DISTANCE);\n"
        "                     -COLUMN descending\n"
        "  --format FORMAT    %4 (the default), %5; tsv and csv start with a\n"
        "                     title line\n"
        "  --database FILE    the city database to read, instead of the one installed with Lokara\n"
        "  --states           list the state codes the database holds, one a line, and exit\n"
        "  -h, --help         show this help and exit\n"
        "  -v, --version      show the version and exit\n"
        "\n"
        "Examples:\n"
        "  lokara-lookup --within 25 --distance --sort distance 94110\n"
        "  lokara-lookup 99546 --within 500 --km --distance --sort -distance\n"
        "  lokara-lookup --near 40.7484,-73.9967 --nearest 3 --distance\n"
        "  lokara-lookup --near 37.75,-122.41 --radius 10 --format geojson > sf.geojson\n"
        "  lokara-lookup 94110-1234 2134 Boston,MA\n"
        "  lokara-lookup --all Boston MA\n"
        "  lokara-lookup 10001 --to 90210 --km\n"
        "  lokara-lookup --state MA --county Suffolk --sort zipcode\n"
        "  lokara-lookup 02134 --prefix 021 --distance --sort distance\n"
        "  printf '10001\\nBoston,MA\\n' | lokara-lookup --format json -\n"
        "\n"
        "Exit status: 0 when every query was found, 1 when one was not or the database failed\n"
        "(the reason on standard error), 2 for a command line that cannot be used.\n")
        .arg(RadiusChoices())
        .arg(kLargestWithinMiles)
        .arg(kLargestWithinKilometres)
        .arg(kFormatNames.first(), OneOf(kFormatNames.mid(1)));
}
