/*
 * Checks place lookups against small SQLite city databases that CityFixture writes from row lists,
 * and against databases written from hand-made SQL. A lookup goes either through TPlaceLookup,
 * which returns one place or an outcome with a message, or through TPlaceFinder, which fills a
 * TRecordStore and returns an error text; firstZipCodes runs both on one connection and prints
 * both ZIP codes when they differ. TPlaceQuery trims what was typed and decides whether it names a
 * place. Databases without the name-key columns, and tables whose key columns hold odd values,
 * must still find the expected rows.
 */
#include "CityFixture.h"
#include "HostileDatabases.h"

#include "data/RecordStore.h"
#include "data/SqliteConnection.h"
#include "data/SqliteStatement.h"
#include "search/CityTable.h"
#include "search/PlaceFinder.h"
#include "search/PlaceLookup.h"
#include "search/PlaceQuery.h"
#include "search/PlaceRows.h"

#include <QtTest>

namespace {

// Fields in the order latitude, longitude, county, city, state, ZIP code. The expected rows below
// show a ZIP lookup with an empty ZIP field, and a city and state lookup with empty city and state
// fields.
QString text(const TPlace &place)
{
    return QStringList{place.latitude, place.longitude, place.county, place.city, place.state, place.zipCode}.join(
        QLatin1Char('|'));
}

// An empty result prints as "(none)", which the tables use for no match.
QString text(const std::optional<TPlace> &place)
{
    return place ? text(*place) : QStringLiteral("(none)");
}

// The sample places, and rows whose filled-in text is there but blank.
std::vector<TCityRow> outcomeRows()
{
    std::vector<TCityRow> rows = CityFixture::sampleRows();
    // A city of a space and a tab: found by ZIP code 83001, the row still yields the no-ZIP
    // message.
    rows.push_back({QStringLiteral(" \t"), QStringLiteral("WY"), QStringLiteral("Teton"), QStringLiteral("83001"), 43.4, -110.7});
    // A ZIP code of one control character, and below it a null one: both rows are found by city
    // and state, yet each gives the no-city message.
    rows.push_back({QStringLiteral("Moose"), QStringLiteral("WY"), QStringLiteral("Teton"), QString(QChar(1)), 43.6, -110.7});
    rows.push_back({QStringLiteral("Kelly"), QStringLiteral("WY"), QStringLiteral("Teton"), QString(), 43.6, -110.6});
    return rows;
}

TCityRow cityRow(const QString &city, const char *state, const char *zip)
{
    return {city, QString::fromLatin1(state), QStringLiteral("County"), QString::fromLatin1(zip), 40, -100};
}

// Names beyond A to Z, stored composed and decomposed, and a city of several rows.
std::vector<TCityRow> namesRows()
{
    return {
        cityRow(QStringLiteral("Ca\u00f1on City"), "CO", "81212"),
        cityRow(QStringLiteral("Pin\u0303on"), "AZ", "86510"),
        cityRow(QStringLiteral("Espa\u00f1ola"), "NM", "87532"),
        cityRow(QStringLiteral("Z\u00fcrich"), "MT", "59547"),
        cityRow(QStringLiteral("Boston"), "MA", "02108"),
        cityRow(QStringLiteral("boston"), "MA", "02109"),
        cityRow(QStringLiteral("BOSTON"), "ma", "02110"),
        cityRow(QStringLiteral("Stra\u00dfe"), "ND", "58001"),
        cityRow(QStringLiteral("\u0391\u03b8\u03ae\u03bd\u03b1"), "OH", "45701"),
        cityRow(QStringLiteral("\u041c\u043e\u0441\u043a\u0432\u0430"), "ID", "83867"),
        cityRow(QStringLiteral("Kenai"), "AK", "99611"),
    };
}

// A text as an SQL literal.
QString literal(const QString &text)
{
    // Single quotes are doubled: O'Neill becomes 'O''Neill'.
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// The rows in a database of the schema and indexes that lokara-makedb wrote before the
// table held the name keys.
bool writeKeylessDatabase(const QString &path, const std::vector<TCityRow> &rows)
{
    // COLLATE NOCASE in SQLite folds only the ASCII letters A to Z, which is why the keyless
    // database finds "cañon city" but not "CAÑON CITY".
    QString sql = QStringLiteral(
        "BEGIN; CREATE TABLE uscitiesdata (CITY TEXT COLLATE NOCASE, STATE TEXT COLLATE NOCASE, COUNTY TEXT COLLATE NOCASE, "
        "ZIPCODE TEXT COLLATE NOCASE, LATITUDE REAL, LONGITUDE REAL);");
    // The four-text arg call fills %1 to %4 with the quoted texts; each double arg call then fills
    // the lowest marker left, first %5 and then %6.
    for (const TCityRow &row : rows)
        sql += QStringLiteral("INSERT INTO uscitiesdata VALUES (%1, %2, %3, %4, %5, %6);")
                   .arg(literal(row.city), literal(row.state), literal(row.county), literal(row.zipCode))
                   .arg(row.latitude)
                   .arg(row.longitude);
    sql += QStringLiteral("CREATE INDEX uscitiesdata_zipcode ON uscitiesdata (ZIPCODE);"
                          "CREATE INDEX uscitiesdata_city_state ON uscitiesdata (CITY, STATE);"
                          "CREATE INDEX uscitiesdata_box ON uscitiesdata (LONGITUDE, LATITUDE, CITY, ZIPCODE, STATE, COUNTY); COMMIT;");
    return WriteSqlDatabase(path, sql);
}

// The ZIP code of the first row that the window's lookup and lokara-lookup's find for a city
// and a state, "(none)" without one; both when they differ.
QString firstZipCodes(TSqliteConnection &connection, const QString &city, const QString &state)
{
    const std::optional<TPlace> place = TPlaceLookup(&connection).ByCityState(city, state);
    const QString byWindow = place ? place->zipCode : QStringLiteral("(none)");
    TRecordStore rows;
    ResetPlaceRows(rows);
    // Find reports failure as a non-empty text, so an empty text means success, and row 0 is read
    // as the first row found.
    const bool found = TPlaceFinder(connection, false).Find(TPlaceQuery::CityState(city, state), rows).isEmpty();
    const QString byTool = found ? rows.DisplayText(0, kZipCodeColumn) : QStringLiteral("(none)");
    // Equal answers print once, as "81212"; different ones print as "81212 but (none)", with the
    // window's answer first.
    return byWindow == byTool ? byWindow : byWindow + QStringLiteral(" but ") + byTool;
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
    void namesMatchInEveryLetterCase_data();
    void namesMatchInEveryLetterCase();
    void oddNameKeysStayHarmless_data();
    void oddNameKeysStayHarmless();
    void firstRowIsTheNamesFirstRow();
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
    // The typed SQL reaches the database as a value and matches no ZIP code.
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
    // Every data row builds its own database file from the sample rows.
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
    // Space, tab, carriage return, line feed, NUL and U+001F, all in the trimmed set.
    const QString controls = QStringLiteral(" \t\r\n") + QChar(0) + QChar(0x1f);
    QTest::newRow("zip") << true << "94110" << "" << "yes|94110||";
    // Trimming works only at the ends, so the blank inside "941 10" stays.
    QTest::newRow("zip trimmed of blanks and controls") << true << controls + "941 10" + controls << "" << "yes|941 10||";
    QTest::newRow("zip of blanks and controls") << true << controls << "" << "no|||";
    QTest::newRow("zip empty") << true << "" << "" << "no|||";
    // U+00A0 is not trimmed, so a no-break space alone counts as a ZIP code.
    QTest::newRow("zip with a blank outside the trimmed set") << true << QString(QChar(0xa0)) << "" << QString("yes|%1||").arg(QChar(0xa0));
    QTest::newRow("city and state") << false << "Fresno" << "CA" << "yes||Fresno|CA";
    QTest::newRow("city and state trimmed") << false << controls + "San Francisco\t" << " CA\n" << "yes||San Francisco|CA";
    // A city and state query needs both parts non-blank after trimming, yet it keeps whichever
    // part was given.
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
    // Joined as yes or no, ZIP code, city and state, in the order of the query column.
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
    // The outcome is the place's six fields, then the message; the trailing "||" is an empty ZIP
    // field followed by an empty message.
    QTest::newRow("zip found") << true << " 94110\t" << "" << "37.7509|-122.4153|San Francisco|San Francisco|CA||";
    // A state such as AE, outside the list as the row name says, still yields the place without a
    // message.
    QTest::newRow("zip found, state outside the list") << true << "09007" << "" << "49.4077|8.6908||APO|AE||";
    QTest::newRow("zip not found") << true << "99999" << "" << "||||||" + noZip;
    // The place is returned and the message is set as well: for the message, a ZIP row without a
    // city counts as not found.
    QTest::newRow("zip row without a city: the values, then the message")
        << true << "77001" << "" << "29.8131|-95.3098|Harris||TX||" + noZip;
    QTest::newRow("zip row whose city is blank") << true << "83001" << "" << "43.4|-110.7|Teton| \t|WY||" + noZip;
    QTest::newRow("city and state found, first row") << false << "fresno" << "ca" << "36.8411|-119.801|Fresno|||93650|";
    QTest::newRow("city with an apostrophe") << false << "O'Neill" << "NE" << "42.4578|-98.6476|Holt|||68763|";
    QTest::newRow("city and state not found") << false << "Fresno" << "NV" << "||||||" + noCity;
    // For a city and state lookup the ZIP code decides: a control character or a null ZIP code
    // gives the message alongside the values.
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
    // outcomeRows adds the rows with a blank city or ZIP code to the sample rows.
    CityFixture fixture(outcomeRows());
    TSqliteConnection connection;
    connection.SetDatabasePath(fixture.path());
    connection.Open();
    const TLookupOutcome found =
        TPlaceLookup(&connection).Find(byZipCode ? TPlaceQuery::ZipCode(first) : TPlaceQuery::CityState(first, second));
    QCOMPARE(text(found.place) + QLatin1Char('|') + found.message, outcome);
}

void TestPlaceLookup::namesMatchInEveryLetterCase_data()
{
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("state");
    // The ZIP code found in a database that lokara-makedb writes now, then in one it wrote
    // before the table held the name keys.
    QTest::addColumn<QString>("found");
    QTest::addColumn<QString>("foundWithoutKeys");
    const QString none = QStringLiteral("(none)");
    // The two columns differ only where case folding goes beyond A to Z or a composed letter meets
    // a decomposed one; typed accents and umlauts must still match.
    QTest::newRow("capital letters") << "CA\u00d1ON CITY" << "CO" << "81212" << none;
    QTest::newRow("small letters") << "ca\u00f1on city" << "co" << "81212" << "81212";
    // The name is typed decomposed and stored composed; the key path treats both forms alike, and
    // the keyless path does not.
    QTest::newRow("tilde typed as a combining mark") << "CAN\u0303ON CITY" << "CO" << "81212" << none;
    QTest::newRow("accents count") << "canon city" << "CO" << none << none;
    QTest::newRow("stored with a combining mark, typed composed") << "PI\u00d1ON" << "az" << "86510" << none;
    QTest::newRow("stored with a combining mark, typed so") << "Pin\u0303on" << "AZ" << "86510" << "86510";
    QTest::newRow("capital \u00d1") << "ESPA\u00d1OLA" << "NM" << "87532" << none;
    QTest::newRow("capital \u00dc") << "Z\u00dcRICH" << "MT" << "59547" << none;
    QTest::newRow("umlaut counts") << "zurich" << "MT" << none << none;
    // Several rows match, and both paths return the first one, 02108.
    QTest::newRow("first row of several, in any letter case") << "boston" << "Ma" << "02108" << "02108";
    // The capital sharp s folds to ß, while SS stays two letters and matches nothing.
    QTest::newRow("capital sharp s") << "STRA\u1e9eE" << "ND" << "58001" << none;
    QTest::newRow("double s is no sharp s") << "STRASSE" << "ND" << none << none;
    QTest::newRow("Greek") << "\u0391\u0398\u0389\u039d\u0391" << "OH" << "45701" << none;
    QTest::newRow("Cyrillic") << "\u041c\u041e\u0421\u041a\u0412\u0410" << "ID" << "83867" << none;
    // The Kelvin sign folds to k only on the key path.
    QTest::newRow("Kelvin sign") << "\u212aENAI" << "AK" << "99611" << none;
    QTest::newRow("A to Z") << "KENAI" << "ak" << "99611" << "99611";
    QTest::newRow("state of another city") << "Kenai" << "AZ" << none << none;
}

// The window's lookup and lokara-lookup's take the same road; a database of the earlier
// schema still opens and finds its names as it did.
void TestPlaceLookup::namesMatchInEveryLetterCase()
{
    QFETCH(QString, city);
    QFETCH(QString, state);
    QFETCH(QString, found);
    QFETCH(QString, foundWithoutKeys);
    const CityFixture fixture(namesRows());
    // A second database beside the fixture's, written with the earlier schema and the same rows.
    const QString keyless = fixture.dir() + QStringLiteral("/keyless.db");
    QVERIFY(writeKeylessDatabase(keyless, namesRows()));
    for (const QString &path : {fixture.path(), keyless}) {
        TSqliteConnection connection;
        connection.SetDatabasePath(path);
        connection.Open();
        // Each connection goes through CheckCityTable before the lookup, so both schemas meet the
        // same table check.
        CheckCityTable(connection);
        QCOMPARE(firstZipCodes(connection, city, state), path == keyless ? foundWithoutKeys : found);
    }
}

void TestPlaceLookup::oddNameKeysStayHarmless_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("found");
    // The statement is left open after LONGITUDE so that each row appends its own key columns and
    // the closing parenthesis.
    const QString table = QStringLiteral(
        "CREATE TABLE uscitiesdata (CITY TEXT COLLATE NOCASE, STATE TEXT COLLATE NOCASE, COUNTY TEXT, ZIPCODE TEXT, "
        "LATITUDE REAL, LONGITUDE REAL, ");
    const QString rows =
        QStringLiteral("INSERT INTO uscitiesdata (CITY, STATE, COUNTY, ZIPCODE, LATITUDE, LONGITUDE) VALUES "
                       "('San Francisco', 'CA', 'San Francisco', '94110', 37.7509, -122.4153);");
    // A generated column is computed for every row compared: here into texts beyond what the
    // connection lets a value grow to.
    QTest::newRow("keys computed as texts too long to read")
        << table + "CITYKEY TEXT AS (printf('%.*c', 2000000, 'x')), STATEKEY TEXT AS (printf('%.*c', 2000000, 'y')));" + rows
        << "94110";
    // CITYKEY stays NULL for the row, and STATEKEY is stored as lower(STATE).
    QTest::newRow("one key computed") << table + "CITYKEY TEXT, STATEKEY TEXT AS (lower(STATE)) STORED);" + rows << "94110";
    // The key column names are in another letter case, they are filled by UPDATE, and they have no
    // index.
    QTest::newRow("keys without an index, in other letter case")
        << table + "citykey TEXT, StateKey TEXT);" + rows + "UPDATE uscitiesdata SET citykey = 'san francisco', StateKey = 'ca';"
        << "94110";
    // The first row's city key becomes bytes that are not UTF-8; a second row with plain keys is
    // the one to be found, hence 94112.
    QTest::newRow("a key of bytes that are no UTF-8 matches nothing")
        << table + "CITYKEY TEXT, STATEKEY TEXT);" + rows +
               "UPDATE uscitiesdata SET CITYKEY = CAST(X'73616EFF' AS TEXT), STATEKEY = 'ca';"
               "INSERT INTO uscitiesdata VALUES ('San Francisco', 'CA', 'San Francisco', '94112', 37.72, -122.44, "
               "'san francisco', 'ca');"
        << "94112";
}

// Whatever a hand-made table holds in the key columns, a lookup stays one bounded statement.
void TestPlaceLookup::oddNameKeysStayHarmless()
{
    QFETCH(QString, sql);
    QFETCH(QString, found);
    // The directory and its database are removed when the test returns.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cities.db"));
    QVERIFY(WriteSqlDatabase(path, sql));
    TSqliteConnection connection;
    connection.SetDatabasePath(path);
    connection.Open();
    CheckCityTable(connection);
    // The city is in capitals and the state in small letters, so a match needs case folding.
    QCOMPARE(firstZipCodes(connection, QStringLiteral("SAN FRANCISCO"), QStringLiteral("ca")), found);
}

// For every city and state of the city database, the lookup by the keys finds the row that
// the names as they stand find first.
void TestPlaceLookup::firstRowIsTheNamesFirstRow()
{
    TSqliteConnection connection;
    // LOKARA_DATABASE is a macro that gives the path of the full city database.
    connection.SetDatabasePath(QStringLiteral(LOKARA_DATABASE));
    connection.Open();
    // Without the key columns, this test would never compare the key path with the names.
    QVERIFY(HasNameKeys(connection));
    TSqliteStatement names(connection.Handle(), QStringLiteral("SELECT DISTINCT CITY, STATE FROM uscitiesdata"));
    // A plain comparison on the stored names; its first row is the one the key path must match.
    TSqliteStatement byName(connection.Handle(),
                            QStringLiteral("SELECT ZIPCODE FROM uscitiesdata WHERE (City = ?) AND (State = ?)"));
    TPlaceFinder finder(connection, false);
    TRecordStore rows;
    int checked = 0;
    while (names.Step()) {
        const QString city = QString::fromUtf8(names.ColumnUtf8(0));
        const QString state = QString::fromUtf8(names.ColumnUtf8(1));
        // The statement is reused for every pair, so it is reset before new values are bound.
        byName.Reset();
        byName.BindText(1, city);
        byName.BindText(2, state);
        // Each distinct pair came from the table, so at least one row exists.
        QVERIFY(byName.Step());
        ResetPlaceRows(rows);
        QCOMPARE(finder.Find(TPlaceQuery::CityState(city, state), rows), QString());
        // Both sides go through display formatting, so the stored values compare in the same text
        // form.
        QCOMPARE(rows.DisplayText(0, kZipCodeColumn), DisplayText(byName.ColumnValue(0)));
        ++checked;
    }
    // An empty table would pass the loop without a single check.
    QVERIFY(checked > 0);
}

QTEST_GUILESS_MAIN(TestPlaceLookup)
#include "tst_placelookup.moc"
