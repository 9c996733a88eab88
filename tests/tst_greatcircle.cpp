/*
 * Tests GreatCircleDistance and BoxAround with Qt Test's data-driven slots: each *_data slot fills
 * a table, and the matching slot runs once per row, fetching its columns with QFETCH. Distances
 * are checked against two independent central-angle formulas computed in long double. Boxes are
 * checked by walking points around the circle with a local destination formula and testing each
 * one with inBox. boxShape reduces a box to a label, so each row can name the case it expects.
 */
#include "search/GreatCircle.h"

#include <QtTest>

#include <cmath>
#include <numbers>

// Registering TGeoPoint as a metatype is what lets it serve as a column type for QTest::addColumn
// and QFETCH.
Q_DECLARE_METATYPE(TGeoPoint)

namespace {

using Real = long double;
constexpr Real kPi = std::numbers::pi_v<Real>;
// Multiplying by this turns degrees into radians, e.g. 180 degrees becomes pi.
constexpr Real kRadiansPerDegree = kPi / 180;

// The central angle by the spherical law of cosines, in extended precision.
Real lawOfCosinesAngle(const TGeoPoint &a, const TGeoPoint &b)
{
    const Real p = a.latitude * kRadiansPerDegree;
    const Real q = b.latitude * kRadiansPerDegree;
    // The longitude is widened to Real before subtracting, so the difference is taken in extended
    // precision rather than in double.
    const Real d = (Real(b.longitude) - a.longitude) * kRadiansPerDegree;
    const Real c = std::sin(p) * std::sin(q) + std::cos(p) * std::cos(q) * std::cos(d);
    // Rounding can push c just past 1 or -1, for instance for the same point twice, where acos
    // would return NaN; clamping keeps the result at 0 or pi.
    return std::acos(std::clamp(c, Real(-1), Real(1)));
}

// The central angle by Vincenty's formula for a sphere, in extended precision: accurate for
// every pair, antipodes included.
Real vincentyAngle(const TGeoPoint &a, const TGeoPoint &b)
{
    const Real p = a.latitude * kRadiansPerDegree;
    const Real q = b.latitude * kRadiansPerDegree;
    const Real d = (Real(b.longitude) - a.longitude) * kRadiansPerDegree;
    const Real x = std::cos(q) * std::sin(d);
    const Real y = std::cos(p) * std::sin(q) - std::sin(p) * std::cos(q) * std::cos(d);
    // Taking atan2 of the sine and the cosine of the angle keeps full precision near 0 and pi,
    // where acos flattens and loses digits.
    return std::atan2(std::sqrt(x * x + y * y), std::sin(p) * std::sin(q) + std::cos(p) * std::cos(q) * std::cos(d));
}

// The point reached from a start by going a central angle along a bearing (radians, clockwise from north).
TGeoPoint destination(const TGeoPoint &start, Real angle, Real bearing)
{
    const Real p = start.latitude * kRadiansPerDegree;
    // The new latitude comes from the spherical law of cosines applied to the start, the angle and
    // the bearing.
    const Real q = std::asin(std::sin(p) * std::cos(angle) + std::cos(p) * std::sin(angle) * std::cos(bearing));
    const Real turn = std::atan2(std::sin(bearing) * std::sin(angle) * std::cos(p),
                                 std::cos(angle) - std::sin(p) * std::sin(q));
    const Real longitude = start.longitude * kRadiansPerDegree + turn;
    // remainder wraps the longitude into -180 to 180, e.g. 190 becomes -170, so the result can be
    // compared directly with the box's ranges.
    return {double(q / kRadiansPerDegree), double(std::remainder(longitude / kRadiansPerDegree, Real(360)))};
}

// A point is in the box when its latitude lies inside the band and its longitude lies in any of
// the first longitudeRangeCount ranges, with all bounds inclusive.
bool inBox(const TGeoBox &box, const TGeoPoint &point)
{
    if (point.latitude < box.lowestLatitude || point.latitude > box.highestLatitude)
        return false;
    for (int i = 0; i < box.longitudeRangeCount; ++i) {
        if (point.longitude >= box.longitudeRanges[i].west && point.longitude <= box.longitudeRanges[i].east)
            return true;
    }
    return false;
}

QString boxShape(const TGeoBox &box)
{
    // A single range from -180 to 180 covers every longitude, and it covers the whole globe when
    // the band also runs from pole to pole.
    if (box.longitudeRangeCount == 1 && box.longitudeRanges[0].west == -180 && box.longitudeRanges[0].east == 180)
        return box.lowestLatitude == -90 && box.highestLatitude == 90 ? QStringLiteral("whole globe")
                                                                        : QStringLiteral("every longitude");
    // Any count other than one is labelled "two ranges".
    return box.longitudeRangeCount == 1 ? QStringLiteral("one range") : QStringLiteral("two ranges");
}

// Places of the city database, by ZIP code, and points of their own.
const TGeoPoint kSanFrancisco94110{37.7509, -122.4153};
const TGeoPoint kPaloAlto94303{37.4538, -122.1206};
const TGeoPoint kNewYork10001{40.7484, -73.9967};
const TGeoPoint kAdak99546{51.874, -176.634};
const TGeoPoint kFpo96507{51.5672, 178.8775};
const TGeoPoint kSouthPoleStation96598{-89.9976, 139.2729};
const TGeoPoint kTonopah89049{38.3236, -116.3153};

} // namespace

class TestGreatCircle : public QObject
{
    Q_OBJECT

private slots:
    void distances_data();
    void distances();
    void publishedWorkedExample();
    void boxHoldsTheCircle_data();
    void boxHoldsTheCircle();
};

// The rows cover both directions of one pair, a crossing of the 180th meridian, poles, exact and
// near antipodes, a separation of a few feet, and longitudes given outside the usual range.
void TestGreatCircle::distances_data()
{
    QTest::addColumn<TGeoPoint>("a");
    QTest::addColumn<TGeoPoint>("b");
    QTest::newRow("the same place") << kSanFrancisco94110 << kSanFrancisco94110;
    QTest::newRow("San Francisco to Palo Alto") << kSanFrancisco94110 << kPaloAlto94303;
    QTest::newRow("San Francisco to New York") << kSanFrancisco94110 << kNewYork10001;
    QTest::newRow("New York to San Francisco") << kNewYork10001 << kSanFrancisco94110;
    QTest::newRow("Adak to FPO 96507, across the 180th meridian") << kAdak99546 << kFpo96507;
    QTest::newRow("South Pole station to San Francisco") << kSouthPoleStation96598 << kSanFrancisco94110;
    QTest::newRow("a degree along the equator") << TGeoPoint{0, 0} << TGeoPoint{0, 1};
    QTest::newRow("a degree along a meridian") << TGeoPoint{45, 10} << TGeoPoint{46, 10};
    // These points are antipodal, so the angle is pi.
    QTest::newRow("pole to pole") << TGeoPoint{90, 0} << TGeoPoint{-90, 0};
    QTest::newRow("antipodes on the equator") << TGeoPoint{0, 0} << TGeoPoint{0, 180};
    QTest::newRow("nearly antipodes") << TGeoPoint{10, 20} << TGeoPoint{-10.0001, -160};
    QTest::newRow("a few feet apart") << TGeoPoint{37.7509, -122.4153} << TGeoPoint{37.75091, -122.41531};
    // 190 is the same meridian as -170, so these points lie 5 degrees of longitude apart.
    QTest::newRow("longitudes outside -180 to 180") << TGeoPoint{10, 190} << TGeoPoint{10, -175};
}

// Against two other formulas in extended precision, in miles and in kilometres, far closer than
// the tenth the output rounds to.
void TestGreatCircle::distances()
{
    QFETCH(TGeoPoint, a);
    QFETCH(TGeoPoint, b);
    const Real angle = vincentyAngle(a, b);
    // This checks that the two reference formulas agree with each other before either one is used
    // as the expected value.
    QVERIFY2(std::fabs(angle - lawOfCosinesAngle(a, b)) < 1e-9L, "the two formulas of the test agree");
    for (const double radius : {kEarthRadiusMiles, kEarthRadiusKilometres}) {
        const double distance = GreatCircleDistance(a, b, radius);
        // The expected distance is the arc length, angle times radius.
        const double expected = double(angle * radius);
        QVERIFY2(std::fabs(distance - expected) < 1e-3,
                 qPrintable(QStringLiteral("%1 against %2").arg(distance, 0, 'f', 6).arg(expected, 0, 'f', 6)));
    }
    // Swapping the points must give exactly the same distance.
    QCOMPARE(GreatCircleDistance(a, b, kEarthRadiusMiles), GreatCircleDistance(b, a, kEarthRadiusMiles));
}

// The worked example of Ed Williams' Aviation Formulary: from LAX (33°57'N, 118°24'W) to JFK
// (40°38'N, 73°47'W) is 0.623585 radians of arc, 2144 nautical miles.
void TestGreatCircle::publishedWorkedExample()
{
    const TGeoPoint lax{33 + 57 / 60.0, -(118 + 24 / 60.0)};
    const TGeoPoint jfk{40 + 38 / 60.0, -(73 + 47 / 60.0)};
    // With a radius of 1, the distance is the central angle in radians.
    QVERIFY(std::fabs(GreatCircleDistance(lax, jfk, 1) - 0.623585) < 5e-7);
    // A nautical mile is a minute of arc.
    QCOMPARE(std::round(GreatCircleDistance(lax, jfk, 180 * 60 / std::numbers::pi)), 2144.0);
}

// Each row names the box shape it expects; the rows go near the poles, onto the 180th meridian,
// and out to radii large enough to reach one or both poles.
void TestGreatCircle::boxHoldsTheCircle_data()
{
    QTest::addColumn<TGeoPoint>("centre");
    QTest::addColumn<double>("miles");
    QTest::addColumn<QString>("shape");
    QTest::newRow("San Francisco, 0.5") << kSanFrancisco94110 << 0.5 << "one range";
    QTest::newRow("San Francisco, 10") << kSanFrancisco94110 << 10.0 << "one range";
    QTest::newRow("San Francisco, 500") << kSanFrancisco94110 << 500.0 << "one range";
    QTest::newRow("Tonopah, 37.5") << kTonopah89049 << 37.5 << "one range";
    QTest::newRow("South Pole station, 0.1") << kSouthPoleStation96598 << 0.1 << "one range";
    QTest::newRow("South Pole station, 0.5") << kSouthPoleStation96598 << 0.5 << "every longitude";
    QTest::newRow("South Pole station, 500") << kSouthPoleStation96598 << 500.0 << "every longitude";
    QTest::newRow("Adak, 10") << kAdak99546 << 10.0 << "one range";
    QTest::newRow("Adak, 500") << kAdak99546 << 500.0 << "two ranges";
    QTest::newRow("FPO 96507, 37.5") << kFpo96507 << 37.5 << "one range";
    QTest::newRow("FPO 96507, 500") << kFpo96507 << 500.0 << "two ranges";
    QTest::newRow("on the 180th meridian, 0.5") << TGeoPoint{0, 180} << 0.5 << "two ranges";
    QTest::newRow("on the 180th meridian, west side") << TGeoPoint{0, -180} << 10.0 << "two ranges";
    QTest::newRow("near the North Pole") << TGeoPoint{89.9, 0} << 10.0 << "every longitude";
    QTest::newRow("past the North Pole, beyond the radius table") << TGeoPoint{80, -150} << 2000.0 << "every longitude";
    QTest::newRow("Pacific Ocean, beyond the radius table") << TGeoPoint{30, -140} << 1000.0 << "one range";
    QTest::newRow("just short of a quarter of the globe") << TGeoPoint{0, 0} << 6218.4 << "one range";
    QTest::newRow("both poles, from the equator") << TGeoPoint{0, 0} << 6300.0 << "whole globe";
    QTest::newRow("the whole globe") << TGeoPoint{20, 30} << 12500.0 << "whole globe";
}

// Every point on the circle and just inside it lies in the box, whose edges the circle
// reaches: the box is no larger than it must be.
void TestGreatCircle::boxHoldsTheCircle()
{
    QFETCH(TGeoPoint, centre);
    QFETCH(double, miles);
    QFETCH(QString, shape);
    const TGeoBox box = BoxAround(centre, miles, kEarthRadiusMiles);
    QCOMPARE(boxShape(box), shape);
    // The latitude band must stay within -90 to 90 and have a positive height; each longitude
    // range below must also be within bounds and have a positive width.
    QVERIFY(box.lowestLatitude >= -90 && box.highestLatitude <= 90 && box.lowestLatitude < box.highestLatitude);
    for (int i = 0; i < box.longitudeRangeCount; ++i) {
        const TLongitudeRange range = box.longitudeRanges[i];
        QVERIFY(range.west >= -180 && range.east <= 180 && range.west < range.east);
    }

    // The central angle in radians is the distance divided by the radius.
    const Real angle = Real(miles) / Real(kEarthRadiusMiles);
    // The extremes start inverted, so the first sample replaces them; the offsets start at 0
    // because the centre itself has an offset of 0.
    Real lowest = 90, highest = -90;
    Real westOfCentre = 0, eastOfCentre = 0;
    // 3600 bearings place one sample every tenth of a degree.
    const int bearings = 3600;
    for (int i = 0; i < bearings; ++i) {
        const Real bearing = 2 * kPi * i / bearings;
        // The points are taken on the circle, a hair inside it, and halfway out, so both the edge
        // and the interior are checked.
        for (const Real fraction : {1.0L, 1 - 1e-12L, 0.5L}) {
            const TGeoPoint point = destination(centre, angle * fraction, bearing);
            QVERIFY2(inBox(box, point), qPrintable(QStringLiteral("%1, %2 at bearing %3")
                                                       .arg(point.latitude, 0, 'g', 17)
                                                       .arg(point.longitude, 0, 'g', 17)
                                                       .arg(double(bearing))));
        }
        const TGeoPoint point = destination(centre, angle, bearing);
        lowest = std::min<Real>(lowest, point.latitude);
        highest = std::max<Real>(highest, point.latitude);
        // The offset is wrapped into -180 to 180, so a circle that crosses the 180th meridian
        // gives a small offset: a centre at 178.88 and a point at -179 give 2.12 rather than
        // -357.88.
        const Real offset = std::remainder(Real(point.longitude) - centre.longitude, Real(360));
        westOfCentre = std::min(westOfCentre, offset);
        eastOfCentre = std::max(eastOfCentre, offset);
    }
    // The circle's extremes, sampled every tenth of a degree of bearing, come close to the edges.
    const Real slack = 1e-4L + Real(miles) * 1e-6L;
    // An edge at a pole is exempt, because the box may be clamped there while the sampled circle
    // stays short of it.
    QVERIFY(lowest - box.lowestLatitude < slack || box.lowestLatitude == -90);
    QVERIFY(box.highestLatitude - highest < slack || box.highestLatitude == 90);
    // Longitude tightness is checked only for a single range whose centre is more than a degree
    // from either pole.
    if (shape == QLatin1String("one range") && std::fabs(centre.latitude) < 89) {
        const TLongitudeRange range = box.longitudeRanges[0];
        const Real centreLongitude = std::remainder(Real(centre.longitude), Real(360));
        // The longitude edges are allowed ten times the latitude slack.
        QVERIFY(std::fabs(range.west - (centreLongitude + westOfCentre)) < slack * 10);
        QVERIFY(std::fabs(range.east - (centreLongitude + eastOfCentre)) < slack * 10);
    }
}

// This supplies a main that runs every private slot without creating a GUI application.
QTEST_GUILESS_MAIN(TestGreatCircle)
#include "tst_greatcircle.moc"
