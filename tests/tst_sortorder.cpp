// Orders built from column ranks, and kept ranks reused by later sorts, against a plain
// stable sort that compares the values themselves.

#include "data/RecordStore.h"
#include "data/SortKeys.h"
#include "data/SortOrder.h"

#include <QtTest>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>

namespace {

// Texts that tie in several ways: letter cases, non-ASCII letters and their folds, prefixes
// of each other (with NUL bytes too), long shared beginnings.
const std::vector<std::string> kWords = {"alpha", "Alpha", "ALPHA", "alp", "alphabet", "beta", "Zulu", "",
                                         "\xc3\x89mile", "\xc3\xa9mile", "emile", "Stra\xc3\x9f" "e", "STRASSE",
                                         "strasse", "prefix shared by long texts 1", "Prefix Shared By Long Texts 1",
                                         "prefix shared by long texts 2", std::string("a\0b", 3), std::string("a\0", 2), "a"};

// Appends one value drawn from a pool: "words" (texts and NULL), "repeats" (texts that
// repeat the row above, as the store keeps them once), "floats" (many distinct doubles,
// some equal, -0 and 0, NULL), "integers", or "mixed" (every kind).
void AppendDrawn(TRecordStore &store, int column, const QString &pool, std::mt19937 &random)
{
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    if (pool == QLatin1String("words") || (pool == QLatin1String("repeats") && pick(3) == 0)) {
        if (pick(10) == 0)
            store.AppendNull(column);
        else
            store.AppendText(column, kWords[size_t(pick(int(kWords.size())))]);
    } else if (pool == QLatin1String("repeats")) {
        store.AppendText(column, kWords[size_t(store.RowCount() / 7 % int(kWords.size()))]);
    } else if (pool == QLatin1String("floats")) {
        const int draw = pick(20);
        if (draw == 0)
            store.AppendNull(column);
        else if (draw == 1)
            store.AppendFloat(column, pick(2) ? -0.0 : 0.0);
        else
            store.AppendFloat(column, draw < 8 ? double(pick(5)) / 4 : std::ldexp(double(random()) - 2147483648.0, pick(40) - 20));
    } else if (pool == QLatin1String("integers")) {
        pick(10) == 0 ? store.AppendNull(column) : store.AppendInteger(column, qint64(pick(7)) - 3);
    } else {
        switch (pick(5)) {
        case 0:
            store.AppendNull(column);
            break;
        case 1:
            store.AppendInteger(column, qint64(pick(5)) - 2);
            break;
        case 2:
            store.AppendFloat(column, double(pick(9)) / 2 - 2);
            break;
        case 3:
            store.AppendText(column, kWords[size_t(pick(int(kWords.size())))]);
            break;
        default:
            store.AppendBlob(column, kWords[size_t(pick(int(kWords.size())))]);
            break;
        }
    }
}

// Keys written as column numbers, each followed by d (descending) and i (ignoring case):
// "0i,2d".
std::vector<TSortKey> ParseKeys(const QString &text)
{
    std::vector<TSortKey> keys;
    for (const QString &key : text.split(QLatin1Char(','))) {
        keys.push_back({key.left(1).toInt(), key.contains(QLatin1Char('d')), key.contains(QLatin1Char('i'))});
    }
    return keys;
}

// SQLite's order of two values: NULL, numbers by value, texts by code point (folded when
// case is ignored), blobs by bytes.
int CompareValues(const TRecordStore &store, int a, int b, const TSortKey &key)
{
    const auto classOf = [&](int row) {
        switch (store.Kind(row, key.field)) {
        case TValueKind::Null:
            return 0;
        case TValueKind::Integer:
        case TValueKind::Float:
            return 1;
        case TValueKind::Text:
            return 2;
        case TValueKind::Blob:
            break;
        }
        return 3;
    };
    const int ca = classOf(a), cb = classOf(b);
    if (ca != cb)
        return ca < cb ? -1 : 1;
    if (ca == 1) {
        const auto number = [&](int row) {
            return store.Kind(row, key.field) == TValueKind::Integer ? (long double)store.Integer(row, key.field)
                                                                      : (long double)store.Float(row, key.field);
        };
        return number(a) < number(b) ? -1 : number(b) < number(a) ? 1 : 0;
    }
    const auto bytes = [&](int row) {
        const std::string_view raw = store.Utf8(row, key.field);
        if (ca == 3 || !key.caseInsensitive)
            return std::string(raw);
        return QString::fromUtf8(raw.data(), qsizetype(raw.size())).toCaseFolded().toStdString();
    };
    return bytes(a).compare(bytes(b));
}

std::vector<std::uint32_t> PlainOrder(const TRecordStore &store, const std::vector<TSortKey> &keys)
{
    std::vector<std::uint32_t> order(size_t(store.RowCount()));
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        for (const TSortKey &key : keys) {
            const int c = CompareValues(store, int(a), int(b), key);
            if (c != 0)
                return key.descending ? c > 0 : c < 0;
        }
        return false;
    });
    return order;
}

} // namespace

class TestSortOrder : public QObject
{
    Q_OBJECT

private slots:
    void ordersAsAPlainStableSort_data();
    void ordersAsAPlainStableSort();
};

void TestSortOrder::ordersAsAPlainStableSort_data()
{
    QTest::addColumn<QStringList>("pools");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("sorts");
    // Each sort follows the one before on the same kept ranks, as title clicks do.
    QTest::newRow("texts, ignoring case or not") << QStringList{"words", "repeats"} << 2000
                                                 << QStringList{"0i", "0id", "0", "0d", "1i", "1i,0i", "0i,1id"};
    QTest::newRow("numbers, many of them distinct") << QStringList{"floats", "integers"} << 5000
                                                    << QStringList{"0", "0d", "1,0", "1d,0d", "0,1"};
    QTest::newRow("keys too wide to combine") << QStringList{"floats", "floats", "floats"} << 3000
                                              << QStringList{"0,1,2", "2d,0,1d", "1,2"};
    QTest::newRow("every kind in one column") << QStringList{"mixed", "words"} << 2000
                                              << QStringList{"0", "0i", "0d", "1i,0", "0id,1"};
    QTest::newRow("one row") << QStringList{"words", "floats"} << 1 << QStringList{"0i,1"};
    QTest::newRow("no rows") << QStringList{"words"} << 0 << QStringList{"0i"};
}

void TestSortOrder::ordersAsAPlainStableSort()
{
    QFETCH(QStringList, pools);
    QFETCH(int, rows);
    QFETCH(QStringList, sorts);
    std::mt19937 random(7);
    TRecordStore store;
    store.Reset(std::vector<TFieldType>(size_t(pools.size()), TFieldType::ftVariant));
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < pools.size(); ++column)
            AppendDrawn(store, column, pools.at(column), random);
        store.EndRow();
    }
    TSortKeys kept(store);
    for (const QString &sort : sorts) {
        const std::vector<TSortKey> keys = ParseKeys(sort);
        const std::vector<std::uint32_t> expected = PlainOrder(store, keys);
        QVERIFY2(BuildSortOrder(store, keys) == expected, qPrintable(sort));
        QVERIFY2(kept.Order(keys) == expected, qPrintable(sort));
    }
}

QTEST_APPLESS_MAIN(TestSortOrder)
#include "tst_sortorder.moc"
