#pragma once

#include "search/AreaSearch.h"
#include "search/GreatCircle.h"
#include "search/PlaceQuery.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One query of a run: the text as the user gave it, for the QUERY column and for messages,
// and the place it names.
struct TLookupQuery
{
    QString text;
    TPlaceQuery place;
};

// A line of a batch (or one argument of several): a ZIP code, or a city and a state separated
// by a tab or, failing that, by the last comma. Blanks and control characters around each part
// are dropped.
TLookupQuery ReadQueryLine(const QString &line);

// The output formats: the three of the tables, and GeoJSON.
enum class TLookupFormat { Tsv, Csv, Json, GeoJson };

// What the command line of lokara-lookup asks for.
struct TLookupArguments
{
    // States: list the state codes the database holds (for the shell's completion).
    enum class TAction { Lookup, Help, Version, States, BadUsage };
    // What is listed around each place or point.
    // To: the distance to another place (--to). Area: the places of an area (--state,
    // --county, --prefix), around each place or point given, if any.
    enum class TSearch { None, Radius, Within, Nearest, To, Area };

    TAction action = TAction::BadUsage;
    // Why the command line is not usable, for BadUsage.
    QString problem;
    // The places in the order given; a query whose text is "-" stands for the lines of
    // standard input. Empty with a point to search around.
    QList<TLookupQuery> queries;
    // Several queries, or standard input: the output starts with a QUERY column.
    bool batch = false;
    // The point searched around instead of places.
    std::optional<TGeoPoint> near;
    TSearch search = TSearch::None;
    // The radius item (0 to 4 for 10 to 50 miles) of a Radius search.
    int radiusIndex = -1;
    // The distance of a Within search, in the unit of the distances.
    double within = 0;
    // The count of a Nearest search.
    int nearest = 0;
    // The other end of To: a place, or the point toPoint when that is set (LAT,LON).
    TLookupQuery to;
    std::optional<TGeoPoint> toPoint;
    // The area of an Area listing, its state as a code.
    TPlaceArea area;
    // Every row a lookup finds, not only the first.
    bool all = false;
    bool showDistance = false;
    bool kilometres = false;
    // The place column each query's places are sorted by, as named in the output; empty for
    // the search's order.
    QString sortColumn;
    bool sortDescending = false;
    TLookupFormat format = TLookupFormat::Tsv;
    // Empty for the database beside the program.
    QString databasePath;

    // The Earth's radius in the unit distances are given in.
    double EarthRadius() const { return kilometres ? kEarthRadiusKilometres : kEarthRadiusMiles; }

    // arguments as the program got them, its own name first.
    static TLookupArguments Parse(const QStringList &arguments);
};

// The largest distance --within takes, in miles and in kilometres: half the Earth's
// circumference at the equator, so a circle of it holds every place. And the largest --nearest
// count.
inline constexpr double kLargestWithinMiles = 12450;
inline constexpr double kLargestWithinKilometres = 20037;
inline constexpr int kLargestNearest = 100000;

// A query that reads as a ZIP code but is a word of letters without digits: a city without its
// state, not a ZIP code mistyped.
bool IsCityAlone(const QString &text);
// What a line of input that is a city alone is told.
QString CityAloneMessage();

// The text of --help.
QString LookupUsage();
