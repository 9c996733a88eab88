/*
 * Checks TLookupArguments::Parse by turning each parsed result into one line of text and comparing
 * it with the expected line in the data rows. text() picks the action and, for a lookup, writes
 * the first query's place fields, the radius index, the format and the database, joined by '|'.
 * extras() then appends the batch queries, searches, areas and flags in a fixed order, using
 * queryText() and formatName(). A second test checks that the shared usage text describes each
 * option.
 */
#include "tools/LookupArguments.h"

#include <QtTest>

namespace {

QString formatName(TLookupFormat format)
{
    // The switch names every format, so each known value returns inside it.
    switch (format) {
    case TLookupFormat::Tsv:
        return QStringLiteral("tsv");
    case TLookupFormat::Csv:
        return QStringLiteral("csv");
    case TLookupFormat::Json:
        return QStringLiteral("json");
    case TLookupFormat::GeoJson:
        return QStringLiteral("geojson");
    }
    // Only a value outside the enum reaches this, and it prints "?" instead of leaving the
    // function without a result.
    return QStringLiteral("?");
}

QString queryText(const TLookupQuery &query)
{
    const TPlaceQuery &place = query.place;
    // A ZIP query shows only its code and any other query shows city and state, followed by the
    // text the query was taken from. For example, " Boston , MA " shows as city/state:Boston/MA as
    // "Boston , MA".
    return place.kind == TPlaceQuery::TKind::ZipCode ? QStringLiteral("zip:%1 as \"%2\"").arg(place.zipCode, query.text)
                                                     : QStringLiteral("city/state:%1/%2 as \"%3\"").arg(place.city, place.state, query.text);
}

// What a command line asks for beyond a place and the window's radius, in a few words.
QStringList extras(const TLookupArguments &arguments)
{
    QStringList words;
    if (arguments.batch)
        words << QStringLiteral("batch");
    // The first query is skipped because text() already writes it into the main fields.
    for (const TLookupQuery &query : arguments.queries.mid(1))
        words << queryText(query);
    // The shortest representation prints each coordinate as the user could type it, for example
    // 37.75 and not 37.750000.
    if (arguments.near)
        words << QStringLiteral("near %1,%2").arg(QString::number(arguments.near->latitude, 'g', QLocale::FloatingPointShortest),
                                                  QString::number(arguments.near->longitude, 'g', QLocale::FloatingPointShortest));
    // At most one search is chosen, so these checks add at most one of within, nearest, to or
    // area.
    if (arguments.search == TLookupArguments::TSearch::Within)
        words << QStringLiteral("within %1").arg(arguments.within);
    if (arguments.search == TLookupArguments::TSearch::Nearest)
        words << QStringLiteral("nearest %1").arg(arguments.nearest);
    if (arguments.search == TLookupArguments::TSearch::To)
        words << QStringLiteral("to ") +
                     (arguments.toPoint ? QStringLiteral("point %1,%2").arg(arguments.toPoint->latitude).arg(arguments.toPoint->longitude)
                                        : queryText(arguments.to));
    if (arguments.search == TLookupArguments::TSearch::Area)
        words << QStringLiteral("area %1/%2/%3").arg(arguments.area.state, arguments.area.county, arguments.area.zipPrefix);
    if (arguments.all)
        words << QStringLiteral("all");
    if (arguments.showDistance)
        words << QStringLiteral("distance");
    if (arguments.kilometres)
        words << QStringLiteral("km");
    if (!arguments.sortColumn.isEmpty())
        words << QStringLiteral("sort ") + (arguments.sortDescending ? QStringLiteral("-") : QString()) + arguments.sortColumn;
    // The order of the words is fixed, and the expected lines in parse_data must follow the same
    // order.
    return words;
}

// The parsed command line as one line: the action, then what it carries.
QString text(const TLookupArguments &arguments)
{
    // Help, version, states and bad usage lines carry no place fields, only what that action
    // needs.
    switch (arguments.action) {
    case TLookupArguments::TAction::Help:
        return QStringLiteral("help");
    case TLookupArguments::TAction::Version:
        return QStringLiteral("version");
    case TLookupArguments::TAction::States:
        return QStringLiteral("states|") + arguments.databasePath;
    case TLookupArguments::TAction::BadUsage:
        return QStringLiteral("bad usage: ") + arguments.problem;
    case TLookupArguments::TAction::Lookup:
        break;
    }
    // With no queries a default place fills the fields, so the line still has eight fields before
    // any extras.
    const TPlaceQuery place = arguments.queries.isEmpty() ? TPlaceQuery() : arguments.queries.first().place;
    const QStringList more = extras(arguments);
    // For {"94110", "--radius", "10"} this gives "lookup|zip|94110|||0|tsv|": the empty city and
    // state leave "||", and the empty database leaves a trailing "|".
    return QStringList{QStringLiteral("lookup"),
                       place.kind == TPlaceQuery::TKind::ZipCode ? QStringLiteral("zip") : QStringLiteral("city/state"),
                       place.zipCode,
                       place.city,
                       place.state,
                       QString::number(arguments.radiusIndex),
                       formatName(arguments.format),
                       arguments.databasePath}
               .join(QLatin1Char('|')) +
           (more.isEmpty() ? QString() : QStringLiteral("|") + more.join(QStringLiteral(", ")));
}

} // namespace

class TestLookupArguments : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void usageDescribesEveryOption();
};

void TestLookupArguments::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("parsed");

    // A place: lookup|kind|ZIP|city|state|radius item|format|database.
    QTest::newRow("ZIP code") << QStringList{"94110"} << "lookup|zip|94110|||-1|tsv|";
    // Blanks and control characters around a word are trimmed before it is read as a ZIP code.
    QTest::newRow("ZIP code with blanks and control characters around it")
        << QStringList{" 94110\t\n"} << "lookup|zip|94110|||-1|tsv|";
    // Letter case is kept as typed; the parser does not change "fresno" or "ca".
    QTest::newRow("city and state as given, in other letter case")
        << QStringList{"fresno", "ca"} << "lookup|city/state||fresno|ca|-1|tsv|";
    QTest::newRow("city and state trimmed") << QStringList{" San Francisco\r", "\tCA "}
                                            << "lookup|city/state||San Francisco|CA|-1|tsv|";
    QTest::newRow("city with an apostrophe") << QStringList{"O'Neill", "NE"} << "lookup|city/state||O'Neill|NE|-1|tsv|";
    // A state's full name, as people type it, reads as its code.
    for (const auto &[typed, code] : {std::pair{"Massachusetts", "MA"}, std::pair{"massachusetts", "MA"},
                                      std::pair{" New   YORK\t", "NY"}, std::pair{"District of Columbia", "DC"},
                                      std::pair{"armed forces europe", "AE"}, std::pair{"Puerto Rico", "PR"},
                                      std::pair{"ma", "ma"}, std::pair{"Atlantis", "Atlantis"}}) {
        QTest::addRow("state named \"%s\"", typed)
            << QStringList{"Boston", typed} << QStringLiteral("lookup|city/state||Boston|%1|-1|tsv|").arg(code);
    }
    // Two words that each hold a comma are two queries, a batch, and not one city and state. Each
    // query's state name is still turned into its code.
    QTest::newRow("state named in CITY,STATE") << QStringList{"Boston,Massachusetts", "Albany, new york"}
                                               << "lookup|city/state||Boston|MA|-1|tsv||batch, "
                                                  "city/state:Albany/NY as \"Albany, new york\"";
    // The radius item is the offered radius's position: 10 gives 0 and 50 gives 4. Without
    // --radius it stays -1.
    QTest::newRow("10 miles") << QStringList{"94110", "--radius", "10"} << "lookup|zip|94110|||0|tsv|";
    QTest::newRow("20 miles, with =") << QStringList{"94110", "--radius=20"} << "lookup|zip|94110|||1|tsv|";
    QTest::newRow("30 miles") << QStringList{"94110", "--radius", "30"} << "lookup|zip|94110|||2|tsv|";
    QTest::newRow("40 miles") << QStringList{"94110", "--radius", "40"} << "lookup|zip|94110|||3|tsv|";
    QTest::newRow("50 miles around a city, as CSV")
        << QStringList{"San Francisco", "CA", "--radius=50", "--format", "csv"} << "lookup|city/state||San Francisco|CA|4|csv|";
    QTest::newRow("JSON, with =, before the place")
        << QStringList{"--format=json", "fresno", "ca"} << "lookup|city/state||fresno|ca|-1|json|";
    QTest::newRow("TSV asked for") << QStringList{"94110", "--format", "tsv"} << "lookup|zip|94110|||-1|tsv|";
    QTest::newRow("options before the place")
        << QStringList{"--radius", "10", "--format", "json", "94110"} << "lookup|zip|94110|||0|json|";
    // A long option with a single dash is read like its double-dash form.
    QTest::newRow("long option with one dash") << QStringList{"-radius", "20", "94110"} << "lookup|zip|94110|||1|tsv|";
    QTest::newRow("database") << QStringList{"--database", "/some where/cities.db", "94110"}
                              << "lookup|zip|94110|||-1|tsv|/some where/cities.db";

    QTest::newRow("help") << QStringList{"--help"} << "help";
    // Help is chosen even with a place present, and it wins over version whatever the order.
    QTest::newRow("help, short, with a place") << QStringList{"94110", "-h"} << "help";
    // Help is chosen before the arguments are checked, so an invalid radius does not turn it into
    // bad usage.
    QTest::newRow("help before a place that cannot be used") << QStringList{"--radius", "15", "-h"} << "help";
    QTest::newRow("help before version") << QStringList{"--version", "--help"} << "help";
    QTest::newRow("version") << QStringList{"--version"} << "version";
    QTest::newRow("version, short, with a place") << QStringList{"-v", "94110"} << "version";
    QTest::newRow("the state codes") << QStringList{"--states"} << "states|";
    QTest::newRow("the state codes of another database") << QStringList{"--database", "x.db", "--states"} << "states|x.db";
    QTest::newRow("the state codes of a database not named") << QStringList{"--states", "--database="}
                                                             << "bad usage: The database file name is empty.";

    const QString neither = QStringLiteral("bad usage: You must either enter a valid Zip Code or both City and State");
    QTest::newRow("nothing to look up") << QStringList() << "bad usage: Give a ZIP code, or a city and a state.";
    QTest::newRow("a city's words unquoted") << QStringList{"Santa", "Rosa", "CA"}
                                             << "bad usage: \"Santa\" is neither a ZIP code nor a city and a state (CITY,STATE).";
    QTest::newRow("a word among ZIP codes") << QStringList{"94110", "10001x"}
                                            << "bad usage: \"10001x\" is neither a ZIP code nor a city and a state (CITY,STATE).";
    const QString cityAlone = QStringLiteral("bad usage: \"%1\" is not a ZIP code, and a city needs its state: give CITY STATE, "
                                             "or CITY,STATE among several queries.");
    QTest::newRow("a city alone") << QStringList{"Boston"} << cityAlone.arg("Boston");
    QTest::newRow("a city alone, in other letters") << QStringList{" Zürich "} << cityAlone.arg("Zürich");
    // A word of digits with one letter O in it is still taken as a ZIP code and not rejected.
    QTest::newRow("a ZIP code mistyped") << QStringList{"9411O"} << "lookup|zip|9411O|||-1|tsv|";
    QTest::newRow("blank ZIP code") << QStringList{" \t"} << neither;
    QTest::newRow("empty ZIP code") << QStringList{""} << neither;
    // A lone control character trims to nothing, so the city counts as blank.
    QTest::newRow("blank city") << QStringList{"\x1f", "CA"} << neither;
    QTest::newRow("blank state") << QStringList{"Fresno", " "} << neither;
    // The radius must be exactly one of the offered values as text: a leading zero, a trailing
    // blank or decimals are all rejected.
    QTest::newRow("radius not offered") << QStringList{"94110", "--radius", "15"}
                                        << "bad usage: The radius must be 10, 20, 30, 40 or 50, not \"15\".";
    QTest::newRow("radius with a leading zero") << QStringList{"94110", "--radius", "010"}
                                                << "bad usage: The radius must be 10, 20, 30, 40 or 50, not \"010\".";
    QTest::newRow("radius with a blank") << QStringList{"94110", "--radius", "10 "}
                                         << "bad usage: The radius must be 10, 20, 30, 40 or 50, not \"10 \".";
    QTest::newRow("radius with decimals") << QStringList{"94110", "--radius", "10.0"}
                                          << "bad usage: The radius must be 10, 20, 30, 40 or 50, not \"10.0\".";
    QTest::newRow("radius without a value") << QStringList{"94110", "--radius"}
                                            << "bad usage: Missing value after '--radius'.";
    QTest::newRow("unknown format") << QStringList{"94110", "--format", "xml"}
                                    << "bad usage: The format must be tsv, csv, json or geojson, not \"xml\".";
    // Format names are matched in small letters only.
    QTest::newRow("format in capitals") << QStringList{"94110", "--format", "CSV"}
                                        << "bad usage: The format must be tsv, csv, json or geojson, not \"CSV\".";
    QTest::newRow("unknown option") << QStringList{"94110", "--verbose"} << "bad usage: Unknown option 'verbose'.";
    QTest::newRow("empty database name") << QStringList{"94110", "--database", ""}
                                         << "bad usage: The database file name is empty.";
    QTest::newRow("empty database name, with =") << QStringList{"--database=", "94110"}
                                                 << "bad usage: The database file name is empty.";

    // Batches: several queries, or standard input.
    QTest::newRow("three ZIP codes") << QStringList{"94110", "10001", "60601"}
                                     << "lookup|zip|94110|||-1|tsv||batch, zip:10001 as \"10001\", zip:60601 as \"60601\"";
    // A four-digit second word makes this a batch of two ZIP codes, not a city and state.
    QTest::newRow("two ZIP codes are no city and state")
        << QStringList{"94110", "2134"} << "lookup|zip|94110|||-1|tsv||batch, zip:2134 as \"2134\"";
    // A comma splits city and state at its last comma, so "Bar \"B\", Town,CA" keeps its own comma
    // in the city. A tab between words also splits city and state.
    QTest::newRow("ZIP codes and cities with their states")
        << QStringList{"10001", " Boston , MA ", "Bar \"B\", Town,CA", "O'Neill\tNE"}
        << "lookup|zip|10001|||-1|tsv||batch, city/state:Boston/MA as \"Boston , MA\", "
           "city/state:Bar \"B\", Town/CA as \"Bar \"B\", Town,CA\", city/state:O'Neill/NE as \"O'Neill\tNE\"";
    // "-" stands for standard input. Among other queries it shows as an empty ZIP query with the
    // text "-".
    QTest::newRow("standard input") << QStringList{"-"} << "lookup|zip||||-1|tsv||batch";
    QTest::newRow("standard input among ZIP codes")
        << QStringList{"94110", "-", "10001"} << "lookup|zip|94110|||-1|tsv||batch, zip: as \"-\", zip:10001 as \"10001\"";
    QTest::newRow("one city and state with a comma") << QStringList{"Boston,MA"} << "lookup|city/state||Boston|MA|-1|tsv|";
    QTest::newRow("two cities with their states")
        << QStringList{"Boston,MA", "Chicago,IL"} << "lookup|city/state||Boston|MA|-1|tsv||batch, city/state:Chicago/IL as \"Chicago,IL\"";
    QTest::newRow("a city with its state, then a ZIP code")
        << QStringList{"Boston,MA", "94110"} << "lookup|city/state||Boston|MA|-1|tsv||batch, zip:94110 as \"94110\"";
    QTest::newRow("a city with its state, then standard input")
        << QStringList{"Boston,MA", "-"} << "lookup|city/state||Boston|MA|-1|tsv||batch, zip: as \"-\"";
    // A city without its state is an error whatever follows it, naming that word.
    QTest::newRow("a city, then a city with its state")
        << QStringList{"Boston", "Chicago,IL"} << "bad usage: \"Boston\" is neither a ZIP code nor a city and a state (CITY,STATE).";
    QTest::newRow("a city, then a ZIP code")
        << QStringList{"Boston", "94110"} << "bad usage: \"Boston\" is neither a ZIP code nor a city and a state (CITY,STATE).";
    QTest::newRow("a city, then standard input")
        << QStringList{"Boston", "-"} << "bad usage: \"Boston\" is neither a ZIP code nor a city and a state (CITY,STATE).";
    QTest::newRow("ZIP+4 alone") << QStringList{"94110-1234"} << "lookup|zip|94110-1234|||-1|tsv|";

    // Distances, circles and points.
    QTest::newRow("within, in kilometres, by distance descending")
        << QStringList{"94110", "--within", "37.5", "--distance", "--km", "--sort", "-distance"}
        << "lookup|zip|94110|||-1|tsv||within 37.5, distance, km, sort -DISTANCE";
    QTest::newRow("within the largest distance") << QStringList{"94110", "--within=500"} << "lookup|zip|94110|||-1|tsv||within 500";
    // A distance written as ".5" is accepted and shown as 0.5.
    QTest::newRow("within a fraction of a mile") << QStringList{"94110", "--within", ".5"} << "lookup|zip|94110|||-1|tsv||within 0.5";
    // The upper bound is 12450 in miles, or 20037 with --km, whichever order --km and --within
    // come in.
    QTest::newRow("within half the Earth's circumference")
        << QStringList{"94110", "--within", "12450"} << "lookup|zip|94110|||-1|tsv||within 12450";
    QTest::newRow("within half the Earth's circumference in kilometres")
        << QStringList{"94110", "--within", "20037", "--km"} << "lookup|zip|94110|||-1|tsv||within 20037, km";
    const QString badWithin = QStringLiteral("bad usage: The distance must be a number above 0 and up to 12450, not \"%1\".");
    // These rows reject zero, negatives, values over the bound, NaN, infinity, overflow, empty
    // text, units, hexadecimal and a decimal comma, each echoed back in the message.
    for (const char *distance : {"0", "-1", "12450.01", "nan", "inf", "1e999", "", "10 miles", "0x10", "1,5"})
        QTest::addRow("within %s", distance) << QStringList{"94110", "--within", distance} << badWithin.arg(distance);
    QTest::newRow("within more kilometres than half the circumference")
        << QStringList{"94110", "--km", "--within", "20037.01"}
        << "bad usage: The distance must be a number above 0 and up to 20037, not \"20037.01\".";
    QTest::newRow("nearest to a point")
        << QStringList{"--near", "-89.9976,139.2729", "--nearest", "1"} << "lookup|zip||||-1|tsv||near -89.9976,139.2729, nearest 1";
    QTest::newRow("radius around a point") << QStringList{"--near=37.75,-122.41", "--radius", "10", "--distance"}
                                           << "lookup|zip||||0|tsv||near 37.75,-122.41, distance";
    // The exact ends of the ranges, -90 and 180, are accepted.
    QTest::newRow("the corners of the map") << QStringList{"--near", "-90,180", "--within", "1"}
                                            << "lookup|zip||||-1|tsv||near -90,180, within 1";
    const QString badPoint = QStringLiteral("bad usage: The point must be a latitude (-90 to 90) and a longitude (-180 to 180) "
                                            "separated by a comma, not \"%1\".");
    // A point needs exactly two numbers inside the ranges. A single number, three numbers, letters
    // and empty parts are all rejected.
    for (const char *point : {"90.5,0", "0,-180.5", "nan,0", "0,inf", "1e999,0", "0", "0,0,0", "a,b", ",", ""})
        QTest::addRow("near %s", point) << QStringList{"--near", point, "--nearest", "1"} << badPoint.arg(point);
    const QString badCount = QStringLiteral("bad usage: The count must be a whole number from 1 to 100000, not \"%1\".");
    // The last value overflows a 64-bit integer and must still give the count message.
    for (const char *count : {"0", "-3", "100001", "1.5", "x", "99999999999999999999"})
        QTest::addRow("nearest %s", count) << QStringList{"94110", "--nearest", count} << badCount.arg(count);
    QTest::newRow("a point without a search") << QStringList{"--near", "1,2"}
                                              << "bad usage: --near needs --within, --radius, --nearest, --to, --state or --prefix.";
    QTest::newRow("a point and a place") << QStringList{"94110", "--near", "1,2", "--nearest", "1"}
                                         << "bad usage: Give either places or --near, not both.";
    QTest::newRow("two searches") << QStringList{"94110", "--radius", "10", "--within", "10"}
                                  << "bad usage: Give one of --radius, --within and --nearest.";
    QTest::newRow("distance without a search") << QStringList{"94110", "--distance"}
                                               << "bad usage: --distance and --km need --within, --radius, --nearest or --to.";
    QTest::newRow("kilometres without a search") << QStringList{"94110", "--km"}
                                                 << "bad usage: --distance and --km need --within, --radius, --nearest or --to.";
    // --radius combines with --sort, and the column shows upper-cased.
    QTest::newRow("sort by city") << QStringList{"94110", "--radius", "10", "--sort", "city"}
                                  << "lookup|zip|94110|||0|tsv||sort CITY";
    QTest::newRow("sort by ZIP code descending") << QStringList{"94110", "10001", "--sort=-ZipCode"}
                                                 << "lookup|zip|94110|||-1|tsv||batch, zip:10001 as \"10001\", sort -ZIPCODE";
    // In a batch, sorting by QUERY has its own message, while for a single place "query" falls
    // under the not offered rows below.
    QTest::newRow("sort by query in a batch")
        << QStringList{"-", "--sort", "query"}
        << "bad usage: Each query's places are sorted on their own, in the order of the queries: sort by a place column, "
           "not QUERY.";
    // Neither "-" alone nor "--city" is a column with a descending mark, so both are rejected with
    // the other names.
    for (const char *column : {"query", "distance", "population", "", "-", "--city"}) {
        QTest::addRow("sort by %s, not offered", column)
            << QStringList{"94110", "--sort", column}
            << QStringLiteral("bad usage: Cannot sort by \"%1\": give a column of the output, with - before it for descending order.")
                   .arg(column);
    }
    QTest::newRow("GeoJSON") << QStringList{"94110", "--format", "geojson"} << "lookup|zip|94110|||-1|geojson|";
    QTest::newRow("every row of a city") << QStringList{"--all", "Boston", "MA"} << "lookup|city/state||Boston|MA|-1|tsv||all";
    // --to adds the distance column by itself, without --distance.
    QTest::newRow("the distance to a ZIP code") << QStringList{"10001", "--to", "90210"}
                                                << "lookup|zip|10001|||-1|tsv||to zip:90210 as \"90210\", distance";
    // The target's state may be named in full and is turned into its code, here CA.
    QTest::newRow("the distance to a city, in kilometres, from a point")
        << QStringList{"--near", "40.7484,-73.9967", "--to", "Beverly Hills,California", "--km"}
        << "lookup|zip||||-1|tsv||near 40.7484,-73.9967, to city/state:Beverly Hills/CA as \"Beverly Hills,California\", "
           "distance, km";
    QTest::newRow("the distance to a point, for a batch") << QStringList{"-", "--to", "34.5,-118"}
                                                          << "lookup|zip||||-1|tsv||batch, to point 34.5,-118, distance";
    QTest::newRow("the distance to a ZIP code, sorted by distance") << QStringList{"10001", "--to=2134", "--sort=-distance"}
                                                                    << "lookup|zip|10001|||-1|tsv||to zip:2134 as \"2134\", distance, "
                                                                       "sort -DISTANCE";
    const QString badTo = QStringLiteral("bad usage: --to takes a ZIP code, CITY,STATE or a point LAT,LON, not \"%1\".");
    // --to needs a ZIP code, a CITY,STATE or a point. A bare city, blank text or a missing state
    // are rejected.
    for (const char *to : {"Boston", "", " ", "Boston,"})
        QTest::addRow("the distance to \"%s\"", to) << QStringList{"10001", "--to", to} << badTo.arg(to);
    // A target that looks like a point but lies off the Earth gets the point message, not the --to
    // one.
    QTest::newRow("the distance to a point off the Earth") << QStringList{"10001", "--to", "91.0,0"} << badPoint.arg("91.0,0");
    for (const char *search : {"--radius=10", "--within=5", "--nearest=3"}) {
        QTest::addRow("the distance with %s", search)
            << QStringList{"10001", "--to", "90210", search}
            << "bad usage: --to gives the distance between two places: give it without --radius, --within or --nearest.";
    }
    // Areas, alone or around places.
    QTest::newRow("a state") << QStringList{"--state", "MA"} << "lookup|zip||||-1|tsv||area MA//";
    // The state name is turned into its code and the county is trimmed.
    QTest::newRow("a state named in full, a county") << QStringList{"--state", " new york", "--county", " Kings\t"}
                                                     << "lookup|zip||||-1|tsv||area NY/Kings/";
    QTest::newRow("the start of ZIP codes, by ZIP code") << QStringList{"--prefix=021", "--sort", "zipcode"}
                                                         << "lookup|zip||||-1|tsv||area //021, sort ZIPCODE";
    QTest::newRow("a state around a place, with distances")
        << QStringList{"02134", "--state", "MA", "--distance", "--sort", "distance"}
        << "lookup|zip|02134|||-1|tsv||area MA//, distance, sort DISTANCE";
    QTest::newRow("the start of ZIP codes around a point, in kilometres")
        << QStringList{"--near", "42.35,-71.06", "--prefix", "0", "--km"} << "lookup|zip||||-1|tsv||near 42.35,-71.06, area //0, km";
    QTest::newRow("an area around a batch") << QStringList{"-", "--state", "RI", "--distance"}
                                            << "lookup|zip||||-1|tsv||batch, area RI//, distance";
    QTest::newRow("a county without its state") << QStringList{"--county", "Suffolk"}
                                                 << "bad usage: --county needs --state: counties of the same name lie in many states.";
    for (const char *name : {"", " \t"}) {
        QTest::addRow("a state named \"%s\"", name)
            << QStringList{"--state", name} << QStringLiteral("bad usage: --state and --county need a name, not \"%1\".").arg(name);
    }
    // The prefix must be one to five ASCII digits. Letters, a sign, six digits and digits of
    // another script are all rejected.
    for (const char *prefix : {"", "021a", "-1", "123456", "٠٢١"}) {
        QTest::addRow("the start of ZIP codes \"%s\"", prefix)
            << QStringList{"--prefix", prefix}
            << QStringLiteral("bad usage: --prefix takes the first 1 to 5 digits of a ZIP code, not \"%1\".").arg(prefix);
    }
    for (const char *search : {"--radius=10", "--within=5", "--nearest=3", "--to=90210"}) {
        QTest::addRow("an area with %s", search) << QStringList{"94110", "--state", "CA", search}
                                                 << "bad usage: --state, --county and --prefix list the places of an area: give them "
                                                    "without --radius, --within, --nearest or --to.";
    }
    // Distances need a point to measure from, so an area alone cannot show them or sort by them.
    QTest::newRow("the distances of an area alone") << QStringList{"--state", "MA", "--distance"}
                                                    << "bad usage: --distance and --km of an area need a place or --near to measure from.";
    QTest::newRow("an area alone by distance") << QStringList{"--state", "MA", "--sort", "distance"}
                                               << "bad usage: Cannot sort by \"distance\": give a column of the output, with - before it "
                                                  "for descending order.";
    const QString allAlone =
        QStringLiteral("bad usage: --all lists every place a lookup finds: give it without a search, --to or an area.");
    QTest::newRow("every row of an area") << QStringList{"--state", "MA", "--all"} << allAlone;
    QTest::newRow("every row and a distance") << QStringList{"Boston", "MA", "--all", "--to", "90210"} << allAlone;
    // --all is allowed for a batch, where it applies to each lookup.
    QTest::newRow("every row of a batch's lookups")
        << QStringList{"-", "--all", "--sort", "zipcode"} << "lookup|zip||||-1|tsv||batch, all, sort ZIPCODE";
    for (const char *search : {"--radius=10", "--within=5", "--nearest=3"}) {
        QTest::addRow("every row with %s", search) << QStringList{"94110", "--all", search} << allAlone;
    }

    // A blank place is reported before an invalid radius, which shows the order in which the
    // checks are made.
    QTest::newRow("the place is checked before the radius") << QStringList{" ", "--radius", "15"} << neither;
}

void TestLookupArguments::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, parsed);
    // The program name goes first because Parse takes the whole argument list, as main receives
    // it.
    QCOMPARE(text(TLookupArguments::Parse(QStringList{QStringLiteral("lokara-lookup")} + arguments)), parsed);
}

void TestLookupArguments::usageDescribesEveryOption()
{
    const QStringList lines = LookupUsage().split(QLatin1Char('\n'));
    // The two opening lines are compared exactly. They give the ZIP code form and the city and
    // state form.
    QCOMPARE(lines.mid(0, 2), (QStringList{"Usage: lokara-lookup [OPTIONS] ZIPCODE", "       lokara-lookup [OPTIONS] CITY STATE"}));
    for (const char *option : {"  --radius MILES ", "  --within DISTANCE ", "  --nearest COUNT ", "  --near LAT,LON ", "  --distance ",
                               "  --km ", "  --sort COLUMN ", "  --format FORMAT ", "  --database FILE ", "  -h, --help ",
                               "  -v, --version "}) {
        const bool described = std::any_of(lines.begin(), lines.end(), [option](const QString &line) {
            // A line counts only if more than two characters follow the option text. For "  --km "
            // (7 characters), the line must be at least 10 characters long.
            return line.startsWith(QLatin1String(option)) && line.size() > qsizetype(strlen(option)) + 2;
        });
        QVERIFY2(described, option);
    }
    // One line is fixed in full, so the --radius description must keep this wording.
    QVERIFY(lines.contains(QStringLiteral("  --radius MILES     list the places within about 10, 20, 30, 40 or 50 miles, as the window does")));
}

QTEST_GUILESS_MAIN(TestLookupArguments)
#include "tst_lookuparguments.moc"
