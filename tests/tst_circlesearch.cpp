// The circle search on the real city database, against a scan of every place.

#include "data/Field.h"
#include "data/RecordStore.h"
#include "data/SqliteConnection.h"
#include "data/SqliteQuery.h"
#include "search/CircleSearch.h"
#include "search/GreatCircle.h"
#include "search/PlaceLookup.h"
#include "search/PlaceRows.h"
#include "search/RadiusSearch.h"

#include <QtTest>

#include <algorithm>

// Registers TGeoPoint with Qt's meta-type system so that QTest data columns and QFETCH can carry
// it; addColumn<TGeoPoint> depends on this.
Q_DECLARE_METATYPE(TGeoPoint)

namespace {

// One place as the scan of every place sees it: its row in the same '|'-joined form that rowText
// builds, and its great-circle distance from the centre in the unit of the earth radius given to
// scan.
struct TScannedPlace
{
    QString row;
    double distance;
};

// A row as one line: the six place columns as the store shows them.
QString rowText(const TRecordStore &rows, int row)
{
    QStringList cells;
    // The loop stops before kDistanceColumn, so the distance is left out of the text and is
    // compared as a number on its own. What remains matches the lines that initTestCase builds,
    // because both join the same six columns in the same order.
    for (int column = 0; column < kDistanceColumn; ++column)
        cells << rows.DisplayText(row, column);
    return cells.join(QLatin1Char('|'));
}

// Keeps the store's row order, so comparing against the expected list checks both which places
// come back and the order they come in.
QStringList rowTexts(const TRecordStore &rows)
{
    QStringList texts;
    for (int row = 0; row < rows.RowCount(); ++row)
        texts << rowText(rows, row);
    return texts;
}

} // namespace

// Each search result is compared with what a plain loop over m_places gives. m_places is loaded
// once for all test rows, and every call shares one connection.
class TestCircleSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void withinIsTheScanOfEveryPlace_data();
    void withinIsTheScanOfEveryPlace();
    void nearestIsTheScanOfEveryPlace_data();
    void nearestIsTheScanOfEveryPlace();
    void boxStatementReadsTheIndexAlone();
    void boxRowsAreTheWindows_data();
    void boxRowsAreTheWindows();

private:
    // Reads the point of the first row that the ZIP code query returns. The tests call it only
    // with codes that their data names.
    TGeoPoint placeOf(const QString &zipCode);
    // Every place, by city and ZIP code, with its distance from the centre.
    std::vector<TScannedPlace> scan(const TGeoPoint &centre, double radius);

    // Opened in initTestCase and kept open for placeOf, for every TCircleSearch and for the
    // queries run directly by the tests.
    TSqliteConnection m_connection;
    // Every place by city and ZIP code: its row as one line, and its point.
    std::vector<std::pair<QString, TGeoPoint>> m_places;
};

void TestCircleSearch::initTestCase()
{
    m_connection.SetDatabasePath(QStringLiteral(LOKARA_DATABASE));
    m_connection.Open();
    TSqliteQuery query;
    query.SetConnection(&m_connection);
    // ZIPCODE comes first, so every row text starts with its ZIP code, which the startsWith checks
    // below rely on. The ORDER BY on CITY then ZIPCODE gives m_places the order that the results
    // are expected to keep.
    query.SQL().SetText(QStringLiteral(
        "SELECT ZIPCODE, CITY, STATE, COUNTY, LATITUDE, LONGITUDE FROM uscitiesdata ORDER BY CITY, ZIPCODE"));
    query.Open();
    for (; !query.Eof(); query.Next()) {
        QStringList cells;
        for (int f = 0; f < query.FieldCount(); ++f)
            cells << query.Field(f)->AsString();
        // Fields 4 and 5 are LATITUDE and LONGITUDE, by their place in the SELECT list.
        m_places.emplace_back(cells.join(QLatin1Char('|')), TGeoPoint{query.Field(4)->AsFloat(), query.Field(5)->AsFloat()});
    }
    // Fails early when the table read is far smaller than expected, so that the later comparisons
    // cannot pass over a near-empty list.
    QVERIFY(m_places.size() > 40000);
}

TGeoPoint TestCircleSearch::placeOf(const QString &zipCode)
{
    TSqliteQuery query;
    query.SetConnection(&m_connection);
    query.SQL().SetText(QStringLiteral("SELECT LATITUDE, LONGITUDE FROM uscitiesdata WHERE ZIPCODE = ?"));
    query.Parameters() = {zipCode};
    query.Open();
    return {query.FieldByName(QStringLiteral("LATITUDE")).AsFloat(), query.FieldByName(QStringLiteral("LONGITUDE")).AsFloat()};
}

// Keeps m_places order and uses the same GreatCircleDistance as the checks on the search. Passing
// a radius in miles gives distances in miles, and a radius in kilometres gives them in kilometres.
std::vector<TScannedPlace> TestCircleSearch::scan(const TGeoPoint &centre, double radius)
{
    std::vector<TScannedPlace> places;
    for (const auto &[row, point] : m_places)
        places.push_back({row, GreatCircleDistance(centre, point, radius)});
    return places;
}

// There are seven centres with six radii each, which makes 42 rows, plus two rows in kilometres. A
// centre is given by a ZIP code, or by a literal point when the code is empty.
void TestCircleSearch::withinIsTheScanOfEveryPlace_data()
{
    QTest::addColumn<QString>("zipCode");
    QTest::addColumn<TGeoPoint>("point");
    QTest::addColumn<double>("radius");
    QTest::addColumn<QString>("neighbour");  // a ZIP code the circle holds, if any

    // point is read only when zipCode is empty. neighbour500 is a ZIP code that must lie within
    // 500 miles of the centre, and an empty one skips that check.
    const struct
    {
        const char *name;
        const char *zipCode;
        TGeoPoint point;
        const char *neighbour500;
    } centres[] = {
        {"New York, a dense city", "10001", {}, "02134"},
        {"Tonopah, a sparse desert", "89049", {}, "89013"},
        {"the South Pole station", "96598", {}, ""},
        {"Adak, west of the 180th meridian", "99546", {}, "96507"},
        {"FPO 96507, east of the 180th meridian", "96507", {}, "99546"},
        {"the Pacific Ocean", "", {30, -140}, ""},
        {"on the 180th meridian", "", {51.7, 180}, "99546"},
    };
    for (const auto &centre : centres) {
        // Only the 500-mile rows carry the neighbour. The other radii pass an empty string, which
        // turns that check off. For example, "New York, a dense city, 500 miles" must hold 02134.
        for (const double miles : {0.5, 10.0, 37.5, 500.0, 3000.0, 12450.0}) {
            // %g prints the radius compactly, so a row reads, for example, "Tonopah, a sparse
            // desert, 37.5 miles".
            QTest::addRow("%s, %g miles", centre.name, miles)
                << centre.zipCode << centre.point << miles << (miles == 500 ? centre.neighbour500 : "");
        }
    }
    // The minus sign marks a radius in kilometres. The test takes the absolute value and switches
    // to kEarthRadiusKilometres.
    QTest::newRow("New York, 500 km") << "10001" << TGeoPoint{} << -500.0 << "02134";
    QTest::newRow("New York, 20037 km") << "10001" << TGeoPoint{} << -20037.0 << "99546";
}

// Exactly the places at most the distance away, by city and ZIP code, each with its distance.
void TestCircleSearch::withinIsTheScanOfEveryPlace()
{
    QFETCH(QString, zipCode);
    QFETCH(TGeoPoint, point);
    QFETCH(double, radius);
    QFETCH(QString, neighbour);
    // A negative distance stands for kilometres.
    const double earthRadius = radius < 0 ? kEarthRadiusKilometres : kEarthRadiusMiles;
    const double distance = std::fabs(radius);
    // The Pacific and meridian rows have no ZIP code and use their literal point.
    const TGeoPoint centre = zipCode.isEmpty() ? point : placeOf(zipCode);

    TRecordStore rows;
    // ResetPlaceRows sets up the store's columns before Within fills it.
    ResetPlaceRows(rows);
    TCircleSearch(m_connection, earthRadius).Within(centre, distance, rows);

    QStringList expected;
    // The filter is inclusive (<=) and keeps the city-then-ZIP order, so Within must use the same
    // boundary and the same order for the lists to compare equal.
    for (const TScannedPlace &place : scan(centre, earthRadius)) {
        if (place.distance <= distance)
            expected << place.row;
    }
    QCOMPARE(rowTexts(rows), expected);
    // The centre's own place lies at distance zero, so it must appear at every radius, including
    // 0.5 miles.
    if (!zipCode.isEmpty())
        QVERIFY(std::any_of(expected.begin(), expected.end(), [&](const QString &row) { return row.startsWith(zipCode); }));
    if (!neighbour.isEmpty())
        QVERIFY(std::any_of(expected.begin(), expected.end(), [&](const QString &row) { return row.startsWith(neighbour); }));
    // Every returned row must give back a point through PlacePoint. Its distance cell must be a
    // Float equal, under QCOMPARE's floating-point comparison, to the distance from the centre
    // recomputed out of that row's own point.
    for (int row = 0; row < rows.RowCount(); ++row) {
        const std::optional<TGeoPoint> place = PlacePoint(rows, row);
        QVERIFY(place);
        QCOMPARE(rows.Kind(row, kDistanceColumn), TValueKind::Float);
        QCOMPARE(rows.Float(row, kDistanceColumn), GreatCircleDistance(centre, *place, earthRadius));
    }
}

// Four centres with four counts each make 16 rows. The largest count covers the case where fewer
// places may exist than are asked for, which the loop that builds the expected list handles by
// taking all of them.
void TestCircleSearch::nearestIsTheScanOfEveryPlace_data()
{
    QTest::addColumn<TGeoPoint>("centre");
    QTest::addColumn<int>("count");
    for (const auto &[name, centre] : {std::pair{"San Francisco", TGeoPoint{37.7509, -122.4153}},
                                       std::pair{"the Pacific Ocean", TGeoPoint{30, -140}},
                                       std::pair{"the North Pole", TGeoPoint{90, 0}},
                                       std::pair{"the antipode of Kansas", TGeoPoint{-39, 82}}}) {
        for (const int count : {1, 7, 1000, 50000})
            QTest::addRow("%s, %d", name, count) << centre << count;
    }
}

// The places nearest first, places as near as each other by city and ZIP code; all of them
// when the table holds fewer.
void TestCircleSearch::nearestIsTheScanOfEveryPlace()
{
    QFETCH(TGeoPoint, centre);
    QFETCH(int, count);
    TRecordStore rows;
    ResetPlaceRows(rows);
    TCircleSearch(m_connection, kEarthRadiusMiles).Nearest(centre, count, rows);

    std::vector<TScannedPlace> places = scan(centre, kEarthRadiusMiles);
    // stable_sort keeps m_places' city-then-ZIP order among places at equal distance. This is the
    // tie order that Nearest must reproduce.
    std::stable_sort(places.begin(), places.end(),
                     [](const TScannedPlace &a, const TScannedPlace &b) { return a.distance < b.distance; });
    QStringList expected;
    // Takes the first count places, or every place when the table holds fewer than count.
    for (size_t i = 0; i < places.size() && i < size_t(count); ++i)
        expected << places[i].row;
    QCOMPARE(rowTexts(rows), expected);
}

// EXPLAIN QUERY PLAN lists the steps SQLite would take for the box statement. No step may be a
// SCAN, and exactly two steps must be SEARCHes on the covering index uscitiesdata_box by a
// longitude range.
void TestCircleSearch::boxStatementReadsTheIndexAlone()
{
    TSqliteQuery query;
    query.SetConnection(&m_connection);
    query.SQL().SetText(QStringLiteral("EXPLAIN QUERY PLAN ") + CircleBoxStatement());
    // Fills the statement's six parameters with zeros so that it can be prepared and opened.
    query.Parameters() = QStringList(6, QStringLiteral("0"));
    query.Open();
    int searches = 0;
    for (; !query.Eof(); query.Next()) {
        const QString detail = query.FieldByName(QStringLiteral("detail")).AsString();
        // QVERIFY2 puts the offending plan step into the failure message.
        QVERIFY2(!detail.startsWith(QLatin1String("SCAN")), qPrintable(detail));
        if (detail.startsWith(QLatin1String("SEARCH"))) {
            QCOMPARE(detail, QStringLiteral("SEARCH uscitiesdata USING COVERING INDEX uscitiesdata_box (LONGITUDE>? AND LONGITUDE<?)"));
            ++searches;
        }
    }
    QCOMPARE(searches, 2);
}

void TestCircleSearch::boxRowsAreTheWindows_data()
{
    QTest::addColumn<int>("radiusIndex");
    // One row per entry of kRadiusMiles. The row is named by its miles and carries the index that
    // PlanRadiusSearch takes.
    for (int i = 0; i < int(kRadiusMiles.size()); ++i)
        QTest::addRow("%d miles", kRadiusMiles[size_t(i)]) << i;
}

// The rows of the window's radius statement in the columns of every list, with their distances.
void TestCircleSearch::boxRowsAreTheWindows()
{
    QFETCH(int, radiusIndex);
    // Dereferences the lookup result directly, so ZIP code 94110 must be present in the database.
    const TPlace place = *TPlaceLookup(&m_connection).ByZipCode(QStringLiteral("94110"));
    const TRadiusSearchPlan plan = PlanRadiusSearch(place.latitude, place.longitude, radiusIndex);
    const QString statement = plan.statement;
    // The distances are measured from the point that placeOf reads for the same ZIP code.
    const TGeoPoint centre = placeOf(QStringLiteral("94110"));
    TRecordStore rows;
    ResetPlaceRows(rows);
    // Box runs the plan, and the expected rows come from running plan.statement directly. The two
    // lists compare equal only if Box keeps the statement's row order and its place columns in the
    // order rowText joins them.
    TCircleSearch(m_connection, kEarthRadiusMiles).Box(plan, centre, rows);

    TSqliteQuery query;
    query.SetConnection(&m_connection);
    query.SQL().SetText(statement);
    query.Open();
    QStringList expected;
    for (; !query.Eof(); query.Next()) {
        expected << QStringList{query.FieldByName(QStringLiteral("ZIPCODE")).AsString(),
                                query.FieldByName(QStringLiteral("CITY")).AsString(),
                                query.FieldByName(QStringLiteral("STATE")).AsString(),
                                query.FieldByName(QStringLiteral("COUNTY")).AsString(),
                                query.FieldByName(QStringLiteral("LATITUDE")).AsString(),
                                query.FieldByName(QStringLiteral("LONGITUDE")).AsString()}
                        .join(QLatin1Char('|'));
    }
    // Requires a real window of places, so that an empty result cannot pass.
    QVERIFY(expected.size() > 10);
    QCOMPARE(rowTexts(rows), expected);
    for (int row = 0; row < rows.RowCount(); ++row)
        QCOMPARE(rows.Float(row, kDistanceColumn), GreatCircleDistance(centre, *PlacePoint(rows, row), kEarthRadiusMiles));
}

// The tests use no widgets, so a QCoreApplication-based main is enough.
QTEST_GUILESS_MAIN(TestCircleSearch)
#include "tst_circlesearch.moc"
