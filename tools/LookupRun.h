#pragma once

#include "data/ReadTransaction.h"
#include "data/RecordStore.h"
#include "search/AreaSearch.h"
#include "search/CircleSearch.h"
#include "search/CitySuggestions.h"
#include "search/PlaceFinder.h"
#include "search/PlaceRows.h"
#include "search/RadiusSearch.h"
#include "tools/LookupArguments.h"

#include <functional>
#include <vector>

class TPlaceOutput;
class TSqliteConnection;

// A run of lokara-lookup: every query the arguments name, each looked up and searched around
// as asked, its places sorted as asked (--sort) and written as soon as the query is answered;
// a query that finds nothing is reported and the run goes on.
class TLookupRun
{
public:
    // report gets each message, "lokara-lookup: " and the input it concerns first.
    TLookupRun(TSqliteConnection &connection, const TLookupArguments &arguments, TPlaceOutput &output,
               std::function<void(const QString &)> report);

    // Runs every query of the arguments, or the search around their point; the query "-" reads
    // one query a line from the input descriptor. False when a query was not found or the
    // output failed (which ends the run).
    bool RunAll(int input);

private:
    bool RunQueries(int input);
    bool RunQuery(const TLookupQuery &query);
    bool LookUp(const TLookupQuery &query);
    // Finds the place a query names into place rows; reports it and gives false when there is none.
    bool Find(const TLookupQuery &query, TRecordStore &rows);
    // Finds the other end of --to into m_to.
    bool FindOtherEnd();
    // Lists the area: false, reported, when it holds no place; the answer when nothing is listed
    // around.
    bool ListArea();
    bool RunLines(int input);
    // centre: the point of the place in m_found; radius: the window's box for a Radius search.
    bool SearchAround(const QString &queryText, const std::optional<TGeoPoint> &centre,
                      const TRadiusSearchPlan &radius);
    void Write(const QString &queryText, const TRecordStore &places);
    // "; did you mean ...?" with the names of the state closest to a city not found, or empty.
    QString Suggestions(const TPlaceQuery &place);
    // What a message names: the query as given, after its line of standard input.
    QString Source(const QString &queryText) const;
    void Report(const QString &queryText, const QString &message) const;

    const TLookupArguments &m_arguments;
    TPlaceOutput &m_output;
    std::function<void(const QString &)> m_report;
    // Every query of a run reads in it (ended while the next line of input is awaited).
    TReadTransaction m_transaction;
    TPlaceFinder m_finder;
    TCitySuggestions m_suggestions;
    TCircleSearch m_circle;
    TAreaSearch m_areaSearch;
    TRecordStore m_found;
    TRecordStore m_around;
    // The other end of --to, as a place row.
    TRecordStore m_to;
    // The line of standard input being answered, 0 for an argument.
    int m_line = 0;
    // The output failed: the run stops.
    bool m_outputFailed = false;
};

// The longest line of standard input read as a query.
inline constexpr qsizetype kLongestQueryLine = 1000;
