#include "CityFixture.h"

#include "data/SqliteConnection.h"
#include "search/PlaceLookup.h"
#include "search/PlaceQuery.h"

#include <QtTest>

namespace {

QString text(const TPlace &place)
{
    return QStringList{place.latitude, place.longitude, place.county, place.city, place.state, place.zipCode}.join(
        QLatin1Char('|'));
}

QString text(const std::optional<TPlace> &place)
{
    return place ? text(*place) : QStringLiteral("(none)");
}

// The sample places, and rows whose filled-in text is there but blank.
std::vector<TCityRow> outcomeRows()
{
    std::vector<TCityRow> rows = CityFixture::sampleRows();
    rows.push_back({QStringLiteral(" \t"), QStringLiteral("WY"), QStringLiteral("Teton"), QStringLiteral("83001"), 43.4, -110.7});
    rows.push_back({QStringLiteral("Moose"), QStringLiteral("WY"), QStringLiteral("Teton"), QString(QChar(1)), 43.6, -110.7});
    rows.push_back({QStringLiteral("Kelly"), QStringLiteral("WY"), QStringLiteral("Teton"), QString(), 43.6, -110.6});
    return rows;
}

} // namespace

class TestPlaceLookup : public QObject
{
    Q_OBJECT

private slots:
    void lookups_data();
    void lookups();
    void queriesNameAPlace_data();
    void queriesNameAPlace();
    void outcomes_data();
    void outcomes();
};

void TestPlaceLookup::lookups_data()
{
    QTest::addColumn<QString>("zip");
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("found");
    // By ZIP code when one is given, else by city and state.
    QTest::newRow("zip") << "94110" << "" << "" << "37.7509|-122.4153|San Francisco|San Francisco|CA|";
    QTest::newRow("zip of a row without a city") << "77001" << "" << "" << "29.8131|-95.3098|Harris||TX|";
    QTest::newRow("zip not found") << "99999" << "" << "" << "(none)";
    QTest::newRow("quote in the zip is a value") << "' OR '1'='1" << "" << "" << "(none)";
    QTest::newRow("city and state, first row") << "" << "fresno" << "ca" << "36.8411|-119.801|Fresno|||93650";
    QTest::newRow("city with an apostrophe") << "" << "O'Neill" << "NE" << "42.4578|-98.6476|Holt|||68763";
    QTest::newRow("city in another state") << "" << "Fresno" << "NV" << "(none)";
}

void TestPlaceLookup::lookups()
{
    QFETCH(QString, zip);
    QFETCH(QString, city);
    QFETCH(QString, state);
    QFETCH(QString, found);
    CityFixture fixture(CityFixture::sampleRows());
    TSqliteConnection connection;
    connection.SetDatabasePath(fixture.path());
    connection.Open();
    const TPlaceLookup lookup(&connection);
    QCOMPARE(text(zip.isEmpty() ? lookup.ByCityState(city, state) : lookup.ByZipCode(zip)), found);
}

void TestPlaceLookup::queriesNameAPlace_data()
{
    QTest::addColumn<bool>("byZipCode");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // Whether it names a place, then the ZIP code, city and state it holds.
    QTest::addColumn<QString>("query");
    const QString controls = QStringLiteral(" \t\r\n") + QChar(0) + QChar(0x1f);
    QTest::newRow("zip") << true << "94110" << "" << "yes|94110||";
    QTest::newRow("zip trimmed of blanks and controls") << true << controls + "941 10" + controls << "" << "yes|941 10||";
    QTest::newRow("zip of blanks and controls") << true << controls << "" << "no|||";
    QTest::newRow("zip empty") << true << "" << "" << "no|||";
    QTest::newRow("zip with a blank outside the trimmed set") << true << QString(QChar(0xa0)) << "" << QString("yes|%1||").arg(QChar(0xa0));
    QTest::newRow("city and state") << false << "Fresno" << "CA" << "yes||Fresno|CA";
    QTest::newRow("city and state trimmed") << false << controls + "San Francisco\t" << " CA\n" << "yes||San Francisco|CA";
    QTest::newRow("city without state") << false << "Fresno" << "" << "no||Fresno|";
    QTest::newRow("city with a blank state") << false << "Fresno" << " " << "no||Fresno|";
    QTest::newRow("state without city") << false << controls << "CA" << "no|||CA";
    QTest::newRow("neither") << false << "" << "" << "no|||";
}

void TestPlaceLookup::queriesNameAPlace()
{
    QFETCH(bool, byZipCode);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, query);
    const TPlaceQuery made = byZipCode ? TPlaceQuery::ZipCode(first) : TPlaceQuery::CityState(first, second);
    QCOMPARE(made.kind, byZipCode ? TPlaceQuery::TKind::ZipCode : TPlaceQuery::TKind::CityState);
    QCOMPARE(QStringList({made.NamesAPlace() ? QStringLiteral("yes") : QStringLiteral("no"), made.zipCode, made.city, made.state})
                 .join(QLatin1Char('|')),
             query);
}

void TestPlaceLookup::outcomes_data()
{
    QTest::addColumn<bool>("byZipCode");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // The texts read, then the message.
    QTest::addColumn<QString>("outcome");
    const QString noZip = QStringLiteral("No such ZipCode found");
    const QString noCity = QStringLiteral("No such City/State combination found");
    QTest::newRow("zip found") << true << " 94110\t" << "" << "37.7509|-122.4153|San Francisco|San Francisco|CA||";
    QTest::newRow("zip found, state outside the list") << true << "09007" << "" << "49.4077|8.6908||APO|AE||";
    QTest::newRow("zip not found") << true << "99999" << "" << "||||||" + noZip;
    QTest::newRow("zip row without a city: the values, then the message")
        << true << "77001" << "" << "29.8131|-95.3098|Harris||TX||" + noZip;
    QTest::newRow("zip row whose city is blank") << true << "83001" << "" << "43.4|-110.7|Teton| \t|WY||" + noZip;
    QTest::newRow("city and state found, first row") << false << "fresno" << "ca" << "36.8411|-119.801|Fresno|||93650|";
    QTest::newRow("city with an apostrophe") << false << "O'Neill" << "NE" << "42.4578|-98.6476|Holt|||68763|";
    QTest::newRow("city and state not found") << false << "Fresno" << "NV" << "||||||" + noCity;
    QTest::newRow("city row whose ZIP code is a control character")
        << false << "Moose" << "WY" << QString("43.6|-110.7|Teton|||%1|").arg(QChar(1)) + noCity;
    QTest::newRow("city row without a ZIP code") << false << "Kelly" << "WY" << "43.6|-110.6|Teton||||" + noCity;
}

void TestPlaceLookup::outcomes()
{
    QFETCH(bool, byZipCode);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, outcome);
    CityFixture fixture(outcomeRows());
    TSqliteConnection connection;
    connection.SetDatabasePath(fixture.path());
    connection.Open();
    const TLookupOutcome found =
        TPlaceLookup(&connection).Find(byZipCode ? TPlaceQuery::ZipCode(first) : TPlaceQuery::CityState(first, second));
    QCOMPARE(text(found.place) + QLatin1Char('|') + found.message, outcome);
}

QTEST_GUILESS_MAIN(TestPlaceLookup)
#include "tst_placelookup.moc"
