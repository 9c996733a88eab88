/*
 * Tests the makedb command-line parser, its usage text and the counter that turns bytes read into
 * tenths of progress. parse renders each parsed result as one line, the action followed by what it
 * carries, so a single expected string per row checks the action, both file names, the progress
 * flag and the problem text together. progressTenths feeds one row's byte counts in turn to a
 * single TProgressTenths, so its rows check what the counter remembers between calls and not only
 * single answers.
 */
#include "tools/MakeDbArguments.h"

#include <QtTest>

class TestMakeDbArguments : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void usageNamesTheProgram();
    void progressTenths_data();
    void progressTenths();
};

void TestMakeDbArguments::parse_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the program's name
    QTest::addColumn<QString>("expected");      // action, then what it carries

    QTest::newRow("two files") << QStringList{"US.txt", "cities.db"} << "build US.txt -> cities.db";
    QTest::newRow("progress") << QStringList{"--progress", "USCities.mdb", "USCities.db"}
                              << "build USCities.mdb -> USCities.db, progress";
    QTest::newRow("standard input") << QStringList{"-", "out.db"} << "build - -> out.db";
    // "--" ends the options, so what follows it is a file name even when it looks like an option.
    QTest::newRow("after --") << QStringList{"--", "--progress", "out.db"} << "build --progress -> out.db";
    QTest::newRow("help") << QStringList{"--help"} << "help";
    // Help wins even beside two valid files, so it is chosen before the count of files is checked.
    QTest::newRow("-h beside files") << QStringList{"-h", "a", "b"} << "help";
    QTest::newRow("version") << QStringList{"--version"} << "version";
    QTest::newRow("-v") << QStringList{"-v"} << "version";
    // Zero, one and three names give the same problem, so exactly two file names are accepted.
    QTest::newRow("no file") << QStringList{} << "bad: expected SOURCE and OUTPUT";
    QTest::newRow("one file") << QStringList{"US.txt"} << "bad: expected SOURCE and OUTPUT";
    QTest::newRow("three files") << QStringList{"a", "b", "c"} << "bad: expected SOURCE and OUTPUT";
    // The problem names the unknown option without its leading dashes.
    QTest::newRow("unknown option") << QStringList{"--fast", "a", "b"} << "bad: Unknown option 'fast'.";
}

void TestMakeDbArguments::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    // Parse gets the whole command line with the program's name first and must skip that entry, so
    // rows list only what follows it.
    const TMakeDbArguments parsed = TMakeDbArguments::Parse(QStringList{QStringLiteral("lokara-makedb")} + arguments);
    QString text;
    switch (parsed.action) {
    case TMakeDbArguments::TAction::Build:
        // ", progress" is appended only when the flag is set, giving for example "build
        // USCities.mdb -> USCities.db, progress".
        text = QStringLiteral("build %1 -> %2").arg(parsed.source, parsed.output) +
               (parsed.progress ? QStringLiteral(", progress") : QString());
        break;
    case TMakeDbArguments::TAction::Help:
        text = QStringLiteral("help");
        break;
    case TMakeDbArguments::TAction::Version:
        text = QStringLiteral("version");
        break;
    case TMakeDbArguments::TAction::BadUsage:
        text = QStringLiteral("bad: ") + parsed.problem;
        break;
    }
    QCOMPARE(text, expected);
}

void TestMakeDbArguments::usageNamesTheProgram()
{
    // Only the first line is compared exactly; the other parts need only appear somewhere, so the
    // option lines may be reordered.
    const QString usage = MakeDbUsage();
    QVERIFY2(usage.startsWith(QStringLiteral("Usage: lokara-makedb [options] SOURCE OUTPUT\n")), qPrintable(usage));
    for (const char *part : {"--progress", "-h, --help", "-v, --version", "SOURCE", "OUTPUT", "Examples:"})
        QVERIFY2(usage.contains(QLatin1String(part)), part);
}

void TestMakeDbArguments::progressTenths_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QList<qint64>>("done"); // in turn
    QTest::addColumn<QList<int>>("reported");

    // With a total of 100: 5 bytes is below the first tenth and gives 0, 10 gives 10, 15 and 19
    // stay in the tenth already reported and give 0, 20 gives 20 and 100 gives 100.
    QTest::newRow("each tenth once") << qint64(100) << QList<qint64>{5, 10, 15, 19, 20, 100}
                                     << QList<int>{0, 10, 0, 0, 20, 100};
    // 350 of 1000 is 35%, so 30 is reported at once, jumping over 10 and 20; 360 stays in that
    // tenth and 999 reaches 90.
    QTest::newRow("tenths skipped") << qint64(1000) << QList<qint64>{350, 360, 999, 1000}
                                    << QList<int>{30, 0, 90, 100};
    // Once 100 has been reported, counts beyond the total give 0 rather than more than 100.
    QTest::newRow("a file that grows stops at 100") << qint64(10) << QList<qint64>{10, 20, 30}
                                                    << QList<int>{100, 0, 0};
    // A total of 0 means the size is unknown, and every call then gives 0 whatever the count.
    QTest::newRow("a pipe reports nothing") << qint64(0) << QList<qint64>{10, 1000} << QList<int>{0, 0};
}

void TestMakeDbArguments::progressTenths()
{
    QFETCH(qint64, total);
    QFETCH(QList<qint64>, done);
    QFETCH(QList<int>, reported);
    // One counter serves the whole row, since it keeps the last tenth it reported.
    TProgressTenths tenths;
    QList<int> got;
    for (const qint64 bytes : done)
        got << tenths.Reached(bytes, total);
    QCOMPARE(got, reported);
}

QTEST_GUILESS_MAIN(TestMakeDbArguments)
#include "tst_makedbarguments.moc"
