// The names suggested for a city not found, on the real city database, against a scan of
// every place.

#include "data/SqliteConnection.h"
#include "search/CitySuggestions.h"

#include <QtTest>

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

// The whole table of edits, without a limit.
int levenshtein(const QString &a, const QString &b)
{
    // d[i][j] holds the fewest edits that turn the first i letters of a into the first j letters
    // of b. Row 0 and column 0 are pure insertions and deletions, so d[0][j] = j and d[i][0] = i.
    std::vector<std::vector<int>> d(size_t(a.size() + 1), std::vector<int>(size_t(b.size() + 1)));
    for (qsizetype i = 0; i <= a.size(); ++i)
        d[size_t(i)][0] = int(i);
    for (qsizetype j = 0; j <= b.size(); ++j)
        d[0][size_t(j)] = int(j);
    // Each cell takes the cheapest of a deletion, an insertion, or a substitution that costs 0
    // when the two letters match. Computed this way, "kitten" to "sitting" ends at 3, as the
    // editDistance data expects.
    for (qsizetype i = 1; i <= a.size(); ++i) {
        for (qsizetype j = 1; j <= b.size(); ++j)
            d[size_t(i)][size_t(j)] = std::min({d[size_t(i - 1)][size_t(j)] + 1, d[size_t(i)][size_t(j - 1)] + 1,
                                                d[size_t(i - 1)][size_t(j - 1)] + int(a[i - 1] != b[j - 1])});
    }
    return d.back().back();
}

// Composes characters to NFC and then case-folds them. The scan applies this to both the typed
// text and each stored name, so "san fransisco" and "San Francisco" are compared letter for
// letter.
QString folded(const QString &name)
{
    return name.normalized(QString::NormalizationForm_C).toCaseFolded();
}

} // namespace

// Checks EditDistance on small pairs, and Closest against a plain scan that ranks every city name
// of the state with the unlimited levenshtein above.
class TestCitySuggestions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void editDistance_data();
    void editDistance();
    void closestAreTheScans_data();
    void closestAreTheScans();

private:
    // Every city name of each state (in capitals), read with SQLite's own API.
    std::map<QString, std::set<QString>> m_cities;
};

// The expected names are read through sqlite3 directly, not through TSqliteConnection. The state
// key is upper-cased, and the set keeps each name once, in sorted order, however many ZIP codes
// the city has.
void TestCitySuggestions::initTestCase()
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *statement = nullptr;
    QCOMPARE(sqlite3_open_v2(LOKARA_DATABASE, &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    QCOMPARE(sqlite3_prepare_v2(db, "SELECT CITY, STATE FROM uscitiesdata", -1, &statement, nullptr), SQLITE_OK);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const auto text = [statement](int column) {
            // sqlite3_column_text returns UTF-8, which is converted to QString here.
            return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)));
        };
        m_cities[text(1).toUpper()].insert(text(0));
    }
    // The statement is finalized before the database is closed.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    QVERIFY(m_cities.size() > 50);
}

// Each row gives two strings, a limit and the result expected from EditDistance with that limit.
void TestCitySuggestions::editDistance_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("distance");
    QTest::newRow("the same") << "Boston" << "Boston" << 3 << 0;
    QTest::newRow("a letter left out") << "Bostn" << "Boston" << 3 << 1;
    QTest::newRow("letters changed and put in") << "kitten" << "sitting" << 3 << 3;
    QTest::newRow("from nothing") << "" << "abc" << 5 << 3;
    // Past the limit the expected result is the limit plus one, not the true distance. "kitten"
    // and "sitting" need 3 edits, and with limit 2 the result is 3. "a" and "abcdefgh" need 7, and
    // with limit 3 the result is 4.
    QTest::newRow("past the limit") << "kitten" << "sitting" << 2 << 3;
    QTest::newRow("lengths too far apart") << "a" << "abcdefgh" << 3 << 4;
}

void TestCitySuggestions::editDistance()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, limit);
    QFETCH(int, distance);
    // Checked in both argument orders, so EditDistance must give the same answer whichever string
    // comes first.
    QCOMPARE(EditDistance(a, b, limit), distance);
    QCOMPARE(EditDistance(b, a, limit), distance);
}

void TestCitySuggestions::closestAreTheScans_data()
{
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("state");
    // expected is compared only as a prefix of the answer, so the rows with an empty list rely on
    // the scan alone.
    QTest::addColumn<QStringList>("expected");  // checked as well when not empty
    QTest::newRow("a letter left out") << "Bostn" << "MA" << QStringList{"Boston", "Bolton", "Boylston"};
    QTest::newRow("in small letters, a state in small letters") << "san fransisco" << "ca" << QStringList{"San Francisco"};
    QTest::newRow("a letter too many") << "Springfieeld" << "IL" << QStringList{"Springfield"};
    QTest::newRow("nothing close") << "Xyzzy" << "MA" << QStringList();
    QTest::newRow("a state the table lacks") << "Boston" << "ZZ" << QStringList();
    QTest::newRow("the largest state") << "Pitsburg" << "PA" << QStringList();
    // A name of 300 letters checks that Closest copes with long input.
    QTest::newRow("a long name") << QString(300, u'x') << "TX" << QStringList();
}

// Up to three names of the state, fewest edits first and then alphabetically, none farther
// than half the letters typed and none the name itself: what a scan of every place gives.
void TestCitySuggestions::closestAreTheScans()
{
    QFETCH(QString, city);
    QFETCH(QString, state);
    QFETCH(QStringList, expected);
    const QString typed = folded(city);
    std::vector<std::tuple<int, QString, QString>> scanned;
    std::set<QString> seen;
    // operator[] inserts an empty set for a state missing from the table, such as "ZZ", so the
    // scan suggests nothing for it.
    for (const QString &name : m_cities[state.toUpper()]) {
        const int distance = levenshtein(typed, folded(name));
        // A distance of 0 is the name itself and is skipped. The cap is half the typed length
        // rounded up: "Bostn" has 5 letters, so (5 + 1) / 2 = 3 edits. seen drops names that fold
        // to the same text, keeping the first one in the set's order.
        if (distance > 0 && distance <= (typed.size() + 1) / 2 && seen.insert(folded(name)).second)
            scanned.emplace_back(distance, folded(name), name);
    }
    // Tuples sort by distance first, then by folded name, then by the stored name. This gives
    // fewest edits first, then alphabetical order, with ties broken by case.
    std::sort(scanned.begin(), scanned.end());
    QStringList closest;
    // At most three suggestions.
    for (size_t i = 0; i < scanned.size() && i < 3; ++i)
        closest << std::get<2>(scanned[i]);

    // Each row opens its own connection and its own TCitySuggestions, so no names are carried over
    // from an earlier row.
    TSqliteConnection connection;
    connection.SetDatabasePath(QStringLiteral(LOKARA_DATABASE));
    connection.Open();
    TCitySuggestions suggestions(connection);
    const QStringList names = suggestions.Closest(city, state, 3);
    QCOMPARE(names, closest);
    if (!expected.isEmpty())
        QCOMPARE(names.mid(0, expected.size()), expected);
    // The names of the state are kept for the next question, with the same answer.
    QCOMPARE(suggestions.Closest(city, state, 3), names);
}

QTEST_GUILESS_MAIN(TestCitySuggestions)
#include "tst_citysuggestions.moc"
