/*
 * Describes the rows that the place searches keep: the column names, the store's field kinds, the
 * reading of coordinates and the appending of a row. ResetPlaceRows must run before
 * AppendPlaceRow, so that the store has seven columns in the enum's order. PlacePoint then reads
 * the stored numbers back.
 */
#include "search/PlaceRows.h"

#include "data/SqliteStatement.h"

#include <cmath>

QStringList PlaceColumnNames()
{
    return {QStringLiteral("ZIPCODE"),  QStringLiteral("CITY"),      QStringLiteral("STATE"),   QStringLiteral("COUNTY"),
            QStringLiteral("LATITUDE"), QStringLiteral("LONGITUDE"), QStringLiteral("DISTANCE")};
}

void ResetPlaceRows(TRecordStore &rows)
{
    using enum TFieldType;
    // Four text columns, then LATITUDE, LONGITUDE and DISTANCE as floats, matching the enum order.
    rows.Reset({ftString, ftString, ftString, ftString, ftFloat, ftFloat, ftFloat});
}

std::optional<TGeoPoint> PointOf(const TValue &latitude, const TValue &longitude)
{
    // Only numeric values count; a text or NULL coordinate gives no point, and an integer such as
    // 40 is widened to 40.0.
    const auto number = [](const TValue &value) -> std::optional<double> {
        if (value.kind == TValueKind::Float)
            return value.number;
        if (value.kind == TValueKind::Integer)
            return double(value.integer);
        return std::nullopt;
    };
    // Both must be present and in range. Latitude 91 or longitude -181 fails, while -90 and 180
    // pass.
    const std::optional<double> north = number(latitude);
    const std::optional<double> east = number(longitude);
    // Written so that NaN fails too.
    if (!north || !east || !(std::fabs(*north) <= 90 && std::fabs(*east) <= 180))
        return std::nullopt;
    return TGeoPoint{*north, *east};
}

std::optional<TGeoPoint> PlacePoint(const TRecordStore &rows, int row)
{
    return PointOf(rows.Value(row, kLatitudeColumn), rows.Value(row, kLongitudeColumn));
}

void AppendPlaceRow(TRecordStore &rows, const TSqliteStatement &statement, const int (&statementColumns)[kDistanceColumn],
                    std::optional<double> distance)
{
    // Copies the six stored columns by the map. A statement that selects CITY, STATE, COUNTY,
    // ZIPCODE, LATITUDE, LONGITUDE would pass {3, 0, 1, 2, 4, 5}.
    for (int column = 0; column < kDistanceColumn; ++column)
        rows.AppendValue(column, statement.ColumnValue(statementColumns[column]));
    if (distance)
        rows.AppendFloat(kDistanceColumn, *distance);
    else
        rows.AppendNull(kDistanceColumn);
    // Ends the row only after all seven columns are set, DISTANCE included, even when it is NULL.
    rows.EndRow();
}
