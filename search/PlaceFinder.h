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
// prepared once and run again for every query.
class TPlaceFinder
{
public:
    explicit TPlaceFinder(TSqliteConnection &connection);
    ~TPlaceFinder();
    TPlaceFinder(const TPlaceFinder &) = delete;
    TPlaceFinder &operator=(const TPlaceFinder &) = delete;

    // Appends the place the query names to place rows (ResetPlaceRows), its DISTANCE NULL, and
    // gives an empty text; when the lookup finds no place, appends nothing and gives its message.
    QString Find(const TPlaceQuery &query, TRecordStore &rows);

private:
    TSqliteConnection &m_connection;
    std::unique_ptr<TSqliteStatement> m_byZipCode;
    std::unique_ptr<TSqliteStatement> m_byCityState;
    // Whether the city table holds the name keys, read when the city-and-state statement is prepared.
    bool m_nameKeys = false;
};
