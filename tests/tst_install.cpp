// Installs the project as `cmake --install` does for a user or for the Debian package, and
// checks the installed tree: its files, the desktop entry and AppStream metadata as the
// desktop's own validators see them, and the installed programs' command lines.

#include "CityFixture.h"
#include "tools/LookupArguments.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

namespace {

// The application id comes from the build, so the desktop entry, icon and metainfo paths below all
// follow whatever id the build defines.
const QString kAppId = QStringLiteral(LOKARA_APP_ID);

// One finished child process: its exit code, and both output streams decoded as UTF-8.
struct Run
{
    // The child's exit code after a normal exit; -1 when it crashed or was killed for taking too
    // long.
    int exitCode;
    QString output;
    QString errors;
};

// The environment of a run with nobody at the screen: boxes go to standard error. Variables
// in unset are taken away, those in set added.
Run runProgram(const QString &program, const QStringList &arguments, const QString &workingDir = QString(),
               const QStringList &unset = {}, const QStringList &set = {})
{
    // Each call starts a fresh process, so variables set for one run never leak into the next.
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // This is inserted before the caller's variables, so an entry in set can still override it.
    environment.insert(QStringLiteral("LOKARA_MESSAGES_TO_STDERR"), QStringLiteral("1"));
    // Removals happen before additions, so a name that is both unset and set ends up set.
    for (const QString &name : unset)
        environment.remove(name);
    // The name is the text before the first '=' and the value is everything after it. For example,
    // "PATH=/a=b" sets PATH to "/a=b".
    for (const QString &variable : set)
        environment.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
    process.setProcessEnvironment(environment);
    // An empty working directory leaves the child in the test's own current directory.
    process.setWorkingDirectory(workingDir);
    process.start(program, arguments);
    // The wait is capped at 60 seconds. A hung program is killed and reaped so that no process
    // outlives the test, and the run reports -1 with a message naming the program.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return {-1, QString(), QStringLiteral("%1 did not finish").arg(program)};
    }
    // A crash is folded into -1, so a test that expects exit code 0 or 1 cannot mistake a signal
    // for success.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

// The state codes a city database holds, in capitals, sorted: read with SQLite's own API.
QStringList heldStates(const QString &path)
{
    // The list stays empty when the file cannot be opened or has no uscitiesdata table, and
    // callers check its size.
    QStringList states;
    sqlite3 *db = nullptr;
    sqlite3_stmt *statement = nullptr;
    // The file is opened read-only, so reading the installed database can never change the bytes
    // that databaseIsTheBuiltOne hashes.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT DISTINCT upper(STATE) FROM uscitiesdata", -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW)
            states << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    }
    // Both calls run even when opening or preparing failed. SQLite accepts a null statement for
    // finalize and a null handle for close.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    // The codes are sorted so the list compares directly with the completion's output, which is
    // sorted the same way.
    states.sort();
    return states;
}

// An unreadable or missing file yields an empty array instead of an error.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray sha256(const QString &path)
{
    // Hex text makes a mismatch readable in QCOMPARE's failure message.
    return QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha256).toHex();
}

// Every file below root, relative to it, sorted.
QStringList filesBelow(const QString &root)
{
    QStringList files;
    // Hidden and system files are included so that a stray dot file in the installed tree also
    // breaks the exact comparison.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}

} // namespace

// The test installs the build twice in initTestCase, then inspects both trees. Every later test
// and every _data function reads the paths set up there.
class TestInstall : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void installsExactlyTheApplication_data();
    void installsExactlyTheApplication();
    void programsHaveNoRunPath_data();
    void programsHaveNoRunPath();
    void databaseIsTheBuiltOne();
    void desktopEntryPassesItsValidator();
    void desktopEntryStartsTheInstalledProgram();
    void metainfoPassesItsValidator();
    void copyrightCarriesTheDataAttribution();
    void lookupCompletes_data();
    void lookupCompletes();
    void commandLines_data();
    void commandLines();
    void answersNeedNoDisplay_data();
    void answersNeedNoDisplay();
    void answersLoadNoBrowserEngine();
    void programFindsTheDatabaseBesideItself_data();
    void programFindsTheDatabaseBesideItself();
    void makeDbFindsTheAccessReaderBesideItself_data();
    void makeDbFindsTheAccessReaderBesideItself();

private:
    // The two trees live inside this directory and are deleted with it when the test object is
    // destroyed.
    QTemporaryDir m_dir;
    // The /usr tree as the package has it (DESTDIR), and an installation into a prefix of its own.
    QString m_usr;
    // A database of its own for the completion of state codes.
    std::unique_ptr<CityFixture> m_completionFixture;
    // The tree without DESTDIR, with its files directly under this prefix.
    QString m_elsewhere;
};

// QtTest runs this before any _data function, so m_usr and m_elsewhere are set before the data
// rows read them. Any failure here aborts the whole test.
void TestInstall::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString destDir = m_dir.filePath(QStringLiteral("destdir"));
    m_usr = destDir + QStringLiteral("/usr");
    m_elsewhere = m_dir.filePath(QStringLiteral("elsewhere"));

    QProcess install;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // DESTDIR puts the /usr prefix under destdir, so the package layout is built without touching
    // the real /usr.
    environment.insert(QStringLiteral("DESTDIR"), destDir);
    install.setProcessEnvironment(environment);
    install.start(QStringLiteral(CMAKE_COMMAND),
                  {QStringLiteral("--install"), QStringLiteral(LOKARA_BUILD_DIR), QStringLiteral("--prefix"),
                   QStringLiteral("/usr")});
    // Installing gets 120 seconds, twice the runProgram limit. A timeout fails the check before
    // the exit code is read.
    QVERIFY(install.waitForFinished(120000));
    QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());

    // The second install has no DESTDIR, so its files land directly under the prefix. It checks
    // that nothing assumes /usr.
    const Run elsewhere = runProgram(QStringLiteral(CMAKE_COMMAND),
                                     {QStringLiteral("--install"), QStringLiteral(LOKARA_BUILD_DIR),
                                      QStringLiteral("--prefix"), m_elsewhere});
    QVERIFY2(elsewhere.exitCode == 0, qPrintable(elsewhere.errors));
}

void TestInstall::installsExactlyTheApplication_data()
{
    QTest::addColumn<QString>("root");
    QTest::newRow("DESTDIR, prefix /usr") << m_usr;
    QTest::newRow("a prefix of its own") << m_elsewhere;
}

// The comparison is exact, so a missing file and any extra installed file both fail it. The
// expected list is sorted because filesBelow returns sorted paths.
void TestInstall::installsExactlyTheApplication()
{
    QFETCH(QString, root);
    QStringList expected{
        QStringLiteral("bin/lokara"),
        QStringLiteral("bin/lokara-lookup"),
        QStringLiteral("bin/lokara-makedb"),
        QStringLiteral("lib/lokara/plugins/liblokara_map.so"),
        QStringLiteral("libexec/lokara/lokara-mdbread"),
        QStringLiteral("share/applications/%1.desktop").arg(kAppId),
        QStringLiteral("share/bash-completion/completions/lokara-lookup"),
        QStringLiteral("share/doc/lokara/changelog.gz"),
        QStringLiteral("share/doc/lokara/copyright"),
        QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(kAppId),
        QStringLiteral("share/lokara/USCities.db"),
        QStringLiteral("share/man/man1/lokara-lookup.1.gz"),
        QStringLiteral("share/man/man1/lokara-makedb.1.gz"),
        QStringLiteral("share/man/man1/lokara.1.gz"),
        QStringLiteral("share/metainfo/%1.metainfo.xml").arg(kAppId),
    };
    expected.sort();
    QCOMPARE(filesBelow(root), expected);
    // Only the programs are checked for the executable bit. The plugin and data files are covered
    // by the list above alone.
    for (const QString &program : {QStringLiteral("bin/lokara"), QStringLiteral("bin/lokara-lookup"),
                                   QStringLiteral("bin/lokara-makedb"), QStringLiteral("libexec/lokara/lokara-mdbread")})
        QVERIFY2(QFileInfo(root + QLatin1Char('/') + program).isExecutable(), qPrintable(program));
}

void TestInstall::programsHaveNoRunPath_data()
{
    QTest::addColumn<QString>("program");
    // Every binary is checked both in the build tree and in the installed tree. That gives two
    // rows per program, ten in all.
    for (const char *program : {"bin/lokara", "bin/lokara-lookup", "bin/lokara-makedb", "libexec/lokara/lokara-mdbread",
                                "lib/lokara/plugins/liblokara_map.so"}) {
        QTest::addRow("built, %s", program) << QStringLiteral(LOKARA_BUILD_DIR "/") + QLatin1String(program);
        QTest::addRow("installed, %s", program) << m_usr + QLatin1Char('/') + QLatin1String(program);
    }
}

// They link only the system's libraries: a run path would have the loader try folders first,
// and an empty entry in it is the working folder, where anyone may have put a library.
void TestInstall::programsHaveNoRunPath()
{
    QFETCH(QString, program);
    // This depends on the readelf tool being on the PATH of the test run.
    const Run dynamic = runProgram(QStringLiteral("readelf"), {QStringLiteral("--dynamic"), program});
    QCOMPARE(dynamic.exitCode, 0);
    // The NEEDED check proves readelf printed a real dynamic section, so the missing run path that
    // follows is not just empty output.
    QVERIFY2(dynamic.output.contains(QLatin1String("(NEEDED)")), qPrintable(dynamic.output));
    // "PATH)" matches both the (RPATH) and the (RUNPATH) tags.
    QVERIFY2(!dynamic.output.contains(QLatin1String("PATH)")), qPrintable(dynamic.output));
}

void TestInstall::databaseIsTheBuiltOne()
{
    // The installed database must match the build's database byte for byte.
    QCOMPARE(sha256(m_usr + QStringLiteral("/share/lokara/USCities.db")), sha256(QStringLiteral(LOKARA_DATABASE)));
}

void TestInstall::desktopEntryPassesItsValidator()
{
    const Run run = runProgram(QStringLiteral("desktop-file-validate"),
                               {m_usr + QStringLiteral("/share/applications/%1.desktop").arg(kAppId)});
    // Clean output is required as well as exit code 0, so any message the validator prints fails
    // the test.
    QVERIFY2(run.exitCode == 0 && run.output.isEmpty(), qPrintable(run.output + run.errors));
}

void TestInstall::desktopEntryStartsTheInstalledProgram()
{
    // The desktop entry is read as an INI file, and its keys sit under the [Desktop Entry] group.
    QSettings entry(m_usr + QStringLiteral("/share/applications/%1.desktop").arg(kAppId), QSettings::IniFormat);
    entry.beginGroup(QStringLiteral("Desktop Entry"));
    // The menu starts the program by its name on the PATH, and the desktop finds the icon by the id.
    QCOMPARE(entry.value(QStringLiteral("Exec")).toString(), QStringLiteral("lokara"));
    QCOMPARE(entry.value(QStringLiteral("Icon")).toString(), kAppId);
    // The bare Exec name only works because bin/lokara is installed under the prefix that the PATH
    // is expected to hold.
    QVERIFY(QFileInfo(m_usr + QStringLiteral("/bin/lokara")).isExecutable());
}

void TestInstall::metainfoPassesItsValidator()
{
    const QString metainfo = m_usr + QStringLiteral("/share/metainfo/%1.metainfo.xml").arg(kAppId);
    // --no-net keeps validation offline, and --pedantic makes even minor findings count against
    // the exit code.
    const Run run = runProgram(QStringLiteral("appstreamcli"), {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                                                QStringLiteral("--pedantic"), metainfo});
    QVERIFY2(run.exitCode == 0, qPrintable(run.output + run.errors));
    const QString text = QString::fromUtf8(readFile(metainfo));
    QVERIFY(text.contains(QStringLiteral("<id>%1</id>").arg(kAppId)));
    QVERIFY(text.contains(QStringLiteral("<launchable type=\"desktop-id\">%1.desktop</launchable>").arg(kAppId)));
    // The release entry must carry the version the build was made with, so a version bump that
    // skips the metainfo fails here.
    QVERIFY(text.contains(QStringLiteral("<release version=\"" LOKARA_VERSION "\"")));
    // The text only has to contain the licence id somewhere; where it appears is not checked.
    QVERIFY(text.contains(QStringLiteral("CC-BY-4.0")));
}

void TestInstall::copyrightCarriesTheDataAttribution()
{
    // These are exact phrases, so rewording the attribution or shortening the licence text fails
    // the test.
    const QString copyright = QString::fromUtf8(readFile(m_usr + QStringLiteral("/share/doc/lokara/copyright")));
    QVERIFY(copyright.contains(QStringLiteral("Contains data from GeoNames (www.geonames.org), licensed under CC BY 4.0.")));
    QVERIFY(copyright.contains(QStringLiteral("Creative Commons Attribution 4.0 International Public License")));
    QVERIFY(copyright.contains(QStringLiteral("Section 8 -- Interpretation.")));
}

void TestInstall::lookupCompletes_data()
{
    QTest::addColumn<QStringList>("words");  // the command line, the word being completed last
    QTest::addColumn<QString>("offered");

    // The expected state completions are read from the installed database itself, so they follow
    // whatever data was built.
    const QStringList states = heldStates(m_usr + QStringLiteral("/share/lokara/USCities.db"));
    // Over 50 codes shows the table was read; an empty list here would make every state row
    // compare against nothing.
    QVERIFY(states.size() > 50);
    // The window's list lacks these; the places of the armed forces and of the Marshall Islands have them.
    for (const char *code : {"AA", "AE", "AP", "MH"})
        QVERIFY(states.contains(QLatin1String(code)));
    QStringList options;
    // Options are gathered from the usage text, so a new option added to --help must also be
    // offered by the completion.
    for (const QString &line : LookupUsage().split(QLatin1Char('\n'))) {
        // This matches help lines such as "  -h, --help" or "  --radius MILES" and keeps the long
        // option.
        const QRegularExpressionMatch option = QRegularExpression(QStringLiteral("^  (?:-., )?(--[a-z]+)")).match(line);
        if (option.hasMatch())
            options << option.captured(1);
    }
    QVERIFY(options.size() > 8);
    // Sorting here mirrors the LC_ALL=C sort in lookupCompletes, which orders ASCII text the same
    // way.
    options.sort();
    QTest::newRow("every option of --help") << QStringList{"-"} << options.join(u' ');
    QTest::newRow("an option begun") << QStringList{"94110", "--wi"} << "--within";
    QTest::newRow("formats") << QStringList{"--format", ""} << "csv geojson json tsv";
    QTest::newRow("formats after =, as one word") << QStringList{"--format=j"} << "--format=json";
    QTest::newRow("formats after =, as bash splits the word") << QStringList{"--format", "=", "g"} << "geojson";
    QTest::newRow("formats right after =") << QStringList{"--format", "="} << "csv geojson json tsv";
    QTest::newRow("a state after --state") << QStringList{"--state", "m"} << states.filter(QRegularExpression("^M")).join(u' ');
    QTest::newRow("a state after --state=")
        << QStringList{"--state=a"}
        << states.filter(QRegularExpression("^A")).replaceInStrings(QRegularExpression("^"), "--state=").join(u' ');
    QTest::newRow("a state after a city, after --format=") << QStringList{"--format", "=", "json", "Fresno", "c"} << "CA CO CT";
    // The fixture is kept in a member because lookupCompletes reads its path after this function
    // has returned. The rows that follow take their codes from it.
    m_completionFixture = std::make_unique<CityFixture>(CityFixture::sampleRows());
    // "{fixture}" holds the place of the fixture's path and is swapped for it in lookupCompletes.
    QTest::newRow("a state of another database") << QStringList{"--database", "{fixture}", "Fresno", ""}
                                                  << heldStates(m_completionFixture->path()).join(u' ');
    QTest::newRow("a state of another database, after --database=")
        << QStringList{"--database={fixture}", "--state", ""} << heldStates(m_completionFixture->path()).join(u' ');
    QTest::newRow("radii") << QStringList{"94110", "--radius", ""} << "10 20 30 40 50";
    QTest::newRow("sort columns, descending") << QStringList{"--sort", "-z"} << "-ZIPCODE";
    QTest::newRow("every state after a city") << QStringList{"Fresno", ""} << states.join(u' ');
    QTest::newRow("states begun, in small letters") << QStringList{"Santa Rosa", "c"} << "CA CO CT";
    QTest::newRow("nothing after a ZIP code") << QStringList{"94110", ""} << "";
    QTest::newRow("nothing after an option's value") << QStringList{"--sort", "city", ""} << "";
    QTest::newRow("no state for a distance") << QStringList{"--near", "1,2", "--within", ""} << "";
    QTest::newRow("no state for the first word") << QStringList{""} << "";
    QTest::newRow("no state after a state") << QStringList{"Boston", "MA", ""} << "";
    QTest::newRow("a state after the second city") << QStringList{"Boston", "MA", "Fresno", "c"} << "CA CO CT";
    QTest::newRow("a state after options and a city") << QStringList{"--format", "json", "--distance", "Fresno", "c"}
                                                      << "CA CO CT";
    QTest::newRow("no state after CITY,STATE") << QStringList{"Fresno,CA", ""} << "";
}

// The installed bash completion offers the options, the formats and the window's state codes.
void TestInstall::lookupCompletes()
{
    QFETCH(QStringList, words);
    QFETCH(QString, offered);
    // This replaces the placeholder words of the two rows that name another database.
    words.replaceInStrings(QStringLiteral("{fixture}"), m_completionFixture->path());
    const QString script = m_usr + QStringLiteral("/share/bash-completion/completions/lokara-lookup");
    // Inside -c, $0 is "bash", $1 is the script and the rest are the words. After shift,
    // COMP_WORDS starts with the program name. For {"--format", ""}, COMP_WORDS is (lokara-lookup
    // --format "") and COMP_CWORD is 3 - 1 = 2, the empty word being completed.
    const Run run = runProgram(QStringLiteral("bash"),
                               QStringList{"--norc", "--noprofile", "-c",
                                           "source \"$1\" && shift && COMP_WORDS=(\"$@\") && COMP_CWORD=$(($# - 1)) && "
                                           "_lokara_lookup && printf '%s\\n' \"${COMPREPLY[@]}\" | LC_ALL=C sort",
                                           "bash", script, "lokara-lookup"} +
                                   words,
                               QString(), {},
                               // The completion asks the installed program for the state codes.
                               {QStringLiteral("PATH=") + m_usr + QStringLiteral("/bin:") + qEnvironmentVariable("PATH")});
    // Any text on standard error fails the row, including complaints from the script or from the
    // program it calls.
    QCOMPARE(run.errors, QString());
    QCOMPARE(run.exitCode, 0);
    // Skipping empty lines lets a row expect "" when the completion offers nothing and printf
    // prints one empty line.
    QCOMPARE(run.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts).join(u' '), offered);
}

void TestInstall::commandLines_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    // An empty value here demands an empty standard output; see the check at the end of
    // commandLines.
    QTest::addColumn<QString>("output");  // a text the standard output must hold
    // Unlike output, an empty value here puts no demand on standard error, because every text
    // contains the empty string.
    QTest::addColumn<QString>("errors");  // a text the standard error must hold

    const QString missing = QStringLiteral("/nonexistent/cities.db");
    // The version line is matched with its newline, so trailing text on the same line would fail
    // it.
    QTest::newRow("lokara --version") << "lokara" << QStringList{"--version"} << 0 << "Lokara " LOKARA_VERSION "\n" << "";
    QTest::newRow("lokara --help") << "lokara" << QStringList{"--help"} << 0 << "--database <FILE>" << "";
    QTest::newRow("lokara --database missing") << "lokara" << QStringList{"--database", missing} << 1 << ""
                                               << "Application Error: Exception ESQLiteError in module Lokara.\n"
                                                  "The database file \"" + missing + "\" does not exist.";
    QTest::newRow("lokara with a stray argument") << "lokara" << QStringList{"cities.db"} << 2 << ""
                                                  << "lokara: Unexpected argument 'cities.db'.";
    QTest::newRow("lokara-makedb --version") << "lokara-makedb" << QStringList{"--version"} << 0
                                             << "lokara-makedb " LOKARA_VERSION "\n" << "";
    QTest::newRow("lokara-makedb --help") << "lokara-makedb" << QStringList{"--help"} << 0 << "SOURCE" << "";
    QTest::newRow("lokara-makedb without arguments") << "lokara-makedb" << QStringList() << 2 << ""
                                                     << "lokara-makedb: expected SOURCE and OUTPUT";
}

void TestInstall::commandLines()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, errors);
    // Each program is started from the DESTDIR tree by its full path, not through the PATH.
    const Run run = runProgram(m_usr + QStringLiteral("/bin/") + program, arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.output.contains(output), qPrintable(run.output));
    QVERIFY2(run.errors.contains(errors), qPrintable(run.errors));
    // contains("") is always true, so an empty expectation is checked here separately as an empty
    // output.
    if (output.isEmpty())
        QCOMPARE(run.output, QString());
}

void TestInstall::answersNeedNoDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("errors");

    QTest::newRow("--version") << QStringList{"--version"} << 0 << "Lokara " LOKARA_VERSION "\n" << "";
    QTest::newRow("--help") << QStringList{"--help"} << 0 << "Usage: lokara [options]\n" << "";
    QTest::newRow("-h after a Qt option") << QStringList{"-style", "Fusion", "-h"} << 0 << "--database <FILE>" << "";
    QTest::newRow("unknown option") << QStringList{"--zip", "94110"} << 2 << ""
                                    << "lokara: Unknown option 'zip'.\nTry 'lokara --help'.\n";
    QTest::newRow("stray argument") << QStringList{"cities.db"} << 2 << ""
                                    << "lokara: Unexpected argument 'cities.db'.\nTry 'lokara --help'.\n";
}

// As over ssh: no display to connect to, and no platform chosen.
void TestInstall::answersNeedNoDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, errors);
    // The three variables are removed so no display can be found and no platform is forced. A
    // program that opens the window before handling its arguments would fail here.
    const Run run = runProgram(m_usr + QStringLiteral("/bin/lokara"), arguments, QString(),
                               {QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY"),
                                QStringLiteral("QT_QPA_PLATFORM")});
    QCOMPARE(run.exitCode, exitCode);
    // An empty expected output means standard output must be empty; otherwise it only has to
    // contain the text.
    QVERIFY2(output.isEmpty() ? run.output.isEmpty() : run.output.contains(output), qPrintable(run.output));
    // Standard error is compared whole here, so extra warnings fail, unlike in commandLines.
    QCOMPARE(run.errors, errors);
}

// The dynamic loader names every library it loads; the browser engine and the map library
// are not among them.
void TestInstall::answersLoadNoBrowserEngine()
{
    // LD_DEBUG=files makes the loader log each library it opens on standard error.
    const Run run = runProgram(m_usr + QStringLiteral("/bin/lokara"), {QStringLiteral("--version")}, QString(), {},
                               {QStringLiteral("LD_DEBUG=files")});
    QCOMPARE(run.exitCode, 0);
    // Seeing the Qt Core library in the log proves the loader logging was active, so the two
    // absences that follow mean something.
    QVERIFY2(run.errors.contains(QStringLiteral("file=libQt6Core.so.6")), qPrintable(run.errors));
    QVERIFY2(!run.errors.contains(QStringLiteral("WebEngine")), qPrintable(run.errors));
    QVERIFY2(!run.errors.contains(QStringLiteral("lokara_map")), qPrintable(run.errors));
}

void TestInstall::programFindsTheDatabaseBesideItself_data()
{
    QTest::addColumn<QString>("root");
    QTest::newRow("DESTDIR, prefix /usr") << m_usr;
    QTest::newRow("a prefix of its own") << m_elsewhere;
}

// Without the database the program names the file it looked for: the installed one,
// whichever folder the program is started from.
void TestInstall::programFindsTheDatabaseBesideItself()
{
    QFETCH(QString, root);
    const QString database = root + QStringLiteral("/share/lokara/USCities.db");
    const QString away = database + QStringLiteral(".away");
    // The database is moved aside instead of deleted, so the installed tree can be restored.
    QVERIFY(QFile::rename(database, away));
    // Starting from the temporary directory means a path resolved against the working directory
    // would not find the installed file.
    const Run run = runProgram(root + QStringLiteral("/bin/lokara"), {}, QDir::tempPath());
    // The file is put back before any check that could return early, so a failure cannot leave the
    // tree without its database for later tests.
    QVERIFY(QFile::rename(away, database));
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.errors.contains(QStringLiteral("Application Error: Exception ESQLiteError in module Lokara.\n")),
             qPrintable(run.errors));
    // The message must name the full installed path, which shows the path was worked out from
    // where the program lives, under either prefix.
    QVERIFY2(run.errors.contains(database), qPrintable(run.errors));
}

void TestInstall::makeDbFindsTheAccessReaderBesideItself_data()
{
    QTest::addColumn<QString>("root");
    QTest::newRow("DESTDIR, prefix /usr") << m_usr;
    QTest::newRow("a prefix of its own") << m_elsewhere;
}

// The installed lokara-makedb reads an Access file with the reader installed with it.
void TestInstall::makeDbFindsTheAccessReaderBesideItself()
{
    QFETCH(QString, root);
    // The output goes into a temporary directory that is removed when this function returns.
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("cities.db"));
    // Started from the temporary directory, the program can only reach the reader through its own
    // install location.
    const Run run = runProgram(root + QStringLiteral("/bin/lokara-makedb"),
                               {QStringLiteral(LOKARA_ACCESS_FIXTURES "/cities.mdb"), output}, QDir::tempPath());
    QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
    // The whole standard output must be this one line, with the fixture's count of three places.
    QCOMPARE(run.output, QStringLiteral("%1: 3 places\n").arg(output));
}

QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
