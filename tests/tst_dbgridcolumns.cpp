/*
 * Checks the grid column collection on a data source with no grid: automatic columns must follow
 * each change of the source, customized columns must keep their layout and only rebind, and
 * columns must take plain defaults. A fresh result chain over the shared sample database is filled
 * in init for each test, and each test builds its own TDBGridColumns on the chain's source.
 */
#include "CityFixture.h"
#include "ColumnsText.h"
#include "FieldsDataSet.h"
#include "ResultChain.h"

#include "data/ClientDataSet.h"
#include "data/DataSource.h"
#include "grid/columns/DBGridColumns.h"

#include <QtTest>

#include <memory>

namespace {

// Six fields, so six automatic columns.
const QString kStatement = QStringLiteral("SELECT CITY, STATE, COUNTY, ZIPCODE, LATITUDE, LONGITUDE FROM uscitiesdata");

} // namespace

// The column collection on a data source, with no grid and no widgets.
class TestDBGridColumns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void columnsFollowTheirSource_data();
    void columnsFollowTheirSource();
    void withoutAGridTheColumnsTakePlainDefaults();

private:
    std::unique_ptr<CityFixture> m_fixture;
    std::unique_ptr<ResultChain> m_chain;
};

void TestDBGridColumns::initTestCase()
{
    m_fixture = std::make_unique<CityFixture>(CityFixture::sampleRows());
}

void TestDBGridColumns::init()
{
    m_chain = std::make_unique<ResultChain>(m_fixture->path());
    m_chain->fill(kStatement);
}

void TestDBGridColumns::cleanup()
{
    m_chain.reset();
}

void TestDBGridColumns::columnsFollowTheirSource_data()
{
    QTest::addColumn<bool>("own"); // the collection's own columns rather than automatic ones
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<int>("expectedBound"); // columns that show a field
    const QString cities = QStringLiteral("CITY; STATE; COUNTY; ZIPCODE; LATITUDE; LONGITUDE");
    // The customized layout as ColumnsText shows it: a hidden column has '-', and names stay as
    // given, lower case included.
    const QString own = QStringLiteral("CITY; -zipcode; NOSUCH");
    QTest::newRow("automatic, reopened") << false << "reopen" << cities << 6;
    QTest::newRow("automatic, other fields") << false << "other fields" << "ZIPCODE; CITY" << 2;
    QTest::newRow("automatic, bound again with a field hidden")
        << false << "hide STATE" << "CITY; COUNTY; ZIPCODE; LATITUDE; LONGITUDE" << 5;
    QTest::newRow("automatic, closed") << false << "close" << "" << 0;
    // The other set's fields replace the city ones.
    QTest::newRow("automatic, another data set") << false << "other set" << "ID; ADDR; TAGS" << 3;
    QTest::newRow("automatic, source gone") << false << "source gone" << "" << 0;
    // Customized columns keep their layout whatever the source does; only their binding changes.
    // CITY and zipcode find fields, NOSUCH never does, hence 2.
    QTest::newRow("own, reopened") << true << "reopen" << own << 2;
    QTest::newRow("own, other fields") << true << "other fields" << own << 2;
    QTest::newRow("own, bound again with a field hidden") << true << "hide STATE" << own << 2;
    // A closed set binds no column.
    QTest::newRow("own, closed") << true << "close" << own << 0;
    QTest::newRow("own, another data set") << true << "other set" << own << 0;
    QTest::newRow("own, source gone") << true << "source gone" << own << 0;
}

void TestDBGridColumns::columnsFollowTheirSource()
{
    QFETCH(bool, own);
    QFETCH(QString, change);
    QFETCH(QString, columns);
    QFETCH(int, expectedBound);
    TDBGridColumns collection;
    collection.SetDataSource(m_chain->source);
    // Bound to an open set, a new collection starts with automatic columns in field order.
    QCOMPARE(ColumnsText(collection), QStringLiteral("CITY; STATE; COUNTY; ZIPCODE; LATITUDE; LONGITUDE"));
    if (own) {
        TDBGridColumns layout;
        layout.Add()->SetFieldName(QStringLiteral("CITY"));
        TColumn *zip = layout.Add();
        zip->SetFieldName(QStringLiteral("zipcode"));
        zip->SetVisible(false);
        layout.Add()->SetFieldName(QStringLiteral("NOSUCH"));
        // After assigning a layout the collection counts as customized, which the State check
        // expects.
        collection.Assign(layout);
    }
    // The spies are made after setup, so only brackets caused by the change are counted.
    QSignalSpy begun(&collection, &TDBGridColumns::UpdateBegun);
    QSignalSpy ended(&collection, &TDBGridColumns::UpdateEnded);
    // Made in every row, but only the other set row binds the source to it.
    FieldsDataSet objects(ObjectFields());
    objects.Open();
    if (change == QLatin1String("reopen")) {
        m_chain->fill(kStatement);
    } else if (change == QLatin1String("other fields")) {
        m_chain->fill(QStringLiteral("SELECT ZIPCODE, CITY FROM uscitiesdata"));
    } else if (change.startsWith(QLatin1String("hide "))) {
        // Fields are looked at when the columns are made: binding the source again makes them.
        m_chain->set->FieldByName(change.mid(5)).SetVisible(false);
        collection.SetDataSource(m_chain->source);
    } else if (change == QLatin1String("close")) {
        m_chain->set->Close();
    } else if (change == QLatin1String("other set")) {
        m_chain->source->SetDataSet(&objects);
    } else {
        QCOMPARE(change, QStringLiteral("source gone"));
        // The source is deleted outright; the collection must notice and forget it, as the closing
        // DataSource check expects.
        delete m_chain->source;
        m_chain->source = nullptr;
    }
    QCOMPARE(ColumnsText(collection), columns);
    QCOMPARE(collection.State(), own ? TDBGridColumnsState::csCustomized : TDBGridColumnsState::csDefault);
    // The columns change as a whole, in as many closed brackets as the source was reset.
    QVERIFY(begun.size() >= 1);
    // Every UpdateBegun must be matched by an UpdateEnded, however many times the source was
    // reset.
    QCOMPARE(begun.size(), ended.size());
    // Each column is bound by its name to a field of the data set as it is now, or to none.
    const TDataSet *set = m_chain->source ? m_chain->source->DataSet() : nullptr;
    int bound = 0;
    for (int i = 0; i < collection.Count(); ++i) {
        const TColumn *column = collection.Items(i);
        // FindFieldByFullName on the active set is the expected binding; a closed set or a missing
        // source gives null.
        const TField *field = set && set->Active() ? set->FindFieldByFullName(column->FieldName()) : nullptr;
        QCOMPARE(column->Field(), field);
        bound += field ? 1 : 0;
    }
    QCOMPARE(bound, expectedBound);
    QCOMPARE(collection.DataSource(), m_chain->source);
}

void TestDBGridColumns::withoutAGridTheColumnsTakePlainDefaults()
{
    TDBGridColumns collection;
    collection.SetDataSource(m_chain->source);
    const TColumn *city = collection.Items(0);
    // Without a grid the width is 64 and is not stored as a column setting.
    QCOMPARE(city->Width(), 64);
    QVERIFY(!city->IsWidthStored());
    // Fonts equal a default-constructed TColumnFont.
    QCOMPARE(city->Font(), TColumnFont());
    QCOMPARE(city->Title()->Font(), TColumnFont());
    // The title caption falls back to the field name.
    QCOMPARE(city->Title()->Caption(), QStringLiteral("CITY"));
    QCOMPARE(collection.IndexOfField(&m_chain->set->FieldByName(QStringLiteral("COUNTY"))), 2);
    // A null field has no column.
    QCOMPARE(collection.IndexOfField(nullptr), -1);
}

QTEST_GUILESS_MAIN(TestDBGridColumns)
#include "tst_dbgridcolumns.moc"
