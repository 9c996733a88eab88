#include "data/RecordStore.h"

#include <QtTest>

#include <string>

namespace {

// A text of the given length that names its row, so a text read from another row shows.
std::string textOf(int row, int length)
{
    std::string text = std::to_string(row) + ':';
    text.resize(size_t(length), char('a' + row % 26));
    return text.substr(0, size_t(length));
}

// A value as a test writes it: n (NULL), i<integer>, f<double>, t<text> or b<blob>.
struct ModelValue
{
    TValueKind kind = TValueKind::Null;
    qint64 integer = 0;
    double number = 0;
    std::string bytes;
};

ModelValue parseValue(const QString &text)
{
    ModelValue value;
    const QString rest = text.mid(1);
    switch (text.at(0).toLatin1()) {
    case 'i':
        value = {TValueKind::Integer, rest.toLongLong(), 0, {}};
        break;
    case 'f':
        value = {TValueKind::Float, 0, rest.toDouble(), {}};
        break;
    case 't':
        value = {TValueKind::Text, 0, 0, rest.toStdString()};
        break;
    case 'b':
        value = {TValueKind::Blob, 0, 0, rest.toStdString()};
        break;
    default:
        break;
    }
    return value;
}

TValue valueOf(const ModelValue &value)
{
    return {value.kind, value.integer, value.number, value.bytes};
}

// A cell rendered with its kind and what the kind keeps.
QString cellText(TValueKind kind, qint64 integer, double number, std::string_view bytes)
{
    switch (kind) {
    case TValueKind::Integer:
        return QStringLiteral("i%1").arg(integer);
    case TValueKind::Float:
        return QStringLiteral("f%1").arg(number, 0, 'g', 17);
    case TValueKind::Text:
        return QStringLiteral("t") + QString::fromStdString(std::string(bytes));
    case TValueKind::Blob:
        return QStringLiteral("b") + QString::fromStdString(std::string(bytes));
    case TValueKind::Null:
        break;
    }
    return QStringLiteral("n");
}

// The lengths of the case at the start of every thousand rows, short texts between them
// (the first of which follows the case's last text, often an empty one).
int lengthAt(const QList<int> &lengths, int row)
{
    return row % 1000 < lengths.size() ? lengths.at(row % 1000) : row % 5;
}

} // namespace

class TestRecordStore : public QObject
{
    Q_OBJECT

private slots:
    void textsOfEverySizeReadBack_data();
    void textsOfEverySizeReadBack();
    void valuesKeepTheirKind();
    void cellsFollowEveryChange_data();
    void cellsFollowEveryChange();
    void removingTheLastRowKeepsTheOthers();
};

void TestRecordStore::textsOfEverySizeReadBack_data()
{
    QTest::addColumn<QList<int>>("lengths");
    // A chunk holds 64 KiB; a text takes four bytes more than its length.
    QTest::newRow("around the chunk size") << QList<int>{0, 1, 65535, 65536, 100000};
    QTest::newRow("empty text where a chunk is full") << QList<int>{65532, 0, 65532, 0, 7};
    QTest::newRow("texts that end a chunk exactly") << QList<int>{32764, 32764, 0, 1};
    QTest::newRow("small texts") << QList<int>{0, 1, 2, 3, 17};
}

void TestRecordStore::textsOfEverySizeReadBack()
{
    QFETCH(QList<int>, lengths);
    TRecordStore store;
    store.Reset({TFieldType::ftString, TFieldType::ftLargeint});
    // More rows than one block of a column holds.
    const int rows = 5000;
    for (int row = 0; row < rows; ++row) {
        store.AppendText(0, textOf(row, lengthAt(lengths, row)));
        store.AppendInteger(1, row);
        store.EndRow();
    }
    QCOMPARE(store.RowCount(), rows);
    int wrong = 0;
    for (int row = 0; row < rows; ++row) {
        if (store.Utf8(row, 0) != textOf(row, lengthAt(lengths, row)) || store.Integer(row, 1) != row)
            ++wrong;
    }
    QCOMPARE(wrong, 0);

    // An edit stores a new text of any size in place of the old one.
    store.SetText(3, 0, textOf(3, 70000));
    QCOMPARE(store.Utf8(3, 0), textOf(3, 70000));
    QCOMPARE(store.Utf8(4, 0), textOf(4, lengthAt(lengths, 4)));
}

void TestRecordStore::valuesKeepTheirKind()
{
    TRecordStore store;
    store.Reset({TFieldType::ftLargeint});
    store.AppendInteger(0, 12345678901234567);
    store.EndRow();
    store.AppendFloat(0, 1.5);
    store.EndRow();
    store.AppendText(0, "abc");
    store.EndRow();
    store.AppendNull(0);
    store.EndRow();
    store.AppendBlob(0, std::string_view("x\0y", 3));
    store.EndRow();
    QStringList shown;
    QList<TValueKind> kinds;
    for (int row = 0; row < store.RowCount(); ++row) {
        shown << store.DisplayText(row, 0);
        kinds << store.Kind(row, 0);
    }
    QCOMPARE(shown, (QStringList{"12345678901234567", "1.5", "abc", "", "X'780079'"}));
    QCOMPARE(kinds, (QList<TValueKind>{TValueKind::Integer, TValueKind::Float, TValueKind::Text, TValueKind::Null,
                                       TValueKind::Blob}));
    QCOMPARE(store.Utf8(4, 0).size(), size_t(3));
}

void TestRecordStore::cellsFollowEveryChange_data()
{
    QTest::addColumn<QString>("steps");
    // a<value> appends a row, s<row>=<value> sets the value of a row, r takes the last row back.
    QTest::newRow("one kind") << "atx atx aty";
    QTest::newRow("a second kind after some rows") << "atx atx ai3 atx";
    QTest::newRow("NULL first, then numbers and texts") << "an an af1.5 atq an";
    QTest::newRow("texts after numbers") << "ai1 ai2 ata atb an atc";
    QTest::newRow("a number set into a text column") << "ata ata s1=i9 ata";
    QTest::newRow("a text set into a number column") << "af1 af2 s0=tz af3";
    QTest::newRow("the only row changes its kind") << "ai1 s0=tw atv";
    QTest::newRow("rows taken back across a change of kind") << "ata ai2 r ata r r ai4 atb";
    QTest::newRow("a repeated text edited in one row") << "atsame atsame atsame s1=tother atsame";
    QTest::newRow("a blob after the same text") << "atabc ababc atabc";
    QTest::newRow("empty texts") << "at at ab at s0=t";
}

void TestRecordStore::cellsFollowEveryChange()
{
    QFETCH(QString, steps);
    // Column 0 takes the steps; column 1 numbers its rows, which no step of column 0 may move.
    TRecordStore store;
    store.Reset({TFieldType::ftString, TFieldType::ftLargeint});
    std::vector<ModelValue> model;
    for (const QString &step : steps.split(QLatin1Char(' '))) {
        if (step.startsWith(QLatin1Char('a'))) {
            model.push_back(parseValue(step.mid(1)));
            store.AppendValue(0, valueOf(model.back()));
            store.AppendInteger(1, qint64(model.size()));
            store.EndRow();
        } else if (step.startsWith(QLatin1Char('s'))) {
            const int row = step.mid(1).section(QLatin1Char('='), 0, 0).toInt();
            model[size_t(row)] = parseValue(step.section(QLatin1Char('='), 1));
            store.SetValue(row, 0, valueOf(model[size_t(row)]));
        } else {
            model.pop_back();
            store.RemoveLastRow();
        }
    }
    QStringList stored, expected;
    for (int row = 0; row < store.RowCount(); ++row) {
        stored << cellText(store.Kind(row, 0), store.Integer(row, 0), store.Float(row, 0), store.Utf8(row, 0)) +
                      QLatin1Char('/') + store.DisplayText(row, 1);
    }
    for (size_t row = 0; row < model.size(); ++row) {
        const ModelValue &value = model[row];
        expected << cellText(value.kind, value.integer, value.number, value.bytes) + QLatin1Char('/') +
                        QString::number(row + 1);
    }
    QCOMPARE(stored, expected);
}

void TestRecordStore::removingTheLastRowKeepsTheOthers()
{
    TRecordStore store;
    store.Reset({TFieldType::ftString});
    store.AppendText(0, "kept");
    store.EndRow();
    store.AppendText(0, "taken back");
    store.EndRow();
    store.RemoveLastRow();
    QCOMPARE(store.RowCount(), 1);
    store.AppendText(0, "next");
    store.EndRow();
    QCOMPARE(store.Text(0, 0), QStringLiteral("kept"));
    QCOMPARE(store.Text(1, 0), QStringLiteral("next"));
}

QTEST_APPLESS_MAIN(TestRecordStore)
#include "tst_recordstore.moc"
