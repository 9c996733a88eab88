#include "search/GreatCircle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180;

// The box of a circle larger by far more than the rounding of the trigonometry below, so that
// a point on the circle itself never falls just outside it.
constexpr double kRelativeMargin = 1e-9;
constexpr double kAngleMargin = 1e-12;

TGeoBox EveryLongitude(double lowestLatitude, double highestLatitude)
{
    return {std::max(lowestLatitude, -90.0), std::min(highestLatitude, 90.0), 1, {{-180, 180}, {0, 0}}};
}

double Haversine(double angle)
{
    const double half = std::sin(angle / 2);
    return half * half;
}

} // namespace

double GreatCircleDistance(const TGeoPoint &a, const TGeoPoint &b, double radius)
{
    const double latitudeA = a.latitude * kRadiansPerDegree;
    const double latitudeB = b.latitude * kRadiansPerDegree;
    // The haversine of the longitude difference is the same for the difference and for it
    // plus or minus 360 degrees: no need to bring it into -180 to 180 first.
    const double longitudes = (b.longitude - a.longitude) * kRadiansPerDegree;
    const double h = Haversine(latitudeB - latitudeA) + std::cos(latitudeA) * std::cos(latitudeB) * Haversine(longitudes);
    // Rounding can take h a hair above 1 for antipodes.
    return 2 * radius * std::asin(std::min(1.0, std::sqrt(h)));
}

TGeoBox BoxAround(const TGeoPoint &centre, double distance, double radius)
{
    const double angle = distance / radius * (1 + kRelativeMargin) + kAngleMargin;
    const double latitude = centre.latitude * kRadiansPerDegree;
    const double lowest = (latitude - angle) / kRadiansPerDegree;
    const double highest = (latitude + angle) / kRadiansPerDegree;
    // A circle that reaches a pole holds points of every longitude.
    if (lowest <= -90 || highest >= 90)
        return EveryLongitude(lowest, highest);
    // The meridians that touch the circle: sin(half-width) = sin(angle) / cos(latitude), which
    // is below 1 when neither pole is in the circle (short of rounding).
    const double ratio = std::sin(angle) / std::cos(latitude);
    if (!(ratio < 1))
        return EveryLongitude(lowest, highest);
    const double halfWidth = std::asin(ratio) / kRadiansPerDegree;
    const double longitude = std::remainder(centre.longitude, 360.0);
    TGeoBox box{lowest, highest, 1, {{longitude - halfWidth, longitude + halfWidth}, {0, 0}}};
    TLongitudeRange &range = box.longitudeRanges[0];
    if (range.west < -180) {
        box.longitudeRangeCount = 2;
        box.longitudeRanges[1] = {-180, range.east};
        range = {range.west + 360, 180};
    } else if (range.east > 180) {
        box.longitudeRangeCount = 2;
        box.longitudeRanges[1] = {-180, range.east - 360};
        range = {range.west, 180};
    }
    return box;
}
