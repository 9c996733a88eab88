#pragma once

#include "search/PlaceQuery.h"

#include <QString>

#include <optional>

class TSqliteConnection;

// A place as the city database gives it: every value the text the store reads it as
// (coordinates in the user's number format), empty where the row has none.
struct TPlace
{
    QString latitude;
    QString longitude;
    QString county;
    QString city;
    QString state;
    QString zipCode;
};

// How a lookup ends: the texts it read, which the window shows whether or not the place was
// found, and the message it ends with when the place was not found.
struct TLookupOutcome
{
    // The first row's texts; empty texts when no row matched.
    TPlace place;
    // Empty when the place was found.
    QString message;
};

// The two place lookups: each runs its statement on a query of its own on the shared
// connection and reads the first row the store returns. The texts typed are bound as
// values. Nothing when no row matches; a failing statement raises. One object serves any
// number of lookups on its connection.
class TPlaceLookup
{
public:
    explicit TPlaceLookup(TSqliteConnection *connection) : m_connection(connection) {}

    // Latitude, longitude, county, city and state of a ZIP code.
    std::optional<TPlace> ByZipCode(const QString &zipCode) const;
    // Latitude, longitude, county and ZIP code of a city in a state, matched as
    // CityStateMatch.h says.
    std::optional<TPlace> ByCityState(const QString &city, const QString &state) const;

    // The lookup the query names. The place counts as found when the text the lookup fills in,
    // the city of a ZIP code or the ZIP code of a city, is more than blanks and control
    // characters: the lookup tests that text, not the rows, so a row without it is not found.
    TLookupOutcome Find(const TPlaceQuery &query) const;

private:
    TSqliteConnection *m_connection;
    // Whether the city table holds the name keys, read at the first city-and-state lookup.
    mutable std::optional<bool> m_nameKeys;
};

// The found-or-not rule of a lookup of the kind, on the text it fills in (the city of a ZIP code,
// the ZIP code of a city as the store reads it, empty without a row): the message the lookup
// ends with when that text is only blanks and control characters, else empty.
QString NotFoundMessage(TPlaceQuery::TKind kind, const QString &filledIn);
