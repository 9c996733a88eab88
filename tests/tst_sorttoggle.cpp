#include "grid/columns/SortToggle.h"

#include <QtTest>

namespace {

// "CITY;STATE/CITY": the sort fields, then after "/" the descending ones.
QString text(const TSortFields &sort)
{
    return sort.fields.join(QLatin1Char(';')) + QLatin1Char('/') + sort.descFields.join(QLatin1Char(';'));
}

TSortFields parse(const QString &text)
{
    const auto names = [](const QString &list) { return list.isEmpty() ? QStringList() : list.split(QLatin1Char(';')); };
    return {names(text.section(QLatin1Char('/'), 0, 0)), names(text.section(QLatin1Char('/'), 1))};
}

struct TClick
{
    QString field;
    bool shift;
    QString after;
};

} // namespace

Q_DECLARE_METATYPE(QList<TClick>)

class TestSortToggle : public QObject
{
    Q_OBJECT

private slots:
    void oneClick_data();
    void oneClick();
    void clickSequences_data();
    void clickSequences();
};

void TestSortToggle::oneClick_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QString>("after");
    // A field not in the sort, ascending in it, descending in it; with and without Shift.
    QTest::newRow("new field, click") << "A;B/B" << "C" << false << "C/";
    QTest::newRow("new field, Shift") << "A;B/B" << "C" << true << "A;B;C/B";
    QTest::newRow("ascending field, click") << "A;B/B" << "A" << false << "A/A";
    QTest::newRow("ascending field, Shift") << "A;B/B" << "A" << true << "A;B/B;A";
    QTest::newRow("descending field, click") << "A;B/B" << "B" << false << "B/";
    QTest::newRow("descending field, Shift leaves the sort") << "A;B/B" << "B" << true << "A/";
    QTest::newRow("second field ascending, click") << "A;B/" << "B" << false << "B/B";
    QTest::newRow("Shift when nothing is sorted") << "/" << "A" << true << "A/";
    QTest::newRow("names differing in case") << "city/" << "CITY" << false << "city/CITY";
    QTest::newRow("key fields join last to first") << "/" << "A;B" << false << "B;A/";
    QTest::newRow("only descending field, Shift empties the sort") << "A/A" << "A" << true << "/";
}

void TestSortToggle::oneClick()
{
    QFETCH(QString, before);
    QFETCH(QString, clicked);
    QFETCH(bool, shift);
    QFETCH(QString, after);
    QCOMPARE(text(ToggleSortLists(clicked.split(QLatin1Char(';')), parse(before), shift)), after);
}

void TestSortToggle::clickSequences_data()
{
    QTest::addColumn<QList<TClick>>("clicks");
    QTest::newRow("worked example") << QList<TClick>{{"CITY", false, "CITY/"},
                                                     {"CITY", false, "CITY/CITY"},
                                                     {"STATE", true, "CITY;STATE/CITY"},
                                                     {"STATE", true, "CITY;STATE/CITY;STATE"},
                                                     {"STATE", true, "CITY/CITY"},
                                                     {"COUNTY", false, "COUNTY/"}};
    QTest::newRow("three plain clicks") << QList<TClick>{{"ZIPCODE", false, "ZIPCODE/"},
                                                         {"ZIPCODE", false, "ZIPCODE/ZIPCODE"},
                                                         {"ZIPCODE", false, "ZIPCODE/"}};
    QTest::newRow("three fields, the middle one leaves") << QList<TClick>{{"A", false, "A/"},
                                                                          {"B", true, "A;B/"},
                                                                          {"C", true, "A;B;C/"},
                                                                          {"B", true, "A;B;C/B"},
                                                                          {"B", true, "A;C/"}};
}

void TestSortToggle::clickSequences()
{
    QFETCH(QList<TClick>, clicks);
    TSortFields sort;
    for (const TClick &click : clicks) {
        sort = ToggleSortLists({click.field}, sort, click.shift);
        QCOMPARE(text(sort), click.after);
    }
}

QTEST_APPLESS_MAIN(TestSortToggle)
#include "tst_sorttoggle.moc"
