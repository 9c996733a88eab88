#pragma once

#include "search/PlaceQuery.h"

#include <QString>

#include <memory>

class TRecordStore;
class TSqliteConnection;
class TSqliteStatement;

// The two place lookups for many queries in a row: the WHERE clauses of TPlaceLookup (a city
// and state matched as CityStateMatch.h says), so the same first row and the same
// found-or-not rule, but all six columns as the city table holds them, and each statement
// prepared once and run again for every query. It finds the first row, as the window does, or
// every row of the lookup (all the ZIP codes of a city).
class TPlaceFinder
{
public:
    TPlaceFinder(TSqliteConnection &connection, bool everyRow);
    ~TPlaceFinder();
    TPlaceFinder(const TPlaceFinder &) = delete;
    TPlaceFinder &operator=(const TPlaceFinder &) = delete;

    // Appends the place the query names to place rows (ResetPlaceRows), its DISTANCE NULL, and
    // gives an empty text; when the lookup finds no place, appends nothing and gives its message.
    // Finding every row, it appends the others after the first in the order the store gives them.
    QString Find(const TPlaceQuery &query, TRecordStore &rows);

private:
    TSqliteConnection &m_connection;
    bool m_everyRow;
    std::unique_ptr<TSqliteStatement> m_byZipCode;
    std::unique_ptr<TSqliteStatement> m_byCityState;
    // Whether the city table holds the name keys, read when the city-and-state statement is prepared.
    bool m_nameKeys = false;
};
