#pragma once

#include "data/RecordStore.h"
#include "search/CircleSearch.h"
#include "search/PlaceFinder.h"
#include "search/PlaceRows.h"
#include "tools/LookupArguments.h"

#include <cstdio>
#include <functional>
#include <vector>

class TSqliteConnection;

// The columns of a run's table: the query, then the place columns (PlaceRows.h) one further on.
inline constexpr int kQueryColumn = 0;

// A run of lokara-lookup: every query the arguments name, each looked up and searched around
// as asked, into one table; a query that finds nothing is reported and the run goes on.
class TLookupRun
{
public:
    // report gets each message, "lokara-lookup: " and the input it concerns first.
    TLookupRun(TSqliteConnection &connection, const TLookupArguments &arguments,
               std::function<void(const QString &)> report);

    // Runs every query of the arguments, or the search around their point; the query "-" reads
    // one query a line from input. False when a query was not found.
    bool RunAll(std::FILE *input);

    // QUERY and the place columns, query by query, each query's places in the search's order.
    const TRecordStore &Rows() const { return m_table; }
    // The rows in the order asked for (--sort), else as they are.
    std::vector<std::uint32_t> Order() const;
    // The columns to write: QUERY for a batch, the place columns, DISTANCE when asked for.
    std::vector<int> ShownColumns() const;

private:
    bool RunQuery(const TLookupQuery &query, const QString &source);
    bool LookUp(const TLookupQuery &query, const QString &source);
    bool RunLines(std::FILE *input);
    bool SearchAround(const QString &queryText, const QString &source, const std::optional<TGeoPoint> &centre,
                      const QString &latitudeText, const QString &longitudeText);
    void AppendRows(const QString &queryText, const TRecordStore &places);
    void Report(const QString &source, const QString &message) const;

    const TLookupArguments &m_arguments;
    std::function<void(const QString &)> m_report;
    TPlaceFinder m_finder;
    TCircleSearch m_circle;
    TRecordStore m_table;
    TRecordStore m_found;
    TRecordStore m_around;
};

// The longest line of standard input read as a query.
inline constexpr qsizetype kLongestQueryLine = 1000;
