#pragma once

#include "data/RecordStore.h"
#include "search/GreatCircle.h"

#include <QStringList>

#include <optional>

class TSqliteStatement;

// Places as the lists of the searches hold them: one row a place, in these columns, each
// value of the kind the city table stores it as (a number stays a number, NULL stays NULL).
enum TPlaceColumn : int {
    kZipCodeColumn,
    kCityColumn,
    kStateColumn,
    kCountyColumn,
    kLatitudeColumn,
    kLongitudeColumn,
    // The great-circle distance from the centre searched around, NULL where there is none.
    kDistanceColumn,
    kPlaceColumnCount
};

// "ZIPCODE", "CITY", "STATE", "COUNTY", "LATITUDE", "LONGITUDE", "DISTANCE".
QStringList PlaceColumnNames();

// Empties a store and gives it the place columns.
void ResetPlaceRows(TRecordStore &rows);

// The point a latitude and a longitude name, when both are numbers in their ranges.
std::optional<TGeoPoint> PointOf(const TValue &latitude, const TValue &longitude);
// The point of a row's coordinates, when they name one.
std::optional<TGeoPoint> PlacePoint(const TRecordStore &rows, int row);

// Appends the statement's current row to the place rows: statementColumns gives, for each
// place column up to LONGITUDE, the statement's column that holds it (kPlaceColumnsInOrder
// for a statement that selects them in their order).
inline constexpr int kPlaceColumnsInOrder[kDistanceColumn] = {0, 1, 2, 3, 4, 5};
void AppendPlaceRow(TRecordStore &rows, const TSqliteStatement &statement, const int (&statementColumns)[kDistanceColumn],
                    std::optional<double> distance);
