/*
 * Checks how the program reads its command line: which database the window opens on, which
 * arguments are answered on the standard streams without a window, how a database name that is no
 * UTF-8 text is refused, and what the running program exits with. The first three parse arguments
 * in process through CommandLine and read back StartsWindow, DatabasePath, Output, Errors and
 * ExitCode. The last starts the built program with a controlled environment and reads its exit
 * status, code and standard error. Its own main makes the application object before the tests run.
 */
#include "app/Application.h"
#include "app/CommandLine.h"

#include <QProcess>
#include <QtTest>

#include <cerrno>
#include <vector>

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void windowOpensOnTheChosenDatabase_data();
    void windowOpensOnTheChosenDatabase();
    void answersWithoutWindow_data();
    void answersWithoutWindow();
    void databaseNameThatIsNoTextIsTold_data();
    void databaseNameThatIsNoTextIsTold();
    void exitCodesTellTheTruth_data();
    void exitCodesTellTheTruth();
};

namespace {

// The default handed to DatabasePath; it must come back unchanged whenever no --database is given.
const QString kDefault = QStringLiteral("/opt/lokara/bin/../share/lokara/USCities.db");

// Puts a program path in as argv[0], so the tested arguments start at index 1 as they would from
// the shell.
CommandLine parse(const QStringList &arguments)
{
    return CommandLine(QStringList{QStringLiteral("/usr/bin/lokara")} + arguments);
}

} // namespace

void TestCommandLine::windowOpensOnTheChosenDatabase_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("database");
    QTest::newRow("no argument") << QStringList() << kDefault;
    QTest::newRow("--database FILE") << QStringList{"--database", "cities.db"} << "cities.db";
    QTest::newRow("--database=FILE") << QStringList{"--database=/tmp/my cities.db"} << "/tmp/my cities.db";
    // Each --database replaces the one before, so only b.db is kept.
    QTest::newRow("the last --database wins") << QStringList{"--database", "a.db", "--database", "b.db"} << "b.db";
    // The word after --database is its value even when it looks like an option.
    QTest::newRow("a file named like an option") << QStringList{"--database", "--help"} << "--help";
    // Qt's own options are left to the application object.
    QTest::newRow("-platform NAME") << QStringList{"-platform", "offscreen"} << kDefault;
    QTest::newRow("-style=NAME and a database") << QStringList{"-style=Fusion", "--database", "a.db"} << "a.db";
    // Qt options are recognized with two dashes too, and one that takes a value consumes it, so
    // xcb is no unexpected argument.
    QTest::newRow("Qt options with two dashes") << QStringList{"--platform", "xcb", "--reverse", "--widgetcount"}
                                                << kDefault;
    // Each of these, with its value where it has one, is expected to be skipped, leaving the
    // default database.
    QTest::newRow("every documented Qt option")
        << QStringList{"-platform",  "xcb",   "-platformpluginpath", "/p", "-platformtheme", "gtk3",
                       "-plugin",    "evdev", "-qmljsdebugger=port:1", "-qwindowgeometry", "10x10",
                       "-qwindowicon", "i.png", "-qwindowtitle", "T", "-session", "s", "-display", ":0",
                       "-geometry", "10x10", "-style", "Fusion", "-stylesheet", "s.qss", "-reverse",
                       "-widgetcount"}
        << kDefault;
}

void TestCommandLine::windowOpensOnTheChosenDatabase()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, database);
    const CommandLine commandLine = parse(arguments);
    QVERIFY(commandLine.StartsWindow());
    QCOMPARE(commandLine.DatabasePath(kDefault), database);
    QCOMPARE(commandLine.Output(), QString());
    QCOMPARE(commandLine.Errors(), QString());
    // Starting the window writes nothing and carries exit code 0.
    QCOMPARE(commandLine.ExitCode(), 0);
}

void TestCommandLine::answersWithoutWindow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("output"); // lines the standard output must hold
    QTest::addColumn<QString>("errors");     // the whole standard error

    // Fragments the help text must contain, each checked with contains rather than against the
    // whole text.
    const QStringList help{"Usage: lokara [options]\n", "--database <FILE>", "-h, --help", "-v, --version",
                           "lokara-makedb"};
    // The version line is built from the version the build defines.
    const QStringList version{QStringLiteral("Lokara " LOKARA_VERSION "\n")};
    QTest::newRow("--help") << QStringList{"--help"} << 0 << help << "";
    QTest::newRow("-h") << QStringList{"-h"} << 0 << help << "";
    // Help is answered, with no window, even when a database is given too.
    QTest::newRow("help wins over a database") << QStringList{"--database", "x.db", "--help"} << 0 << help << "";
    QTest::newRow("--version") << QStringList{"--version"} << 0 << version << "";
    QTest::newRow("-v") << QStringList{"-v"} << 0 << version << "";
    QTest::newRow("version with a Qt option") << QStringList{"-platform", "xcb", "--version"} << 0 << version << "";
    // Usage errors answer on standard error only, with exit code 2 and a hint to ask for help; the
    // option is named without its dashes.
    QTest::newRow("unknown option") << QStringList{"--zip", "94110"} << 2 << QStringList()
                                    << "lokara: Unknown option 'zip'.\nTry 'lokara --help'.\n";
    // A single-dash word that is no Qt option is unknown too.
    QTest::newRow("unknown single-dash word") << QStringList{"-zip"} << 2 << QStringList()
                                              << "lokara: Unknown option 'zip'.\nTry 'lokara --help'.\n";
    QTest::newRow("database without a file") << QStringList{"--database"} << 2 << QStringList()
                                             << "lokara: Missing value after '--database'.\nTry 'lokara --help'.\n";
    // A bare file name is not taken as the database; only --database sets it.
    QTest::newRow("a file without the option") << QStringList{"cities.db"} << 2 << QStringList()
                                               << "lokara: Unexpected argument 'cities.db'.\nTry 'lokara --help'.\n";
}

void TestCommandLine::answersWithoutWindow()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, output);
    QFETCH(QString, errors);
    const CommandLine commandLine = parse(arguments);
    QVERIFY(!commandLine.StartsWindow());
    QCOMPARE(commandLine.ExitCode(), exitCode);
    QCOMPARE(commandLine.Errors(), errors);
    // Rows with no expected lines require the standard output to be empty.
    if (output.isEmpty())
        QCOMPARE(commandLine.Output(), QString());
    for (const QString &line : output)
        QVERIFY2(commandLine.Output().contains(line), qPrintable(commandLine.Output()));
    // Qt's options are no options of ours to list.
    QVERIFY2(!commandLine.Output().contains(QLatin1String("platform")), qPrintable(commandLine.Output()));
}

void TestCommandLine::databaseNameThatIsNoTextIsTold_data()
{
    QTest::addColumn<QByteArrayList>("arguments"); // as main gets them
    QTest::addColumn<QString>("database");         // the window opens on it
    QTest::addColumn<QString>("errors");           // or this is the answer, with 1

    // The name is shown with each byte that is no UTF-8 as a \x escape, followed by the system's
    // text for EILSEQ.
    const QString told = QStringLiteral("lokara: cannot open the database '%1': its name is not UTF-8 text (%2). Rename "
                                        "the file, or make a link to it whose name is.\n");
    // qt_error_string gives the platform's message for the errno value, so the expected text
    // matches whatever the system says.
    const QString reason = qt_error_string(EILSEQ);
    QTest::newRow("a Latin-1 name") << QByteArrayList{"--database", "caf\xe9.db"} << ""
                                    << told.arg(QStringLiteral("caf\\xE9.db"), reason);
    QTest::newRow("--database=NAME, a UTF-8 sequence cut short")
        << QByteArrayList{"--database=/tmp/\xc3.db"} << "" << told.arg(QStringLiteral("/tmp/\\xC3.db"), reason);
    QTest::newRow("a UTF-8 name") << QByteArrayList{"--database", "caf\xc3\xa9 \xe2\x82\xac.db"}
                                  << QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac.db") << "";
    // Valid UTF-8 at the start stays text, while each following byte is escaped on its own.
    QTest::newRow("a UTF-8 name and bytes that are none")
        << QByteArrayList{"--database", "\xc3\xa9\xff\xed\xa0\x80.db"} << ""
        << told.arg(QString::fromUtf8("\xc3\xa9") + QStringLiteral("\\xFF\\xED\\xA0\\x80.db"), reason);
    // Qt's own options are read by the application object from the bytes.
    QTest::newRow("no text in a Qt option") << QByteArrayList{"-qwindowtitle", "\xff"} << kDefault << "";
}

void TestCommandLine::databaseNameThatIsNoTextIsTold()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(QString, database);
    QFETCH(QString, errors);
    // argv[0] as main would get it.
    arguments.prepend("/usr/bin/lokara");
    // The pointers point into the byte arrays of arguments, which must not change or go away
    // before Arguments has read them.
    std::vector<char *> argv;
    for (QByteArray &argument : arguments)
        argv.push_back(argument.data());
    // Arguments takes argc and argv as main receives them, so the conversion from bytes is part of
    // what is tested.
    const CommandLine commandLine(CommandLine::Arguments(int(argv.size()), argv.data()));
    QCOMPARE(commandLine.StartsWindow(), errors.isEmpty());
    QCOMPARE(commandLine.Errors(), errors);
    // A refused name ends with 1, unlike the usage errors, which end with 2.
    QCOMPARE(commandLine.ExitCode(), errors.isEmpty() ? 0 : 1);
    if (errors.isEmpty())
        QCOMPARE(commandLine.DatabasePath(kDefault), database);
}

void TestCommandLine::exitCodesTellTheTruth_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("display"); // DISPLAY, or none at all
    QTest::addColumn<QString>("wayland"); // WAYLAND_DISPLAY, or none at all
    QTest::addColumn<bool>("fullDisk");   // standard output is /dev/full
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("told");    // a line of standard error

    // ENOSPC is the error a write to /dev/full gives, so the message must end with its system
    // text.
    const QString cannotWrite = QStringLiteral("lokara: cannot write the output: ") + qt_error_string(ENOSPC);
    const QString noDisplay = QStringLiteral("lokara: no display was found: %1. Lokara opens a window: start it in a "
                                             "desktop session, or look places up with lokara-lookup.");
    QTest::newRow("--help") << QStringList{"--help"} << "" << "" << false << 0 << "";
    QTest::newRow("--help to a full disk") << QStringList{"--help"} << "" << "" << true << 1 << cannotWrite;
    QTest::newRow("--version to a full disk") << QStringList{"--version"} << "" << "" << true << 1 << cannotWrite;
    // With neither display variable set no window can open, and the exit code is 1.
    QTest::newRow("no display at all") << QStringList() << "" << "" << false << 1
                                       << noDisplay.arg(QStringLiteral("neither DISPLAY nor WAYLAND_DISPLAY is set"));
    QTest::newRow("a display that does not answer")
        << QStringList{"--database", "x.db"} << ":4711" << "" << false << 1
        << noDisplay.arg(QStringLiteral("the display \":4711\" does not answer"));
    QTest::newRow("a Wayland display only")
        << QStringList() << "" << "lokara-test-none" << false << 1
        << noDisplay.arg(QStringLiteral("DISPLAY is not set, and the Wayland display \"lokara-test-none\" could not be used"));
}

// The program as the shell starts it: an answer that did not reach its reader, or a window
// that cannot open, ends with 1 and the reason, never with 0 or an abort.
void TestCommandLine::exitCodesTellTheTruth()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, display);
    QFETCH(QString, wayland);
    QFETCH(bool, fullDisk);
    QFETCH(int, exitCode);
    QFETCH(QString, told);
    // An X server on that display number has its socket at /tmp/.X11-unix/X followed by the number
    // after the colon; if it exists the display may answer, so the row is skipped.
    if (!display.isEmpty() && QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X") + display.mid(1)))
        QSKIP("A display of that number is there.");

    QProcess program;
    // Starts from the real environment but removes every variable that picks a display or session,
    // so only the row's values decide.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"})
        environment.remove(QLatin1String(name));
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), display);
    if (!wayland.isEmpty())
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), wayland);
    program.setProcessEnvironment(environment);
    if (fullDisk)
        program.setStandardOutputFile(QStringLiteral("/dev/full"));
    program.start(QStringLiteral(LOKARA_PROGRAM), arguments);
    // Up to 60000 ms; a program that hangs fails the test instead of blocking it.
    QVERIFY(program.waitForFinished(60000));
    const QString errors = QString::fromUtf8(program.readAllStandardError());
    // A normal exit rules out a crash or abort.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), exitCode);
    if (told.isEmpty())
        QCOMPARE(errors, QString());
    else
        QVERIFY2(errors.split(QLatin1Char('\n')).contains(told), qPrintable(errors));
}

int main(int argc, char *argv[])
{
    // Made from the test's own argc and argv before the tests run; qExec then reads the same
    // arguments.
    TApplication app(argc, argv);
    TestCommandLine test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_commandline.moc"
