/*
 * Exercises a client data set's indexes over six city rows stored by a CityFixture. It covers how
 * indexes order rows, how their definitions are reported back, which definitions are refused, and
 * how sorting interacts with refilling, edits, inserts, deletes and item-model views. Each test
 * opens its own ResultChain on the fixture's path and fills it with a statement ordered by ZIP
 * code. It then reads the visible order back as a string of ZIP codes, so every expectation is a
 * permutation of "1 2 3 4 5 6". Adding an index leaves the order alone until SetIndexName selects
 * it.
 */
#include "CityFixture.h"
#include "IndexText.h"
#include "ResultChain.h"

#include "data/ClientDataSet.h"
#include "data/DataSetProvider.h"
#include "data/DataSource.h"
#include "base/Exception.h"
#include "data/SqliteConnection.h"
#include "data/SqliteQuery.h"

#include <QAbstractItemModelTester>
#include <QtTest>

namespace {

TCityRow row(const char *city, const char *state, const char *zip, double latitude)
{
    // City text is read as UTF-8 while state and ZIP are Latin-1; the third value and the final
    // -100 are the same for every row, so only city, state, ZIP and latitude can decide an order.
    return {QString::fromUtf8(city), QString::fromLatin1(state), QStringLiteral("C"), QString::fromLatin1(zip), latitude, -100};
}

// Statement order is by ZIP code; cities repeat in other letter cases.
std::vector<TCityRow> rows()
{
    // Latitude ties at 40.5 for ZIPs 1 and 5, and CA holds ZIPs 2, 4 and 6, so ties arise on both
    // fields; ZIPs are text, which is why an inserted "35" later sorts between "3" and "4".
    return {row("beta", "NY", "1", 40.5), row("Alpha", "CA", "2", 38.25), row("alpha", "TX", "3", 30.0),
            row("Gamma", "CA", "4", 41.0), row("\xc3\x89mile", "NE", "5", 40.5), row("ALPHA", "CA", "6", 35.0)};
}

// Column positions used throughout follow this select list: 0 CITY, 1 STATE, 2 ZIPCODE, 3
// LATITUDE.
const QString kStatement = QStringLiteral("SELECT CITY, STATE, ZIPCODE, LATITUDE FROM uscitiesdata ORDER BY ZIPCODE");

// The ZIP codes in the order shown.
QString shownZips(const TClientDataSet &set)
{
    QStringList list;
    // Walks positions in the current visible order, so the result reflects the active index; an
    // empty set gives an empty string.
    for (int p = 0; p < set.RecordCount(); ++p)
        list << set.DisplayText(p, 2);
    return list.join(QLatin1Char(' '));
}

} // namespace

// Each private slot is one test, and every _data slot feeds rows to the slot of the same name.
class TestIndexes : public QObject
{
    Q_OBJECT

private slots:
    // The fixture is built once for the whole run; each test then opens its own ResultChain on its
    // path.
    void initTestCase() { m_fixture = std::make_unique<CityFixture>(rows()); }

    void indexOrdersTheRows_data();
    void indexOrdersTheRows();
    void indexIsReportedBack_data();
    void indexIsReportedBack();
    void refusedIndexes_data();
    void refusedIndexes();
    void definitionsAreFoundWithoutUpdating();
    void deletingTheCurrentIndexRestoresStatementOrder();
    void sortOutlivesCloseAndOpen();
    void reopeningWithoutTheFieldsDropsTheIndex();
    void editsKeepTheOrderInStep();
    void viewsFollowTheirRecords();
    void everyCellKeptFollowsItsRecord_data();
    void everyCellKeptFollowsItsRecord();
    void indexFieldNamesOrder();
    void recordEdits_data();
    void recordEdits();
    void refusedPostLeavesTheSetAsItWas_data();
    void refusedPostLeavesTheSetAsItWas();
    void editLandsOnTheRecordAskedFor_data();
    void editLandsOnTheRecordAskedFor();
    void aNewIndexSeesTheChangedRows_data();
    void aNewIndexSeesTheChangedRows();

private:
    std::unique_ptr<CityFixture> m_fixture;
};

void TestIndexes::indexOrdersTheRows_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("descFields");
    QTest::addColumn<QString>("zips");
    // Ignoring case, the three spellings of alpha tie and keep statement order 2, 3, 6, and ZIP
    // 5's city sorts after the ASCII-spelled ones.
    QTest::newRow("case-insensitive text, ties in statement order") << "CITY" << int(ixCaseInsensitive) << "" << "2 3 6 1 4 5";
    // By code point, upper case comes first: ALPHA (6), Alpha (2), Gamma (4), alpha (3), beta (1),
    // then ZIP 5.
    QTest::newRow("case-sensitive text by code point") << "CITY" << 0 << "" << "6 2 4 3 1 5";
    // The lower-case "city" still names the field; the alpha ties stay 2 3 6 even though the rest
    // is reversed.
    QTest::newRow("descending, ties still in statement order") << "city" << int(ixCaseInsensitive | ixDescending) << ""
                                                                << "5 4 1 2 3 6";
    // CA rows come 4, 2, 6 by falling latitude 41, 38.25, 35, then NE, NY, TX; the lower-case
    // "latitude" still names the field.
    QTest::newRow("two fields, second descending") << "STATE;LATITUDE" << int(ixCaseInsensitive) << "latitude"
                                                   << "4 2 6 5 1 3";
    // ixDescending with no DescFields reverses both fields: TX, NY, NE, then CA by falling
    // latitude.
    QTest::newRow("every named field descending") << "STATE;LATITUDE" << int(ixDescending) << "" << "3 1 5 4 2 6";
    // Latitude 40.5 ties for ZIPs 1 and 5, and the second field breaks the tie.
    QTest::newRow("numbers") << "LATITUDE;ZIPCODE" << 0 << "" << "3 6 2 1 5 4";
    // A definition with no fields keeps statement order when selected.
    QTest::newRow("no fields") << "" << int(ixCaseInsensitive) << "" << "1 2 3 4 5 6";
}

void TestIndexes::indexOrdersTheRows()
{
    QFETCH(QString, fields);
    QFETCH(int, options);
    QFETCH(QString, descFields);
    QFETCH(QString, zips);
    ResultChain chain(m_fixture->path());
    chain.fill(kStatement);
    // AddIndex only defines the index; the order stays as the statement gave it until SetIndexName
    // selects it.
    chain.set->AddIndex(QStringLiteral("SortGrid"), fields, TIndexOptions(options), descFields);
    QCOMPARE(shownZips(*chain.set), QStringLiteral("1 2 3 4 5 6"));
    QCOMPARE(chain.set->IndexName(), QString());
    // The name lookup ignores case, and IndexName reports the name as it was added.
    chain.set->SetIndexName(QStringLiteral("sortgrid"));
    QCOMPARE(chain.set->IndexName(), QStringLiteral("SortGrid"));
    QCOMPARE(shownZips(*chain.set), zips);
}

void TestIndexes::indexIsReportedBack_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("descFields");
    QTest::addColumn<QString>("reported");
    // The expected text is Fields|DescFields|options, as joined in the check below.
    QTest::newRow("ascending") << "CITY" << int(ixCaseInsensitive) << "" << "CITY||ci";
    // Naming every field descending is reported as the desc option with empty DescFields.
    QTest::newRow("one field named descending") << "CITY" << int(ixCaseInsensitive) << "CITY" << "CITY||desc,ci";
    // When DescFields names only some fields, it is kept and the desc option is dropped.
    QTest::newRow("descending option, one of two named") << "CITY;STATE" << int(ixCaseInsensitive | ixDescending)
                                                         << "CITY" << "CITY;STATE|CITY|ci";
    // Matching DescFields against Fields ignores case, so "state" counts as STATE.
    QTest::newRow("both named") << "CITY;STATE" << int(ixCaseInsensitive) << "CITY;state" << "CITY;STATE||desc,ci";
    QTest::newRow("descending option alone") << "CITY" << int(ixCaseInsensitive | ixDescending) << ""
                                             << "CITY||desc,ci";
    QTest::newRow("unique kept") << "ZIPCODE" << int(ixUnique) << "" << "ZIPCODE||unique";
    // With no fields, no options are reported at all.
    QTest::newRow("no fields") << "" << int(ixCaseInsensitive | ixDescending) << "" << "||";
}

void TestIndexes::indexIsReportedBack()
{
    QFETCH(QString, fields);
    QFETCH(int, options);
    QFETCH(QString, descFields);
    QFETCH(QString, reported);
    ResultChain chain(m_fixture->path());
    chain.fill(kStatement);
    chain.set->AddIndex(QStringLiteral("SortGrid"), fields, TIndexOptions(options), descFields);
    chain.set->IndexDefs().Update();
    // Find also ignores case.
    const TIndexDef *def = chain.set->IndexDefs().Find(QStringLiteral("SORTGRID"));
    QVERIFY(def);
    QCOMPARE(QStringList({def->Fields, def->DescFields, IndexOptionsText(def->Options)}).join(QLatin1Char('|')), reported);
}

void TestIndexes::refusedIndexes_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("descFields");
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("message");
    // Each message is compared exactly, so rewording it in the data set breaks these rows.
    QTest::newRow("unknown field") << "CITY;NOPE" << "" << 0 << "Field 'NOPE' not found";
    QTest::newRow("descending field not among fields") << "CITY" << "STATE" << 0
                                                        << "Field 'STATE' is not a field of index 'SortGrid'";
    // STATE holds CA three times, so a unique index on it cannot be built.
    QTest::newRow("duplicates in a unique index") << "STATE" << "" << int(ixUnique)
                                                  << "Key violation: index 'SortGrid' is unique";
    // -1 and -2 are not options: they make the test add a same-named index first or close the set.
    QTest::newRow("name taken") << "CITY" << "" << -1 << "Index 'SortGrid' already exists";
    QTest::newRow("closed set") << "CITY" << "" << -2 << "CDS: Cannot perform this operation on a closed dataset";
}

void TestIndexes::refusedIndexes()
{
    QFETCH(QString, fields);
    QFETCH(QString, descFields);
    QFETCH(int, options);
    QFETCH(QString, message);
    ResultChain chain(m_fixture->path());
    chain.fill(kStatement);
    if (options == -1)
        chain.set->AddIndex(QStringLiteral("SortGrid"), QStringLiteral("ZIPCODE"), {});
    if (options == -2)
        chain.set->Close();
    try {
        // qMax turns the -1 and -2 markers into no options.
        chain.set->AddIndex(QStringLiteral("SortGrid"), fields, TIndexOptions(qMax(options, 0)), descFields);
        QFAIL("the index was accepted");
    } catch (const EDatabaseError &error) {
        QCOMPARE(error.Message(), message);
    }
    chain.set->IndexDefs().Update();
    // A refused AddIndex leaves no definition behind; only the -1 row keeps its earlier index.
    QCOMPARE(chain.set->IndexDefs().Count(), options == -1 ? 1 : 0);
}

void TestIndexes::definitionsAreFoundWithoutUpdating()
{
    ResultChain chain(m_fixture->path());
    chain.fill(kStatement);
    chain.set->AddIndex(QStringLiteral("A"), QStringLiteral("CITY"), ixCaseInsensitive);
    // IndexDefs is a list that Update refreshes: a new index is absent until Update, and a deleted
    // one stays listed until the next Update.
    QVERIFY(!chain.set->IndexDefs().Find(QStringLiteral("A")));
    chain.set->IndexDefs().Update();
    QVERIFY(chain.set->IndexDefs().Find(QStringLiteral("a")));
    chain.set->DeleteIndex(QStringLiteral("a"));
    QVERIFY(chain.set->IndexDefs().Find(QStringLiteral("A")));
    chain.set->IndexDefs().Update();
    QVERIFY(!chain.set->IndexDefs().Find(QStringLiteral("A")));
    // Once deleted, the name is unknown to both DeleteIndex and SetIndexName, which throw.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, chain.set->DeleteIndex(QStringLiteral("A")));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, chain.set->SetIndexName(QStringLiteral("A")));
}

void TestIndexes::deletingTheCurrentIndexRestoresStatementOrder()
{
    ResultChain chain(m_fixture->path());
    chain.fill(kStatement);
    chain.set->AddIndex(QStringLiteral("SortGrid"), QStringLiteral("LATITUDE"), {});
    chain.set->SetIndexName(QStringLiteral("SortGrid"));
    // By rising latitude: 30 (3), 35 (6), 38.25 (2), 40.5 (1 and 5), 41 (4).
    QCOMPARE(shownZips(*chain.set), QStringLiteral("3 6 2 1 5 4"));
    // Deleting the selected index clears IndexName and brings back statement order.
    chain.set->DeleteIndex(QStringLiteral("SortGrid"));
    QCOMPARE(chain.set->IndexName(), QString());
    QCOMPARE(shownZips(*chain.set), QStringLiteral("1 2 3 4 5 6"));
}

void TestIndexes::sortOutlivesCloseAndOpen()
{
    ResultChain chain(m_fixture->path());
    chain.fill(kStatement);
    // STATE ascending, then CITY descending, both ignoring case.
    chain.set->AddIndex(QStringLiteral("SortGrid"), QStringLiteral("STATE;CITY"), ixCaseInsensitive, QStringLiteral("CITY"));
    chain.set->SetIndexName(QStringLiteral("SortGrid"));
    chain.set->IndexDefs().Update();
    // Refilling with the reversed statement keeps the selected index and its definition.
    chain.fill(kStatement + QStringLiteral(" DESC"));
    QCOMPARE(chain.set->IndexName(), QStringLiteral("SortGrid"));
    // Ties (the two Alphas of CA) follow the new statement's order.
    QCOMPARE(shownZips(*chain.set), QStringLiteral("4 6 2 5 1 3"));
    chain.set->IndexDefs().Update();
    QCOMPARE(chain.set->IndexDefs().Count(), 1);
    // The definition keeps its DescFields across the refill.
    QCOMPARE(chain.set->IndexDefs().Items(0).DescFields, QStringLiteral("CITY"));
}

void TestIndexes::reopeningWithoutTheFieldsDropsTheIndex()
{
    ResultChain chain(m_fixture->path());
    chain.fill(kStatement);
    chain.set->AddIndex(QStringLiteral("SortGrid"), QStringLiteral("CITY"), ixCaseInsensitive);
    chain.set->SetIndexName(QStringLiteral("SortGrid"));
    chain.set->IndexDefs().Update();
    // This statement has no CITY column, so the index on it cannot stay: its name is cleared while
    // all six rows still load.
    chain.fill(QStringLiteral("SELECT STATE, LATITUDE, ZIPCODE FROM uscitiesdata ORDER BY ZIPCODE"));
    QCOMPARE(chain.set->IndexName(), QString());
    QCOMPARE(chain.set->RecordCount(), 6);
    // The definition is gone at once, not only after the next update.
    QVERIFY(!chain.set->IndexDefs().Find(QStringLiteral("SortGrid")));
    chain.set->IndexDefs().Update();
    QCOMPARE(chain.set->IndexDefs().Count(), 0);

    // A search with the field again sorts by it anew.
    chain.fill(kStatement);
    // Re-adding under the same name succeeds, so the old definition was removed, not kept aside.
    chain.set->AddIndex(QStringLiteral("SortGrid"), QStringLiteral("CITY"), ixCaseInsensitive | ixDescending);
    chain.set->SetIndexName(QStringLiteral("SortGrid"));
    QCOMPARE(shownZips(*chain.set), QStringLiteral("5 4 1 2 3 6"));
}

void TestIndexes::editsKeepTheOrderInStep()
{
    ResultChain chain(m_fixture->path());
    chain.fill(kStatement);
    chain.set->AddIndex(QStringLiteral("SortGrid"), QStringLiteral("LATITUDE"), {});
    chain.set->SetIndexName(QStringLiteral("SortGrid"));
    // ZIP 3 (the lowest latitude) moves to the end once the edit is posted.
    QVERIFY(chain.set->SetDisplayText(0, 3, QStringLiteral("50")));
    QCOMPARE(shownZips(*chain.set), QStringLiteral("3 6 2 1 5 4"));
    chain.set->Post();
    QCOMPARE(shownZips(*chain.set), QStringLiteral("6 2 1 5 4 3"));
    // Clearing the name goes back to statement order.
    chain.set->SetIndexName(QString());
    QCOMPARE(shownZips(*chain.set), QStringLiteral("1 2 3 4 5 6"));
}

void TestIndexes::viewsFollowTheirRecords()
{
    ResultChain chain(m_fixture->path());
    // QAbstractItemModelTester checks every signal chain.source emits while rows move.
    QAbstractItemModelTester tester(chain.source, QAbstractItemModelTester::FailureReportingMode::QtTest);
    chain.fill(kStatement);
    // Row 3 in statement order is ZIP 4, and column 1 is its STATE cell.
    QPersistentModelIndex current = chain.source->index(3, 1); // ZIP 4
    chain.set->AddIndex(QStringLiteral("SortGrid"), QStringLiteral("CITY"), ixCaseInsensitive | ixDescending);
    chain.set->SetIndexName(QStringLiteral("SortGrid"));
    // Under the descending city order 5 4 1 2 3 6, ZIP 4 sits at row 1; the persistent index moves
    // with it and keeps its column.
    QCOMPARE(current.row(), 1);
    QCOMPARE(current.column(), 1);
    QCOMPARE(chain.source->index(current.row(), 2).data().toString(), QStringLiteral("4"));
    // Renamed to aaa, which sorts below every alpha, the record moves to the last row once posted.
    chain.set->SetDisplayText(current.row(), 0, QStringLiteral("aaa"));
    chain.set->Post();
    QCOMPARE(chain.source->index(current.row(), 2).data().toString(), QStringLiteral("4"));
    QCOMPARE(current.row(), 5);
    chain.set->DeleteIndex(QStringLiteral("SortGrid"));
    // Dropping the index returns it to statement row 3; closing the set then invalidates the
    // persistent index.
    QCOMPARE(current.row(), 3);
    chain.set->Close();
    QVERIFY(!current.isValid());
}

void TestIndexes::everyCellKeptFollowsItsRecord_data()
{
    QTest::addColumn<int>("cells");
    QTest::newRow("one cell") << 1;
    // 24 is six rows by four columns.
    QTest::newRow("every cell") << 24;
}

void TestIndexes::everyCellKeptFollowsItsRecord()
{
    QFETCH(int, cells);
    ResultChain chain(m_fixture->path());
    QAbstractItemModelTester tester(chain.source, QAbstractItemModelTester::FailureReportingMode::QtTest);
    chain.fill(kStatement);
    QList<QPersistentModelIndex> kept;
    QStringList before;
    QList<int> rowsBefore;
    for (int cell = 0; cell < cells; ++cell) {
        // cell % 6 is the row and cell / 6 the column, so the loop walks column by column.
        kept << QPersistentModelIndex(chain.source->index(cell % 6, cell / 6));
        // Each kept cell is identified by its record's ZIP and its column, and both must be the
        // same after the sort.
        before << chain.source->index(cell % 6, 2).data().toString() + QLatin1Char('/') + QString::number(cell / 6);
        rowsBefore << cell % 6;
    }
    chain.set->AddIndex(QStringLiteral("SortGrid"), QStringLiteral("CITY"), ixCaseInsensitive | ixDescending);
    chain.set->SetIndexName(QStringLiteral("SortGrid"));
    QStringList after;
    QList<int> rowsAfter;
    for (const QPersistentModelIndex &cell : std::as_const(kept)) {
        after << chain.source->index(cell.row(), 2).data().toString() + QLatin1Char('/') + QString::number(cell.column());
        rowsAfter << cell.row();
    }
    QCOMPARE(after, before);
    // At least one row must have moved, or the test would pass without any reordering; with one
    // cell, ZIP 1 moves from row 0 to row 2.
    QVERIFY(rowsAfter != rowsBefore);
}

void TestIndexes::indexFieldNamesOrder()
{
    ResultChain chain(m_fixture->path());
    chain.fill(kStatement);
    // IndexFieldNames sorts ascending without a named definition: CA by latitude 6, 2, 4, then NE,
    // NY, TX.
    chain.set->SetIndexFieldNames(QStringLiteral("STATE;LATITUDE"));
    QCOMPARE(chain.set->IndexFieldNames(), QStringLiteral("STATE;LATITUDE"));
    QCOMPARE(shownZips(*chain.set), QStringLiteral("6 2 4 5 1 3"));
    chain.set->AddIndex(QStringLiteral("SortGrid"), QStringLiteral("ZIPCODE"), ixDescending);
    chain.set->SetIndexName(QStringLiteral("SortGrid"));
    // Selecting a named index clears IndexFieldNames, and its ZIP-descending order replaces the
    // other.
    QCOMPARE(chain.set->IndexFieldNames(), QString());
    QCOMPARE(shownZips(*chain.set), QStringLiteral("6 5 4 3 2 1"));
}

void TestIndexes::recordEdits_data()
{
    QTest::addColumn<bool>("sorted");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("zips");
    QTest::addColumn<int>("current");
    // Steps: e<pos>=<zip> edits the ZIP of a record, i<pos>=<zip> inserts one before the
    // position, a=<zip> appends one, p posts, c cancels, d<pos> deletes, x<zip> adds an index by ZIP.
    QTest::newRow("edit and post") << false << "e1=7 p" << "1 7 3 4 5 6" << 1;
    QTest::newRow("edit and cancel") << false << "e1=7 c" << "1 2 3 4 5 6" << 1;
    QTest::newRow("insert in statement order") << false << "i2=9 p" << "1 2 9 3 4 5 6" << 2;
    QTest::newRow("insert dropped") << false << "i2=9 c" << "1 2 3 4 5 6" << 2;
    QTest::newRow("append") << false << "a=0 p" << "1 2 3 4 5 6 0" << 6;
    // ZIPs are text, so 35 sorts between 3 and 4, and the current record follows the insert to
    // position 3.
    QTest::newRow("insert into a sort") << true << "i0=35 p" << "1 2 3 35 4 5 6" << 3;
    // Edited to 99, ZIP 1 moves to the end and stays current at 5.
    QTest::newRow("edit moves within a sort") << true << "e0=99 p" << "2 3 4 5 6 99" << 5;
    // After a delete, the current position stays at 2, which is now ZIP 4.
    QTest::newRow("delete") << false << "d2" << "1 2 4 5 6" << 2;
    // Deleting the last record leaves the new last, position 4, current.
    QTest::newRow("delete the last") << true << "d5" << "1 2 3 4 5" << 4;
    QTest::newRow("index after a delete and an insert") << false << "d0 i0=0 p x" << "0 2 3 4 5 6" << 0;
    // The edit is still pending when x runs, and building the index posts it first.
    QTest::newRow("a new index posts a changed record") << false << "e0=8 x" << "2 3 4 5 6 8" << 5;
    // The second insert has no value, so x drops it instead of posting a blank record.
    QTest::newRow("a new index drops an unchanged insert") << false << "i0=8 c i0 x" << "1 2 3 4 5 6" << 0;
}

void TestIndexes::recordEdits()
{
    QFETCH(bool, sorted);
    QFETCH(QString, steps);
    QFETCH(QString, zips);
    QFETCH(int, current);
    ResultChain chain(m_fixture->path());
    QAbstractItemModelTester tester(chain.source, QAbstractItemModelTester::FailureReportingMode::QtTest);
    chain.fill(kStatement);
    TClientDataSet &set = *chain.set;
    // Adding ByZip twice would clash on the name, so no sorted row uses the x step.
    const auto sortByZip = [&] {
        set.AddIndex(QStringLiteral("ByZip"), QStringLiteral("ZIPCODE"), {});
        set.SetIndexName(QStringLiteral("ByZip"));
    };
    if (sorted)
        sortByZip();
    for (const QString &step : steps.split(QLatin1Char(' '))) {
        // value is the text after '=' and position the digits between the letter and '='; p, c, x
        // and a bare i0 give an empty value and position 0.
        const QString value = step.section(QLatin1Char('='), 1);
        const int position = step.mid(1).section(QLatin1Char('='), 0, 0).toInt();
        switch (step.at(0).toLatin1()) {
        case 'e':
            QVERIFY(set.SetDisplayText(position, 2, value));
            QCOMPARE(set.State(), TDataSetState::dsEdit);
            break;
        case 'i':
        case 'a':
            // Insert places the new record before the current position, while Append adds it at
            // the end whatever the position.
            set.SetRecNo(position);
            step.at(0) == QLatin1Char('i') ? set.Insert() : set.Append();
            QCOMPARE(set.State(), TDataSetState::dsInsert);
            if (!value.isEmpty())
                QVERIFY(set.SetDisplayText(set.EditPosition(), 2, value));
            break;
        case 'p':
            set.Post();
            break;
        case 'c':
            set.Cancel();
            break;
        case 'd':
            set.SetRecNo(position);
            set.Delete();
            break;
        case 'x':
            sortByZip();
            break;
        }
    }
    // Every row ends with no change pending, and the model's row count must match the number of
    // shown ZIPs.
    QCOMPARE(set.State(), TDataSetState::dsBrowse);
    QCOMPARE(shownZips(set), zips);
    QCOMPARE(set.RecNo(), current);
    QCOMPARE(chain.source->rowCount(), zips.count(QLatin1Char(' ')) + 1);
}

void TestIndexes::refusedPostLeavesTheSetAsItWas_data()
{
    QTest::addColumn<bool>("current");
    QTest::addColumn<bool>("insert");
    QTest::newRow("new record, unique index shown") << true << true;
    QTest::newRow("new record, unique index not shown") << false << true;
    QTest::newRow("edited record, unique index shown") << true << false;
    QTest::newRow("edited record, unique index not shown") << false << false;
}

void TestIndexes::refusedPostLeavesTheSetAsItWas()
{
    QFETCH(bool, current);
    QFETCH(bool, insert);
    ResultChain chain(m_fixture->path());
    QAbstractItemModelTester tester(chain.source, QAbstractItemModelTester::FailureReportingMode::QtTest);
    chain.fill(kStatement);
    TClientDataSet &set = *chain.set;
    // ZIPs are distinct, so the unique index builds; current decides whether it also orders the
    // rows.
    set.AddIndex(QStringLiteral("Unique"), QStringLiteral("ZIPCODE"), ixUnique);
    if (current)
        set.SetIndexName(QStringLiteral("Unique"));
    set.SetRecNo(1);
    if (insert)
        set.Insert();
    // Position 1 is the new record when inserting, else ZIP 2; either way it now duplicates ZIP 4.
    QVERIFY(set.SetDisplayText(1, 2, QStringLiteral("4")));
    const int position = set.EditPosition();
    const int rows = chain.source->rowCount();
    // While pending, the value is shown in place and not sorted, even under the unique index.
    QCOMPARE(shownZips(set), insert ? QStringLiteral("1 4 2 3 4 5 6") : QStringLiteral("1 4 3 4 5 6"));
    const QString before = shownZips(set);

    // The unique index refuses the post whether or not it is the selected one.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, set.Post());
    // Still pending, in the same place, with the same rows around it.
    QCOMPARE(set.State(), insert ? TDataSetState::dsInsert : TDataSetState::dsEdit);
    QCOMPARE(set.EditPosition(), position);
    QCOMPARE(chain.source->rowCount(), rows);
    QCOMPARE(shownZips(set), before);
    // Every cell of every row still returns data, so no row was left half removed.
    for (int p = 0; p < chain.source->rowCount(); ++p)
        QVERIFY(chain.source->index(p, 2).data().isValid());

    set.Cancel();
    QCOMPARE(shownZips(set), QStringLiteral("1 2 3 4 5 6"));
    QCOMPARE(chain.source->rowCount(), 6);
    // The index is still whole: a valid record posts.
    set.SetRecNo(0);
    set.Append();
    QVERIFY(set.SetDisplayText(set.EditPosition(), 2, QStringLiteral("0")));
    set.Post();
    QCOMPARE(shownZips(set), current ? QStringLiteral("0 1 2 3 4 5 6") : QStringLiteral("1 2 3 4 5 6 0"));
}

void TestIndexes::editLandsOnTheRecordAskedFor_data()
{
    QTest::addColumn<QString>("pending");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("zip");
    // The pending change is ended first: a posted edit re-sorts, a dropped insert shifts the rows.
    QTest::newRow("after an edit that re-sorts") << "edit" << 1 << "2";
    // The blank insert at 0 pushes ZIP 2 to position 2; dropping it shifts ZIP 2 back to 1.
    QTest::newRow("after an unchanged insert before it") << "insert" << 2 << "2";
}

void TestIndexes::editLandsOnTheRecordAskedFor()
{
    QFETCH(QString, pending);
    QFETCH(int, position);
    QFETCH(QString, zip);
    ResultChain chain(m_fixture->path());
    QAbstractItemModelTester tester(chain.source, QAbstractItemModelTester::FailureReportingMode::QtTest);
    chain.fill(kStatement);
    TClientDataSet &set = *chain.set;
    set.AddIndex(QStringLiteral("ByZip"), QStringLiteral("ZIPCODE"), {});
    set.SetIndexName(QStringLiteral("ByZip"));
    if (pending == QLatin1String("edit")) {
        QVERIFY(set.SetDisplayText(0, 2, QStringLiteral("99")));
    } else {
        set.SetRecNo(0);
        set.Insert();
    }
    // The ZIP is read before the write, so the test knows which record the position named.
    QCOMPARE(set.DisplayText(position, 2), zip);
    // Writing to another record ends the pending change, yet the new city must land on the record
    // seen at that position.
    QVERIFY(set.SetDisplayText(position, 0, QStringLiteral("Chosen")));
    set.Post();
    QStringList cities;
    for (int p = 0; p < set.RecordCount(); ++p)
        cities << set.DisplayText(p, 2) + QLatin1Char('=') + set.DisplayText(p, 0);
    QVERIFY2(cities.contains(zip + QStringLiteral("=Chosen")), qPrintable(cities.join(QLatin1Char(' '))));
    // Only one record may carry the new city.
    QCOMPARE(cities.filter(QStringLiteral("=Chosen")).size(), 1);
}

void TestIndexes::aNewIndexSeesTheChangedRows_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("an edit posted") << "edit";
    QTest::newRow("a refused edit dropped") << "refused";
    QTest::newRow("a record inserted") << "insert";
    QTest::newRow("a record deleted") << "delete";
    QTest::newRow("the rows read anew") << "reopen";
}

void TestIndexes::aNewIndexSeesTheChangedRows()
{
    QFETCH(QString, change);
    // The same change on two sets, one of which was sorted by the field before it: an index
    // built afterwards orders both alike. A refused edit leaves its set as it was.
    ResultChain sortedBefore(m_fixture->path());
    ResultChain fresh(m_fixture->path());
    sortedBefore.fill(kStatement);
    fresh.fill(kStatement);
    sortedBefore.set->AddIndex(QStringLiteral("Before"), QStringLiteral("CITY"), {});
    sortedBefore.set->SetIndexName(QStringLiteral("Before"));
    // sortedBefore had a CITY order selected and removed, while fresh never had one, so any
    // leftover of that sort shows up as a difference.
    sortedBefore.set->DeleteIndex(QStringLiteral("Before"));
    for (ResultChain *chain : {&sortedBefore, &fresh}) {
        TClientDataSet &set = *chain->set;
        if (change == QLatin1String("edit")) {
            QVERIFY(set.SetDisplayText(1, 0, QStringLiteral("aaa")));
            set.Post();
        } else if (change == QLatin1String("refused") && chain == &sortedBefore) {
            // Without ixCaseInsensitive the three alpha spellings are distinct keys, so the unique
            // index builds, and beta at position 1 duplicates ZIP 1's city.
            set.AddIndex(QStringLiteral("Unique"), QStringLiteral("CITY"), ixUnique);
            QVERIFY(set.SetDisplayText(1, 0, QStringLiteral("beta")));
            QVERIFY_THROWS_EXCEPTION(EDatabaseError, set.Post());
            set.Cancel();
        } else if (change == QLatin1String("insert")) {
            set.SetRecNo(2);
            set.Insert();
            // Insert before position 2 puts the new record at 2, so the city is written to it.
            QVERIFY(set.SetDisplayText(2, 0, QStringLiteral("Beta")));
            set.Post();
        } else if (change == QLatin1String("delete")) {
            set.SetRecNo(0);
            set.Delete();
        } else if (change == QLatin1String("reopen")) {
            // Refilling reads the rows in reversed ZIP order on both sets.
            chain->fill(kStatement + QStringLiteral(" DESC"));
        }
        // The same case-sensitive CITY index is then built and selected on both sets.
        set.AddIndex(QStringLiteral("After"), QStringLiteral("CITY"), {});
        set.SetIndexName(QStringLiteral("After"));
    }
    QCOMPARE(shownZips(*sortedBefore.set), shownZips(*fresh.set));
}

// QTEST_GUILESS_MAIN runs the slots without a GUI application object; the moc include supplies the
// Q_OBJECT code for a class declared in this .cpp.
QTEST_GUILESS_MAIN(TestIndexes)
#include "tst_indexes.moc"
