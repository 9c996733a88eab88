#include "search/CircleSearch.h"

#include "base/Exception.h"
#include "data/RecordStore.h"
#include "data/SortOrder.h"
#include "data/SqliteConnection.h"
#include "data/SqliteQuery.h"
#include "data/SqliteStatement.h"
#include "search/PlaceRows.h"
#include "search/RadiusQuery.h"
#include "search/RadiusSearch.h"

#include <limits>
#include <numbers>

namespace {

// Longitude first: the index on (LONGITUDE, LATITUDE, CITY, ZIPCODE, STATE, COUNTY) answers
// each longitude range from its own entries alone. (One WHERE with an OR of the two ranges
// would read every row from the table.)
const char kBoxStatement[] =
    "SELECT ZIPCODE, CITY, STATE, COUNTY, LATITUDE, LONGITUDE FROM uscitiesdata "
    "WHERE (LONGITUDE BETWEEN ?1 AND ?2) AND (LATITUDE BETWEEN ?5 AND ?6) "
    "UNION ALL "
    "SELECT ZIPCODE, CITY, STATE, COUNTY, LATITUDE, LONGITUDE FROM uscitiesdata "
    "WHERE (LONGITUDE BETWEEN ?3 AND ?4) AND (LATITUDE BETWEEN ?5 AND ?6) "
    "ORDER BY CITY, ZIPCODE";

// The first circle the nearest places are looked for in, as an angle (about ten miles), and
// how much each next one is larger.
constexpr double kFirstNearestAngle = 0.0025;
constexpr double kNearestGrowth = 4;

// The box statement's condition with its bounds in place, for naming a place too long to sort.
QString CircleBoxCondition(const double bounds[6])
{
    const auto number = [](double value) { return QString::number(value, 'g', 17); };
    return QStringLiteral("((LONGITUDE BETWEEN %1 AND %2) OR (LONGITUDE BETWEEN %3 AND %4)) AND (LATITUDE BETWEEN %5 AND %6)")
        .arg(number(bounds[0]), number(bounds[1]), number(bounds[2]), number(bounds[3]), number(bounds[4]),
             number(bounds[5]));
}

// Steps a statement that sorts its rows whole, raising for a place too long to sort.
template <typename Condition>
bool StepSorted(TSqliteConnection &connection, TSqliteStatement &statement, const Condition &condition)
{
    try {
        return StepOn(connection, statement);
    } catch (const ESQLiteError &error) {
        if (error.Cause() != ESQLiteError::TCause::TooBig)
            throw;
        RaiseTooLongPlace(connection, condition());
    }
}

} // namespace

QString CircleBoxStatement()
{
    return QString::fromLatin1(kBoxStatement);
}

TCircleSearch::TCircleSearch(TSqliteConnection &connection, double earthRadius)
    : m_connection(connection), m_radius(earthRadius)
{
}

TCircleSearch::~TCircleSearch() = default;

void TCircleSearch::Within(const TGeoPoint &centre, double distance, TRecordStore &rows) const
{
    const TGeoBox box = BoxAround(centre, distance, m_radius);
    // Prepared once for every search of a run (a batch, the growing circles of Nearest).
    if (!m_box)
        m_box = std::make_unique<TSqliteStatement>(m_connection.Handle(), CircleBoxStatement());
    TSqliteStatement &statement = *m_box;
    statement.Reset();
    const TLongitudeRange second = box.longitudeRangeCount == 2 ? box.longitudeRanges[1] : TLongitudeRange{1, 0};
    const double bounds[] = {box.longitudeRanges[0].west, box.longitudeRanges[0].east, second.west, second.east,
                             box.lowestLatitude, box.highestLatitude};
    for (int i = 0; i < 6; ++i)
        statement.BindDouble(i + 1, bounds[i]);
    while (StepSorted(m_connection, statement, [&bounds] { return CircleBoxCondition(bounds); })) {
        const std::optional<TGeoPoint> point =
            PointOf(statement.ColumnValue(kLatitudeColumn), statement.ColumnValue(kLongitudeColumn));
        if (!point)
            continue;
        const double away = GreatCircleDistance(centre, *point, m_radius);
        if (away <= distance)
            AppendPlaceRow(rows, statement, kPlaceColumnsInOrder, away);
    }
}

void TCircleSearch::Nearest(const TGeoPoint &centre, int count, TRecordStore &rows) const
{
    TRecordStore around;
    for (double angle = kFirstNearestAngle;; angle *= kNearestGrowth) {
        ResetPlaceRows(around);
        // Once the circle would cover the globe, every place is in it.
        const bool everywhere = angle >= std::numbers::pi;
        Within(centre, everywhere ? std::numeric_limits<double>::infinity() : angle * m_radius, around);
        // The count nearest places within a circle are the count nearest of all.
        if (around.RowCount() >= count || everywhere)
            break;
    }
    const std::vector<std::uint32_t> order = BuildSortOrder(around, {{kDistanceColumn, false, false}});
    for (size_t i = 0; i < order.size() && i < size_t(count); ++i) {
        for (int column = 0; column < kPlaceColumnCount; ++column)
            rows.AppendValue(column, around.Value(int(order[i]), column));
        rows.EndRow();
    }
}

void TCircleSearch::Box(const TRadiusSearchPlan &radius, const std::optional<TGeoPoint> &centre, TRecordStore &rows) const
{
    TSqliteStatement statement(m_connection.Handle(), radius.statement);
    // The radius statement selects CITY, STATE, COUNTY, ZIPCODE, LATITUDE, LONGITUDE.
    constexpr int kRadiusColumns[kDistanceColumn] = {3, 0, 1, 2, 4, 5};
    while (StepSorted(m_connection, statement, [&radius] { return RadiusCondition(radius.bounds); })) {
        const std::optional<TGeoPoint> point = PointOf(statement.ColumnValue(kRadiusColumns[kLatitudeColumn]),
                                                       statement.ColumnValue(kRadiusColumns[kLongitudeColumn]));
        AppendPlaceRow(rows, statement, kRadiusColumns,
                       point && centre ? std::optional<double>(GreatCircleDistance(*centre, *point, m_radius)) : std::nullopt);
    }
}
