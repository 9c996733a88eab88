#pragma once

// Distances along the Earth's surface, taken as a sphere, and the latitude and longitude
// ranges that hold every point within a distance of a centre.

// A point in decimal degrees: latitude -90 (south) to 90, longitude -180 (west) to 180.
struct TGeoPoint
{
    double latitude;
    double longitude;
};

// The mean radius of the Earth, in the unit distances are then measured in.
inline constexpr double kEarthRadiusMiles = 3958.8;
inline constexpr double kEarthRadiusKilometres = 6371.0;

// The great-circle distance between two points on a sphere of the radius given, in the
// radius's unit, by the haversine formula (accurate for small distances too).
double GreatCircleDistance(const TGeoPoint &a, const TGeoPoint &b, double radius);

// A range of longitudes, from its western end to its eastern end, both within -180 to 180.
struct TLongitudeRange
{
    double west;
    double east;
};

// Latitude and longitude ranges that together hold every point within a distance of a centre.
// A circle around a pole reaches every longitude; one across the 180th meridian needs two
// longitude ranges, one each side of it.
struct TGeoBox
{
    double lowestLatitude;
    double highestLatitude;
    // One range, or two for a circle across the 180th meridian (the second one then starts at -180).
    int longitudeRangeCount;
    TLongitudeRange longitudeRanges[2];
};

// The box around a circle of any radius, distance in the unit of the sphere's radius; the
// whole globe when the circle covers it. It may hold points a little outside the circle:
// the distance decides.
TGeoBox BoxAround(const TGeoPoint &centre, double distance, double radius);
