#include "CityFixture.h"

#include "data/SqliteConnection.h"
#include "search/PlaceLookup.h"

#include <QtTest>

namespace {

QString text(const std::optional<TPlace> &place)
{
    if (!place)
        return QStringLiteral("(none)");
    return QStringList{place->latitude, place->longitude, place->county, place->city, place->state, place->zipCode}.join(
        QLatin1Char('|'));
}

} // namespace

class TestPlaceLookup : public QObject
{
    Q_OBJECT

private slots:
    void lookups_data();
    void lookups();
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

QTEST_GUILESS_MAIN(TestPlaceLookup)
#include "tst_placelookup.moc"
