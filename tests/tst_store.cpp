/*
 * Exercises the read-only city store end to end against small SQLite files built by CityFixture,
 * writeTable and the HostileDatabases helpers. Most tests open a TSqliteConnection and read
 * through firstRow, which runs one parameterised TSqliteQuery and joins the wanted fields of its
 * current row. Others read through a ResultChain, whose query, client data set and data source are
 * filled together and read back with rowsOf. Further tests check the bounds the connection puts on
 * statement time and value size, waiting on locks, read transactions, damaged, foreign or
 * unreachable files, and the locale-dependent FloatToStr and StrToFloatDef. init and cleanup reset
 * the default QLocale to C, because several tests change it and number text depends on it.
 */
#include "CityFixture.h"
#include "HostileDatabases.h"
#include "ResultChain.h"
#include "TmpfsMount.h"

#include "data/ClientDataSet.h"
#include "data/DataSetProvider.h"
#include "data/DataSource.h"
#include "base/Exception.h"
#include "base/NumberFormat.h"
#include "data/ReadTransaction.h"
#include "data/SqliteConnection.h"
#include "data/SqliteQuery.h"
#include "data/SqliteStatement.h"

#include <QAbstractItemModelTester>
#include <QCryptographicHash>
#include <QProcess>
#include <QtTest>

#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Looks up one zip code. The city lookup below can match several rows, of which firstRow reads
// only the first.
const QString kZipLookup =
    QStringLiteral("SELECT LATITUDE, LONGITUDE, COUNTY, CITY, STATE FROM USCitiesData WHERE (Zipcode = ?)");
const QString kCityLookup =
    QStringLiteral("SELECT LATITUDE, LONGITUDE, COUNTY, ZIPCODE FROM USCitiesData WHERE (City = ?) AND (State = ?)");
// A box around the mainland. Of the eight sample rows, the one at 49.4077, 8.6908 falls outside,
// so this gives seven rows ordered by city, then zip.
const QString kBox = QStringLiteral(
    "SELECT CITY, STATE, COUNTY, ZIPCODE, LATITUDE, LONGITUDE FROM USCITIESDATA WHERE (LATITUDE BETWEEN 29.00 AND 45.00) "
    "AND (LONGITUDE BETWEEN -125.00 AND -70.00) ORDER BY CITY, ZIPCODE ");

// SHA-256 of the whole file, or an empty array when it cannot be opened. Equal hashes before and
// after a test show the store wrote nothing.
QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

// The wanted columns of a query's current row, each by FieldByName(...).AsString.
QString firstRow(TSqliteConnection &connection, const QString &sql, const QStringList &parameters,
                 const QStringList &columns)
{
    TSqliteQuery query;
    query.SetConnection(&connection);
    query.SQL().SetText(sql);
    query.Parameters() = parameters;
    query.Open();
    QStringList values;
    for (const QString &column : columns)
        values << query.FieldByName(column).AsString();
    return values.join(QLatin1Char('|'));
}

// Every row of the in-memory set in its current order, rendered as text.
QStringList rowsOf(const TClientDataSet &set)
{
    QStringList rows;
    for (int r = 0; r < set.RecordCount(); ++r) {
        QStringList cells;
        for (int f = 0; f < set.FieldCount(); ++f)
            cells << set.DisplayText(r, f);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// A database with one table t whose column v has the declared type, holding the values.
QString writeTable(const QTemporaryDir &dir, const QString &declaredType, const QStringList &values)
{
    const QString path = dir.filePath(QStringLiteral("typed.db"));
    // Removes a file left by an earlier call in the same folder, so each table starts fresh.
    QFile::remove(path);
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    // Values are pasted into the SQL as literals, so callers pass SQLite syntax such as 'abc',
    // X'00' or NULL. They are stored through plain sqlite3, outside any bound of
    // TSqliteConnection.
    QString sql = QStringLiteral("CREATE TABLE t (v %1);").arg(declaredType);
    for (const QString &value : values)
        sql += QStringLiteral("INSERT INTO t VALUES (%1);").arg(value);
    char *error = nullptr;
    sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    const QString message = QString::fromUtf8(error);
    sqlite3_free(error);
    sqlite3_close(db);
    // Any error text from sqlite3_exec turns the result into an empty path, which callers check
    // with QVERIFY.
    return message.isEmpty() ? path : QString();
}

} // namespace

class TestStore : public QObject
{
    Q_OBJECT

private slots:
    void init() { QLocale::setDefault(QLocale::c()); }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void lookupReadsFirstRow_data();
    void lookupReadsFirstRow();
    void hostileTextIsOnlyAValue_data();
    void hostileTextIsOnlyAValue();
    void fieldByNameIgnoresCaseAndNamesMissingField();
    void numbersFollowTheUserDecimalSeparator();
    void numberTextReadsBack_data();
    void numberTextReadsBack();
    void failedStatementCarriesSqliteMessage();
    void closingWhatIsClosedDoesNothing();
    void clientDataSetCopiesEveryRowInSelectOrder();
    void emptyResultStillHasTypedFields();
    void reopeningWithNewStatementGivesNewFields();
    void dataSourceShowsAndEditsTheCopyOnly();
    void openingFailsForMissingOrForeignFile_data();
    void openingFailsForMissingOrForeignFile();
    void accessFileNamesItsConversion_data();
    void accessFileNamesItsConversion();
    void databaseWithoutTableOpensButStatementsFail();
    void databaseFileIsNeverChanged();
    void storedNumberReadsBackInEveryLocale();
    void valuesShowAsStored_data();
    void valuesShowAsStored();
    void columnOfSeveralKindsSortsAsSqlite();
    void longTextsAndManyRowsReadBack();
    void lockedDatabaseIsWaitedFor_data();
    void lockedDatabaseIsWaitedFor();
    void damagedDatabaseIsNamed_data();
    void damagedDatabaseIsNamed();
    void nameThatCannotBeFollowedGivesTheSystemsReason_data();
    void nameThatCannotBeFollowedGivesTheSystemsReason();
    void walDatabaseOnAReadOnlyMount_data();
    void walDatabaseOnAReadOnlyMount();
    void readTransactionHoldsTheFileUntilItEnds();
    void runawayStatementIsStopped_data();
    void runawayStatementIsStopped();
    void timeLimitCountsFromTheFirstStep();
    void storedValuePastTheBoundIsRefused_data();
    void storedValuePastTheBoundIsRefused();
};

void TestStore::lookupReadsFirstRow_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("parameters");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QString>("expected");

    const QStringList zipColumns{"LATITUDE", "LONGITUDE", "COUNTY", "CITY", "STATE"};
    const QStringList cityColumns{"LATITUDE", "LONGITUDE", "COUNTY", "ZIPCODE"};
    QTest::newRow("zip found") << kZipLookup << QStringList{"94110"} << zipColumns
                               << "37.7509|-122.4153|San Francisco|San Francisco|CA";
    // The zip is text, so the leading zero of 00501 is kept and matched.
    QTest::newRow("zip with leading zero") << kZipLookup << QStringList{"00501"} << zipColumns
                                           << "40.8154|-73.0451|Suffolk|Holtsville|NY";
    // No row matches: the five fields read empty and only the four separators remain.
    QTest::newRow("zip not found") << kZipLookup << QStringList{"99999"} << zipColumns << "||||";
    QTest::newRow("state stored in small letters") << kZipLookup << QStringList{"12207"} << zipColumns
                                                   << "42.6584|-73.7477|Albany|Albany|ny";
    QTest::newRow("row with empty city") << kZipLookup << QStringList{"77001"} << zipColumns
                                         << "29.8131|-95.3098|Harris||TX";
    QTest::newRow("military row") << kZipLookup << QStringList{"09007"} << zipColumns << "49.4077|8.6908||APO|AE";
    // Two Fresno rows exist, 93650 and 93701, and 93650 is expected as the first.
    QTest::newRow("several rows give the first") << kCityLookup << QStringList{"Fresno", "CA"} << cityColumns
                                                 << "36.8411|-119.801|Fresno|93650";
    // The parameters differ from the stored text only in letter case and still find the row.
    QTest::newRow("text in other letter case") << kCityLookup << QStringList{"fRESNO", "ca"} << cityColumns
                                               << "36.8411|-119.801|Fresno|93650";
    QTest::newRow("apostrophe") << kCityLookup << QStringList{"O'Neill", "NE"} << cityColumns
                                << "42.4578|-98.6476|Holt|68763";
    // Table, column and field names written in any letter case name the same objects.
    QTest::newRow("names in other letter case")
        << "select zipcode, Latitude from uscitiesDATA where CITY = ? and state = ?" << QStringList{"albany", "NY"}
        << QStringList{"ZipCode", "latitude"} << "12207|42.6584";
    QTest::newRow("city and state not found") << kCityLookup << QStringList{"Fresno", "NV"} << cityColumns << "|||";
}

void TestStore::lookupReadsFirstRow()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, parameters);
    QFETCH(QStringList, columns);
    QFETCH(QString, expected);
    CityFixture fixture(CityFixture::sampleRows());
    TSqliteConnection connection;
    connection.SetDatabasePath(fixture.path());
    connection.Open();
    QCOMPARE(firstRow(connection, sql, parameters, columns), expected);
}

void TestStore::hostileTextIsOnlyAValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("always-true condition") << "x' OR '1'='1";
    QTest::newRow("second statement") << "'; DROP TABLE uscitiesdata; --";
    // A length of 13 keeps the NUL and the text after it, all of which must go into the single
    // parameter.
    QTest::newRow("embedded NUL") << QString::fromUtf16(u"94110\0 OR 1=1", 13);
    // 1 << 20 gives 1,048,576 digits in one parameter.
    QTest::newRow("1 MB string") << QString(1 << 20, QLatin1Char('9'));
}

void TestStore::hostileTextIsOnlyAValue()
{
    QFETCH(QString, text);
    CityFixture fixture(CityFixture::sampleRows());
    const QByteArray before = fileHash(fixture.path());
    TSqliteConnection connection;
    connection.SetDatabasePath(fixture.path());
    connection.Open();

    // Both lookups find nothing: two empty fields give "|", and one gives an empty string.
    QCOMPARE(firstRow(connection, kZipLookup, {text}, {"CITY", "STATE"}), QStringLiteral("|"));
    QCOMPARE(firstRow(connection, kCityLookup, {text, text}, {"ZIPCODE"}), QString());
    // The table still holds its eight rows, so no parameter text ran as a statement.
    QCOMPARE(firstRow(connection, QStringLiteral("SELECT count(*) AS N FROM uscitiesdata"), {}, {"N"}),
             QStringLiteral("8"));
    QCOMPARE(fileHash(fixture.path()), before);
}

void TestStore::fieldByNameIgnoresCaseAndNamesMissingField()
{
    CityFixture fixture(CityFixture::sampleRows());
    TSqliteConnection connection;
    connection.SetDatabasePath(fixture.path());
    connection.Open();
    TSqliteQuery query;
    query.SetConnection(&connection);
    query.SQL().SetText(kZipLookup);
    query.Parameters() = QStringList{QStringLiteral("94110")};
    query.Open();
    // The name is matched ignoring case, and the field keeps the name the statement gave it.
    QCOMPARE(query.FieldByName(QStringLiteral("county")).FieldName(), QStringLiteral("COUNTY"));
    try {
        // ZIPCODE is not among the columns kZipLookup selects, so this must throw.
        query.FieldByName(QStringLiteral("ZIPCODE"));
        QFAIL("a missing field was found");
    } catch (const EDatabaseError &error) {
        QCOMPARE(error.ClassName(), QStringLiteral("EDatabaseError"));
        QCOMPARE(error.Message(), QStringLiteral("Field 'ZIPCODE' not found"));
    }
}

void TestStore::numbersFollowTheUserDecimalSeparator()
{
    CityFixture fixture({{QStringLiteral("Big"), QStringLiteral("CA"), QString(), QStringLiteral("1"), 37.5, -122.123456789012345},
                         {QStringLiteral("Round"), QStringLiteral("CA"), QString(), QStringLiteral("2"), 40.0, -1e-7}});
    TSqliteConnection connection;
    connection.SetDatabasePath(fixture.path());
    connection.Open();
    const QString sql = QStringLiteral("SELECT LATITUDE, LONGITUDE FROM uscitiesdata WHERE ZIPCODE = ?");
    // Values show with at most 15 significant digits and no trailing zeros: -122.123456789012345
    // becomes -122.123456789012, and 40.0 becomes 40.
    QCOMPARE(firstRow(connection, sql, {"1"}, {"LATITUDE", "LONGITUDE"}), QStringLiteral("37.5|-122.123456789012"));
    QCOMPARE(firstRow(connection, sql, {"2"}, {"LATITUDE"}), QStringLiteral("40"));

    // Under the German locale the decimal separator becomes a comma, both in the query's fields
    // and in the client data set.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(firstRow(connection, sql, {"1"}, {"LATITUDE", "LONGITUDE"}), QStringLiteral("37,5|-122,123456789012"));
    ResultChain chain(fixture.path());
    chain.fill(QStringLiteral("SELECT LATITUDE FROM uscitiesdata ORDER BY ZIPCODE"));
    QCOMPARE(rowsOf(*chain.set), (QStringList{"37,5", "40"}));
}

void TestStore::numberTextReadsBack_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    // Equals the default passed to StrToFloatDef below, so rows with this value expect the text to
    // be refused.
    const double fallback = -999;
    QTest::newRow("plain") << "C" << "37.5" << 37.5;
    QTest::newRow("negative") << "C" << "-122.4153" << -122.4153;
    QTest::newRow("blanks and controls around") << "C" << " \t40\n" << 40.0;
    QTest::newRow("exponent") << "C" << "1.5e3" << 1500.0;
    QTest::newRow("empty") << "C" << "" << fallback;
    QTest::newRow("words") << "C" << "abc" << fallback;
    QTest::newRow("two points") << "C" << "1.5.2" << fallback;
    QTest::newRow("sign alone") << "C" << "-" << fallback;
    // nan and inf are valid doubles to some parsers but must give the default here.
    QTest::newRow("not a number") << "C" << "nan" << fallback;
    QTest::newRow("infinite") << "C" << "inf" << fallback;
    QTest::newRow("comma locale") << "de_DE" << "-122,3" << -122.3;
    // Under de_DE a period is not the decimal separator, so "37.5" is refused rather than read as
    // some other number.
    QTest::newRow("comma locale, period") << "de_DE" << "37.5" << fallback;
}

void TestStore::numberTextReadsBack()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(double, value);
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(StrToFloatDef(text, -999), value);
    // What the store writes, it reads back unchanged.
    if (value != -999)
        QCOMPARE(StrToFloatDef(FloatToStr(value), -999), value);
}

void TestStore::failedStatementCarriesSqliteMessage()
{
    CityFixture fixture(CityFixture::sampleRows());
    ResultChain chain(fixture.path());
    const QString sql = QStringLiteral("SELECT NOPE FROM uscitiesdata");
    try {
        chain.fill(sql);
        QFAIL("the statement ran");
    } catch (const ESQLiteError &error) {
        QCOMPARE(error.ClassName(), QStringLiteral("ESQLiteError"));
        QVERIFY2(error.Message().contains(QStringLiteral("no such column: NOPE")), qPrintable(error.Message()));
        // The message must also carry the statement that failed.
        QVERIFY2(error.Message().contains(sql), qPrintable(error.Message()));
    }
    // After the failure nothing is left open, and the data source shows no rows.
    QVERIFY(!chain.query->Active());
    QVERIFY(!chain.set->Active());
    QCOMPARE(chain.source->rowCount(), 0);
}

void TestStore::closingWhatIsClosedDoesNothing()
{
    CityFixture fixture(CityFixture::sampleRows());
    ResultChain chain(fixture.path());
    // Closing what is already closed must not reset the model. After a fill, closing twice leaves
    // the set with no fields and no rows.
    QSignalSpy resets(chain.source, &QAbstractItemModel::modelReset);
    chain.query->Close();
    chain.set->Close();
    chain.set->Close();
    QCOMPARE(resets.count(), 0);
    chain.fill(kBox);
    chain.query->Close();
    chain.set->Close();
    chain.set->Close();
    QVERIFY(!chain.query->Active());
    QVERIFY(!chain.set->Active());
    QCOMPARE(chain.set->FieldCount(), 0);
    QCOMPARE(chain.source->rowCount(), 0);
}

void TestStore::clientDataSetCopiesEveryRowInSelectOrder()
{
    CityFixture fixture(CityFixture::sampleRows());
    ResultChain chain(fixture.path());
    chain.fill(kBox);
    QVERIFY(chain.query->Active());
    QStringList fields;
    for (int f = 0; f < chain.set->FieldCount(); ++f)
        fields << chain.set->Field(f)->FieldName() + (chain.set->Field(f)->IsNumeric() ? ":number" : ":text");
    QCOMPARE(fields, (QStringList{"CITY:text", "STATE:text", "COUNTY:text", "ZIPCODE:text", "LATITUDE:number",
                                  "LONGITUDE:number"}));
    // The row with an empty city sorts first, and Fresno's two rows follow the order of their zip
    // codes.
    QCOMPARE(rowsOf(*chain.set), (QStringList{
                                     "|TX|Harris|77001|29.8131|-95.3098",
                                     "Albany|ny|Albany|12207|42.6584|-73.7477",
                                     "Fresno|CA|Fresno|93650|36.8411|-119.801",
                                     "Fresno|CA|Fresno|93701|36.7487|-119.7868",
                                     "Holtsville|NY|Suffolk|00501|40.8154|-73.0451",
                                     "O'Neill|NE|Holt|68763|42.4578|-98.6476",
                                     "San Francisco|CA|San Francisco|94110|37.7509|-122.4153",
                                 }));
    // The current record is the first; fields read it.
    QCOMPARE(chain.set->FieldByName(QStringLiteral("zipcode")).AsString(), QStringLiteral("77001"));
    // Next moves the current record, which FieldByName reads.
    chain.set->Next();
    QCOMPARE(chain.set->FieldByName(QStringLiteral("CITY")).AsString(), QStringLiteral("Albany"));
}

void TestStore::emptyResultStillHasTypedFields()
{
    CityFixture fixture(CityFixture::sampleRows());
    ResultChain chain(fixture.path());
    // No zip equals 'none', yet the fields are still built, with types taken from the columns.
    chain.fill(QStringLiteral("SELECT CITY, LATITUDE FROM uscitiesdata WHERE ZIPCODE = 'none'"));
    QVERIFY(chain.set->Active());
    QCOMPARE(chain.set->RecordCount(), 0);
    QCOMPARE(chain.set->FieldCount(), 2);
    QCOMPARE(chain.set->Field(0)->DataType(), TFieldType::ftString);
    QCOMPARE(chain.set->Field(1)->DataType(), TFieldType::ftFloat);
    QCOMPARE(chain.set->FieldByName(QStringLiteral("CITY")).AsString(), QString());
    QCOMPARE(chain.source->columnCount(), 2);
    QCOMPARE(chain.source->rowCount(), 0);
}

void TestStore::reopeningWithNewStatementGivesNewFields()
{
    CityFixture fixture(CityFixture::sampleRows());
    ResultChain chain(fixture.path());
    chain.fill(kBox);
    // The second fill replaces the six fields with two, and 'ca' matches the rows stored as CA.
    chain.fill(QStringLiteral("SELECT ZIPCODE, STATE FROM uscitiesdata WHERE STATE = 'ca' ORDER BY ZIPCODE"));
    QCOMPARE(chain.set->FieldCount(), 2);
    QCOMPARE(chain.source->headerData(0, Qt::Horizontal).toString(), QStringLiteral("ZIPCODE"));
    QCOMPARE(rowsOf(*chain.set), (QStringList{"93650|CA", "93701|CA", "94110|CA"}));
}

void TestStore::dataSourceShowsAndEditsTheCopyOnly()
{
    CityFixture fixture(CityFixture::sampleRows());
    const QByteArray before = fileHash(fixture.path());
    ResultChain chain(fixture.path());
    // Checks, on every change of the model, that its rows, columns and signals stay consistent.
    QAbstractItemModelTester tester(chain.source, QAbstractItemModelTester::FailureReportingMode::QtTest);
    chain.fill(kBox);
    QCOMPARE(chain.source->rowCount(), 7);
    QCOMPARE(chain.source->columnCount(), 6);
    QCOMPARE(chain.source->headerData(4, Qt::Horizontal).toString(), QStringLiteral("LATITUDE"));
    QCOMPARE(chain.source->data(chain.source->index(2, 0)).toString(), QStringLiteral("Fresno"));
    // Cells are editable, but edits go to the in-memory copy only.
    QVERIFY(chain.source->flags(chain.source->index(2, 0)) & Qt::ItemIsEditable);

    QSignalSpy changed(chain.source, &QAbstractItemModel::dataChanged);
    QVERIFY(chain.source->setData(chain.source->index(2, 0), QStringLiteral("Fresno City")));
    // Text for a numeric column is accepted when it reads as a number. "west" does not, so that
    // setData fails and sends no dataChanged, leaving a count of two.
    QVERIFY(chain.source->setData(chain.source->index(2, 4), QStringLiteral("36.5")));
    QVERIFY(!chain.source->setData(chain.source->index(2, 5), QStringLiteral("west")));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(rowsOf(*chain.set).at(2), QStringLiteral("Fresno City|CA|Fresno|93650|36.5|-119.801"));

    // Filling again reads the file, so the edit is gone.
    chain.fill(kBox);
    QCOMPARE(rowsOf(*chain.set).at(2), QStringLiteral("Fresno|CA|Fresno|93650|36.8411|-119.801"));
    chain.query->Close();
    chain.set->Close();
    QCOMPARE(chain.source->rowCount(), 0);
    QCOMPARE(fileHash(fixture.path()), before);
}

void TestStore::openingFailsForMissingOrForeignFile_data()
{
    QTest::addColumn<QByteArray>("content");
    // A file that is no regular one, made instead of one with the content.
    QTest::addColumn<QString>("special");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing file") << QByteArray() << "" << "does not exist";
    // 40 bytes repeated 200 times give 8,000 bytes of text with no SQLite header.
    QTest::newRow("not a database") << QByteArray("this is plain text, not a database file\n").repeated(200) << ""
                                    << "file is not a database";
    // Opening a FIFO would wait for a writer for ever.
    for (const char *special : {"fifo", "directory", "device"})
        QTest::addRow("%s", special) << QByteArray() << special << "is not a regular file";
}

void TestStore::openingFailsForMissingOrForeignFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, special);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("USCities.db"));
    if (special.isEmpty())
        QVERIFY(WriteDatabaseFile(path, content));
    else
        path = MakeHostileDatabase({"", special, QString(), QString()}, path);
    QVERIFY(!path.isEmpty());
    TSqliteConnection connection;
    connection.SetDatabasePath(path);
    try {
        connection.Open();
        QFAIL("the connection opened");
    } catch (const ESQLiteError &error) {
        QVERIFY2(error.Message().contains(path) && error.Message().contains(reason), qPrintable(error.Message()));
    }
    QVERIFY(!connection.Connected());
    // Opening must not create a missing file: the file exists afterwards only if the row made one.
    QCOMPARE(QFileInfo::exists(path), !content.isEmpty() || !special.isEmpty());
}

void TestStore::accessFileNamesItsConversion_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("relative");     // given by its name in the current folder
    QTest::addColumn<QString>("converted"); // the database the message proposes
    // The proposed name replaces a .mdb suffix with .db and otherwise appends .db, so USCities.db
    // becomes USCities.db.db.
    QTest::newRow("USCities.mdb") << "USCities.mdb" << false << "USCities.db";
    QTest::newRow("no suffix") << "USCities" << false << "USCities.db";
    QTest::newRow("called .db") << "USCities.db" << false << "USCities.db.db";
    QTest::newRow("in the current folder") << "USCities.mdb" << true << "USCities.db";
    // Names that a shell would run, split or read as an option.
    QTest::newRow("command substitution") << "a$(touch PWNED).mdb" << false << "a$(touch PWNED).db";
    QTest::newRow("backquotes") << "a`touch PWNED`.mdb" << true << "a`touch PWNED`.db";
    QTest::newRow("double quote") << "a\" b.mdb" << false << "a\" b.db";
    QTest::newRow("apostrophe") << "it's; touch PWNED.mdb" << true << "it's; touch PWNED.db";
    QTest::newRow("line break") << "a\nb.mdb" << false << "a\nb.db";
    QTest::newRow("starts with -") << "-x.mdb" << true << "-x.db";
}

// An Access file is recognised by its content and never handed to SQLite: the message says
// what it is and gives the command that converts it, safe to paste into a shell: the shell
// reads the two names from it as they are, runs nothing else, and no name reads as an option.
void TestStore::accessFileNamesItsConversion()
{
    QFETCH(QString, name);
    QFETCH(bool, relative);
    QFETCH(QString, converted);
    QTemporaryDir dir;
    QVERIFY(WriteDatabaseFile(dir.filePath(name), AccessDatabasePage()));
    const QString current = QDir::currentPath();
    // Restores the working folder even when a check below returns early.
    const auto restore = qScopeGuard([&current] { QDir::setCurrent(current); });
    // In the relative case the message names the file as given, so the proposed name stays bare
    // too. Otherwise both names are absolute.
    if (relative)
        QVERIFY(QDir::setCurrent(dir.path()));
    else
        converted = dir.filePath(converted);
    const QString path = relative ? name : dir.filePath(name);
    TSqliteConnection connection;
    connection.SetDatabasePath(path);
    QString command;
    try {
        connection.Open();
        QFAIL("the connection opened");
    } catch (const EDatabaseError &error) {
        QCOMPARE(error.ClassName(), QStringLiteral("EDatabaseError"));
        const QString start = QStringLiteral("The file \"%1\" is an Access database, not a Lokara city database; "
                                             "convert it with: lokara-makedb ")
                                  .arg(path);
        QVERIFY2(error.Message().startsWith(start), qPrintable(error.Message()));
        // What follows the fixed start is the command's arguments, checked below by a real shell.
        command = error.Message().mid(start.size());
    }
    QVERIFY(!connection.Connected());

    QProcess shell;
    shell.setWorkingDirectory(dir.path());
    // printf '%s\0' prints each word the shell made from the arguments, each ended by a NUL. Names
    // with blanks, quotes or line breaks therefore come back whole and can be compared.
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("printf '%s\\0' ") + command});
    QVERIFY(shell.waitForFinished());
    QCOMPARE(shell.exitCode(), 0);
    // A name starting with '-' is expected as ./name, so the converter cannot take it for an
    // option.
    const auto word = [](const QString &file) { return file.startsWith(QLatin1Char('-')) ? QStringLiteral("./") + file : file; };
    QCOMPARE(QString::fromUtf8(shell.readAllStandardOutput()).split(QChar(0), Qt::SkipEmptyParts),
             (QStringList{word(path), word(converted)}));
    // No file named PWNED means no substitution or second command ran.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("PWNED"))));
}

void TestStore::databaseWithoutTableOpensButStatementsFail()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("other.db"));
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db, "CREATE TABLE other (x TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    TSqliteConnection connection;
    connection.SetDatabasePath(path);
    connection.Open();
    QVERIFY(connection.Connected());
    // Checked once for the exception type, then run again to read the message.
    QVERIFY_THROWS_EXCEPTION(ESQLiteError, firstRow(connection, kZipLookup, {"94110"}, {"CITY"}));
    try {
        firstRow(connection, kZipLookup, {"94110"}, {"CITY"});
    } catch (const ESQLiteError &error) {
        QVERIFY2(error.Message().contains(QStringLiteral("no such table: USCitiesData")), qPrintable(error.Message()));
    }
}

void TestStore::databaseFileIsNeverChanged()
{
    CityFixture fixture(CityFixture::sampleRows());
    const QByteArray before = fileHash(fixture.path());
    {
        ResultChain chain(fixture.path());
        firstRow(*chain.connection, kZipLookup, {"94110"}, {"CITY"});
        firstRow(*chain.connection, kCityLookup, {"Fresno", "CA"}, {"ZIPCODE"});
        chain.fill(kBox);
        chain.source->setData(chain.source->index(0, 0), QStringLiteral("Edited"));
        chain.fill(kBox);
        // A write statement is refused with an error, like a missing table.
        QVERIFY_THROWS_EXCEPTION(ESQLiteError, chain.fill(QStringLiteral("DELETE FROM uscitiesdata")));
        QVERIFY_THROWS_EXCEPTION(ESQLiteError, chain.fill(QStringLiteral("SELECT * FROM nowhere")));
    }
    QCOMPARE(fileHash(fixture.path()), before);
    // Only the database file is in the folder, so no journal or other file was left beside it.
    QCOMPARE(QDir(fixture.dir()).entryList(QDir::Files), QStringList{QStringLiteral("cities.db")});
}

namespace {

// Keeps the tests of runaway statements short.
constexpr std::chrono::milliseconds kShortTimeLimit{500};

// Interrupts the connection's statement if it is still running after a while, so that a test
// of the store's own bounds ends even when they fail; Fired tells whether it had to.
class Watchdog
{
public:
    // The thread starts at construction and waits until Stop sets m_done or the time runs out. The
    // predicate form of wait_for also survives spurious wake-ups.
    Watchdog(sqlite3 *db, std::chrono::milliseconds after)
        : m_thread([this, db, after] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_woken.wait_for(lock, after, [this] { return m_done; })) {
                  m_fired = true;
                  // sqlite3_interrupt may be called from another thread, and the running statement
                  // then fails with an interrupt error.
                  sqlite3_interrupt(db);
              }
          })
    {
    }
    // Joins the thread before the members it uses are destroyed.
    ~Watchdog() { Stop(); }
    // Setting m_done under the lock before notifying means the thread cannot miss the wake-up. The
    // return value tells whether the time ran out first. A second call finds the thread already
    // joined.
    bool Stop()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_woken.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        return m_fired;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_woken;
    bool m_done = false;
    bool m_fired = false;
    // Declared last, so the mutex, the condition variable and the flags the thread uses exist
    // before it starts.
    std::thread m_thread;
};

} // namespace

// Statements in one read transaction keep the file's shared lock between them, so another
// program's write waits; once the transaction ends, it goes through.
void TestStore::readTransactionHoldsTheFileUntilItEnds()
{
    CityFixture fixture(CityFixture::sampleRows());
    TSqliteConnection connection;
    connection.SetDatabasePath(fixture.path());
    connection.Open();
    sqlite3 *writer = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(fixture.path()).constData(), &writer), SQLITE_OK);
    const char *write = "UPDATE uscitiesdata SET COUNTY = COUNTY";

    TReadTransaction transaction(connection);
    // Hold starts the read transaction, and the statements that follow run inside it.
    transaction.Hold();
    QCOMPARE(firstRow(connection, kZipLookup, {"94110"}, {"CITY"}), QStringLiteral("San Francisco"));
    QCOMPARE(firstRow(connection, kZipLookup, {"93650"}, {"CITY"}), QStringLiteral("Fresno"));
    // The writer is refused at once with SQLITE_BUSY: it has no busy timeout of its own, and the
    // reader's shared lock is still held.
    QCOMPARE(sqlite3_exec(writer, write, nullptr, nullptr, nullptr), SQLITE_BUSY);
    // A second Hold keeps the open transaction rather than failing.
    transaction.Hold();
    QVERIFY(transaction.IsOpen());
    transaction.End();
    QVERIFY(!transaction.IsOpen());
    // Once End releases the lock, the same write succeeds.
    QCOMPARE(sqlite3_exec(writer, write, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(writer);
}

void TestStore::runawayStatementIsStopped_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("reason");
    // With the 500 ms limit, this reads "0.5 s".
    const QString tooLong =
        QStringLiteral("the statement ran longer than %1 s and was stopped").arg(kShortTimeLimit.count() / 1000.0);
    const QString tooBig = QStringLiteral("string or blob too big");
    // A recursive count with no stop condition, the source of the endless rows below.
    const QString endless = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) ");
    QTest::newRow("endless count") << endless + "SELECT count(*) FROM n" << tooLong;
    // Sorting rows without end fills temporary storage.
    QTest::newRow("endless sort") << endless + "SELECT i, printf('%.*c', 1000, 'x') FROM n ORDER BY 2, 1" << tooLong;
    QTest::newRow("endless distinct count") << endless + "SELECT count(DISTINCT i) FROM n" << tooLong;
    // 1000 x's, each replaced by 200,000 y's, would give 200,000,000 characters.
    QTest::newRow("200 MB text") << "SELECT replace(printf('%.*c', 1000, 'x'), 'x', printf('%.*c', 200000, 'y'))" << tooBig;
    // printf gives NULL rather than an error for a text past the bound.
    QTest::newRow("200 MB text of printf") << "SELECT printf('%.*c', 200000000, 'x')" << "";
    QTest::newRow("200 MB blob") << "SELECT zeroblob(200000000)" << tooBig;
    // The hex of 400,000 zero bytes is 800,000 zeros, and replacing each with four characters
    // would give 3,200,000.
    QTest::newRow("text grown by repeating") << "SELECT replace(hex(zeroblob(400000)), '0', '0123')" << tooBig;
    QTest::newRow("value just past the bound")
        << QStringLiteral("SELECT zeroblob(%1)").arg(TSqliteConnection::MaxValueBytes + 1) << tooBig;
    // A value of exactly MaxValueBytes is still allowed and read back.
    QTest::newRow("value at the bound") << QStringLiteral("SELECT zeroblob(%1)").arg(TSqliteConnection::MaxValueBytes) << "";
}

// No statement runs for ever or builds a value of any size: each one stops within the
// connection's bounds with a message that says why, or gives values within them.
void TestStore::runawayStatementIsStopped()
{
    QFETCH(QString, sql);
    QFETCH(QString, reason);
    CityFixture fixture(CityFixture::sampleRows());
    TSqliteConnection connection;
    connection.SetDatabasePath(fixture.path());
    connection.SetStatementTimeLimit(kShortTimeLimit);
    connection.Open();

    QString error;
    size_t bytes = 0;
    // Fires only 30 s past the connection's own limit, so it stops the statement only if that
    // limit fails to.
    Watchdog watchdog(connection.Handle(), connection.StatementTimeLimit() + std::chrono::seconds(30));
    try {
        TSqliteQuery query;
        query.SetConnection(&connection);
        query.SQL().SetText(sql);
        query.Open();
        // The first column's size in UTF-8 bytes, checked against the bound.
        bytes = query.Utf8Value(0).size();
    } catch (const ESQLiteError &e) {
        error = e.Message();
    }
    QVERIFY2(!watchdog.Stop(), "the statement ran on until the test stopped it");
    // The part before " (in statement" drops the statement text the message carries. An empty
    // reason expects no error at all.
    QCOMPARE(error.section(QStringLiteral(" (in statement"), 0, 0), reason);
    QVERIFY(bytes <= size_t(TSqliteConnection::MaxValueBytes));
    // The connection serves the next statement as before.
    QCOMPARE(firstRow(connection, kZipLookup, {"94110"}, {"CITY"}), QStringLiteral("San Francisco"));
}

// The clock of a statement starts when it starts to run: neither the time the connection
// was open before nor the time since the statement was prepared counts, and each new run
// of it has a clock of its own.
void TestStore::timeLimitCountsFromTheFirstStep()
{
    CityFixture fixture(CityFixture::sampleRows());
    TSqliteConnection connection;
    connection.SetDatabasePath(fixture.path());
    connection.SetStatementTimeLimit(std::chrono::seconds(1));
    connection.Open();
    // Each pause is 1.5 s, half as long again as the 1 s limit.
    const auto idle = [&connection] { std::this_thread::sleep_for(connection.StatementTimeLimit() * 3 / 2); };
    // Work enough for the connection to look at its clock many times, and far less than the limit.
    const QString counting =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) SELECT count(*) FROM n");

    // The test idles after Open, after preparing and between runs. Each pause alone is longer than
    // the limit, so a clock started at any of those points would stop the statement.
    idle();
    TSqliteStatement statement(connection.Handle(), counting);
    idle();
    QVERIFY(statement.Step());
    // The count stops at 20000.
    QCOMPARE(statement.ColumnInt64(0), 20000);
    idle();
    // Reset starts a new run, which must get a fresh clock.
    statement.Reset();
    QVERIFY(statement.Step());
    QCOMPARE(statement.ColumnInt64(0), 20000);
}

void TestStore::storedValuePastTheBoundIsRefused_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("reason");
    const int bound = TSqliteConnection::MaxValueBytes;
    // A text of exactly the bound is stored and read back whole.
    QTest::newRow("text at the bound") << QStringLiteral("printf('%.*c', %1, 'x')").arg(bound) << "";
    QTest::newRow("text past the bound") << QStringLiteral("printf('%.*c', %1, 'x')").arg(bound + 1) << "string or blob too big";
    QTest::newRow("blob past the bound") << QStringLiteral("zeroblob(%1)").arg(bound + 1) << "string or blob too big";
}

// A value the file holds is read only within the bound: a database cannot make a lookup
// take any amount of memory with one long text.
void TestStore::storedValuePastTheBoundIsRefused()
{
    QFETCH(QString, value);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    // writeTable stores the value through plain sqlite3, so the file holds it at full length
    // whatever the bound.
    const QString path = writeTable(dir, QStringLiteral("TEXT"), {value});
    QVERIFY(!path.isEmpty());
    TSqliteConnection connection;
    connection.SetDatabasePath(path);
    connection.Open();
    QString error;
    qsizetype length = 0;
    try {
        length = firstRow(connection, QStringLiteral("SELECT v FROM t"), {}, {"v"}).size();
    } catch (const ESQLiteError &e) {
        error = e.Message();
    }
    QCOMPARE(error.section(QStringLiteral(" (in statement"), 0, 0), reason);
    // A readable text comes back as exactly MaxValueBytes characters. A refused one leaves the
    // length at 0.
    QCOMPARE(length, reason.isEmpty() ? qsizetype(TSqliteConnection::MaxValueBytes) : 0);
}

QTEST_GUILESS_MAIN(TestStore)
#include "tst_store.moc"

void TestStore::storedNumberReadsBackInEveryLocale()
{
    // The lookup keeps a coordinate as the text it shows; the radius search reads that text.
    const QList<double> values{37.7509, -122.4153, 0.5, -1e-7, 12345.678, 64.0};
    // Every locale Qt knows. setDefault below changes the locale that FloatToStr and StrToFloatDef
    // use.
    const QList<QLocale> locales = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    QVERIFY(locales.size() > 300);
    QStringList failures;
    for (const QLocale &locale : locales) {
        QLocale::setDefault(locale);
        for (double value : values) {
            const QString text = FloatToStr(value);
            // Failures are collected, so one comparison lists every locale and text that did not
            // read back.
            if (StrToFloatDef(text, -999) != value)
                failures << QStringLiteral("%1: %2").arg(locale.name(), text);
        }
    }
    QCOMPARE(failures, QStringList());
}

void TestStore::valuesShowAsStored_data()
{
    QTest::addColumn<QString>("declared");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("shown");
    const int text = int(TFieldType::ftString), integer = int(TFieldType::ftLargeint), real = int(TFieldType::ftFloat),
              numeric = int(TFieldType::ftFMTBcd), blob = int(TFieldType::ftBlob), none = int(TFieldType::ftVariant);
    // A word cannot become a number, so the NUMERIC column keeps it as text, and it shows as
    // stored.
    QTest::newRow("NUMERIC holding a word") << "NUMERIC" << "'abc'" << numeric << "abc";
    QTest::newRow("NUMERIC holding a large integer") << "NUMERIC" << "12345678901234567" << numeric << "12345678901234567";
    // NUMERIC affinity turns the text '1.50' into the number 1.5.
    QTest::newRow("DECIMAL holding a fraction") << "DECIMAL(10,5)" << "'1.50'" << numeric << "1.5";
    QTest::newRow("BOOLEAN is numeric") << "BOOLEAN" << "1" << numeric << "1";
    // INTEGER affinity leaves 1.5 a real, since conversion would lose the fraction.
    QTest::newRow("INTEGER holding a fraction") << "INTEGER" << "1.5" << integer << "1.5";
    QTest::newRow("INTEGER holding a large integer") << "INTEGER" << "12345678901234567" << integer << "12345678901234567";
    QTest::newRow("INTEGER holding a word") << "INT" << "'x'" << integer << "x";
    // SQLite gives integer affinity to any declared type containing INT, so 2.0 is stored as the
    // integer 2.
    QTest::newRow("FLOATING POINT has INT in it") << "FLOATING POINT" << "2.0" << integer << "2";
    QTest::newRow("TEXT holding a number") << "TEXT" << "12" << text << "12";
    QTest::newRow("VARCHAR") << "VARCHAR(10)" << "'Bend'" << text << "Bend";
    QTest::newRow("REAL holding an integer") << "REAL" << "3" << real << "3";
    QTest::newRow("DOUBLE PRECISION") << "DOUBLE PRECISION" << "-0.25" << real << "-0.25";
    // Blobs show as an X'' literal of their bytes in hex.
    QTest::newRow("BLOB") << "BLOB" << "X'616263'" << blob << "X'616263'";
    QTest::newRow("BLOB with a NUL and a control character") << "BLOB" << "X'00011B'" << blob << "X'00011B'";
    QTest::newRow("empty BLOB") << "BLOB" << "X''" << blob << "X''";
    // A column without a declared type gives an ftVariant field.
    QTest::newRow("no declared type") << "" << "7" << none << "7";
    // NULL shows as empty text.
    QTest::newRow("NULL") << "NUMERIC" << "NULL" << numeric << "";
}

void TestStore::valuesShowAsStored()
{
    QFETCH(QString, declared);
    QFETCH(QString, value);
    QFETCH(int, type);
    QFETCH(QString, shown);
    QTemporaryDir dir;
    const QString path = writeTable(dir, declared, {value});
    QVERIFY(!path.isEmpty());
    ResultChain chain(path);
    chain.fill(QStringLiteral("SELECT v FROM t"));
    // The field type follows the declared type, and the query's own text must match what the set
    // shows.
    QCOMPARE(int(chain.set->Field(0)->DataType()), type);
    QCOMPARE(chain.set->DisplayText(0, 0), shown);
    QCOMPARE(firstRow(*chain.connection, QStringLiteral("SELECT v FROM t"), {}, {"v"}), shown);
}

void TestStore::columnOfSeveralKindsSortsAsSqlite()
{
    QTemporaryDir dir;
    const QString path = writeTable(dir, QStringLiteral("NUMERIC"), {"NULL", "20", "'abc'", "9", "9.5", "X'00'", "'ABC'"});
    QVERIFY(!path.isEmpty());
    ResultChain chain(path);
    // An expression has no declared type: its values decide, whatever the first one is.
    chain.fill(QStringLiteral("SELECT v AS n, CASE WHEN typeof(v) = 'integer' THEN v END AS e FROM t ORDER BY rowid"));
    QCOMPARE(int(chain.set->Field(1)->DataType()), int(TFieldType::ftVariant));
    chain.set->AddIndex(QStringLiteral("ByN"), QStringLiteral("n"), ixCaseInsensitive);
    chain.set->SetIndexName(QStringLiteral("ByN"));
    // The order matches SQLite's, ignoring case: NULL first, then numbers by value (9, 9.5, 20),
    // then text with abc before ABC in row order, then the blob.
    QCOMPARE(rowsOf(*chain.set), (QStringList{"|", "9|9", "9.5|", "20|20", "abc|", "ABC|", "X'00'|"}));
    chain.set->SetIndexFieldNames(QStringLiteral("e"));
    // Sorted by e, the five NULLs come first, so 9 is at position 5 and 20 at position 6.
    QCOMPARE(chain.set->DisplayText(5, 1), QStringLiteral("9"));
    QCOMPARE(chain.set->DisplayText(6, 1), QStringLiteral("20"));
    // SQLite's own order for the same values.
    QStringList expected;
    {
        TSqliteQuery query;
        query.SetConnection(chain.connection);
        // rowid breaks the tie between abc and ABC, matching the row order the index keeps.
        query.SQL().SetText(QStringLiteral("SELECT v FROM t ORDER BY v COLLATE NOCASE, rowid"));
        query.Open();
        for (; !query.Eof(); query.Next())
            expected << query.Field(0)->AsString();
    }
    QStringList shown;
    chain.set->SetIndexName(QStringLiteral("ByN"));
    for (int p = 0; p < chain.set->RecordCount(); ++p)
        shown << chain.set->DisplayText(p, 0);
    QCOMPARE(shown, expected);
}

void TestStore::lockedDatabaseIsWaitedFor_data()
{
    QTest::addColumn<int>("holdMs");
    QTest::addColumn<bool>("found");
    // A 1 s lock is expected to be waited out, and a 6.5 s lock to outlast the connection's wait.
    QTest::newRow("a short write is waited for") << 1000 << true;
    QTest::newRow("a lock held too long is reported") << 6500 << false;
}

void TestStore::lockedDatabaseIsWaitedFor()
{
    QFETCH(int, holdMs);
    QFETCH(bool, found);
    CityFixture fixture(CityFixture::sampleRows());
    TSqliteConnection connection;
    connection.SetDatabasePath(fixture.path());
    connection.Open();

    // Another program writes the file and holds its lock for a while.
    sqlite3 *writer = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(fixture.path()).constData(), &writer), SQLITE_OK);
    // BEGIN EXCLUSIVE takes the lock at once, so the reader meets a locked file.
    QCOMPARE(sqlite3_exec(writer, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread release([writer, holdMs] {
        std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
        sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr);
    });
    QString result, error;
    try {
        result = firstRow(connection, kZipLookup, {"94110"}, {"CITY"});
    } catch (const Exception &e) {
        error = e.Message();
    }
    // Joined before closing, since the thread still uses writer.
    release.join();
    sqlite3_close(writer);
    if (found) {
        QCOMPARE(error, QString());
        QCOMPARE(result, QStringLiteral("San Francisco"));
    } else {
        QVERIFY2(error.contains(QStringLiteral("database is locked")), qPrintable(error));
        // Which file, and what to do, not the statement that waited.
        QCOMPARE(error, QStringLiteral("Cannot use the database \"%1\" now: the database is locked by another program. "
                                       "Try again when that program is done with it.")
                            .arg(fixture.path()));
    }
}

void TestStore::damagedDatabaseIsNamed_data()
{
    QTest::addColumn<QString>("damaged"); // "schema" or the table whose page is spoilt
    QTest::newRow("the schema") << "schema";
    QTest::newRow("the city table") << "uscitiesdata";
}

// A file damaged where a statement reads it: the message names the file, says it is damaged
// and what to do, and leaves the statement out.
void TestStore::damagedDatabaseIsNamed()
{
    QFETCH(QString, damaged);
    CityFixture fixture(CityFixture::sampleRows());
    int page = 1;
    if (damaged != QLatin1String("schema")) {
        TSqliteConnection reader;
        reader.SetDatabasePath(fixture.path());
        reader.Open();
        // The table's root page number from the schema, so that page is the one spoilt. Page 1
        // holds the schema itself.
        page = firstRow(reader, QStringLiteral("SELECT rootpage FROM sqlite_schema WHERE name = ?"), {damaged},
                        {"rootpage"})
                   .toInt();
    }
    QVERIFY(DamageDatabasePage(fixture.path(), page));
    TSqliteConnection connection;
    connection.SetDatabasePath(fixture.path());
    QString error;
    try {
        connection.Open();
        // Open sits inside the try because the damage may show when opening or only when the
        // statement reads.
        firstRow(connection, kZipLookup, {"94110"}, {"CITY"});
    } catch (const ESQLiteError &e) {
        error = e.Message();
    }
    QCOMPARE(error, QStringLiteral("The database \"%1\" is damaged (database disk image is malformed). Replace it "
                                   "with a good copy, or make it again with lokara-makedb.")
                        .arg(fixture.path()));
}

void TestStore::nameThatCannotBeFollowedGivesTheSystemsReason_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("error");
    QTest::newRow("a link to itself") << "loop" << ELOOP;
    QTest::newRow("a file where a folder should be") << "file as folder" << ENOTDIR;
}

void TestStore::nameThatCannotBeFollowedGivesTheSystemsReason()
{
    QFETCH(QString, kind);
    QFETCH(int, error);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("USCities.db"));
    if (kind == QLatin1String("loop")) {
        // A symbolic link whose target is itself, which the system refuses with ELOOP.
        QVERIFY(QFile::link(path, path));
    } else {
        QVERIFY(WriteDatabaseFile(path, "x"));
        // A path under a regular file fails with ENOTDIR.
        path += QStringLiteral("/USCities.db");
    }
    TSqliteConnection connection;
    connection.SetDatabasePath(path);
    QString message;
    try {
        connection.Open();
    } catch (const ESQLiteError &e) {
        message = e.Message();
    }
    // qt_error_string gives the system's text for that errno.
    QCOMPARE(message, QStringLiteral("Cannot open the database \"%1\": %2").arg(path, qt_error_string(error)));
}

void TestStore::walDatabaseOnAReadOnlyMount_data()
{
    QTest::addColumn<bool>("changesWaiting"); // in its -wal file
    QTest::newRow("all of it in the database file") << false;
    QTest::newRow("changes waiting in its -wal file") << true;
}

// A database in WAL mode on a read-only file system, without its -shm file (which SQLite
// removes when the last program closes it): read as it is, unless changes wait in its -wal
// file, which SQLite cannot read without the -shm file. Then the message says why and what to do.
void TestStore::walDatabaseOnAReadOnlyMount()
{
    QFETCH(bool, changesWaiting);
    // A 4 MB tmpfs. Where it cannot be mounted, the test is skipped with the reason.
    const TmpfsMount disk(4 << 20);
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.failure()));
    const QString path = disk.filePath(QStringLiteral("USCities.db"));
    {
        const CityFixture fixture(CityFixture::sampleRows());
        // The fixture is gone before its copy is opened, so the copy is a plain, complete file.
        QVERIFY(QFile::copy(fixture.path(), path));
    }
    sqlite3 *writer = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &writer), SQLITE_OK);
    QCOMPARE(sqlite3_exec(writer, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr), SQLITE_OK);
    if (changesWaiting) {
        // A program that ended without writing its changes into the database file.
        sqlite3_db_config(writer, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        QCOMPARE(sqlite3_exec(writer, "UPDATE uscitiesdata SET CITY = 'SF' WHERE ZIPCODE = '94110'", nullptr, nullptr,
                              nullptr),
                 SQLITE_OK);
    }
    QCOMPARE(sqlite3_close(writer), SQLITE_OK);
    // SQLite removes -shm when the last program closes, so this reproduces the state after a
    // normal exit.
    QFile::remove(path + QStringLiteral("-shm"));
    // Without waiting changes, closing checkpoints and deletes the -wal file as well.
    QCOMPARE(QFileInfo::exists(path + QStringLiteral("-wal")), changesWaiting);
    // An empty failure text means the mount is now read-only.
    QCOMPARE(disk.makeReadOnly(), QString());

    TSqliteConnection connection;
    connection.SetDatabasePath(path);
    QString result, error;
    try {
        connection.Open();
        result = firstRow(connection, kZipLookup, {"94110"}, {"CITY"});
    } catch (const ESQLiteError &e) {
        error = e.Message();
    }
    if (changesWaiting) {
        QCOMPARE(error, QStringLiteral("Cannot open the database \"%1\": its latest changes wait in \"%1-wal\", which "
                                       "SQLite reads only with a file \"%1-shm\" beside it, and the folder cannot "
                                       "take one. Open it once where it can be written, or copy it with its -wal file "
                                       "to such a folder.")
                            .arg(path));
    } else {
        QCOMPARE(error, QString());
        QCOMPARE(result, QStringLiteral("San Francisco"));
    }
}

void TestStore::longTextsAndManyRowsReadBack()
{
    // A crafted database: one city of 100,000 letters, long county names, more rows than
    // one block of the result set holds.
    std::vector<TCityRow> rows;
    for (int i = 0; i < 5000; ++i) {
        // Zips are zero-padded to five digits, e.g. 17 becomes 00017, so text order by ZIPCODE
        // equals the order of i.
        const QString zip = QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
        // Every seventh county, starting with row 0, has 70,000 letters, and the others 0 to 49.
        const QString county = QString(i % 7 == 0 ? 70000 : i % 50, QLatin1Char('c'));
        rows.push_back({i == 17 ? QString(100000, QLatin1Char('x')) : QStringLiteral("City"), QStringLiteral("CA"), county,
                        zip, 37.0 + i / 10000.0, -122.0});
    }
    CityFixture fixture(rows);
    ResultChain chain(fixture.path());
    chain.fill(QStringLiteral("SELECT CITY, COUNTY, ZIPCODE FROM uscitiesdata ORDER BY ZIPCODE"));
    QCOMPARE(chain.set->RecordCount(), 5000);
    int wrong = 0;
    for (int i = 0; i < 5000; ++i) {
        const TCityRow &row = rows[size_t(i)];
        if (chain.set->DisplayText(i, 0) != row.city || chain.set->DisplayText(i, 1) != row.county ||
            chain.set->DisplayText(i, 2) != row.zipCode)
            ++wrong;
    }
    // Only the count of mismatched rows is compared, so a failure stays short.
    QCOMPARE(wrong, 0);
    chain.set->AddIndex(QStringLiteral("ByCity"), QStringLiteral("CITY"), ixCaseInsensitive | ixDescending);
    chain.set->SetIndexName(QStringLiteral("ByCity"));
    // Descending and ignoring case, row 17's city of x's sorts above "City", so its zip 00017
    // comes first.
    QCOMPARE(chain.set->DisplayText(0, 2), QStringLiteral("00017"));
}
