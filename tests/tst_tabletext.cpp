#include "data/TableText.h"

#include <QtTest>

Q_DECLARE_METATYPE(TTableFormat)

class TestTableText : public QObject
{
    Q_OBJECT

private slots:
    void cells_data();
    void cells();
    void titlesAlone_data();
    void titlesAlone();
};

void TestTableText::cells_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<TTableFormat>("format");
    QTest::addColumn<QString>("text");
    const struct
    {
        const char *name;
        QString cell;
        QString tsv;
        QString csv;
        QString json;
    } cases[] = {
        {"plain", "Fresno", "Fresno", "Fresno", "\"Fresno\""},
        {"empty", "", "", "", "\"\""},
        {"comma", "Smith, Jones", "Smith, Jones", "\"Smith, Jones\"", "\"Smith, Jones\""},
        {"quote", "Say \"hi\"", "\"Say \"\"hi\"\"\"", "\"Say \"\"hi\"\"\"", "\"Say \\\"hi\\\"\""},
        {"tab", "a\tb", "\"a\tb\"", "a\tb", "\"a\\tb\""},
        {"line feed", "a\nb", "\"a\nb\"", "\"a\nb\"", "\"a\\nb\""},
        {"carriage return", "a\rb", "\"a\rb\"", "\"a\rb\"", "\"a\\rb\""},
        {"backslash", "a\\b", "a\\b", "a\\b", "\"a\\\\b\""},
        {"control character", QStringLiteral("a\x01" "b"), QStringLiteral("a\x01" "b"), QStringLiteral("a\x01" "b"), "\"a\\u0001b\""},
        {"non-ASCII letters", QStringLiteral("Cañon Zürich 東京"), QStringLiteral("Cañon Zürich 東京"),
         QStringLiteral("Cañon Zürich 東京"), QStringLiteral("\"Cañon Zürich 東京\"")},
        {"leading blank kept", " x", " x", " x", "\" x\""},
    };
    for (const auto &c : cases) {
        QTest::addRow("%s, tsv", c.name) << c.cell << TTableFormat::Tsv << "T\tU\n" + c.tsv + "\tz\n";
        QTest::addRow("%s, csv", c.name) << c.cell << TTableFormat::Csv << "T,U\r\n" + c.csv + ",z\r\n";
        QTest::addRow("%s, json", c.name) << c.cell << TTableFormat::Json
                                          << "[\n  {\"T\": " + c.json + ", \"U\": \"z\"}\n]\n";
    }
}

void TestTableText::cells()
{
    QFETCH(QString, cell);
    QFETCH(TTableFormat, format);
    QFETCH(QString, text);
    const TTextTable table{{QStringLiteral("T"), QStringLiteral("U")}, {{cell, QStringLiteral("z")}}};
    QCOMPARE(QString::fromUtf8(TableText(table, format)), text);
}

void TestTableText::titlesAlone_data()
{
    QTest::addColumn<TTableFormat>("format");
    QTest::addColumn<QString>("text");
    QTest::newRow("tsv") << TTableFormat::Tsv << "CITY\tSTATE\n";
    QTest::newRow("csv") << TTableFormat::Csv << "CITY,STATE\r\n";
    QTest::newRow("json") << TTableFormat::Json << "[]\n";
}

void TestTableText::titlesAlone()
{
    QFETCH(TTableFormat, format);
    QFETCH(QString, text);
    const TTextTable table{{QStringLiteral("CITY"), QStringLiteral("STATE")}, {}};
    QCOMPARE(QString::fromUtf8(TableText(table, format)), text);
}

QTEST_GUILESS_MAIN(TestTableText)
#include "tst_tabletext.moc"
