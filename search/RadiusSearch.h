#pragma once

#include <QString>
#include <QStringList>

#include <array>

// The box around a place that the radius search lists: half-widths by radius and
// latitude band, the four bounds, and the statement that selects the places inside.

// The radii the search offers, in miles; a radius item is an index into it.
inline constexpr std::array<int, 5> kRadiusMiles{10, 20, 30, 40, 50};

// The radii as the user picks them ("10" to "50"), in item order.
QStringList RadiusCaptions();
// The radius item whose caption the text is exactly ("20" gives 1), or -1 for none.
int RadiusItem(const QString &miles);

// The latitude band (70, 60, 50, 40 or 30) that sets the longitude half-width.
int LatitudeBand(double latitude);

// Half-widths in degrees for a radius item (0 to 4: 10 to 50 miles), in extended precision.
long double LatitudeHalfWidth(int radiusIndex);
long double LongitudeHalfWidth(int radiusIndex, int band);

struct TRadiusBounds
{
    double lowestLatitude;
    double highestLatitude;
    double lowestLongitude;
    double highestLongitude;
};

// Each bound computed once in extended precision and rounded once to double.
TRadiusBounds RadiusBounds(double latitude, double longitude, int radiusIndex);

// A number for a statement: two decimals and a period, rounded first to 18 significant
// digits and then, half away from zero, to the second decimal.
QString StatementNumber(double value);

// The radius statement's condition, the box with the four bounds in place.
QString RadiusCondition(const TRadiusBounds &bounds);
// The radius statement with the four bounds in place.
QString RadiusStatement(const TRadiusBounds &bounds);

// A radius search around a place's stored coordinates: the statement to run and its box, or
// the message that stops the search instead (then the statement is empty).
struct TRadiusSearchPlan
{
    QString statement;
    QString stopMessage;
    TRadiusBounds bounds = {};
};

// The coordinates are texts in the user's number format, as a lookup stored them. A
// latitude that is missing, not a number or 0 stops the search first; then such a longitude.
TRadiusSearchPlan PlanRadiusSearch(const QString &storedLatitude, const QString &storedLongitude, int radiusIndex);
