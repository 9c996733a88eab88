#include "tools/LookupArguments.h"

#include <QtTest>

namespace {

QString formatName(TTableFormat format)
{
    switch (format) {
    case TTableFormat::Tsv:
        return QStringLiteral("tsv");
    case TTableFormat::Csv:
        return QStringLiteral("csv");
    case TTableFormat::Json:
        return QStringLiteral("json");
    }
    return QStringLiteral("?");
}

// The parsed command line as one line: the action, then what it carries.
QString text(const TLookupArguments &arguments)
{
    switch (arguments.action) {
    case TLookupArguments::TAction::Help:
        return QStringLiteral("help");
    case TLookupArguments::TAction::Version:
        return QStringLiteral("version");
    case TLookupArguments::TAction::BadUsage:
        return QStringLiteral("bad usage: ") + arguments.problem;
    case TLookupArguments::TAction::Lookup:
        break;
    }
    const TPlaceQuery &place = arguments.place;
    return QStringList{QStringLiteral("lookup"),
                       place.kind == TPlaceQuery::TKind::ZipCode ? QStringLiteral("zip") : QStringLiteral("city/state"),
                       place.zipCode,
                       place.city,
                       place.state,
                       QString::number(arguments.radiusIndex),
                       formatName(arguments.format),
                       arguments.databasePath}
        .join(QLatin1Char('|'));
}

} // namespace

class TestLookupArguments : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void usageDescribesEveryOption();
};

void TestLookupArguments::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("parsed");

    // A place: lookup|kind|ZIP|city|state|radius item|format|database.
    QTest::newRow("ZIP code") << QStringList{"94110"} << "lookup|zip|94110|||-1|tsv|";
    QTest::newRow("ZIP code with blanks and control characters around it")
        << QStringList{" 94110\t\n"} << "lookup|zip|94110|||-1|tsv|";
    QTest::newRow("city and state as given, in other letter case")
        << QStringList{"fresno", "ca"} << "lookup|city/state||fresno|ca|-1|tsv|";
    QTest::newRow("city and state trimmed") << QStringList{" San Francisco\r", "\tCA "}
                                            << "lookup|city/state||San Francisco|CA|-1|tsv|";
    QTest::newRow("city with an apostrophe") << QStringList{"O'Neill", "NE"} << "lookup|city/state||O'Neill|NE|-1|tsv|";
    QTest::newRow("10 miles") << QStringList{"94110", "--radius", "10"} << "lookup|zip|94110|||0|tsv|";
    QTest::newRow("20 miles, with =") << QStringList{"94110", "--radius=20"} << "lookup|zip|94110|||1|tsv|";
    QTest::newRow("30 miles") << QStringList{"94110", "--radius", "30"} << "lookup|zip|94110|||2|tsv|";
    QTest::newRow("40 miles") << QStringList{"94110", "--radius", "40"} << "lookup|zip|94110|||3|tsv|";
    QTest::newRow("50 miles around a city, as CSV")
        << QStringList{"San Francisco", "CA", "--radius=50", "--format", "csv"} << "lookup|city/state||San Francisco|CA|4|csv|";
    QTest::newRow("JSON, with =, before the place")
        << QStringList{"--format=json", "fresno", "ca"} << "lookup|city/state||fresno|ca|-1|json|";
    QTest::newRow("TSV asked for") << QStringList{"94110", "--format", "tsv"} << "lookup|zip|94110|||-1|tsv|";
    QTest::newRow("options before the place")
        << QStringList{"--radius", "10", "--format", "json", "94110"} << "lookup|zip|94110|||0|json|";
    QTest::newRow("long option with one dash") << QStringList{"-radius", "20", "94110"} << "lookup|zip|94110|||1|tsv|";
    QTest::newRow("database") << QStringList{"--database", "/some where/cities.db", "94110"}
                              << "lookup|zip|94110|||-1|tsv|/some where/cities.db";

    QTest::newRow("help") << QStringList{"--help"} << "help";
    QTest::newRow("help, short, with a place") << QStringList{"94110", "-h"} << "help";
    QTest::newRow("help before a place that cannot be used") << QStringList{"--radius", "15", "-h"} << "help";
    QTest::newRow("help before version") << QStringList{"--version", "--help"} << "help";
    QTest::newRow("version") << QStringList{"--version"} << "version";
    QTest::newRow("version, short, with a place") << QStringList{"-v", "94110"} << "version";

    const QString neither = QStringLiteral("bad usage: You must either enter a valid Zip Code or both City and State");
    QTest::newRow("nothing to look up") << QStringList() << "bad usage: Give a ZIP code, or a city and a state.";
    QTest::newRow("three places") << QStringList{"Santa", "Rosa", "CA"}
                                  << "bad usage: Too many arguments: give a ZIP code, or a city and a state.";
    QTest::newRow("blank ZIP code") << QStringList{" \t"} << neither;
    QTest::newRow("empty ZIP code") << QStringList{""} << neither;
    QTest::newRow("blank city") << QStringList{"\x1f", "CA"} << neither;
    QTest::newRow("blank state") << QStringList{"Fresno", " "} << neither;
    QTest::newRow("radius not offered") << QStringList{"94110", "--radius", "15"}
                                        << "bad usage: The radius must be 10, 20, 30, 40 or 50, not \"15\".";
    QTest::newRow("radius with a leading zero") << QStringList{"94110", "--radius", "010"}
                                                << "bad usage: The radius must be 10, 20, 30, 40 or 50, not \"010\".";
    QTest::newRow("radius with a blank") << QStringList{"94110", "--radius", "10 "}
                                         << "bad usage: The radius must be 10, 20, 30, 40 or 50, not \"10 \".";
    QTest::newRow("radius with decimals") << QStringList{"94110", "--radius", "10.0"}
                                          << "bad usage: The radius must be 10, 20, 30, 40 or 50, not \"10.0\".";
    QTest::newRow("radius without a value") << QStringList{"94110", "--radius"}
                                            << "bad usage: Missing value after '--radius'.";
    QTest::newRow("unknown format") << QStringList{"94110", "--format", "xml"}
                                    << "bad usage: The format must be tsv, csv or json, not \"xml\".";
    QTest::newRow("format in capitals") << QStringList{"94110", "--format", "CSV"}
                                        << "bad usage: The format must be tsv, csv or json, not \"CSV\".";
    QTest::newRow("unknown option") << QStringList{"94110", "--verbose"} << "bad usage: Unknown option 'verbose'.";
    QTest::newRow("empty database name") << QStringList{"94110", "--database", ""}
                                         << "bad usage: The database file name is empty.";
    QTest::newRow("empty database name, with =") << QStringList{"--database=", "94110"}
                                                 << "bad usage: The database file name is empty.";
    QTest::newRow("the place is checked before the radius") << QStringList{" ", "--radius", "15"} << neither;
}

void TestLookupArguments::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, parsed);
    QCOMPARE(text(TLookupArguments::Parse(QStringList{QStringLiteral("lokara-lookup")} + arguments)), parsed);
}

void TestLookupArguments::usageDescribesEveryOption()
{
    const QStringList lines = LookupUsage().split(QLatin1Char('\n'));
    QCOMPARE(lines.mid(0, 2), (QStringList{"Usage: lokara-lookup [OPTIONS] ZIPCODE", "       lokara-lookup [OPTIONS] CITY STATE"}));
    for (const char *option : {"  --radius MILES ", "  --format FORMAT ", "  --database FILE ", "  -h, --help ", "  -v, --version "}) {
        const bool described = std::any_of(lines.begin(), lines.end(), [option](const QString &line) {
            return line.startsWith(QLatin1String(option)) && line.size() > qsizetype(strlen(option)) + 2;
        });
        QVERIFY2(described, option);
    }
    QVERIFY(lines.contains(QStringLiteral("  --radius MILES   list the places within about 10, 20, 30, 40 or 50 miles")));
}

QTEST_GUILESS_MAIN(TestLookupArguments)
#include "tst_lookuparguments.moc"
