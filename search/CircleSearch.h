#pragma once

#include "search/GreatCircle.h"

#include <QString>

#include <memory>
#include <optional>

class TRecordStore;
struct TRadiusSearchPlan;
class TSqliteConnection;
class TSqliteStatement;

// The places around a centre, each with its great-circle distance from it: those within a
// distance (a true circle, found through the box around it on the indexed coordinates), the
// nearest ones, or the rows of the window's radius statement. Rows go to place rows
// (ResetPlaceRows); distances are in the unit of the Earth radius given.
class TCircleSearch
{
public:
    TCircleSearch(TSqliteConnection &connection, double earthRadius);
    ~TCircleSearch();

    // Appends every place whose distance from the centre is at most the distance, by city and
    // ZIP code.
    void Within(const TGeoPoint &centre, double distance, TRecordStore &rows) const;
    // Appends the count places nearest the centre, nearest first; places as near as each other
    // by city and ZIP code. Fewer when the table holds fewer.
    void Nearest(const TGeoPoint &centre, int count, TRecordStore &rows) const;
    // Appends the rows of a radius search's statement in its order; without a centre their
    // distances are NULL.
    void Box(const TRadiusSearchPlan &radius, const std::optional<TGeoPoint> &centre, TRecordStore &rows) const;

    // Both searches sort their rows whole in SQLite, so a place whose values together pass the
    // connection's bound stops them with EDatabaseError naming it (RaiseTooLongPlace).

private:
    TSqliteConnection &m_connection;
    double m_radius;
    mutable std::unique_ptr<TSqliteStatement> m_box;
};

// The statement of Within: the places in a box of latitudes and of one or two longitude
// ranges (parameters: the ranges' west and east ends, then the lowest and highest latitude),
// by city and ZIP code. The second range of a box with one is bound empty.
QString CircleBoxStatement();
