// The Access import: lokara-makedb on the test files and on damaged copies of them, the
// reader's process limits, the checks of the reader's stream, and the stored numbers.

#include "JetFile.h"
#include "citydb/AccessImport.h"
#include "citydb/GeoNamesImport.h"
#include "citydb/JetNumber.h"
#include "citydb/MdbReaderProcess.h"
#include "citydb/MdbStreamReader.h"
#include "data/AccessFile.h"
#include "base/Exception.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

const QString kFixtures = QStringLiteral(LOKARA_ACCESS_FIXTURES);
const QString kMdbRead = QStringLiteral(LOKARA_MDBREAD);
constexpr int kPageSize = 4096;

const char kGeoNamesLine[] = "US\t00501\tHoltsville\tNew York\tNY\tSuffolk\t103\t\t\t40.8154\t-73.0451\t4\n";

struct Run
{
    int exitCode; // -1: crashed or did not finish
    QString errors;
    QString output;
};

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray fixture(const QString &name)
{
    return readFile(kFixtures + QLatin1Char('/') + name);
}

// The number as the shortest text that reads back as it: equal texts are equal bits.
QString exact(double value)
{
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? QString::fromLatin1(text, end - text) : QStringLiteral("?");
}

QString cityRow(const QString &city, const QString &state, const QString &county, const QString &zip, double latitude,
                double longitude)
{
    return QStringList{city, state, county, zip, exact(latitude), exact(longitude)}.join(QLatin1Char('|'));
}

// Every row of the city table in its order, as cityRow renders it; a value not stored as
// text or real (a NULL) shows as "not text" or "not real".
QStringList rowsOf(const QString &dbPath)
{
    sqlite3 *db = nullptr;
    QStringList rows;
    if (sqlite3_open_v2(QFile::encodeName(dbPath).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {QStringLiteral("cannot open")};
    }
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT CITY, STATE, COUNTY, ZIPCODE, LATITUDE, LONGITUDE FROM uscitiesdata ORDER BY rowid",
                           -1, &stmt, nullptr) != SQLITE_OK)
        rows << QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db));
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
        QStringList cells;
        for (int i = 0; i < 4; ++i)
            cells << (sqlite3_column_type(stmt, i) == SQLITE_TEXT
                          ? QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)))
                          : QStringLiteral("not text"));
        for (int i = 4; i < 6; ++i)
            cells << (sqlite3_column_type(stmt, i) == SQLITE_FLOAT ? exact(sqlite3_column_double(stmt, i))
                                                                   : QStringLiteral("not real"));
        rows << cells.join(QLatin1Char('|'));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

QStringList citiesRows()
{
    return {cityRow(QStringLiteral("Beverly Hills"), QStringLiteral("CA"), QStringLiteral("Los Angeles"),
                    QStringLiteral("90210"), 34.0901, -118.4065),
            cityRow(QStringLiteral("Ca\u00f1on City"), QStringLiteral("CO"), QStringLiteral("Fremont"),
                    QStringLiteral("81212"), 38.441, -105.2425),
            cityRow(QStringLiteral("Holtsville"), QStringLiteral("NY"), QStringLiteral("Suffolk"),
                    QStringLiteral("00501"), 40.8154, -73.0451)};
}

// big.mdb: "City N", TX, "County N" (NULL for the first), ZIP N, 30 + N/1000, -97 - N/1000.
QStringList bigRows()
{
    QStringList rows;
    for (int n = 0; n < 300; ++n)
        rows << cityRow(QStringLiteral("City %1").arg(n), QStringLiteral("TX"),
                        n == 0 ? QString() : QStringLiteral("County %1").arg(n),
                        QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0')), 30 + n / 1000.0, -97 - n / 1000.0);
    return rows;
}

Run runMakeDb(const QStringList &arguments, const QString &locale = QString(), int seconds = 60)
{
    QProcess process;
    if (!locale.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LANG"), locale);
        environment.insert(QStringLiteral("LC_ALL"), locale);
        process.setProcessEnvironment(environment);
    }
    process.start(QStringLiteral(LOKARA_MAKEDB), arguments);
    if (!process.waitForFinished(seconds * 1000)) {
        process.kill();
        process.waitForFinished();
        return {-1, QStringLiteral("did not finish"), QString()};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError()), QString::fromUtf8(process.readAllStandardOutput())};
}

// The files of a folder, special files too: a part file left behind shows here.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
}

// One record of the reader's stream, for readers that the tests write themselves.
struct TStream
{
    QByteArray bytes;

    TStream &u8(int value)
    {
        bytes += char(value);
        return *this;
    }
    TStream &u16(int value) { return u8(value & 0xff).u8(value >> 8 & 0xff); }
    TStream &u32(quint32 value) { return u16(int(value & 0xffff)).u16(int(value >> 16)); }
    TStream &magic()
    {
        bytes += QByteArray(MdbStream::kMagic, sizeof MdbStream::kMagic);
        return *this;
    }
    TStream &header(quint32 rows, const QList<int> &types)
    {
        u8(MdbStream::HeaderRecord).u32(rows).u8(int(types.size()));
        for (const int type : types)
            u8(type);
        return *this;
    }
    TStream &row(const QList<QByteArray> &values)
    {
        u8(MdbStream::RowRecord);
        for (const QByteArray &value : values)
            bytes += value;
        return *this;
    }
    TStream &end(quint32 rows) { return u8(MdbStream::EndRecord).u32(rows); }
    TStream &failure(int code, int detail = 0) { return u8(MdbStream::FailureRecord).u8(code).u16(detail); }
};

QByteArray textValue(const QByteArray &utf8)
{
    return TStream().u8(MdbStream::TextValue).u16(int(utf8.size())).bytes + utf8;
}

QByteArray bytesValue(const QByteArray &stored)
{
    return TStream().u8(MdbStream::BytesValue).u16(int(stored.size())).bytes + stored;
}

template<typename T>
QByteArray littleEndian(T value)
{
    QByteArray stored(sizeof(T), Qt::Uninitialized);
    qToLittleEndian<T>(value, stored.data());
    return stored;
}

QByteArray doubleValue(double value)
{
    return bytesValue(littleEndian(value));
}

const QByteArray kNull(1, char(MdbStream::NullValue));
const QList<int> kCityTypes{MdbStream::JetText,      MdbStream::JetText,   MdbStream::JetText,
                            MdbStream::JetText,      MdbStream::JetDouble, MdbStream::JetDouble};

QList<QByteArray> holtsville(const QByteArray &zip = "00501", const QByteArray &latitude = doubleValue(40.8154))
{
    return {textValue("Holtsville"), textValue("NY"), textValue("Suffolk"),
            zip.isNull() ? kNull : textValue(zip), latitude, doubleValue(-73.0451)};
}

// A stream of one Holtsville row with one value replaced.
QByteArray oneRow(int column, const QByteArray &value)
{
    QList<QByteArray> values = holtsville();
    values[column] = value;
    return TStream().magic().header(1, kCityTypes).row(values).end(1).bytes;
}

enum class TDamage { Cut, Flip };

} // namespace

class TestAccessImport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void importsSources_data();
    void importsSources();
    void outputThatIsTheSourceIsRefused_data();
    void outputThatIsTheSourceIsRefused();
    void helpNamesBothSources();
    void damagedFileNeverImportsOtherRows_data();
    void damagedFileNeverImportsOtherRows();
    void readerReadsAccessWrittenFiles_data();
    void readerReadsAccessWrittenFiles();
    void importChecksTheReaderStream_data();
    void importChecksTheReaderStream();
    void readerRunsUnderItsLimits();
    void readerEndsAreReported_data();
    void readerEndsAreReported();
    void signatureTellsAccessFiles_data();
    void signatureTellsAccessFiles();
    void signatureNeverOpensSpecialFiles();
    void storedNumbers_data();
    void storedNumbers();
    void jet3TextIsReadInItsCodePage_data();
    void jet3TextIsReadInItsCodePage();
    void staleRowCountReadsEveryRow_data();
    void staleRowCountReadsEveryRow();
    void stretchedFileIsRefusedByWhatItHolds();
    void zipCodesAreStoredAsLookupsFindThem_data();
    void zipCodesAreStoredAsLookupsFindThem();
    void damagedTableDefinitionIsUnreadable_data();
    void damagedTableDefinitionIsUnreadable();
    void largeCityTablesAreReadWithinTheirLimits_data();
    void largeCityTablesAreReadWithinTheirLimits();

private:
    // A city database that each run's OUTPUT starts as: a refused import must leave it as it is.
    QByteArray m_previous;
    // What lokara-makedb reads from each undamaged test file.
    QHash<QString, QStringList> m_originalRows;
};

void TestAccessImport::initTestCase()
{
    QVERIFY2(QFileInfo(kMdbRead).isExecutable(), qPrintable(kMdbRead));
    QVERIFY(!fixture(QStringLiteral("cities.mdb")).isEmpty());
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("US.txt"));
    const QString output = dir.filePath(QStringLiteral("previous.db"));
    writeFile(source, kGeoNamesLine);
    QCOMPARE(runMakeDb({source, output}).exitCode, 0);
    m_previous = readFile(output);
    QVERIFY(!m_previous.isEmpty());
}

void TestAccessImport::importsSources_data()
{
    QTest::addColumn<QString>("fixtureName"); // a test file, or empty for the text in "source"
    QTest::addColumn<QByteArray>("source");   // the source's bytes when fixtureName is empty
    QTest::addColumn<QString>("fileName");    // what the source is called
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("rows");    // the rows of the new database, or none
    QTest::addColumn<QString>("message");     // what a refused import says after "SOURCE: "

    const QStringList holtsvilleRow{
        cityRow(QStringLiteral("Holtsville"), QStringLiteral("NY"), QStringLiteral("Suffolk"), QStringLiteral("00501"),
                40.8154, -73.0451)};
    const QString noTable = QStringLiteral("the file holds no table uscitiesdata");
    QTest::newRow("three cities") << "cities.mdb" << QByteArray() << "cities.mdb" << "" << citiesRows() << "";
    QTest::newRow("300 cities over five pages, a NULL county")
        << "big.mdb" << QByteArray() << "big.mdb" << "" << bigRows() << "";
    QTest::newRow("a NULL latitude") << "nullcoord.mdb" << QByteArray() << "nullcoord.mdb" << "" << QStringList()
                                     << "row 2 (ZIPCODE \"90002\", CITY \"No Latitude\"): latitude \"\" is not a number";
    QTest::newRow("Access file called US.txt") << "cities.mdb" << QByteArray() << "US.txt" << "" << citiesRows() << "";
    QTest::newRow("German locale") << "cities.mdb" << QByteArray() << "cities.mdb" << "de_DE.UTF-8" << citiesRows() << "";
    QTest::newRow("German locale, 300 cities")
        << "big.mdb" << QByteArray() << "big.mdb" << "de_DE.UTF-8" << bigRows() << "";
    QTest::newRow("written by Access: Users") << "node-adodb.mdb" << QByteArray() << "node-adodb.mdb" << ""
                                              << QStringList() << noTable;
    QTest::newRow("written by Access: six tables") << "node-adodb-test-2.mdb" << QByteArray() << "test-2.mdb" << ""
                                                   << QStringList() << noTable;
    QTest::newRow("written by Access: states") << "database-js-adodb.mdb" << QByteArray() << "test.mdb" << ""
                                               << QStringList() << noTable;
    QTest::newRow("written by Access: fruit") << "fruit.mdb" << QByteArray() << "fruit.mdb" << "" << QStringList()
                                              << noTable;
    QTest::newRow("GeoNames text") << "" << QByteArray(kGeoNamesLine) << "US.txt" << "" << holtsvilleRow << "";
    QTest::newRow("GeoNames text called .mdb") << "" << QByteArray(kGeoNamesLine) << "USCities.mdb" << ""
                                               << holtsvilleRow << "";
    QTest::newRow("GeoNames text, German locale") << "" << QByteArray(kGeoNamesLine) << "US.txt" << "de_DE.UTF-8"
                                                  << holtsvilleRow << "";
    QTest::newRow("an empty .mdb") << "" << QByteArray("") << "USCities.mdb" << "" << QStringList()
                                   << "the file holds no place";
    QTest::newRow("only the first page") << "" << fixture(QStringLiteral("cities.mdb")).left(kPageSize)
                                         << "USCities.mdb" << "" << QStringList()
                                         << "not a readable Access file: its catalog cannot be read";
    QTest::newRow("cut inside a page") << "" << fixture(QStringLiteral("cities.mdb")).chopped(100) << "USCities.mdb"
                                       << "" << QStringList()
                                       << "not a readable Access file: its 24476 bytes are no whole number of "
                                          "4096-byte pages";

    // The column names in small letters, and a column renamed.
    const auto utf16 = [](const char *name) {
        const QString text = QString::fromLatin1(name);
        return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    };
    QByteArray lower = fixture(QStringLiteral("cities.mdb"));
    for (const char *name : {"CITY", "STATE", "COUNTY", "ZIPCODE", "LATITUDE", "LONGITUDE"})
        lower.replace(utf16(name), utf16(QByteArray(name).toLower().constData()));
    QTest::newRow("column names in small letters") << "" << lower << "USCities.mdb" << "" << citiesRows() << "";
    const QByteArray renamed = fixture(QStringLiteral("cities.mdb")).replace(utf16("LATITUDE"), utf16("LATITUDX"));
    QTest::newRow("no LATITUDE column") << "" << renamed << "USCities.mdb" << "" << QStringList()
                                        << "table uscitiesdata has no column LATITUDE";
    // The same file under the signature of Access 2007, which libmdb reads alike.
    QByteArray ace = fixture(QStringLiteral("cities.mdb"));
    ace.replace(4, 16, QByteArray("Standard ACE DB", 16));
    ace[0x14] = 2;
    QTest::newRow("ACE signature") << "" << ace << "USCities.accdb" << "" << citiesRows() << "";
    // Access 2010's sub-version after the version byte, as libmdb reads it.
    ace[0x14] = 3;
    ace[0x15] = 1;
    QTest::newRow("ACE 14, sub-version 1") << "" << ace << "USCities.accdb" << "" << citiesRows() << "";
    // The signature makes an Access file, whatever the version byte says.
    for (const int version : {2, 9, 0x81}) {
        QByteArray jet = fixture(QStringLiteral("cities.mdb"));
        jet[0x14] = char(version);
        QTest::addRow("Jet, version %d", version) << "" << jet << "USCities.mdb" << "" << QStringList()
                                                  << QStringLiteral("not a readable Access file: unknown format version %1").arg(version);
    }
}

// Every source is imported into an OUTPUT that holds a previous database: replaced with
// exactly the expected rows, or left byte for byte as it was, with no file left beside it.
void TestAccessImport::importsSources()
{
    QFETCH(QString, fixtureName);
    QFETCH(QByteArray, source);
    QFETCH(QString, fileName);
    QFETCH(QString, locale);
    QFETCH(QStringList, rows);
    QFETCH(QString, message);
    if (!locale.isEmpty()) {
        // The run must really be in that locale: a missing locale would pass unnoticed.
        const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
        QVERIFY2(std::setlocale(LC_NUMERIC, locale.toLatin1().constData()),
                 qPrintable(locale + QStringLiteral(" is not installed (Debian: locales-all)")));
        char text[16];
        std::snprintf(text, sizeof text, "%g", 1.5);
        std::setlocale(LC_NUMERIC, previous.c_str());
        QCOMPARE(QByteArray(text), QByteArray("1,5"));
    }

    QTemporaryDir dir;
    const QString sourcePath = dir.filePath(fileName);
    const QString output = dir.filePath(QStringLiteral("cities.db"));
    writeFile(sourcePath, fixtureName.isEmpty() ? source : fixture(fixtureName));
    writeFile(output, m_previous);

    const Run run = runMakeDb({sourcePath, output}, locale);
    if (message.isEmpty()) {
        QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
        QCOMPARE(run.errors, QString());
        QCOMPARE(run.output, QStringLiteral("%1: %2 places\n").arg(output).arg(rows.size()));
        QCOMPARE(rowsOf(output), rows);
    } else {
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.errors, QStringLiteral("lokara-makedb: %1: %2\n").arg(sourcePath, message));
        QCOMPARE(run.output, QString());
        QVERIFY(readFile(output) == m_previous);
    }
    QStringList files{QStringLiteral("cities.db"), fileName};
    files.sort();
    QCOMPARE(filesIn(dir.path()), files);
}

void TestAccessImport::outputThatIsTheSourceIsRefused_data()
{
    QTest::addColumn<bool>("link");
    QTest::newRow("the same path") << false;
    QTest::newRow("a link to the source") << true;
}

void TestAccessImport::outputThatIsTheSourceIsRefused()
{
    QFETCH(bool, link);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("USCities.mdb"));
    const QString output = link ? dir.filePath(QStringLiteral("USCities.db")) : source;
    writeFile(source, fixture(QStringLiteral("cities.mdb")));
    if (link)
        QVERIFY(QFile::link(source, output));
    const QStringList files = filesIn(dir.path());

    const Run run = runMakeDb({source, output});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.errors, QStringLiteral("lokara-makedb: %1: the output is the source file itself\n").arg(output));
    QVERIFY(readFile(source) == fixture(QStringLiteral("cities.mdb")));
    QCOMPARE(filesIn(dir.path()), files);
}

void TestAccessImport::helpNamesBothSources()
{
    const Run run = runMakeDb({QStringLiteral("--help")});
    QCOMPARE(run.exitCode, 0);
    for (const char *text : {"GeoNames", "Access database", "uscitiesdata", "USCities.mdb", "--progress"})
        QVERIFY2(run.output.contains(QLatin1String(text)), text);
}

void TestAccessImport::damagedFileNeverImportsOtherRows_data()
{
    QTest::addColumn<QString>("fixtureName");
    QTest::addColumn<int>("damage");
    QTest::addColumn<qint64>("offset"); // where the file is cut, or which byte is changed
    QTest::addColumn<int>("bit");       // the bit changed

    QRandomGenerator random(20240722);
    const struct
    {
        const char *name;
        int flips;
    } files[] = {{"cities.mdb", 80}, {"big.mdb", 220}, {"nullcoord.mdb", 0}};
    for (const auto &file : files) {
        const qint64 size = fixture(QString::fromLatin1(file.name)).size();
        for (qint64 cut = 0; cut < size; cut += kPageSize)
            QTest::addRow("%s cut at %lld", file.name, cut) << file.name << int(TDamage::Cut) << cut << 0;
        for (int i = 0; i < 3; ++i) {
            const qint64 cut = random.bounded(size / kPageSize) * kPageSize + 1 + random.bounded(kPageSize - 1);
            QTest::addRow("%s cut at %lld", file.name, cut) << file.name << int(TDamage::Cut) << cut << 0;
        }
        for (int i = 0; i < file.flips; ++i) {
            const qint64 at = random.bounded(size);
            const int bit = random.bounded(8);
            QTest::addRow("%s bit %d of byte %lld", file.name, bit, at) << file.name << int(TDamage::Flip) << at << bit;
        }
    }
}

// A damaged file either imports the rows it holds or is refused, within the reader's time
// limit, with the previous database untouched and nothing left beside it; lokara-makedb
// itself never crashes. Jet files carry no checksums: a changed byte inside a row's
// value changes that value, so a data page may give other values in the rows around it,
// never other rows elsewhere and never another number of rows.
void TestAccessImport::damagedFileNeverImportsOtherRows()
{
    QFETCH(QString, fixtureName);
    QFETCH(int, damage);
    QFETCH(qint64, offset);
    QFETCH(int, bit);

    QTemporaryDir dir;
    const QString sourcePath = dir.filePath(QStringLiteral("damaged.mdb"));
    const QString output = dir.filePath(QStringLiteral("cities.db"));
    const QByteArray original = fixture(fixtureName);
    QByteArray bytes = original;
    if (TDamage(damage) == TDamage::Cut)
        bytes.truncate(offset);
    else
        bytes[offset] = char(bytes.at(offset) ^ (1 << bit));
    writeFile(sourcePath, bytes);
    writeFile(output, m_previous);

    const TMdbReaderProcess::TLimits limits = TAccessImport::Limits(bytes.size());
    const Run run = runMakeDb({sourcePath, output}, QString(), limits.seconds + 30);
    QVERIFY2(run.exitCode == 0 || run.exitCode == 1, qPrintable(run.errors));
    QCOMPARE(filesIn(dir.path()), (QStringList{QStringLiteral("cities.db"), QStringLiteral("damaged.mdb")}));
    if (run.exitCode == 1) {
        QVERIFY(readFile(output) == m_previous);
        // A changed mark or format name leaves a file that is read as text, and refused as text;
        // a changed version byte (at 0x14) leaves an Access file.
        const bool signature = TDamage(damage) == TDamage::Flip && offset < 0x14;
        static const QRegularExpression refusal(QStringLiteral(
            "^lokara-makedb: .*damaged\\.mdb: (not a readable Access file: .*|row [0-9]+ \\(ZIPCODE .*, CITY .*\\): .*|the file holds no "
            "(table uscitiesdata|place)|table uscitiesdata has no column [A-Z]+|column [A-Z]+ of table uscitiesdata "
            "holds .*)\n$"));
        static const QRegularExpression textRefusal(QStringLiteral("^lokara-makedb: .*damaged\\.mdb:1: .*\n$"));
        QVERIFY2((signature ? textRefusal : refusal).match(run.errors).hasMatch(), qPrintable(run.errors));
        return;
    }

    QStringList &expected = m_originalRows[fixtureName];
    if (expected.isEmpty()) {
        const QString referencePath = dir.filePath(QStringLiteral("reference.db"));
        writeFile(dir.filePath(QStringLiteral("original.mdb")), original);
        QCOMPARE(runMakeDb({dir.filePath(QStringLiteral("original.mdb")), referencePath}).exitCode, 0);
        expected = rowsOf(referencePath);
    }
    const QStringList imported = rowsOf(output);
    QCOMPARE(imported.size(), expected.size());
    const bool inDataPage = TDamage(damage) == TDamage::Flip && original.at(offset / kPageSize * kPageSize) == 0x01;
    int differing = 0;
    for (int i = 0; i < expected.size(); ++i)
        differing += imported.at(i) != expected.at(i);
    QVERIFY2(differing <= (inDataPage ? 2 : 0), qPrintable(QStringLiteral("%1 rows differ").arg(differing)));
}

void TestAccessImport::readerReadsAccessWrittenFiles_data()
{
    QTest::addColumn<QString>("fixtureName");
    QTest::addColumn<QStringList>("arguments"); // the table and its columns, in any letter case and order
    QTest::addColumn<QStringList>("rows");      // the first rows, each "a|b|c"; numbers as numbers
    QTest::addColumn<int>("rowCount");

    QTest::newRow("Chinese text, uncompressed")
        << "node-adodb.mdb" << QStringList{"users", "usersex", "USERNAME", "UserId"}
        << QStringList{"Male|Nuintun|1", "Female|Angela|2", "\u7537|\u5f20\u4e09|3"} << 3;
    QTest::newRow("a table named with non-ASCII letters")
        << "node-adodb-test-2.mdb" << QStringList{"COLORS 1\u00b0\u00e0", "Value", "colors"}
        << QStringList{"10|Red", "5|Green", "16|Blue", "1|Black", "12|Yellow", "10|White", "0|Others"} << 7;
    QTest::newRow("51 states") << "database-js-adodb.mdb" << QStringList{"STATES", "State", "Population", "Ranking"}
                               << QStringList{"Alabama|4833722|23", "Alaska|735132|47"} << 51;
    QTest::newRow("the city table") << "cities.mdb" << QStringList{"USCitiesData", "zipcode", "county"}
                                    << QStringList{"90210|Los Angeles", "81212|Fremont", "00501|Suffolk"} << 3;
}

// The reader on its own, as the import starts it: any table by name and any columns.
void TestAccessImport::readerReadsAccessWrittenFiles()
{
    QFETCH(QString, fixtureName);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, rows);
    QFETCH(int, rowCount);

    const int columns = int(arguments.size()) - 1;
    TMdbReaderProcess reader(kMdbRead, QStringList{kFixtures + QLatin1Char('/') + fixtureName} + arguments,
                             TAccessImport::Limits(0));
    TMdbStreamReader stream([&reader](char *data, qint64 size) { return reader.Read(data, size); }, columns);
    QCOMPARE(stream.Next(), TMdbStreamReader::TRecord::Header);
    QCOMPARE(stream.DefinitionRows(), quint32(rowCount));
    QStringList read;
    TMdbStreamReader::TRecord record;
    while ((record = stream.Next()) == TMdbStreamReader::TRecord::Row) {
        QStringList cells;
        for (int i = 0; i < columns; ++i) {
            const TMdbValue &value = stream.Values().at(i);
            cells << (value.kind == MdbStream::TextValue ? value.text
                                                          : exact(JetNumber(stream.ColumnTypes().at(i), value.bytes).value_or(-1)));
        }
        read << cells.join(QLatin1Char('|'));
    }
    QCOMPARE(record, TMdbStreamReader::TRecord::End);
    QCOMPARE(reader.Finish(), QString());
    QCOMPARE(read.size(), rowCount);
    QCOMPARE(read.mid(0, rows.size()), rows);
}

void TestAccessImport::importChecksTheReaderStream_data()
{
    QTest::addColumn<QByteArray>("stream"); // what the reader writes
    QTest::addColumn<QString>("before");    // shell commands before it writes, and after
    QTest::addColumn<QString>("after");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("message"); // after "SOURCE: "

    const QString unreadable = QStringLiteral("not a readable Access file: ");
    const QString malformed = unreadable + QStringLiteral("the reader's output is malformed (%1)");
    const QByteArray good = TStream().magic().header(1, kCityTypes).row(holtsville()).end(1).bytes;
    const QStringList holtsvilleRow{
        cityRow(QStringLiteral("Holtsville"), QStringLiteral("NY"), QStringLiteral("Suffolk"), QStringLiteral("00501"),
                40.8154, -73.0451)};

    QTest::newRow("one row") << good << "" << "" << holtsvilleRow << "";
    QTest::newRow("libmdb's own output") << good << "echo noise; echo noise >&2" << "" << holtsvilleRow << "";
    QTest::newRow("Single, Currency") << TStream()
                                             .magic()
                                             .header(1, {MdbStream::JetText, MdbStream::JetText, MdbStream::JetText,
                                                         MdbStream::JetText, MdbStream::JetSingle, MdbStream::JetCurrency})
                                             .row({textValue("Holtsville"), textValue("NY"), textValue("Suffolk"),
                                                   textValue("00501"), bytesValue(littleEndian(40.8154f)),
                                                   bytesValue(littleEndian(qint64(-730451)))})
                                             .end(1)
                                             .bytes
                                      << "" << "" << holtsvilleRow << "";
    QTest::newRow("crash") << good.left(20) << "" << "kill -SEGV $$" << QStringList()
                           << unreadable + QStringLiteral("the reader crashed (signal 11, Segmentation fault)");
    QTest::newRow("exit status after a whole stream") << good << "" << "exit 3" << QStringList()
                                                      << unreadable + QStringLiteral("the reader failed with exit status 3");
    QTest::newRow("time-out") << good << "exec /bin/sleep 60" << "" << QStringList()
                              << unreadable + QStringLiteral("the reader did not finish within 8 seconds");
    QTest::newRow("no opening mark") << QByteArray("hello\n") << "" << "" << QStringList()
                                     << malformed.arg(QStringLiteral("it ends inside a record"));
    QTest::newRow("another opening mark") << QByteArray("LKMDBR2\nF\x04\x00", 11) << "" << "" << QStringList()
                                          << malformed.arg(QStringLiteral("no opening mark"));
    QTest::newRow("nothing") << QByteArray() << "" << "" << QStringList()
                             << malformed.arg(QStringLiteral("it ends inside a record"));
    QTest::newRow("cut in a value") << good.chopped(9) << "" << "" << QStringList()
                                    << malformed.arg(QStringLiteral("it ends inside a record"));
    QTest::newRow("no end") << good.chopped(5) << "" << "" << QStringList()
                            << malformed.arg(QStringLiteral("it ends inside a record"));
    QTest::newRow("five columns") << TStream().magic().header(1, kCityTypes.mid(1)).bytes << "" << "" << QStringList()
                                  << malformed.arg(QStringLiteral("not 6 columns"));
    QTest::newRow("rows before a header") << TStream().magic().row(holtsville()).bytes << "" << "" << QStringList()
                                          << malformed.arg(QStringLiteral("no header"));
    QTest::newRow("text that is not UTF-8") << oneRow(0, textValue("Do\xf1" "a Ana")) << "" << "" << QStringList()
                                            << malformed.arg(QStringLiteral("text that is not UTF-8"));
    QTest::newRow("an encoded surrogate") << oneRow(0, textValue("\xed\xa0\x80")) << "" << "" << QStringList()
                                          << malformed.arg(QStringLiteral("text that is not UTF-8"));
    QTest::newRow("a value of an unknown kind") << oneRow(1, QByteArray(1, char(9))) << "" << "" << QStringList()
                                                << malformed.arg(QStringLiteral("a value of kind 9"));
    QTest::newRow("a text length beyond the stream") << oneRow(2, TStream().u8(MdbStream::TextValue).u16(500).bytes)
                                                     << "" << "" << QStringList()
                                                     << malformed.arg(QStringLiteral("it ends inside a record"));
    QTest::newRow("a 4-byte double") << oneRow(4, bytesValue(QByteArray(4, '\0'))) << "" << "" << QStringList()
                                     << unreadable + QStringLiteral("a latitude value of 4 bytes");
    QTest::newRow("text for a number") << oneRow(5, textValue("-73.0451")) << "" << "" << QStringList()
                                       << unreadable + QStringLiteral("the reader sent no number for column LONGITUDE");
    QTest::newRow("a number for text") << oneRow(0, doubleValue(1)) << "" << "" << QStringList()
                                       << unreadable + QStringLiteral("the reader sent no text for column CITY");
    QTest::newRow("a wrong end count") << TStream().magic().header(1, kCityTypes).row(holtsville()).end(2).bytes << ""
                                       << "" << QStringList()
                                       << malformed.arg(QStringLiteral("an end record with a wrong row count"));
    QTest::newRow("bytes after the end") << good + "x" << "" << "" << QStringList()
                                         << malformed.arg(QStringLiteral("bytes after its end"));
    QTest::newRow("a record after a failure") << TStream().magic().failure(MdbStream::NoTable).end(0).bytes << ""
                                              << "" << QStringList() << malformed.arg(QStringLiteral("bytes after its end"));
    QTest::newRow("an unknown failure") << TStream().magic().failure(99).bytes << "" << "" << QStringList()
                                        << malformed.arg(QStringLiteral("failure 99 of column 0"));
    QTest::newRow("a failure of column 6") << TStream().magic().failure(MdbStream::NoColumn, 6).bytes << "" << ""
                                           << QStringList() << malformed.arg(QStringLiteral("failure 7 of column 6"));
    QTest::newRow("fewer rows than the table definition")
        << TStream().magic().header(2, kCityTypes).row(holtsville()).end(1).bytes << "" << "" << QStringList()
        << unreadable + QStringLiteral("1 of the 2 rows of its table definition could be read");
    // As in a file that Access did not close: every row is read.
    QTest::newRow("more rows than the table definition")
        << TStream().magic().header(1, kCityTypes).row(holtsville()).row(holtsville()).end(2).bytes << "" << ""
        << holtsvilleRow + holtsvilleRow << "";
    QTest::newRow("a damaged row") << TStream().magic().header(1, kCityTypes).failure(MdbStream::DamagedRow).bytes
                                   << "" << "" << QStringList() << unreadable + QStringLiteral("row 1 is damaged");
    QTest::newRow("an incomplete catalog") << TStream().magic().failure(MdbStream::CatalogIncomplete).bytes << "" << ""
                                           << QStringList() << unreadable + QStringLiteral("rows of its catalog are missing");
    QTest::newRow("no table") << TStream().magic().failure(MdbStream::NoTable).bytes << "" << "" << QStringList()
                              << "the file holds no table uscitiesdata";
    QTest::newRow("no column") << TStream().magic().failure(MdbStream::NoColumn, 3).bytes << "" << "" << QStringList()
                               << "table uscitiesdata has no column ZIPCODE";
    QList<int> memo = kCityTypes;
    memo[0] = MdbStream::JetMemo;
    QTest::newRow("a Memo city") << TStream().magic().header(1, memo).bytes << "" << "" << QStringList()
                                 << "column CITY of table uscitiesdata holds Memo, not text";
    QList<int> textLatitude = kCityTypes;
    textLatitude[4] = MdbStream::JetText;
    QTest::newRow("a Text latitude") << TStream().magic().header(1, textLatitude).bytes << "" << "" << QStringList()
                                     << "column LATITUDE of table uscitiesdata holds Text, not numbers";
    QTest::newRow("an empty table") << TStream().magic().header(0, kCityTypes).end(0).bytes << "" << ""
                                    << QStringList() << "the file holds no place";
    QTest::newRow("a NULL ZIP code") << oneRow(3, kNull) << "" << "" << QStringList() << "row 1 (ZIPCODE NULL, CITY \"Holtsville\"): the ZIP code is blank";
    QTest::newRow("a ZIP code of no-break spaces") << oneRow(3, textValue("\xc2\xa0\xc2\xa0")) << "" << "" << QStringList()
                                                   << "row 1 (ZIPCODE \"\u00a0\u00a0\", CITY \"Holtsville\"): the ZIP code is blank";
    QTest::newRow("a blank ZIP code") << oneRow(3, textValue(" \t")) << "" << "" << QStringList()
                                      << "row 1 (ZIPCODE \" \\x09\", CITY \"Holtsville\"): the ZIP code is blank";
    QTest::newRow("a NUL in the city") << oneRow(0, textValue(QByteArray("Holts\0ville", 11))) << "" << ""
                                       << QStringList() << "row 1 (ZIPCODE \"00501\", CITY \"Holts\\x00ville\"): the CITY text holds a NUL character";
    QTest::newRow("undecodable text") << oneRow(2, QByteArray(1, char(MdbStream::BadTextValue))) << "" << ""
                                      << QStringList() << "row 1 (ZIPCODE \"00501\", CITY \"Holtsville\"): the COUNTY text is not valid Unicode";
    // The row is named by its ZIP code and city, a long city cut short.
    QList<QByteArray> longCity = holtsville();
    longCity[0] = textValue(QByteArray(45, 'x'));
    longCity[3] = QByteArray(1, char(MdbStream::BadTextValue));
    QTest::newRow("a long city, an undecodable ZIP code")
        << TStream().magic().header(1, kCityTypes).row(longCity).end(1).bytes << "" << "" << QStringList()
        << QStringLiteral("row 1 (ZIPCODE (not valid Unicode), CITY \"%1\u2026\"): the ZIPCODE text is not valid Unicode")
               .arg(QString(40, QLatin1Char('x')));
    QTest::newRow("latitude out of range") << oneRow(4, doubleValue(90.0001)) << "" << "" << QStringList()
                                           << "row 1 (ZIPCODE \"00501\", CITY \"Holtsville\"): latitude 90.0001 is out of range (-90 to 90)";
    QTest::newRow("longitude out of range") << oneRow(5, doubleValue(-180.5)) << "" << "" << QStringList()
                                            << "row 1 (ZIPCODE \"00501\", CITY \"Holtsville\"): longitude -180.5 is out of range (-180 to 180)";
    QTest::newRow("longitude not a number") << oneRow(5, doubleValue(std::nan(""))) << "" << "" << QStringList()
                                            << "row 1 (ZIPCODE \"00501\", CITY \"Holtsville\"): longitude \"nan\" is not a number";
    QTest::newRow("latitude infinite") << oneRow(4, doubleValue(-HUGE_VAL)) << "" << "" << QStringList()
                                       << "row 1 (ZIPCODE \"00501\", CITY \"Holtsville\"): latitude \"-inf\" is not a number";
    QTest::newRow("a NULL longitude") << oneRow(5, kNull) << "" << "" << QStringList()
                                      << "row 1 (ZIPCODE \"00501\", CITY \"Holtsville\"): longitude \"\" is not a number";
    QTest::newRow("a NULL city, state and county")
        << TStream()
               .magic()
               .header(1, kCityTypes)
               .row({kNull, kNull, kNull, textValue("00501"), doubleValue(40.8154), doubleValue(-73.0451)})
               .end(1)
               .bytes
        << "" << "" << QStringList{cityRow(QString(), QString(), QString(), QStringLiteral("00501"), 40.8154, -73.0451)}
        << "";
}

// The import on what a reader hands over, with readers written here: every malformed
// stream, every end of the reader and every refused value, with OUTPUT kept.
void TestAccessImport::importChecksTheReaderStream()
{
    QFETCH(QByteArray, stream);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QStringList, rows);
    QFETCH(QString, message);

    QTemporaryDir dir;
    const QString streamPath = dir.filePath(QStringLiteral("stream"));
    const QString readerPath = dir.filePath(QStringLiteral("reader"));
    const QString source = dir.filePath(QStringLiteral("cities.mdb"));
    const QString output = dir.filePath(QStringLiteral("out.db"));
    writeFile(streamPath, stream);
    writeFile(readerPath, QStringLiteral("#!/bin/sh\n%1\n/bin/cat '%2' >&3\n%3\n").arg(before, streamPath, after).toUtf8());
    QVERIFY(QFile::setPermissions(readerPath, QFile::ReadOwner | QFile::ExeOwner));
    writeFile(source, fixture(QStringLiteral("cities.mdb")));
    writeFile(output, m_previous);
    const QStringList files = filesIn(dir.path());

    QString error;
    int count = -1;
    try {
        count = TAccessImport::Run(source, output, readerPath);
    } catch (const Exception &exception) {
        error = exception.Message();
    }
    if (message.isEmpty()) {
        QCOMPARE(error, QString());
        QCOMPARE(count, rows.size());
        QCOMPARE(rowsOf(output), rows);
    } else {
        QCOMPARE(error, source + QStringLiteral(": ") + message);
        QVERIFY(readFile(output) == m_previous);
    }
    QCOMPARE(filesIn(dir.path()), files);
}

// The reader's process: /dev/null for its standard files, the stream on descriptor 3 and no
// other descriptor, an empty environment, the limits.
void TestAccessImport::readerRunsUnderItsLimits()
{
    // find lists the shell's descriptors while the shell has redirected none of them.
    const TMdbReaderProcess::TLimits limits{qint64(512) << 20, 7};
    TMdbReaderProcess reader(QStringLiteral("/bin/sh"),
                             {QStringLiteral("-c"),
                              QStringLiteral("/usr/bin/find /proc/$$/fd -mindepth 1 -fprintf /proc/self/fd/3 '%f %l\\n'; "
                                             "ulimit -v >&3; ulimit -c >&3; ulimit -f >&3; ulimit -t >&3; "
                                             "/bin/cat /proc/$$/environ >&3")},
                             limits);
    QByteArray said;
    char buffer[256];
    for (qint64 got; (got = reader.Read(buffer, sizeof buffer)) > 0;)
        said.append(buffer, got);
    QCOMPARE(reader.Finish(), QString());
    QCOMPARE(QString::fromLatin1(said).replace(QRegularExpression(QStringLiteral("pipe:\\[[0-9]+\\]")), QStringLiteral("pipe")),
             QStringLiteral("0 /dev/null\n1 /dev/null\n2 /dev/null\n3 pipe\n524288\n0\n0\n7\n"));
}

void TestAccessImport::readerEndsAreReported_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<qint64>("addressSpace");
    QTest::addColumn<QString>("reason");
    QTest::newRow("exit 0") << "/bin/true" << QStringList() << (qint64(1) << 30) << "";
    QTest::newRow("exit 4") << "/bin/sh" << QStringList{"-c", "exit 4"} << (qint64(1) << 30)
                            << "the reader failed with exit status 4";
    QTest::newRow("crash") << "/bin/sh" << QStringList{"-c", "kill -SEGV $$"} << (qint64(1) << 30)
                           << "the reader crashed (signal 11, Segmentation fault)";
    // Close to the address-space limit, a failed allocation takes the program down.
    QTest::newRow("out of memory") << "/usr/bin/perl" << QStringList{"-e", "vec($x, 6e7, 8) = 1; kill 'ABRT', $$"}
                                   << (qint64(100) << 20) << "the reader ran out of memory (its limit is 100 MiB)";
    QTest::newRow("past the deadline") << "/bin/sleep" << QStringList{"60"} << (qint64(1) << 30)
                                       << "the reader did not finish within 2 seconds";
}

// Every way the reader can end, as the import reports it; the process is reaped each time.
void TestAccessImport::readerEndsAreReported()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(qint64, addressSpace);
    QFETCH(QString, reason);
    {
        TMdbReaderProcess reader(program, arguments, {addressSpace, 2});
        char buffer[64];
        try {
            while (reader.Read(buffer, sizeof buffer) > 0) {
            }
        } catch (const Exception &error) {
            QCOMPARE(error.Message(), reason);
        }
        QCOMPARE(reader.Finish(), reason);
    }
    QCOMPARE(waitpid(-1, nullptr, WNOHANG), -1);
    QCOMPARE(errno, ECHILD);
}

void TestAccessImport::signatureTellsAccessFiles_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<int>("pageSize");
    QTest::addColumn<bool>("access"); // an Access file, whatever its version
    const QByteArray jet4 = fixture(QStringLiteral("cities.mdb")).left(kAccessSignatureSize);
    const auto version = [](QByteArray head, const char *name, int number, int subVersion = 0) {
        head.replace(4, 16, QByteArray(name, 16));
        head[0x14] = char(number);
        head[0x15] = char(subVersion);
        return head;
    };
    QTest::newRow("Jet 4") << jet4 << 4096 << true;
    QTest::newRow("Jet 3") << version(jet4, "Standard Jet DB", 0) << 2048 << true;
    QTest::newRow("Jet, version 2") << version(jet4, "Standard Jet DB", 2) << 0 << true;
    QTest::newRow("ACE 12") << version(jet4, "Standard ACE DB", 2) << 4096 << true;
    // Access 2010 marks a file that uses its features in the byte after the version.
    QTest::newRow("ACE 14, sub-version 1") << version(jet4, "Standard ACE DB", 3, 1) << 4096 << true;
    QTest::newRow("ACE 16") << version(jet4, "Standard ACE DB", 6) << 4096 << true;
    QTest::newRow("ACE, version 7") << version(jet4, "Standard ACE DB", 7) << 0 << true;
    QTest::newRow("ACE, version 1") << version(jet4, "Standard ACE DB", 1) << 0 << true;
    QTest::newRow("cut short") << jet4.chopped(1) << 0 << false;
    QTest::newRow("another first byte") << QByteArray(1, '\x01') + jet4.mid(1) << 0 << false;
    QTest::newRow("another name") << version(jet4, "Standard Jet Db", 1) << 0 << false;
    QTest::newRow("GeoNames text") << QByteArray(kGeoNamesLine) << 0 << false;
    QTest::newRow("nothing") << QByteArray() << 0 << false;
}

void TestAccessImport::signatureTellsAccessFiles()
{
    QFETCH(QByteArray, head);
    QFETCH(int, pageSize);
    QFETCH(bool, access);
    QCOMPARE(AccessPageSize(head), pageSize);
    QCOMPARE(IsAccessSignature(head), access);
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("file")), head);
    QCOMPARE(AccessFilePageSize(dir.filePath(QStringLiteral("file"))), pageSize);
    QCOMPARE(IsAccessFile(dir.filePath(QStringLiteral("file"))), access);
}

void TestAccessImport::signatureNeverOpensSpecialFiles()
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QCOMPARE(AccessFilePageSize(fifo), 0);
    QCOMPARE(AccessFilePageSize(dir.path()), 0);
    QCOMPARE(AccessFilePageSize(dir.filePath(QStringLiteral("missing"))), 0);
    QVERIFY(!IsAccessFile(fifo));
    QVERIFY(!IsAccessFile(dir.path()));
    const QString link = dir.filePath(QStringLiteral("link.mdb"));
    QVERIFY(QFile::link(kFixtures + QStringLiteral("/cities.mdb"), link));
    QCOMPARE(AccessFilePageSize(link), 4096);
}

void TestAccessImport::storedNumbers_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("read");
    QTest::addColumn<double>("value");
    QTest::newRow("Double") << int(MdbStream::JetDouble) << littleEndian(-73.0451) << true << -73.0451;
    QTest::newRow("Double, smallest step") << int(MdbStream::JetDouble) << littleEndian(std::nextafter(40.8154, 41.0))
                                           << true << std::nextafter(40.8154, 41.0);
    QTest::newRow("Single as Access shows it") << int(MdbStream::JetSingle) << littleEndian(34.0901f) << true << 34.0901;
    QTest::newRow("Single 0.1") << int(MdbStream::JetSingle) << littleEndian(0.1f) << true << 0.1;
    QTest::newRow("Currency") << int(MdbStream::JetCurrency) << littleEndian(qint64(-1184065)) << true << -118.4065;
    QTest::newRow("Currency, least") << int(MdbStream::JetCurrency) << littleEndian(std::numeric_limits<qint64>::min())
                                     << true << -922337203685477.5808;
    QTest::newRow("Byte") << int(MdbStream::JetByte) << QByteArray("\xc8", 1) << true << 200.0;
    QTest::newRow("Integer") << int(MdbStream::JetInteger) << littleEndian(qint16(-2)) << true << -2.0;
    QTest::newRow("Long Integer") << int(MdbStream::JetLongInteger) << littleEndian(qint32(-100000)) << true << -100000.0;
    QTest::newRow("Double of 7 bytes") << int(MdbStream::JetDouble) << littleEndian(1.0).left(7) << false << 0.0;
    QTest::newRow("Single of 8 bytes") << int(MdbStream::JetSingle) << littleEndian(1.0) << false << 0.0;
    QTest::newRow("Text") << int(MdbStream::JetText) << QByteArray("12") << false << 0.0;
    QTest::newRow("Date/Time") << int(MdbStream::JetDateTime) << littleEndian(1.0) << false << 0.0;
}

// Numbers exactly as stored: compared as their shortest texts, which are equal only for equal bits.
void TestAccessImport::storedNumbers()
{
    QFETCH(int, type);
    QFETCH(QByteArray, stored);
    QFETCH(bool, read);
    QFETCH(double, value);
    const std::optional<double> number = JetNumber(type, stored);
    QCOMPARE(number.has_value(), read);
    QCOMPARE(IsJetNumberType(type), type != MdbStream::JetText && type != MdbStream::JetDateTime);
    if (read)
        QCOMPARE(exact(*number), exact(value));
}

void TestAccessImport::jet3TextIsReadInItsCodePage_data()
{
    QTest::addColumn<int>("codePage"); // as the file's header names it
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("city"); // as imported; empty when the file is refused
    QTest::addColumn<QString>("message");

    // 1252 reads its unassigned bytes as the control characters of the same number.
    QTest::newRow("1252") << 1252 << QByteArray("Ca\xf1on City \x80\x81") << "Ca\u00f1on City \u20ac\u0081" << "";
    QTest::newRow("1250") << 1250 << QByteArray("\xa3\xf3" "d\x9f") << "\u0141\u00f3d\u017a" << "";
    QTest::newRow("1251") << 1251 << QByteArray("\xcc\xee\xf1\xea\xe2\xe0") << "\u041c\u043e\u0441\u043a\u0432\u0430" << "";
    QTest::newRow("1253") << 1253 << QByteArray("\xc1\xe8\xde\xed\xe1") << "\u0391\u03b8\u03ae\u03bd\u03b1" << "";
    QTest::newRow("1254") << 1254 << QByteArray("\xddstanbul") << "\u0130stanbul" << "";
    QTest::newRow("1255") << 1255 << QByteArray("\xfa\xec \xe0\xe1\xe9\xe1") << "\u05ea\u05dc \u05d0\u05d1\u05d9\u05d1" << "";
    QTest::newRow("1256") << 1256 << QByteArray("\xc7\xe1\xde\xc7\xe5\xd1\xc9")
                          << "\u0627\u0644\u0642\u0627\u0647\u0631\u0629" << "";
    QTest::newRow("1257") << 1257 << QByteArray("R\xeega") << "R\u012bga" << "";
    QTest::newRow("1258") << 1258 << QByteArray("\xd0\xf5n D\xfd\xf5ng") << "\u0110\u01a1n D\u01b0\u01a1ng" << "";
    QTest::newRow("874") << 874 << QByteArray("\xa1\xc3\xd8\xa7\xe0\xb7\xbe")
                         << "\u0e01\u0e23\u0e38\u0e07\u0e40\u0e17\u0e1e" << "";
    QTest::newRow("932") << 932 << QByteArray("\x93\x8c\x8b\x9e") << "\u6771\u4eac" << "";
    QTest::newRow("936") << 936 << QByteArray("\xb1\xb1\xbe\xa9") << "\u5317\u4eac" << "";
    QTest::newRow("949") << 949 << QByteArray("\xbc\xad\xbf\xef") << "\uc11c\uc6b8" << "";
    // A trail byte of Big5 can be an ASCII letter.
    QTest::newRow("950") << 950 << QByteArray("\xbbO\xa5_") << "\u81fa\u5317" << "";
    const QString cannot = QStringLiteral("its text is in code page %1, which cannot be decoded");
    QTest::newRow("437, DOS") << 437 << QByteArray("Ca\xa4on") << "" << cannot.arg(437);
    QTest::newRow("none named") << 0 << QByteArray("Holtsville") << "" << cannot.arg(0);
}

// A Jet 3 file's texts in the code page its header names: the table's name in the catalog
// and the values alike.
void TestAccessImport::jet3TextIsReadInItsCodePage()
{
    QFETCH(int, codePage);
    QFETCH(QByteArray, stored);
    QFETCH(QString, city);
    QFETCH(QString, message);
    TJetTable table = JetCityTable({});
    table.jet3 = true;
    table.codePage = codePage;
    table.rowCount = 1;
    table.row = [stored](int) {
        return QList<TJetValue>{stored, QByteArray("NY"), QByteArray("Suffolk"), QByteArray("00501"),
                                JetDouble(40.8154), JetDouble(-73.0451)};
    };
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("USCities.mdb"));
    const QString output = dir.filePath(QStringLiteral("cities.db"));
    writeFile(source, JetFile(table));

    const Run run = runMakeDb({source, output});
    if (message.isEmpty()) {
        QCOMPARE(run.errors, QString());
        QCOMPARE(rowsOf(output), QStringList{cityRow(city, QStringLiteral("NY"), QStringLiteral("Suffolk"),
                                                     QStringLiteral("00501"), 40.8154, -73.0451)});
    } else {
        QCOMPARE(run.errors, QStringLiteral("lokara-makedb: %1: %2\n").arg(source, message));
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("USCities.mdb")});
    }
}

void TestAccessImport::staleRowCountReadsEveryRow_data()
{
    QTest::addColumn<int>("definitionRows"); // of the three rows on the table's pages
    QTest::addColumn<QString>("errors");     // after "lokara-makedb: FILE: "
    QTest::addColumn<int>("exitCode");
    QTest::newRow("counts none") << 0 << "the table definition counts 0 rows, 3 were read" << 0;
    QTest::newRow("counts fewer") << 2 << "the table definition counts 2 rows, 3 were read" << 0;
    QTest::newRow("counts them") << 3 << "" << 0;
    QTest::newRow("counts more: cut short") << 4
                                            << "not a readable Access file: 3 of the 4 rows of its table definition "
                                               "could be read"
                                            << 1;
}

// A file that Access left without closing it counts fewer rows in its table definition
// than its pages hold: every row is read, and that said. More counted than held is a file
// cut short.
void TestAccessImport::staleRowCountReadsEveryRow()
{
    QFETCH(int, definitionRows);
    QFETCH(QString, errors);
    QFETCH(int, exitCode);
    const std::vector<TCityRow> places{
        {QStringLiteral("Beverly Hills"), QStringLiteral("CA"), QStringLiteral("Los Angeles"), QStringLiteral("90210"), 34.0901, -118.4065},
        {QStringLiteral("Ca\u00f1on City"), QStringLiteral("CO"), QStringLiteral("Fremont"), QStringLiteral("81212"), 38.441, -105.2425},
        {QStringLiteral("Holtsville"), QStringLiteral("NY"), QStringLiteral("Suffolk"), QStringLiteral("00501"), 40.8154, -73.0451}};
    TJetTable table = JetCityTable(places);
    table.definitionRows = definitionRows;
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("USCities.mdb"));
    const QString output = dir.filePath(QStringLiteral("cities.db"));
    writeFile(source, JetFile(table));
    writeFile(output, m_previous);

    const Run run = runMakeDb({source, output});
    QCOMPARE(run.errors, errors.isEmpty() ? QString() : QStringLiteral("lokara-makedb: %1: %2\n").arg(source, errors));
    QCOMPARE(run.exitCode, exitCode);
    if (exitCode == 0)
        QCOMPARE(rowsOf(output), citiesRows());
    else
        QVERIFY(readFile(output) == m_previous);
}

// A table of 65,535 columns over 1,200 pages of small rows takes libmdb minutes; a hole makes
// its file 128 MiB without holding more. Its time limit follows the 7 MB it holds.
void TestAccessImport::stretchedFileIsRefusedByWhatItHolds()
{
    TJetTable wide = JetCityTable({});
    for (int i = int(wide.columns.size()); i < 65535; ++i)
        wide.columns << TJetColumn{QStringLiteral("C%1").arg(i), MdbStream::JetText};
    wide.rowCount = 1200 * 113;
    wide.row = [](int) {
        return QList<TJetValue>{TJetValue(), TJetValue(), TJetValue(), Jet4Text(QStringLiteral("9")), JetDouble(1),
                                JetDouble(2)};
    };
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("USCities.mdb"));
    const QString output = dir.filePath(QStringLiteral("cities.db"));
    {
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(JetFile(wide)) > 0);
        QVERIFY(file.resize(qint64(128) << 20));
    }
    QFile file(source);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const qint64 held = TAccessImport::HeldBytes(file);
    QVERIFY2(held < qint64(16) << 20, "the test's folder keeps no sparse file");
    const TMdbReaderProcess::TLimits limits = TAccessImport::Limits(held);
    const int seconds = limits.seconds;
    QVERIFY2(seconds <= 10, qPrintable(QString::number(seconds)));

    const Run run = runMakeDb({source, output});
    QCOMPARE(run.exitCode, 1);
    // Processor time runs out first, unless the machine is too busy to give it; either ends the reader.
    const QString prefix = QStringLiteral("lokara-makedb: %1: not a readable Access file: ").arg(source);
    QVERIFY2(run.errors == prefix + QStringLiteral("the reader used more than %1 seconds of processor time\n").arg(seconds)
                 || run.errors == prefix + QStringLiteral("the reader did not finish within %1 seconds\n").arg(limits.waitSeconds),
             qPrintable(run.errors));
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("USCities.mdb")});
}

void TestAccessImport::damagedTableDefinitionIsUnreadable_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("reason"); // after "not a readable Access file: "
    const QString table = QStringLiteral("the definition of table uscitiesdata cannot be read");
    QTest::newRow("no columns") << "no columns" << table;
    QTest::newRow("a definition page that chains to itself") << "self-loop" << table;
    QTest::newRow("two definition pages that chain to each other") << "two-page loop" << table;
    QTest::newRow("a definition that chains to a data page") << "to data" << table;
    QTest::newRow("a definition that chains past the file's end") << "past the end" << table;
    QTest::newRow("a column name of 65,535 bytes") << "long name" << table;
    QTest::newRow("a catalog without columns") << "catalog without columns" << "its catalog cannot be read";
}

// A table definition that cannot be what it says is damage, not a table without the city
// columns.
void TestAccessImport::damagedTableDefinitionIsUnreadable()
{
    QFETCH(QString, damage);
    QFETCH(QString, reason);
    TJetTable table = JetCityTable({{QStringLiteral("Holtsville"), QStringLiteral("NY"), QStringLiteral("Suffolk"),
                                     QStringLiteral("00501"), 40.8154, -73.0451}});
    // Columns enough for a second definition page.
    for (int i = int(table.columns.size()); i < 200; ++i)
        table.columns << TJetColumn{QStringLiteral("C%1").arg(i), MdbStream::JetText};
    const TJetLayout layout = JetFileLayout(table);
    QByteArray file = JetFile(table);
    const qint64 definition = layout.definitionPage * layout.pageSize;
    const auto put = [&file](qint64 at, quint32 value, int size) {
        for (int i = 0; i < size; ++i)
            file[at + i] = char(value >> (8 * i));
    };
    QCOMPARE(quint32(quint8(file.at(definition + layout.pageSize))), 0x02u); // a second definition page
    if (damage == QLatin1String("no columns"))
        put(definition + layout.columnCount, 0, 2);
    else if (damage == QLatin1String("self-loop"))
        put(definition + 4, quint32(layout.definitionPage), 4);
    else if (damage == QLatin1String("two-page loop"))
        put(definition + layout.pageSize + 4, quint32(layout.definitionPage), 4);
    else if (damage == QLatin1String("to data"))
        put(definition + 4, quint32(file.size() / layout.pageSize - 1), 4);
    else if (damage == QLatin1String("past the end"))
        put(definition + 4, quint32(file.size() / layout.pageSize), 4);
    else if (damage == QLatin1String("long name"))
        put(layout.columnNames, 0xffff, 2);
    else if (damage == QLatin1String("catalog without columns"))
        put(layout.catalogPage * layout.pageSize + layout.columnCount, 0, 2);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("USCities.mdb"));
    const QString output = dir.filePath(QStringLiteral("cities.db"));
    writeFile(source, file);
    writeFile(output, m_previous);

    const Run run = runMakeDb({source, output});
    QCOMPARE(run.errors, QStringLiteral("lokara-makedb: %1: not a readable Access file: %2\n").arg(source, reason));
    QCOMPARE(run.exitCode, 1);
    QVERIFY(readFile(output) == m_previous);
}

void TestAccessImport::zipCodesAreStoredAsLookupsFindThem_data()
{
    QTest::addColumn<QStringList>("stored");   // the ZIP codes of the Access table, in rows "City 1" on
    QTest::addColumn<QStringList>("imported"); // as the new database holds them
    QTest::addColumn<QStringList>("warnings"); // after "lokara-makedb: FILE: "
    QTest::newRow("five digits") << QStringList{"94110", "00501"} << QStringList{"94110", "00501"} << QStringList();
    QTest::newRow("blanks around")
        << QStringList{" 94110", "94110\t", "\u00a094110\u00a0", "\u200994110 \r", "94110"} << QStringList(5, "94110")
        << QStringList{"the blanks around 4 ZIP codes were removed"};
    QTest::newRow("not five digits")
        << QStringList{"94110-1234", "501", "94110", "ABCDE", "9411O", "0050"}
        << QStringList{"94110-1234", "501", "94110", "ABCDE", "9411O", "0050"}
        << QStringList{"5 ZIP codes are not five digits, which no lookup finds: row 1 (ZIPCODE \"94110-1234\", CITY "
                       "\"City 1\"), row 2 (ZIPCODE \"501\", CITY \"City 2\"), row 4 (ZIPCODE \"ABCDE\", CITY \"City 4\") "
                       "and 2 more"};
    QTest::newRow("one of each") << QStringList{"94110", " 501 "} << QStringList{"94110", "501"}
                                 << QStringList{"the blanks around 1 ZIP code were removed",
                                                "1 ZIP code is not five digits, which no lookup finds: row 2 (ZIPCODE "
                                                "\" 501 \", CITY \"City 2\")"};
}

// A lookup compares five digits with the stored text: blanks around a code are removed, and
// other codes are kept and named for the user to correct.
void TestAccessImport::zipCodesAreStoredAsLookupsFindThem()
{
    QFETCH(QStringList, stored);
    QFETCH(QStringList, imported);
    QFETCH(QStringList, warnings);
    std::vector<TCityRow> places;
    QStringList expected;
    for (int i = 0; i < stored.size(); ++i) {
        const QString city = QStringLiteral("City %1").arg(i + 1);
        places.push_back({city, QStringLiteral("CA"), QStringLiteral("County"), stored.at(i), 37.75, -122.41});
        expected << cityRow(city, QStringLiteral("CA"), QStringLiteral("County"), imported.at(i), 37.75, -122.41);
    }
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("USCities.mdb"));
    const QString output = dir.filePath(QStringLiteral("cities.db"));
    writeFile(source, JetFile(JetCityTable(places)));

    const Run run = runMakeDb({source, output});
    QCOMPARE(run.exitCode, 0);
    QStringList errors;
    for (const QString &warning : warnings)
        errors << QStringLiteral("lokara-makedb: %1: %2").arg(source, warning);
    QCOMPARE(run.errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts), errors);
    QCOMPARE(rowsOf(output), expected);
}

void TestAccessImport::largeCityTablesAreReadWithinTheirLimits_data()
{
    QTest::addColumn<int>("copies");
    QTest::newRow("the shipped places") << 1;
    QTest::newRow("ten times as many") << 10;
}

// The shipped places, and ten times as many, in a Jet 4 file are read whole by the reader
// under the limits the import gives them: its stream ends with the count of every row.
void TestAccessImport::largeCityTablesAreReadWithinTheirLimits()
{
    QFETCH(int, copies);
    QFile dataset(QStringLiteral(LOKARA_DATASET));
    QVERIFY(dataset.open(QIODevice::ReadOnly));
    std::vector<TCityRow> places;
    for (QByteArray line = dataset.readLine(); !line.isEmpty(); line = dataset.readLine())
        places.push_back(TGeoNamesImport::ParseLine(QString::fromUtf8(line.chopped(1))));
    TJetTable table = JetCityTable(places);
    table.copies = copies;
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("USCities.mdb"));
    writeFile(source, JetFile(table));
    QFile file(source);
    QVERIFY(file.open(QIODevice::ReadOnly));

    TMdbReaderProcess reader(kMdbRead, QStringList{source, TAccessImport::kTable} + TAccessImport::kColumns,
                             TAccessImport::Limits(TAccessImport::HeldBytes(file)));
    const QByteArray end = TStream().u8(MdbStream::EndRecord).u32(quint32(places.size() * copies)).bytes;
    QByteArray last; // the stream's last bytes
    char buffer[1 << 16];
    for (qint64 got; (got = reader.Read(buffer, sizeof buffer)) > 0;)
        last = (last + QByteArray(buffer, got)).right(end.size());
    QCOMPARE(reader.Finish(), QString());
    QCOMPARE(last, end);
}

QTEST_GUILESS_MAIN(TestAccessImport)
#include "tst_accessimport.moc"
