/*
 * Tests the radius search, from the numbers that build its SQL box to the main window that runs
 * it. RadiusBounds widens a latitude by a fixed half width and a longitude by one chosen through
 * LatitudeBand, RadiusStatement writes the bounds with StatementNumber's two decimals, and
 * PlanRadiusSearch does the same from stored coordinate texts or returns a stop message. The
 * window tests look up a ZIP code, which stores the place's coordinates, then click a radius
 * button, which runs the statement into the grid. One fixture database serves the whole case, each
 * test function gets a new window, and message boxes are collected in m_boxes.
 */
#include "CityFixture.h"
#include "MainWindowTest.h"

#include "app/Application.h"
#include "app/Label.h"
#include "app/LokaraMainForm.h"
#include "app/MessageBoxes.h"
#include "app/RadioGroup.h"
#include "search/RadiusSearch.h"
#include "data/ClientDataSet.h"
#include "data/SqliteConnection.h"
#include "data/SqliteQuery.h"
#include "grid/CDSGrid.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <cstdlib>
#include <memory>

namespace {

// 20 miles around 37.5, -122.3: band 40 gives a longitude half width of 0.375, so -122.675 and
// -121.925 are written -122.67 and -121.92; the latitude half 0.286 gives 37.214 and 37.786,
// written 37.21 and 37.79.
const QString kWorkedExample = QStringLiteral(
    "SELECT CITY, STATE, COUNTY, ZIPCODE, LATITUDE, LONGITUDE FROM USCITIESDATA WHERE (LATITUDE BETWEEN 37.21 AND "
    "37.79) AND (LONGITUDE BETWEEN -122.67 AND -121.92) ORDER BY CITY, ZIPCODE ");

// All places share the state CA and the same county, so neither column ever decides an order.
TCityRow place(const char *city, const char *zip, double latitude, double longitude)
{
    return {QString::fromLatin1(city), QStringLiteral("CA"), QStringLiteral("County"), QString::fromLatin1(zip),
            latitude, longitude};
}

// The worked example's place, rows on and just outside each bound of its 20-mile box
// (37.21 to 37.79, -122.67 to -121.92), and places with unusable coordinates.
std::vector<TCityRow> boxRows()
{
    // The Out rows lie 0.0001 past a bound and the Edge rows on it; three Alpha rows differ in
    // letter case and ZIP code to show the order; Meridian has longitude 0 and Equator latitude 0.
    return {
        place("Centre", "90000", 37.5, -122.3),
        place("South Edge", "90002", 37.21, -122.3),
        place("South Out", "90003", 37.2099, -122.3),
        place("North Edge", "90004", 37.79, -122.3),
        place("North Out", "90005", 37.7901, -122.3),
        place("Alpha", "90009", 37.5, -122.67),
        place("West Out", "90007", 37.5, -122.6701),
        place("Alpha", "90008", 37.5, -121.92),
        place("East Out", "90010", 37.5, -121.9199),
        place("alpha", "90001", 37.6, -122.0),
        place("Meridian", "90100", 51.5, 0.0),
        place("Equator", "90101", 0.0, 30.0),
    };
}

// Each row as city/ZIP code, taken from grid columns 0 and 3.
QStringList gridRows(const TfLokaraMain &w)
{
    QStringList rows;
    const QAbstractItemModel *model = w.CDSGridDataUSCities->model();
    for (int r = 0; r < model->rowCount(); ++r)
        rows << model->index(r, 0).data().toString() + QLatin1Char('/') + model->index(r, 3).data().toString();
    return rows;
}

QList<int> gridWidths(const TfLokaraMain &w)
{
    QList<int> widths;
    for (int c = 0; c < 6; ++c)
        widths << w.CDSGridDataUSCities->ColumnWidth(c);
    return widths;
}

} // namespace

class TestRadiusSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void radiusItems_data();
    void radiusItems();
    void radiusButtonsShowTheirMiles();
    void halfWidthsAreTheTableDecimals_data();
    void halfWidthsAreTheTableDecimals();
    void latitudeBands_data();
    void latitudeBands();
    void statementNumbers_data();
    void statementNumbers();
    void statements_data();
    void statements();
    void plansFromStoredCoordinates_data();
    void plansFromStoredCoordinates();

    void listsThePlacesInsideTheBox();
    void unusableCoordinatesStopWithAMessage_data();
    void unusableCoordinatesStopWithAMessage();
    void searchRunsOnlyWhenTheSelectionChanges();
    void searchAfterResetUsesTheLastLookup();
    void widthsAreSetAgainAfterEverySearch();
    void commaLocaleStillWritesPeriods();
    void failedStatementLeavesTheGridEmpty();
    void titleSortLastsAcrossSearches();
    void placeTooLongToSortIsNamed_data();
    void placeTooLongToSortIsNamed();

private:
    void lookUpZip(const QString &zip);
    void chooseRadius(int index);

    // OpenMainWindow is given its address; tests read each box's caption, icon and text from it
    // and clear it between steps.
    QList<TMessageBox> m_boxes;
    // Made once in initTestCase and shared by every test function.
    std::unique_ptr<CityFixture> m_fixture;
    // Made in init for each test function and destroyed in cleanup.
    std::unique_ptr<TfLokaraMain> m_window;
};

void TestRadiusSearch::initTestCase()
{
    // Message boxes are expected to carry this name as their caption.
    QCoreApplication::setApplicationName(QStringLiteral("Lokara"));
    m_fixture = std::make_unique<CityFixture>(boxRows());
}

void TestRadiusSearch::init()
{
    m_window = OpenMainWindow(m_fixture->path(), &m_boxes);
    // Mouse clicks and key presses need the window to be active.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestRadiusSearch::cleanup()
{
    // The window is destroyed before the message presenter is cleared and the default locale
    // restored.
    m_window.reset();
    SetMessagePresenter(nullptr);
    // commaLocaleStillWritesPeriods sets a German default, and later tests expect the C locale.
    QLocale::setDefault(QLocale::c());
}

void TestRadiusSearch::lookUpZip(const QString &zip)
{
    m_window->edtZipCode->setText(zip);
    // The lookup runs through the window as a user would: text in the ZIP field, then a click on
    // the show button.
    QTest::mouseClick(m_window->btnShowData, Qt::LeftButton);
}

void TestRadiusSearch::chooseRadius(int index)
{
    // Clicking a radio button selects it, and a search starts only when the selection changes.
    QTest::mouseClick(m_window->radGroupMilesRadius->Button(index), Qt::LeftButton);
}

void TestRadiusSearch::radiusItems_data()
{
    QTest::addColumn<QString>("miles");
    QTest::addColumn<int>("item");
    QTest::newRow("10") << "10" << 0;
    QTest::newRow("20") << "20" << 1;
    QTest::newRow("30") << "30" << 2;
    QTest::newRow("40") << "40" << 3;
    QTest::newRow("50") << "50" << 4;
    // Only a caption exactly as written maps to an item, so 15, 60, 010, 10.0, " 20" and the empty
    // text all give -1.
    QTest::newRow("between two") << "15" << -1;
    QTest::newRow("beyond the last") << "60" << -1;
    QTest::newRow("leading zero") << "010" << -1;
    QTest::newRow("decimals") << "10.0" << -1;
    QTest::newRow("blank around") << " 20" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TestRadiusSearch::radiusItems()
{
    QFETCH(QString, miles);
    QFETCH(int, item);
    QCOMPARE(RadiusItem(miles), item);
    if (item >= 0) {
        // A found item must index kRadiusMiles and RadiusCaptions at the same miles.
        QCOMPARE(kRadiusMiles[size_t(item)], miles.toInt());
        QCOMPARE(RadiusCaptions().at(item), miles);
    }
}

void TestRadiusSearch::radiusButtonsShowTheirMiles()
{
    QStringList captions;
    for (int i = 0; i < m_window->radGroupMilesRadius->Count(); ++i)
        captions << m_window->radGroupMilesRadius->Button(i)->text();
    QCOMPARE(captions.join(QLatin1Char(' ')), QStringLiteral("10 20 30 40 50"));
}

void TestRadiusSearch::halfWidthsAreTheTableDecimals_data()
{
    QTest::addColumn<int>("radius");
    QTest::addColumn<QString>("latitudeHalf");
    QTest::addColumn<QStringList>("longitudeHalves");
    // The longitude halves are listed for bands 70, 60, 50, 40 and 30, in the order of bands[].
    QTest::newRow("10 miles") << 0 << "0.143" << QStringList{"0.433", "0.286", "0.226", "0.1875", "0.167"};
    QTest::newRow("20 miles") << 1 << "0.286" << QStringList{"0.867", "0.571", "0.453", "0.375", "0.333"};
    QTest::newRow("30 miles") << 2 << "0.428" << QStringList{"1.3", "0.857", "0.679", "0.5625", "0.5"};
    QTest::newRow("40 miles") << 3 << "0.571" << QStringList{"1.73", "1.14", "0.905", "0.75", "0.667"};
    QTest::newRow("50 miles") << 4 << "0.715" << QStringList{"2.17", "1.43", "1.13", "0.9375", "0.833"};
}

void TestRadiusSearch::halfWidthsAreTheTableDecimals()
{
    QFETCH(int, radius);
    QFETCH(QString, latitudeHalf);
    QFETCH(QStringList, longitudeHalves);
    // strtold gives the extended-precision value nearest to each decimal.
    QCOMPARE(LatitudeHalfWidth(radius), std::strtold(latitudeHalf.toLatin1().constData(), nullptr));
    const int bands[] = {70, 60, 50, 40, 30};
    // QCOMPARE on long double is exact, so each width must equal the nearest long double to its
    // decimal.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(LongitudeHalfWidth(radius, bands[i]), std::strtold(longitudeHalves[i].toLatin1().constData(), nullptr));
}

void TestRadiusSearch::latitudeBands_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<int>("band");
    // The steps lie at 65, 55, 45 and 35: 65 and above gives 70, 35 up to 45 gives 40, and
    // anything under 35, negatives included, gives 30.
    QTest::newRow("71") << 71.0 << 70;
    QTest::newRow("65") << 65.0 << 70;
    QTest::newRow("64.99") << 64.99 << 60;
    QTest::newRow("55") << 55.0 << 60;
    QTest::newRow("45") << 45.0 << 50;
    QTest::newRow("35") << 35.0 << 40;
    QTest::newRow("34.99") << 34.99 << 30;
    QTest::newRow("negative") << -14.3 << 30;
}

void TestRadiusSearch::latitudeBands()
{
    QFETCH(double, latitude);
    QFETCH(int, band);
    QCOMPARE(LatitudeBand(latitude), band);
}

void TestRadiusSearch::statementNumbers_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // -122.675 has no exact binary form, and its double lies just short of the half, so it rounds
    // toward zero; halves held exactly, such as 122.125, round away from zero.
    QTest::newRow("just short of a half") << -122.675 << "-122.67";
    QTest::newRow("exact negative half") << -122.125 << "-122.13";
    QTest::newRow("exact positive half") << 122.125 << "122.13";
    // 39.285's double lies just below the half and 40.715's just above, and that decides their
    // rounding.
    QTest::newRow("39.285 lies below") << 39.285 << "39.28";
    QTest::newRow("40.715 lies above") << 40.715 << "40.72";
    QTest::newRow("39.572") << 39.572 << "39.57";
    QTest::newRow("40.428") << 40.428 << "40.43";
    QTest::newRow("whole number") << 40.0 << "40.00";
    // Rounding can carry into the integer part, and two decimals are always written, even for
    // 0.0001 and zero.
    QTest::newRow("carry into the integer") << -99.996 << "-100.00";
    QTest::newRow("below one") << 0.005 << "0.01";
    QTest::newRow("tiny") << 0.0001 << "0.00";
    QTest::newRow("zero") << 0.0 << "0.00";
}

void TestRadiusSearch::statementNumbers()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(StatementNumber(value), text);
}

void TestRadiusSearch::statements_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<int>("radius");
    QTest::addColumn<QString>("statement");
    QTest::newRow("worked example") << 37.5 << -122.3 << 1 << kWorkedExample;
    // -122.5 plus and minus 0.375 gives -122.875 and -122.125, both held exactly, so both round
    // away from zero.
    QTest::newRow("exact halves") << 37.5 << -122.5 << 1
                                  << QString(kWorkedExample).replace("-122.67 AND -121.92", "-122.88 AND -122.13");
    // LatitudeBand(40) is 40: the latitude half 0.428 gives 39.572 and 40.428, and the longitude
    // half 0.5625 gives -100.5625 and -99.4375.
    QTest::newRow("30 miles at 40") << 40.0 << -100.0 << 2
                                    << QString(kWorkedExample)
                                           .replace("37.21 AND 37.79", "39.57 AND 40.43")
                                           .replace("-122.67 AND -121.92", "-100.56 AND -99.44");
    // The latitude half 0.715 gives 39.285 and 40.715, written 39.28 and 40.72; the longitude half
    // 0.9375 gives -100.9375 and -99.0625.
    QTest::newRow("50 miles at 40") << 40.0 << -100.0 << 4
                                    << QString(kWorkedExample)
                                           .replace("37.21 AND 37.79", "39.28 AND 40.72")
                                           .replace("-122.67 AND -121.92", "-100.94 AND -99.06");
}

void TestRadiusSearch::statements()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(int, radius);
    QFETCH(QString, statement);
    const QString built = RadiusStatement(RadiusBounds(latitude, longitude, radius));
    QCOMPARE(built, statement);
    QVERIFY(built.endsWith(QStringLiteral("ZIPCODE ")));
}

void TestRadiusSearch::plansFromStoredCoordinates_data()
{
    QTest::addColumn<QString>("latitude");
    QTest::addColumn<QString>("longitude");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("stopMessage");
    // Radius item 1 throughout; a plan holds either a statement or a stop message, with the other
    // empty.
    QTest::newRow("worked example") << "37.5" << "-122.3" << kWorkedExample << "";
    // With both missing the latitude is reported, so the latitude is checked first.
    QTest::newRow("both missing: the latitude first") << "" << "" << "" << "No valid latitude-exiting";
    QTest::newRow("latitude not a number") << "abc" << "-122.3" << "" << "No valid latitude-exiting";
    // A coordinate of 0 counts as unusable, like text that is no number.
    QTest::newRow("latitude 0") << "0" << "-122.3" << "" << "No valid latitude-exiting";
    QTest::newRow("longitude missing") << "37.5" << "" << "" << "No valid longitude-exiting";
    QTest::newRow("longitude 0") << "37.5" << "0.0" << "" << "No valid longitude-exiting";
}

void TestRadiusSearch::plansFromStoredCoordinates()
{
    QFETCH(QString, latitude);
    QFETCH(QString, longitude);
    QFETCH(QString, statement);
    QFETCH(QString, stopMessage);
    const TRadiusSearchPlan plan = PlanRadiusSearch(latitude, longitude, 1);
    QCOMPARE(plan.statement, statement);
    QCOMPARE(plan.stopMessage, stopMessage);
}

void TestRadiusSearch::listsThePlacesInsideTheBox()
{
    lookUpZip(QStringLiteral("90000"));
    QCOMPARE(m_window->StoredLatitude(), QStringLiteral("37.5"));
    chooseRadius(1);
    QVERIFY(m_boxes.isEmpty());
    QCOMPARE(m_window->ADOQueryUSCities->SQL().Text(), kWorkedExample);
    // The whole statement is one line of the query's SQL.
    QCOMPARE(m_window->ADOQueryUSCities->SQL().Count(), 1);
    QVERIFY(m_window->ADOQueryUSCities->Active());
    QVERIFY(m_window->CDSUSCities->Active());
    // Bounds included, ordered by city (without regard to case) and then ZIP code.
    QCOMPARE(gridRows(*m_window), (QStringList{"alpha/90001", "Alpha/90008", "Alpha/90009", "Centre/90000",
                                               "North Edge/90004", "South Edge/90002"}));
    QCOMPARE(gridWidths(*m_window), (QList<int>{144, 44, 144, 56, 100, 100}));
    QStringList titles;
    for (int c = 0; c < m_window->CDSGridDataUSCities->model()->columnCount(); ++c)
        titles << m_window->CDSGridDataUSCities->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles.join(QLatin1Char(' ')), QStringLiteral("CITY STATE COUNTY ZIPCODE LATITUDE LONGITUDE"));
}

void TestRadiusSearch::unusableCoordinatesStopWithAMessage_data()
{
    QTest::addColumn<QString>("zip");
    QTest::addColumn<QString>("message");
    QTest::newRow("no lookup yet") << "" << "No valid latitude-exiting";
    QTest::newRow("place not found") << "00000" << "No valid latitude-exiting";
    QTest::newRow("latitude zero") << "90101" << "No valid latitude-exiting";
    QTest::newRow("longitude zero") << "90100" << "No valid longitude-exiting";
}

void TestRadiusSearch::unusableCoordinatesStopWithAMessage()
{
    QFETCH(QString, zip);
    QFETCH(QString, message);
    // An earlier search fills the grid; the failing one must empty it.
    lookUpZip(QStringLiteral("90000"));
    chooseRadius(0);
    QVERIFY(m_window->CDSUSCities->RecordCount() > 0);
    // With no ZIP code, a fresh window is built so that no lookup has stored coordinates.
    if (zip.isEmpty()) {
        m_window.reset();
        m_window = std::make_unique<TfLokaraMain>(m_fixture->path());
        m_window->show();
    } else {
        lookUpZip(zip);
    }
    // Any box raised so far is dropped, so only the search's message is counted.
    m_boxes.clear();
    chooseRadius(3);
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes[0].caption, QStringLiteral("Lokara"));
    QCOMPARE(m_boxes[0].icon, QMessageBox::NoIcon);
    QCOMPARE(m_boxes[0].text, message);
    QVERIFY(!m_window->ADOQueryUSCities->Active());
    QVERIFY(!m_window->CDSUSCities->Active());
    QCOMPARE(m_window->CDSGridDataUSCities->model()->rowCount(), 0);
    // The selection still moves to the chosen item although the search stopped.
    QCOMPARE(m_window->radGroupMilesRadius->ItemIndex(), 3);
}

void TestRadiusSearch::searchRunsOnlyWhenTheSelectionChanges()
{
    lookUpZip(QStringLiteral("90000"));
    chooseRadius(0);
    const QStringList around = gridRows(*m_window);
    QVERIFY(!around.isEmpty());

    // A new lookup and a click on the chosen radius keep the old rows.
    lookUpZip(QStringLiteral("90100"));
    // Clicking the item already chosen changes no selection, so no search runs and the 90000 rows
    // stay, although 90100 was looked up.
    chooseRadius(0);
    QCOMPARE(gridRows(*m_window), around);
    QVERIFY(m_boxes.isEmpty());

    // The arrow keys change the selection and so search around the new place.
    m_window->radGroupMilesRadius->Button(0)->setFocus();
    // Down moves the selection to item 1, which searches around 90100; its longitude 0 stops the
    // search with a message.
    QTest::keyClick(m_window->radGroupMilesRadius->Button(0), Qt::Key_Down);
    QCOMPARE(m_window->radGroupMilesRadius->ItemIndex(), 1);
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes[0].text, QStringLiteral("No valid longitude-exiting"));

    // Reset clears the selection without a search.
    m_boxes.clear();
    QTest::mouseClick(m_window->btnReset, Qt::LeftButton);
    QCOMPARE(m_window->radGroupMilesRadius->ItemIndex(), -1);
    QVERIFY(m_boxes.isEmpty());
}

void TestRadiusSearch::searchAfterResetUsesTheLastLookup()
{
    lookUpZip(QStringLiteral("90000"));
    // Reset keeps the stored coordinates of the last lookup, so the worked example's six rows come
    // back.
    QTest::mouseClick(m_window->btnReset, Qt::LeftButton);
    chooseRadius(1);
    QCOMPARE(m_window->ADOQueryUSCities->SQL().Text(), kWorkedExample);
    QCOMPARE(gridRows(*m_window).size(), 6);
}

void TestRadiusSearch::widthsAreSetAgainAfterEverySearch()
{
    lookUpZip(QStringLiteral("90000"));
    chooseRadius(1);
    for (int c = 0; c < 6; ++c)
        m_window->CDSGridDataUSCities->SetColumnWidth(c, 30 + c);
    chooseRadius(2);
    QCOMPARE(gridWidths(*m_window), (QList<int>{144, 44, 144, 56, 100, 100}));
}

void TestRadiusSearch::commaLocaleStillWritesPeriods()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    lookUpZip(QStringLiteral("90000"));
    // The stored coordinates and the label use the locale's comma, while the statement keeps
    // periods.
    QCOMPARE(m_window->StoredLongitude(), QStringLiteral("-122,3"));
    QCOMPARE(m_window->lblLongitude->text(), QStringLiteral("LONGITUDE = -122,3"));
    chooseRadius(1);
    QVERIFY(m_boxes.isEmpty());
    QCOMPARE(m_window->ADOQueryUSCities->SQL().Text(), kWorkedExample);
    QCOMPARE(gridRows(*m_window).size(), 6);
    // Row 3 is Centre, and the grid shows its latitude in the locale's form.
    QCOMPARE(m_window->CDSGridDataUSCities->model()->index(3, 4).data().toString(), QStringLiteral("37,5"));
}

void TestRadiusSearch::failedStatementLeavesTheGridEmpty()
{
    lookUpZip(QStringLiteral("90000"));
    chooseRadius(0);
    for (int c = 0; c < 6; ++c)
        m_window->CDSGridDataUSCities->SetColumnWidth(c, 30);

    // The database goes away under the window: the statement fails.
    m_window->ADOConnectionUSCities->Close();
    chooseRadius(2);
    QCOMPARE(m_boxes.size(), 1);
    // A failure comes as a critical box with the connection's text, and the query, the data set
    // and the grid all end up empty.
    QCOMPARE(m_boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(m_boxes[0].text, QStringLiteral("The database connection is not open."));
    QVERIFY(!m_window->ADOQueryUSCities->Active());
    QVERIFY(!m_window->CDSUSCities->Active());
    QCOMPARE(m_window->CDSGridDataUSCities->model()->rowCount(), 0);
}

void TestRadiusSearch::titleSortLastsAcrossSearches()
{
    lookUpZip(QStringLiteral("90000"));
    chooseRadius(1);
    // COUNTY, then CITY twice with Shift: by county, then by city descending.
    QHeaderView *header = m_window->CDSGridDataUSCities->horizontalHeader();
    // Column 2 is COUNTY and column 0 is CITY; the second Shift click on CITY turns it descending.
    ClickTitle(header, 2);
    ClickTitle(header, 0, Qt::ShiftModifier);
    ClickTitle(header, 0, Qt::ShiftModifier);
    // The marks sit one position past the column numbers: COUNTY has 1 and CITY -2, matching
    // county first and then city descending.
    const QList<qint32> marks{0, -2, 0, 1, 0, 0, 0};
    QCOMPARE(m_window->CDSGridDataUSCities->FSortMarks, marks);
    // Every row has the same county, so the order is by city descending; the alpha rows, equal
    // without regard to case, keep their ZIP code order.
    QCOMPARE(gridRows(*m_window), (QStringList{"South Edge/90002", "North Edge/90004", "Centre/90000", "alpha/90001",
                                               "Alpha/90008", "Alpha/90009"}));
    // The 30-mile box adds the Out rows, yet the SortGrid index and the marks carry over to the
    // new search.
    chooseRadius(2);
    QCOMPARE(m_window->CDSUSCities->IndexName(), QStringLiteral("SortGrid"));
    QCOMPARE(gridRows(*m_window), (QStringList{"West Out/90007", "South Out/90003", "South Edge/90002",
                                               "North Out/90005", "North Edge/90004", "East Out/90010", "Centre/90000",
                                               "alpha/90001", "Alpha/90008", "Alpha/90009"}));
    QCOMPARE(m_window->CDSGridDataUSCities->FSortMarks, marks);
    QVERIFY(m_boxes.isEmpty());
}

void TestRadiusSearch::placeTooLongToSortIsNamed_data()
{
    QTest::addColumn<QString>("zipCode");
    QTest::addColumn<QString>("named");
    QTest::newRow("a ZIP code") << "94111" << "the place with ZIP code 94111";
    // A ZIP code of a million nines is named by its first 15 characters and an ellipsis.
    QTest::newRow("a ZIP code of a megabyte")
        << QString(1000000, QLatin1Char('9')) << "the place with ZIP code 999999999999999\u2026";
    QTest::newRow("no ZIP code") << "" << "the place without a ZIP code";
}

// Each of its values is within the bound, all of them together are past it: SQLite cannot sort
// the place. The search stops with a message that names it, and the window goes on.
void TestRadiusSearch::placeTooLongToSortIsNamed()
{
    QFETCH(QString, zipCode);
    QFETCH(QString, named);
    std::vector<TCityRow> rows = boxRows();
    // One more than half the bound, so two such values each fit alone but not together.
    const int half = TSqliteConnection::MaxValueBytes / 2 + 1;
    // A ZIP code longer than half leaves the city at one character, so the ZIP code and the county
    // are the pair past the bound. At 37.5, -122.0 the place is inside the 20-mile box, which
    // reaches -121.92, but outside the 10-mile one, whose longitude half width at band 40 is
    // 0.1875.
    rows.push_back({QString(zipCode.size() > half ? 1 : half, QLatin1Char('c')), QStringLiteral("CA"),
                    QString(half, QLatin1Char('k')), zipCode, 37.5, -122.0});
    const CityFixture fixture(rows);
    // This window replaces the one init made and opens the fixture that holds the long place.
    m_window = OpenMainWindow(fixture.path(), &m_boxes);
    lookUpZip(QStringLiteral("90000"));
    chooseRadius(1);
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(m_boxes[0].text, QStringLiteral("The search stops: %1 holds more text than the 1 MiB that Lokara reads of "
                                             "one place. Correct that place in the database \"%2\".")
                                  .arg(named, fixture.path()));
    QCOMPARE(m_window->CDSGridDataUSCities->model()->rowCount(), 0);
    // A radius that leaves the place out lists the others.
    m_boxes.clear();
    chooseRadius(0);
    QVERIFY(m_boxes.isEmpty());
    // Within 10 miles only Centre, at 37.5, -122.3, remains; alpha, at -122.0, lies outside too.
    QCOMPARE(gridRows(*m_window), QStringList{"Centre/90000"});
    // The window must go before the local fixture is destroyed at the end of the function.
    m_window.reset();
}

int main(int argc, char *argv[])
{
    // The tests need a TApplication, so main builds one before the test object and calls qExec
    // itself.
    TApplication app(argc, argv);
    TestRadiusSearch test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_radiussearch.moc"
