/*
 * Drives the column title sort on a real result chain, with no widgets. Each test fills a query
 * result, builds grid columns over its data source, puts a TColumnSort on those columns and feeds
 * it the clicks a grid would forward. After the clicks it checks what must agree: the index
 * definition the sort asked the data set for, the index as the set reports it back, the row order,
 * and the FSortMarks list kept per title column. Marks are signed sort positions, positive for
 * ascending and negative for descending, with entry 0 kept for an indicator column. The chain,
 * columns and sort are made afresh in init, so no click carries over between tests.
 */
#include "CityFixture.h"
#include "IndexText.h"
#include "ResultChain.h"
#include "SortPlaces.h"

#include "base/Exception.h"
#include "data/ClientDataSet.h"
#include "data/DataSource.h"
#include "data/SqliteQuery.h"
#include "grid/columns/ColumnSort.h"
#include "grid/columns/DBGridColumns.h"

#include <QtTest>

#include <memory>

namespace {

// The index name every click passes to SortByColumn; the tests read the asked and reported
// definitions under this name and expect it to be the set's IndexName once a sort is in place.
const QString kSortGrid = QStringLiteral("SortGrid");

} // namespace

// The title sort on the result chain, with no grid and no window: clicks are the sort's own
// SortByColumn on the columns, as the grid forwards them. The marks are counted with an
// indicator column before the data columns, as the main window's grid has one.
class TestColumnSort : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void workedExample();
    void clickSequences_data();
    void clickSequences();
    void namesDifferingInCaseAreTheSameField();
    void lookupColumnSortsByItsKeysReversed();
    void marksWithoutIndicatorColumn();
    void sortFieldWithoutColumnKeepsThePositions();
    void sortSurvivesANewSearch();
    void sortingWorksAfterASearchWithoutTheSortedField();
    void columnsGainedReadUnmarked();
    void refusedIndexPutsThePreviousSortBack();
    void closedSetHasNoMarks();
    void marksFollowTheColumns_data();
    void marksFollowTheColumns();

private:
    // A click on the title of the first column showing the field, "+" before it for Shift.
    void click(const QString &field);
    // Joins FSortMarks with commas, so in the default column order "0,-1,2,0,0,0,0" reads:
    // indicator, CITY descending first, STATE ascending second.
    QString marksText() const;
    // The first count rows as city/state pairs, read from fields 0 and 1 of the set in its current
    // order, used to see whether rows moved.
    QString cities(int count = 6) const;

    // Built once for the whole test case in initTestCase; only its database path is read
    // afterwards.
    std::unique_ptr<CityFixture> m_fixture;
    std::unique_ptr<ResultChain> m_chain;
    std::unique_ptr<TDBGridColumns> m_columns;
    std::unique_ptr<TColumnSort> m_sort;
    // Borrowed from m_chain, not owned, and taken again in init for each new chain.
    TClientDataSet *m_set = nullptr;
};

void TestColumnSort::initTestCase()
{
    // The expected orders and first rows in the tests depend on the SortPlaces rows.
    m_fixture = std::make_unique<CityFixture>(SortPlaces());
}

void TestColumnSort::init()
{
    // Each test gets its own chain on the shared database file, so an index made by one test's
    // clicks is not there in the next.
    m_chain = std::make_unique<ResultChain>(m_fixture->path());
    m_set = m_chain->set;
    m_columns = std::make_unique<TDBGridColumns>();
    m_columns->SetDataSource(m_chain->source);
    // The sort is built on the column collection, so the columns must exist first.
    m_sort = std::make_unique<TColumnSort>(*m_columns);
    // Offset 1 reserves mark entry 0 for the indicator column: the mark of collection column i is
    // at entry i + 1, and a full list holds Count() + 1 entries.
    m_sort->SetTitleColOffset(1);
    // Each test starts from the statement's own row order with nothing sorted.
    m_chain->fill(kSortPlacesStatement);
}

void TestColumnSort::cleanup()
{
    // Released in reverse order of creation: the sort was built on the columns and the columns on
    // the chain's data source.
    m_sort.reset();
    m_columns.reset();
    m_chain.reset();
}

void TestColumnSort::click(const QString &field)
{
    // A leading '+' marks a Shift-click, e.g. "+STATE" gives shift true and the name "STATE".
    const bool shift = field.startsWith(QLatin1Char('+'));
    const QString name = shift ? field.mid(1) : field;
    // The first column showing the field, or -1 when the set has no such field or it has no
    // column.
    const int column = m_columns->IndexOfField(m_set->FindField(name));
    // QVERIFY2 only returns from this helper, so a failed lookup marks the test failed while the
    // caller's later checks still run.
    QVERIFY2(column >= 0, qPrintable(name));
    // The same call a grid title click makes, given the column object rather than its position.
    m_sort->SortByColumn(m_columns->Items(column), shift, kSortGrid);
}

QString TestColumnSort::marksText() const
{
    QStringList marks;
    // Reads the sort's list as it stands; its size is whatever the sort last built, which need not
    // be Count() + 1.
    for (int mark : m_sort->FSortMarks)
        marks << QString::number(mark);
    return marks.join(QLatin1Char(','));
}

QString TestColumnSort::cities(int count) const
{
    QStringList shown;
    // Row p, fields 0 and 1, which are CITY and STATE in every statement these tests run.
    for (int p = 0; p < count; ++p)
        shown << m_set->DisplayText(p, 0) + QLatin1Char('/') + m_set->DisplayText(p, 1);
    return shown.join(QLatin1Char(' '));
}

void TestColumnSort::workedExample()
{
    // One row per click: the field clicked, the index the sort asked for, the index as the set
    // reports it, and the marks afterwards.
    struct TStep
    {
        const char *field; // "+" before it for a Shift-click
        const char *asked;    // the new index: fields | descending fields | options
        const char *reported; // as the result set reports it back: descending fields | options
        const char *marks;
    };
    // Each click goes on from the ones before it.
    const TStep steps[] = {
        {"CITY", "CITY||ci", "|ci", "0,1,0,0,0,0,0"},
        {"CITY", "CITY|CITY|ci", "|desc,ci", "0,-1,0,0,0,0,0"},
        {"+STATE", "CITY;STATE|CITY|desc,ci", "CITY|ci", "0,-1,2,0,0,0,0"},
        {"+STATE", "CITY;STATE|CITY;STATE|ci", "|desc,ci", "0,-1,-2,0,0,0,0"},
        {"+STATE", "CITY|CITY|desc,ci", "|desc,ci", "0,-1,0,0,0,0,0"},
        {"COUNTY", "COUNTY||ci", "|ci", "0,0,0,1,0,0,0"},
    };
    // Counts the clicks so a failure names its step.
    int clicks = 0;
    // Traced: step 2 asks CITY descending, but with every field descending the set reports it as
    // the desc option and no descending fields. Step 3's Shift-click appends STATE ascending,
    // asking with those reported options plus CITY as descending field, which comes back as
    // CITY|ci and gives marks -1 and 2. The third Shift-click on STATE, now descending, drops it,
    // and a plain click on COUNTY replaces the whole sort with COUNTY ascending.
    for (const TStep &step : steps) {
        click(QLatin1String(step.field));
        const QString where = QStringLiteral("step %1").arg(++clicks);
        // What the sort asked for under kSortGrid; the definition found through IndexDefs is the
        // set's own report, and the two give descending fields differently.
        const TIndexDef *def = m_set->IndexDefinition(kSortGrid);
        QVERIFY2(def, qPrintable(where));
        // Joined as fields|descending fields|options, the form of the asked column.
        QCOMPARE(QStringList({def->Fields, def->DescFields, IndexOptionsText(def->Options)}).join(QLatin1Char('|')),
                 QLatin1String(step.asked));
        const TIndexDef *back = m_set->IndexDefs().Find(kSortGrid);
        QVERIFY2(back, qPrintable(where));
        QCOMPARE(back->DescFields + QLatin1Char('|') + IndexOptionsText(back->Options), QLatin1String(step.reported));
        QCOMPARE(marksText(), QLatin1String(step.marks));
        QCOMPARE(m_set->IndexName(), kSortGrid);
    }
}

void TestColumnSort::clickSequences_data()
{
    QTest::addColumn<QStringList>("clicks"); // field, with "+" before it for a Shift-click
    QTest::addColumn<QString>("marks");
    QTest::addColumn<QString>("order");
    // Plain clicks on one field switch its direction each time, ascending, descending, ascending,
    // hence mark 1 after three clicks.
    QTest::newRow("three plain clicks") << QStringList{"CITY", "CITY", "CITY"} << "0,1,0,0,0,0,0"
                                        << "Albany/NY albany/OR Bend/TX Bend/OR Salem/MA Salem/OR";
    // A plain click on a field already in a two-field sort keeps only that field and flips it, so
    // STATE goes from second ascending to sole descending, mark -1.
    QTest::newRow("plain click on the second of two") << QStringList{"CITY", "+STATE", "STATE"} << "0,0,-1,0,0,0,0"
                                                      << "Zeta/WY Zeta/WY Zeta/WY Zeta/WY Zeta/WY Zeta/WY";
    // A Shift-click with nothing sorted starts an ascending sort, as a plain click would.
    QTest::newRow("Shift-click with nothing sorted") << QStringList{"+STATE"} << "0,0,1,0,0,0,0"
                                                     << "Salem/MA Albany/NY albany/OR Bend/OR Salem/OR Bend/TX";
    QTest::newRow("Shift-click keeps the first field") << QStringList{"STATE", "+CITY"} << "0,2,1,0,0,0,0"
                                                       << "Salem/MA Albany/NY albany/OR Bend/OR Salem/OR Bend/TX";
    // STATE ascending, CITY added second, STATE flipped to descending, then a Shift-click on the
    // descending STATE removes it: CITY moves up to 1 and COUNTY joins as 2.
    QTest::newRow("sort field leaves, the next moves up") << QStringList{"STATE", "+CITY", "+STATE", "+STATE", "+COUNTY"}
                                                          << "0,1,0,2,0,0,0"
                                                          << "Albany/NY albany/OR Bend/OR Bend/TX Salem/MA Salem/OR";
    // Removing the only sort field leaves no sort, so rows come back in the statement's order and
    // every mark is 0.
    QTest::newRow("only field leaves: statement order") << QStringList{"LATITUDE", "LATITUDE", "+LATITUDE"}
                                                        << "0,0,0,0,0,0,0"
                                                        << "Albany/NY albany/OR Bend/TX Bend/OR Salem/MA Salem/OR";
    // LATITUDE is collection column 4, so its mark sits at entry 5.
    QTest::newRow("after leaving, Shift-click sorts ascending")
        << QStringList{"LATITUDE", "LATITUDE", "+LATITUDE", "+LATITUDE"} << "0,0,0,0,0,1,0"
        << "Bend/TX Salem/MA Albany/NY Bend/OR Zeta/WY Zeta/WY";
}

void TestColumnSort::clickSequences()
{
    QFETCH(QStringList, clicks);
    QFETCH(QString, marks);
    QFETCH(QString, order);
    // Replayed in order; each click acts on the sort the ones before it left.
    for (const QString &field : clicks)
        click(field);
    QCOMPARE(marksText(), marks);
    QCOMPARE(cities(), order);
}

void TestColumnSort::namesDifferingInCaseAreTheSameField()
{
    // The set's own index names the field in lower case; the click on CITY must still see it as
    // the sorted field and flip it, which the asked index gives as descending field CITY.
    m_set->SetIndexFieldNames(QStringLiteral("city"));
    click(QStringLiteral("CITY"));
    QCOMPARE(marksText(), QStringLiteral("0,-1,0,0,0,0,0"));
    QCOMPARE(m_set->IndexDefinition(kSortGrid)->DescFields, QStringLiteral("CITY"));
}

void TestColumnSort::lookupColumnSortsByItsKeysReversed()
{
    TField &city = m_set->FieldByName(QStringLiteral("CITY"));
    // As a lookup with keys STATE;COUNTY, the CITY column sorts by those key fields, not by its
    // own values.
    city.SetFieldKind(TFieldKind::fkLookup);
    city.SetKeyFields(QStringLiteral("STATE;COUNTY"));
    QCOMPARE(TColumnSort::SortFieldsOf(m_columns->Items(0)), std::optional<QString>(QStringLiteral("STATE;COUNTY")));
    click(QStringLiteral("CITY"));
    // The key fields are asked for reversed, COUNTY then STATE, and the marks go to their columns:
    // COUNTY 1 at entry 3, STATE 2 at entry 2, while the clicked CITY column stays unmarked.
    QCOMPARE(m_set->IndexDefinition(kSortGrid)->Fields, QStringLiteral("COUNTY;STATE"));
    QCOMPARE(marksText(), QStringLiteral("0,0,2,1,0,0,0"));

    // A calculated or aggregate column sorts nothing.
    for (const TFieldKind kind : {TFieldKind::fkCalculated, TFieldKind::fkAggregate}) {
        // Items(2) is the COUNTY column; marks are offset, collection indexes are not.
        m_set->FieldByName(QStringLiteral("COUNTY")).SetFieldKind(kind);
        QCOMPARE(TColumnSort::SortFieldsOf(m_columns->Items(2)), std::nullopt);
        // The click is expected to change nothing: the previous index and marks stay.
        click(QStringLiteral("COUNTY"));
        QCOMPARE(m_set->IndexDefinition(kSortGrid)->Fields, QStringLiteral("COUNTY;STATE"));
        QCOMPARE(marksText(), QStringLiteral("0,0,2,1,0,0,0"));
    }
    // Nor does a column without a field.
    QCOMPARE(TColumnSort::SortFieldsOf(m_columns->Add()), std::nullopt);
    QCOMPARE(TColumnSort::SortFieldsOf(nullptr), std::nullopt);
}

void TestColumnSort::marksWithoutIndicatorColumn()
{
    // With no indicator column entry i is column i, and the list holds Count() entries, here 6.
    m_sort->SetTitleColOffset(0);
    click(QStringLiteral("ZIPCODE"));
    QCOMPARE(marksText(), QStringLiteral("0,0,0,1,0,0"));
    QCOMPARE(m_sort->GetSortMark(3), 1);
    // Entries outside the list, above or below it, read as 0.
    QCOMPARE(m_sort->GetSortMark(6), 0);
    QCOMPARE(m_sort->GetSortMark(-1), 0);
}

void TestColumnSort::sortFieldWithoutColumnKeepsThePositions()
{
    // A hidden field gets no column when the columns are made.
    m_set->FieldByName(QStringLiteral("CITY")).SetVisible(false);
    // Rebuilding after the field was hidden drops CITY's column, leaving 5.
    m_columns->RebuildColumns();
    QCOMPARE(m_columns->Count(), 5);
    QCOMPARE(m_columns->IndexOfField(&m_set->FieldByName(QStringLiteral("CITY"))), -1);
    m_set->SetIndexFieldNames(QStringLiteral("STATE;CITY;COUNTY"));
    // With an empty index name the marks are taken from the set's index field names.
    m_sort->RefreshSortMarks(QString());
    // STATE, now column 0, is 1 at entry 1; CITY has no column and gets no entry; COUNTY keeps its
    // position 3 instead of moving up to 2.
    QCOMPARE(marksText(), QStringLiteral("0,1,3,0,0,0"));
}

void TestColumnSort::sortSurvivesANewSearch()
{
    click(QStringLiteral("COUNTY"));
    click(QStringLiteral("+CITY"));
    const QString sorted = cities();
    // A different statement gives a new result; the rows must still come out in the sorted order.
    m_chain->fill(kSortPlacesStatement + QStringLiteral(" DESC"));
    QCOMPARE(cities(), sorted);
    QCOMPARE(marksText(), QStringLiteral("0,2,0,1,0,0,0"));
    QCOMPARE(m_columns->Count(), 6);
    // The next click goes on from there.
    click(QStringLiteral("+CITY"));
    // CITY was second ascending, so this Shift-click flips it to descending, -2.
    QCOMPARE(marksText(), QStringLiteral("0,-2,0,1,0,0,0"));
}

void TestColumnSort::sortingWorksAfterASearchWithoutTheSortedField()
{
    click(QStringLiteral("COUNTY"));
    // The new result lacks COUNTY, the sorted field; the click on STATE must still build a sort
    // from the fields there are.
    m_chain->fill(QStringLiteral("SELECT CITY, STATE, ZIPCODE FROM uscitiesdata ORDER BY ZIPCODE"));
    click(QStringLiteral("STATE"));
    // Field 1 is STATE here too, and MA is expected first in ascending order.
    QCOMPARE(m_set->DisplayText(0, 1), QStringLiteral("MA"));
    m_chain->fill(kSortPlacesStatement);
    // Two plain clicks give COUNTY descending.
    click(QStringLiteral("COUNTY"));
    click(QStringLiteral("COUNTY"));
    QCOMPARE(m_set->DisplayText(0, 2), QStringLiteral("San Saba"));
    QCOMPARE(marksText(), QStringLiteral("0,0,0,-1,0,0,0"));
}

void TestColumnSort::columnsGainedReadUnmarked()
{
    click(QStringLiteral("LONGITUDE"));
    // Seven entries: the indicator plus six columns.
    QCOMPARE(m_sort->FSortMarks.size(), 7);
    // ZIP2 adds a seventh column.
    m_chain->fill(QStringLiteral("SELECT CITY, STATE, COUNTY, ZIPCODE, LATITUDE, LONGITUDE, ZIPCODE AS ZIP2 FROM uscitiesdata"));
    QCOMPARE(m_columns->Count(), 7);
    // The list is not grown for the gained column: GetSortMark reads its entry 7 as 0, while
    // LONGITUDE, still column 5, keeps mark 1 at entry 6.
    QCOMPARE(m_sort->FSortMarks.size(), 7);
    QCOMPARE(m_sort->GetSortMark(7), 0);
    QCOMPARE(m_sort->GetSortMark(6), 1);
}

void TestColumnSort::refusedIndexPutsThePreviousSortBack()
{
    click(QStringLiteral("STATE"));
    click(QStringLiteral("+CITY"));
    const QString sorted = cities();
    TField &county = m_set->FieldByName(QStringLiteral("COUNTY"));
    county.SetFieldKind(TFieldKind::fkLookup);
    // A lookup on a key field the set does not have makes an index for COUNTY impossible, so the
    // Shift-click throws.
    county.SetKeyFields(QStringLiteral("NOPE"));
    QString raised;
    try {
        click(QStringLiteral("+COUNTY"));
    } catch (const Exception &e) {
        raised = e.Message();
    }
    QCOMPARE(raised, QStringLiteral("Field 'NOPE' not found"));
    // Marks, rows, index name and fields are all back to the STATE;CITY sort from before the
    // failed click.
    QCOMPARE(marksText(), QStringLiteral("0,2,1,0,0,0,0"));
    QCOMPARE(cities(), sorted);
    QCOMPARE(m_set->IndexName(), kSortGrid);
    QCOMPARE(m_set->IndexDefinition(kSortGrid)->Fields, QStringLiteral("STATE;CITY"));

    // With nothing sorted before, the marks are cleared.
    m_set->SetIndexName(QString());
    m_set->DeleteIndex(kSortGrid);
    m_set->IndexDefs().Update();
    // Expected to throw again, this time leaving every mark 0.
    QVERIFY_THROWS_EXCEPTION(Exception, click(QStringLiteral("COUNTY")));
    QCOMPARE(marksText(), QStringLiteral("0,0,0,0,0,0,0"));
}

void TestColumnSort::closedSetHasNoMarks()
{
    // Set before the close; the marks after the new fill must come from it.
    m_set->SetIndexFieldNames(QStringLiteral("STATE;ZIPCODE"));
    m_chain->query->Close();
    m_set->Close();
    m_sort->RefreshSortMarks(QString());
    // The closed set shows no columns, so nothing is marked.
    QCOMPARE(m_columns->Count(), 0);
    // Only the indicator entry remains when there are no columns.
    QCOMPARE(marksText(), QStringLiteral("0"));
    m_chain->fill(kSortPlacesStatement);
    m_sort->RefreshSortMarks(QString());
    // STATE;ZIPCODE from before the close: STATE 1 at entry 2, ZIPCODE 2 at entry 4.
    QCOMPARE(marksText(), QStringLiteral("0,0,1,0,2,0,0"));
}

void TestColumnSort::marksFollowTheColumns_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QStringList>("steps"); // "move I J", "hide I", "layout A;B;C", "search", in turn
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QString>("marks"); // the whole list, which keeps its size

    // The automatic column order, which a new search restores.
    const QString fieldOrder = QStringLiteral("CITY STATE COUNTY ZIPCODE LATITUDE LONGITUDE");
    // COUNTY was sorted first and CITY second; after the move COUNTY's column is last, so its 1
    // moves to entry 6 and CITY keeps 2.
    QTest::newRow("sorted column moved last") << QStringList{"COUNTY", "+CITY"} << QStringList{"move 2 5"}
                                              << "CITY STATE ZIPCODE LATITUDE LONGITUDE COUNTY" << "0,2,0,0,0,0,1";
    QTest::newRow("moved and back") << QStringList{"CITY"} << QStringList{"move 0 5", "move 5 0"} << fieldOrder
                                    << "0,1,0,0,0,0,0";
    // Hiding keeps the column in the collection, so STATE, pushed to column 2 by the move, still
    // shows 1 at entry 3.
    QTest::newRow("hidden sorted column keeps its mark")
        << QStringList{"STATE"} << QStringList{"hide 1", "move 2 0"} << "COUNTY CITY -STATE ZIPCODE LATITUDE LONGITUDE"
        << "0,0,0,1,0,0,0";
    QTest::newRow("layout in another order")
        << QStringList{"COUNTY", "+CITY"} << QStringList{"layout LONGITUDE;COUNTY;CITY;STATE;ZIPCODE;LATITUDE"}
        << "LONGITUDE COUNTY CITY STATE ZIPCODE LATITUDE" << "0,0,1,2,0,0,0";
    // The collection shrinks to three columns but the list keeps its seven entries; COUNTY, the
    // first sort field, loses its mark and CITY keeps 2.
    QTest::newRow("layout without the first sort field")
        << QStringList{"COUNTY", "+CITY"} << QStringList{"layout CITY;STATE;ZIPCODE"} << "CITY STATE ZIPCODE"
        << "0,2,0,0,0,0,0";
    // COUNTY shows in two columns and only the first one showing it is marked, so after the move
    // that is column 0, and the copy at column 3 is unmarked.
    QTest::newRow("second column of the sort field moved first")
        << QStringList{"COUNTY"} << QStringList{"layout CITY;STATE;COUNTY;ZIPCODE;LATITUDE;LONGITUDE;COUNTY", "move 6 0"}
        << "COUNTY CITY STATE COUNTY ZIPCODE LATITUDE LONGITUDE" << "0,1,0,0,0,0,0";
    // The search rebuilds the automatic columns in field order, and the mark returns to COUNTY's
    // column.
    QTest::newRow("new search after a move")
        << QStringList{"COUNTY"} << QStringList{"move 0 2", "search"} << fieldOrder << "0,0,0,1,0,0,0";
    // Nothing was sorted, so the list stays empty rather than all zeros.
    QTest::newRow("nothing sorted") << QStringList{} << QStringList{"move 0 2", "move 1 0"}
                                    << "COUNTY STATE CITY ZIPCODE LATITUDE LONGITUDE" << "";
}

void TestColumnSort::marksFollowTheColumns()
{
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, steps);
    QFETCH(QString, columns);
    QFETCH(QString, marks);
    for (const QString &field : clicks)
        click(field);
    const QString rows = cities();
    for (const QString &step : steps) {
        // A step is a word and its arguments, as the steps column writes them.
        const QStringList words = step.split(QLatin1Char(' '));
        if (words.at(0) == QLatin1String("move")) {
            m_columns->Move(words.at(1).toInt(), words.at(2).toInt());
        } else if (words.at(0) == QLatin1String("hide")) {
            m_columns->Items(words.at(1).toInt())->SetVisible(false);
        } else if (words.at(0) == QLatin1String("layout")) {
            // A layout of plain field names; assigning it gives the collection its own columns in
            // that order.
            TDBGridColumns layout;
            for (const QString &field : words.at(1).split(QLatin1Char(';')))
                layout.Add()->SetFieldName(field);
            m_columns->Assign(layout);
        } else {
            QCOMPARE(words.at(0), QStringLiteral("search"));
            m_chain->fill(kSortPlacesStatement);
        }
    }
    QStringList shown;
    for (int i = 0; i < m_columns->Count(); ++i)
        shown << (m_columns->Items(i)->Visible() ? QString() : QStringLiteral("-")) + m_columns->Items(i)->FieldName();
    QCOMPARE(shown.join(QLatin1Char(' ')), columns);
    QCOMPARE(marksText(), marks);
    // Nothing was sorted again.
    QCOMPARE(cities(), rows);
    // Rebuilt from the sort, every column has the same mark.
    const QList<qint32> placed = m_sort->FSortMarks;
    // With nothing clicked there is no kSortGrid index, so the empty name is passed.
    m_sort->RefreshSortMarks(clicks.isEmpty() ? QString() : kSortGrid);
    // QList::value gives 0 past the end, matching GetSortMark on entries the list lacks, as when
    // nothing was sorted.
    for (int entry = 0; entry < 1 + m_columns->Count(); ++entry)
        QCOMPARE(m_sort->GetSortMark(entry), placed.value(entry));
}

QTEST_GUILESS_MAIN(TestColumnSort)
#include "tst_columnsort.moc"
