/*
 * Tests how a grid saves and loads its column layout as a JSON file, by direct save and load calls
 * and through ConfigFile. Assigning ConfigFile loads the file at once, and destroying the grid
 * writes it back. Each test gets a fresh temporary folder, a result chain filled from the shared
 * city fixture with kStatement, and a grid bound to that chain's source. Failures are checked by
 * exception class and message, and each failure must leave the columns, or the file already on
 * disk, as they were.
 */
#include "CityFixture.h"
#include "ColumnsText.h"
#include "ResultChain.h"
#include "SpecialFile.h"
#include "TitleRowMouse.h"
#include "TmpfsMount.h"

#include "data/ClientDataSet.h"
#include "data/DataSource.h"
#include "base/Exception.h"
#include "grid/CDSGrid.h"
#include "grid/CheckListBox.h"
#include "grid/columns/ColumnLayout.h"
#include "grid/fGridCols.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <fcntl.h>
#include <sys/fsuid.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <thread>

namespace {

// kCities is the ColumnsText of the default columns this statement gives: one column per field, in
// the SELECT's order, with no settings.
const QString kStatement = QStringLiteral("SELECT CITY, STATE, COUNTY, ZIPCODE, LATITUDE, LONGITUDE FROM uscitiesdata");
const QString kCities = QStringLiteral("CITY; STATE; COUNTY; ZIPCODE; LATITUDE; LONGITUDE");

// Root passes every permission check. The checks go by the file system user id, so a test
// that needs a refusal takes on another one for a while (and back, with root's powers).
class Unprivileged
{
public:
    // Switches only the file-system user id, and only when running as root. Other users already
    // meet the permission checks, so the class then does nothing.
    Unprivileged()
    {
        if (geteuid() == 0)
            setfsuid(65534);
    }
    ~Unprivileged()
    {
        // setfsuid(0) hands root's file-system id back when the guard leaves scope. Copying is
        // deleted so that the id is restored exactly once.
        if (geteuid() == 0)
            setfsuid(0);
    }
    Unprivileged(const Unprivileged &) = delete;
    Unprivileged &operator=(const Unprivileged &) = delete;
};

// Qt keeps writes up to this size in memory before they reach the file.
constexpr int kQtWriteBuffer = 16 * 1024;

// Opening a FIFO to read waits for a writer. This one comes along, so that a reader that
// should never have opened the FIFO gets an empty file at once instead of hanging the test.
class FifoWriter
{
public:
    explicit FifoWriter(const QString &path)
        : m_path(QFile::encodeName(path)), m_thread([this] {
              // open for writing blocks until some reader opens the FIFO. The thread returns
              // either when the code under test opens it or when the destructor does.
              const int fd = open(m_path.constData(), O_WRONLY);
              if (fd >= 0)
                  close(fd);
          })
    {
    }
    ~FifoWriter()
    {
        // Nobody read: a reader of our own lets the writer's open return.
        const int fd = open(m_path.constData(), O_RDONLY | O_NONBLOCK);
        // A read-side open with O_NONBLOCK returns at once even without a writer, and it releases
        // a writer still blocked in open. join therefore cannot hang, and the descriptor is closed
        // only after the thread has finished.
        m_thread.join();
        if (fd >= 0)
            close(fd);
    }
    FifoWriter(const FifoWriter &) = delete;
    FifoWriter &operator=(const FifoWriter &) = delete;

private:
    // Declared before m_thread, so it is initialised before the thread that reads it starts;
    // members are initialised in declaration order.
    QByteArray m_path;
    std::thread m_thread;
};

QByteArray contents(const QString &path)
{
    QFile file(path);
    // Gives an empty array when the file cannot be opened, so a missing file compares equal to an
    // empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray layout(const QByteArray &columns)
{
    // Wraps a Columns array in the Format and Version header that a valid file needs. For example,
    // layout("[]") is a valid layout with no columns.
    return R"({"Format": "Lokara column layout", "Version": 1, "Columns": )" + columns + "}";
}

// The grid's own columns: CITY, one without a field, CITY again (hidden) and an unknown field.
void useOwnColumns(TClientDataSetGrid &grid)
{
    // A free-standing collection that Assign copies into the grid, which makes the grid's columns
    // its own rather than derived from the fields.
    TDBGridColumns own(nullptr);
    own.Add()->SetFieldName(QStringLiteral("CITY"));
    own.Add();
    TColumn *again = own.Add();
    // Lower-case on purpose: the file keeps the name as it was written ("-city" in the expected
    // text), even though CITY already has a column.
    again->SetFieldName(QStringLiteral("city"));
    again->SetVisible(false);
    own.Add()->SetFieldName(QStringLiteral("NOSUCH"));
    grid.Columns().Assign(own);
}

// Applies one named set of column settings, and each name matches a roundTrip row. An unknown name
// leaves the grid as it was.
void setUp(TClientDataSetGrid &grid, const QString &setup)
{
    if (setup == QLatin1String("hidden")) {
        grid.SetColumnWidth(0, 144);
        grid.Column(1)->SetVisible(false);
    } else if (setup == QLatin1String("every setting")) {
        TColumn *city = grid.Column(0);
        city->SetWidth(150);
        city->SetColor(255);
        city->SetAlignment(TAlignment::taCenter);
        city->SetReadOnly(true);
        city->SetFont({QStringLiteral("Tahoma"), 12, 255, fsBold | fsItalic});
        city->SetPickList({QStringLiteral("Bend"), QStringLiteral("Salem")});
        city->SetDropDownRows(3);
        city->SetButtonStyle(TColumnButtonStyle::cbsNone);
        city->SetExpanded(false);
        city->Title()->SetCaption(QStringLiteral("City"));
        city->Title()->SetAlignment(TAlignment::taRightJustify);
        city->Title()->SetColor(65280);
        city->Title()->SetFont({QStringLiteral("Tahoma"), 13, 0, fsUnderline});
        grid.Column(1)->SetButtonStyle(TColumnButtonStyle::cbsEllipsis);
    } else if (setup == QLatin1String("own")) {
        useOwnColumns(grid);
    } else if (setup == QLatin1String("defaults")) {
        // Each value set here is the one the column would have anyway. The saved file then holds
        // only FieldName and Visible for every column, as the "defaults" roundTrip row expects.
        grid.Column(0)->SetWidth(grid.Column(0)->DefaultWidth());
        grid.Column(0)->Title()->SetCaption(QStringLiteral("CITY"));
        grid.Column(1)->SetColor(clWindow);
        grid.Column(2)->SetReadOnly(false);
        grid.Column(3)->Title()->SetColor(clBtnFace);
        grid.Column(3)->Title()->SetAlignment(TAlignment::taLeftJustify);
        grid.Column(4)->SetAlignment(TAlignment::taRightJustify);
    }
}

} // namespace

class TestColumnLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void roundTrip_data();
    void roundTrip();
    void sameNameAssignedTwiceReloads();
    void assigningANameOfNoFileChangesNothingUntilDestruction();
    void emptyConfigFileWritesNothing();
    void loadWithoutAFileRestoresDefaults_data();
    void loadWithoutAFileRestoresDefaults();
    void badFilesLeaveTheColumnsUntouched_data();
    void badFilesLeaveTheColumnsUntouched();
    void unwritableTargetKeepsTheOldFile_data();
    void unwritableTargetKeepsTheOldFile();
    void destructorWritesTheFile_data();
    void destructorWritesTheFile();
    void failedSaveOnDestructionIsReportedAndDestructionCompletes();
    void fullDiskKeepsTheOldFile_data();
    void fullDiskKeepsTheOldFile();
    void onlyARegularFileIsReplaced_data();
    void onlyARegularFileIsReplaced();
    void onlyARegularFileIsRead_data();
    void onlyARegularFileIsRead();
    void loadedColumnsSurviveAReopen_data();
    void loadedColumnsSurviveAReopen();
    void unreadFileStaysUntilTheUserChangesTheLayout_data();
    void unreadFileStaysUntilTheUserChangesTheLayout();

private:
    std::unique_ptr<TClientDataSetGrid> newGrid() const;
    // A name inside this test's temporary folder, layout.json unless another name is given.
    QString path(const QString &name = QStringLiteral("layout.json")) const { return m_dir->filePath(name); }

    // Built once, in initTestCase, and shared by every test. The folder, the chain and the grid
    // are rebuilt for each test in init.
    std::unique_ptr<CityFixture> m_fixture;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ResultChain> m_chain;
    std::unique_ptr<TClientDataSetGrid> m_grid;
};

void TestColumnLayout::initTestCase()
{
    m_fixture = std::make_unique<CityFixture>(CityFixture::sampleRows());
}

void TestColumnLayout::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The chain opens kStatement on the fixture's database. A grid bound to its source starts with
    // one default column per field.
    m_chain = std::make_unique<ResultChain>(m_fixture->path());
    m_chain->fill(kStatement);
    m_grid = newGrid();
}

void TestColumnLayout::cleanup()
{
    // The grid goes first: its destructor may save to a ConfigFile inside m_dir, so the folder
    // must still exist, and the grid must not outlive the data it shows. Permissions are restored
    // because some tests make the folder or its access read-only, and removing the folder needs
    // write access.
    m_grid.reset();
    m_chain.reset();
    if (m_dir)
        QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_dir.reset();
}

std::unique_ptr<TClientDataSetGrid> TestColumnLayout::newGrid() const
{
    // A second grid on the same source, used to load what another grid saved.
    auto grid = std::make_unique<TClientDataSetGrid>();
    grid->SetDataSource(m_chain->source);
    return grid;
}

void TestColumnLayout::roundTrip_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QByteArray>("fileColumns");
    QTest::addColumn<QString>("loaded");

    // The four columns that no setup touches. They are saved with only FieldName and Visible.
    const QByteArray rest = R"({"FieldName": "COUNTY", "Visible": true}, {"FieldName": "ZIPCODE", "Visible": true},
        {"FieldName": "LATITUDE", "Visible": true}, {"FieldName": "LONGITUDE", "Visible": true})";
    // Only CITY carries a Width, because only its width was set. The hidden STATE gets Visible
    // false and no width.
    QTest::newRow("a hidden column and widths never set")
        << "hidden"
        << R"([{"FieldName": "CITY", "Visible": true, "Width": 144}, {"FieldName": "STATE", "Visible": false}, )" + rest +
               "]"
        << "CITY w=144; -STATE; COUNTY; ZIPCODE; LATITUDE; LONGITUDE";
    QTest::newRow("every setting")
        << "every setting"
        << R"([{"FieldName": "CITY", "Visible": true, "Width": 150, "Color": 255, "Alignment": "taCenter",
                "ReadOnly": true, "Font": {"Name": "Tahoma", "Height": 12, "Color": 255, "Style": ["fsBold", "fsItalic"]},
                "PickList": ["Bend", "Salem"], "DropDownRows": 3, "ButtonStyle": "cbsNone", "Expanded": false,
                "Title": {"Caption": "City", "Alignment": "taRightJustify", "Color": 65280,
                          "Font": {"Name": "Tahoma", "Height": 13, "Color": 0, "Style": ["fsUnderline"]}}},
               {"FieldName": "STATE", "Visible": true, "ButtonStyle": "cbsEllipsis"}, )" +
               rest + "]"
        << "CITY w=150 colour=255 align=centre read-only font=Tahoma/12/255/3 pick=Bend|Salem rows=3 no button "
           "collapsed title=City title align=right title colour=65280 title font=Tahoma/13/0/4; STATE ellipsis; "
           "COUNTY; ZIPCODE; LATITUDE; LONGITUDE";
    // Own columns are saved as they stand: a column with no field gets no FieldName, the
    // lower-case duplicate keeps its case, and an unknown field name is kept.
    QTest::newRow("a column without a field, a field twice, an unknown field")
        << "own"
        << QByteArray(R"([{"FieldName": "CITY", "Visible": true}, {"Visible": true},
                          {"FieldName": "city", "Visible": false}, {"FieldName": "NOSUCH", "Visible": true}])")
        << "CITY; (none); -city; NOSUCH";
    QTest::newRow("settings made equal to their defaults")
        << "defaults"
        << R"([{"FieldName": "CITY", "Visible": true}, {"FieldName": "STATE", "Visible": true}, )" + rest + "]"
        << kCities;
}

void TestColumnLayout::roundTrip()
{
    QFETCH(QString, setup);
    QFETCH(QByteArray, fileColumns);
    QFETCH(QString, loaded);

    setUp(*m_grid, setup);
    m_grid->SaveColumnLayout(path());
    // The header must say "Lokara column layout", version 1, which is the same header that
    // layout() writes for the other tests.
    const QJsonObject file = QJsonDocument::fromJson(contents(path())).object();
    QCOMPARE(file.value(QLatin1String("Format")).toString(), QStringLiteral("Lokara column layout"));
    QCOMPARE(file.value(QLatin1String("Version")).toInt(), 1);
    // Comparing as JSON arrays ignores key order and whitespace, so the expected bytes in the data
    // need not match the saved text letter for letter.
    QCOMPARE(file.value(QLatin1String("Columns")).toArray(), QJsonDocument::fromJson(fileColumns).array());

    const auto grid = newGrid();
    grid->LoadColumnLayout(path());
    QCOMPARE(ColumnsText(grid->Columns()), loaded);
    // Any successful load marks the columns as customised, even when every setting equals its
    // default.
    QCOMPARE(grid->Columns().State(), TDBGridColumnsState::csCustomized);
    // What the view shows: hidden columns hidden, a width never set at the default width.
    const QHeaderView *header = grid->horizontalHeader();
    // The header must agree with the columns. A column with an assigned width shows that width.
    // Otherwise a visible column shows the default section size and a hidden one shows 0.
    for (int i = 0; i < grid->ColumnCount(); ++i) {
        const TColumn *column = grid->Column(i);
        QCOMPARE(header->isSectionHidden(i), !column->Visible());
        QCOMPARE(header->sectionSize(i),
                 column->IsWidthAssigned() ? column->Width() : (column->Visible() ? header->defaultSectionSize() : 0));
    }
}

void TestColumnLayout::sameNameAssignedTwiceReloads()
{
    setUp(*m_grid, QStringLiteral("hidden"));
    m_grid->SaveColumnLayout(path());
    const QString saved = ColumnsText(m_grid->Columns());

    const auto grid = newGrid();
    // Assigning ConfigFile reads the file at once, so the new grid matches the one that saved it.
    grid->SetConfigFile(path());
    QCOMPARE(ColumnsText(grid->Columns()), saved);
    grid->Column(1)->SetVisible(true);
    grid->Column(2)->SetVisible(false);
    grid->SetColumnWidth(0, 50);
    grid->Column(3)->Title()->SetCaption(QStringLiteral("ZIP"));
    QCOMPARE(ColumnsText(grid->Columns()), QStringLiteral("CITY w=50; STATE; -COUNTY; ZIPCODE title=ZIP; LATITUDE; LONGITUDE"));
    // Assigning the same name again reads the file again, so every change made since the first
    // assignment is discarded.
    grid->SetConfigFile(path());
    QCOMPARE(ColumnsText(grid->Columns()), saved);
}

void TestColumnLayout::assigningANameOfNoFileChangesNothingUntilDestruction()
{
    setUp(*m_grid, QStringLiteral("hidden"));
    const QString before = ColumnsText(m_grid->Columns());
    // The name is kept, nothing is read, and no file is created at assignment time.
    m_grid->SetConfigFile(path());
    QCOMPARE(m_grid->ConfigFile(), path());
    QCOMPARE(ColumnsText(m_grid->Columns()), before);
    QVERIFY(!QFile::exists(path()));
    // Destroying the grid writes its columns to ConfigFile, so the file now exists and loads back
    // to the same columns.
    m_grid.reset();

    const auto grid = newGrid();
    grid->LoadColumnLayout(path());
    QCOMPARE(ColumnsText(grid->Columns()), before);
}

void TestColumnLayout::emptyConfigFileWritesNothing()
{
    m_grid->SetConfigFile(path());
    // Clearing the name means neither SaveColumnLayout() without a name nor destruction writes
    // anything, so the folder stays empty.
    m_grid->SetConfigFile(QString());
    QCOMPARE(m_grid->ConfigFile(), QString());
    m_grid->SaveColumnLayout();
    m_grid.reset();
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

void TestColumnLayout::loadWithoutAFileRestoresDefaults_data()
{
    // These are four ways to load with no layout file: no name and no ConfigFile, no name with a
    // ConfigFile of a missing file, the name of a missing file, and the name of a folder.
    QTest::addColumn<QString>("configFile");
    QTest::addColumn<QString>("loadName");
    QTest::newRow("empty name, empty ConfigFile") << "" << "";
    QTest::newRow("empty name, ConfigFile of no file") << "missing.json" << "";
    QTest::newRow("name of no file") << "" << "missing.json";
    QTest::newRow("name of a folder") << "" << ".";
}

void TestColumnLayout::loadWithoutAFileRestoresDefaults()
{
    QFETCH(QString, configFile);
    QFETCH(QString, loadName);
    setUp(*m_grid, QStringLiteral("every setting"));
    m_grid->Column(2)->SetVisible(false);
    m_grid->SetConfigFile(configFile.isEmpty() ? QString() : path(configFile));
    m_grid->LoadColumnLayout(loadName.isEmpty() ? QString() : path(loadName));
    // Which columns there are, their visibility, expanded state and drop-down rows stay.
    QCOMPARE(ColumnsText(m_grid->Columns()),
             QStringLiteral("CITY rows=3 collapsed; STATE; -COUNTY; ZIPCODE; LATITUDE; LONGITUDE"));
    // The caption returns to the field name, the width to the header default and the state to
    // csDefault, while the settings that the comment above lists are kept.
    QCOMPARE(m_grid->Column(0)->Title()->Caption(), QStringLiteral("CITY"));
    QCOMPARE(m_grid->horizontalHeader()->sectionSize(0), m_grid->horizontalHeader()->defaultSectionSize());
    QCOMPARE(m_grid->Columns().State(), TDBGridColumnsState::csDefault);
}

// message holds %1 for the file's absolute path. unreadable makes the file unreadable by
// permissions, and byAssignment reads it through SetConfigFile instead of LoadColumnLayout.
void TestColumnLayout::badFilesLeaveTheColumnsUntouched_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("unreadable");
    QTest::addColumn<bool>("byAssignment");
    QTest::addColumn<QString>("errorClass");
    QTest::addColumn<QString>("message");

    const QString invalid = QStringLiteral("Invalid stream format in file \"%1\"");
    const QByteArray good = layout(R"([{"FieldName": "CITY", "Visible": true, "Width": 20}])");
    QTest::newRow("unreadable") << good << true << false << "EFOpenError"
                                << "Cannot open file \"%1\". Permission denied";
    QTest::newRow("unreadable, by assignment") << good << true << true << "EFOpenError"
                                               << "Cannot open file \"%1\". Permission denied";
    QTest::newRow("empty") << QByteArray() << false << false << "EReadError" << invalid;
    QTest::newRow("not JSON") << QByteArray("CITY=144\n") << false << false << "EReadError" << invalid;
    // Two lengths of truncation, nine bytes and two bytes, cut the JSON at different points. Both
    // must give the same read error.
    QTest::newRow("truncated") << good.left(good.size() - 9) << false << false << "EReadError" << invalid;
    QTest::newRow("truncated, by assignment") << good.left(good.size() - 2) << false << true << "EReadError" << invalid;
    QTest::newRow("garbage after it") << good + "x" << false << false << "EReadError" << invalid;
    QTest::newRow("not an object") << QByteArray("[]") << false << false << "EReadError" << invalid;
    QTest::newRow("another format")
        << QByteArray(R"({"Format": "Other", "Version": 1, "Columns": []})") << false << false << "EReadError" << invalid;
    QTest::newRow("unknown version")
        << QByteArray(R"({"Format": "Lokara column layout", "Version": 2, "Columns": []})") << false << false
        << "EReadError" << invalid;
    QTest::newRow("no version")
        << QByteArray(R"({"Format": "Lokara column layout", "Columns": []})") << false << false << "EReadError"
        << invalid;
    QTest::newRow("unknown key") << QByteArray(R"({"Format": "Lokara column layout", "Version": 1, "Columns": [],
                                                  "Rows": []})")
                                 << false << false << "EReadError" << invalid;
    QTest::newRow("unknown setting") << layout(R"([{"FieldName": "CITY", "Colour": 5}])") << false << false
                                     << "EReadError" << invalid;
    QTest::newRow("unknown title setting") << layout(R"([{"FieldName": "CITY", "Title": {"Hint": "x"}}])") << false
                                           << false << "EReadError" << invalid;
    QTest::newRow("width of the wrong type") << layout(R"([{"FieldName": "CITY", "Width": "wide"}])") << false
                                             << false << "EReadError" << invalid;
    // A width must be a whole number within range, so 1.5 and -1 are both refused.
    QTest::newRow("width not whole") << layout(R"([{"FieldName": "CITY", "Width": 1.5}])") << false << false
                                     << "EReadError" << invalid;
    QTest::newRow("width out of range") << layout(R"([{"FieldName": "CITY", "Width": -1}])") << false << false
                                        << "EReadError" << invalid;
    QTest::newRow("visible as text") << layout(R"([{"FieldName": "CITY", "Visible": "yes"}])") << false << false
                                     << "EReadError" << invalid;
    QTest::newRow("unknown alignment") << layout(R"([{"Alignment": "taJustify"}])") << false << false << "EReadError"
                                       << invalid;
    QTest::newRow("font without a height")
        << layout(R"([{"Font": {"Name": "Tahoma", "Color": 0, "Style": []}}])") << false << false << "EReadError"
        << invalid;
    QTest::newRow("pick list of numbers") << layout(R"([{"PickList": [1, 2]}])") << false << false << "EReadError"
                                          << invalid;
    // One bad entry fails the whole file, even after a valid one.
    QTest::newRow("a column that is not an object") << layout(R"([{"FieldName": "CITY"}, 7])") << false << false
                                                    << "EReadError" << invalid;
    QTest::newRow("colour beyond 32 bits") << layout(R"([{"Color": 4294967296}])") << false << false << "EReadError"
                                           << invalid;
}

void TestColumnLayout::badFilesLeaveTheColumnsUntouched()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, unreadable);
    QFETCH(bool, byAssignment);
    QFETCH(QString, errorClass);
    QFETCH(QString, message);

    write(path(), bytes);
    if (unreadable) {
        // Others get read and search access to the folder but no access to the file. Under the
        // borrowed user id, the file's own permissions are then the only reason for the refusal.
        QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                         QFile::ReadOther | QFile::ExeOther));
        QVERIFY(QFile::setPermissions(path(), QFileDevice::Permissions()));
    }
    setUp(*m_grid, QStringLiteral("hidden"));
    const QString before = ColumnsText(m_grid->Columns());
    QString raised;
    QString raisedMessage;
    {
        // The guard lives only in this block, so root's id is back before the checks run and
        // before cleanup removes the folder.
        std::optional<Unprivileged> unprivileged;
        if (unreadable)
            unprivileged.emplace();
        try {
            if (byAssignment)
                m_grid->SetConfigFile(path());
            else
                m_grid->LoadColumnLayout(path());
        } catch (const Exception &error) {
            raised = error.ClassName();
            raisedMessage = error.Message();
        }
    }
    QCOMPARE(raised, errorClass);
    // The message names the absolute path, even when a relative-looking name was given.
    QCOMPARE(raisedMessage, message.arg(QFileInfo(path()).absoluteFilePath()));
    QCOMPARE(ColumnsText(m_grid->Columns()), before);
    QCOMPARE(m_grid->Columns().State(), TDBGridColumnsState::csDefault);
    // A failed assignment still keeps the name, while a failed LoadColumnLayout leaves ConfigFile
    // empty.
    QCOMPARE(m_grid->ConfigFile(), byAssignment ? path() : QString());
    // Clearing the name stops the grid's destruction in cleanup from writing over the test file.
    m_grid->SetConfigFile(QString());
}

void TestColumnLayout::unwritableTargetKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::addColumn<QString>("reason");
    QTest::newRow("read-only folder") << "layout.json" << true << "Permission denied";
    QTest::newRow("missing folder") << "missing/layout.json" << false << "No such file or directory";
    // A folder with the same name as the target, created in the test below, so that the create
    // must fail on it.
    QTest::newRow("a folder of that name") << "folder" << false << "Filename refers to a directory";
}

void TestColumnLayout::unwritableTargetKeepsTheOldFile()
{
    QFETCH(QString, target);
    QFETCH(bool, readOnlyFolder);
    QFETCH(QString, reason);

    const QByteArray old = layout(R"([{"FieldName": "CITY", "Visible": true}])");
    write(path(), old);
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
    // The owner loses write access to the folder but not to layout.json itself. The expected
    // "Permission denied" therefore shows that a save must create an entry in the folder rather
    // than write over the file in place.
    if (readOnlyFolder)
        QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                                         QFile::ExeOther));
    setUp(*m_grid, QStringLiteral("hidden"));
    QString message;
    {
        std::optional<Unprivileged> unprivileged;
        if (readOnlyFolder)
            unprivileged.emplace();
        try {
            m_grid->SaveColumnLayout(path(target));
        } catch (const EFCreateError &error) {
            message = error.Message();
        }
    }
    QCOMPARE(message, QStringLiteral("Cannot create file \"%1\". %2").arg(QFileInfo(path(target)).absoluteFilePath(), reason));
    // The refused save must leave the old bytes in layout.json.
    QCOMPARE(contents(path()), old);
}

void TestColumnLayout::destructorWritesTheFile_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("resultSetGoesFirst");
    QTest::addColumn<QString>("written");
    QTest::newRow("automatic columns") << "hidden" << false
                                       << "CITY w=144 title=Place; -STATE; COUNTY; ZIPCODE; LATITUDE; LONGITUDE";
    QTest::newRow("own columns, the result set destroyed first") << "own" << true
                                                                 << "CITY title=Place; (none); -city; NOSUCH";
}

void TestColumnLayout::destructorWritesTheFile()
{
    QFETCH(QString, setup);
    QFETCH(bool, resultSetGoesFirst);
    QFETCH(QString, written);

    m_grid->SetConfigFile(path());
    setUp(*m_grid, setup);
    m_grid->Column(0)->Title()->SetCaption(QStringLiteral("Place"));
    // With the chain gone first, the grid is destroyed without its data set, and it must still
    // write its own columns.
    if (resultSetGoesFirst)
        m_chain.reset();
    m_grid.reset();
    QVERIFY(QFile::exists(path()));

    // A grid needs the chain's fields to load against, so the chain is rebuilt when the test
    // destroyed it.
    if (!m_chain) {
        m_chain = std::make_unique<ResultChain>(m_fixture->path());
        m_chain->fill(kStatement);
    }
    const auto grid = newGrid();
    grid->LoadColumnLayout(path());
    QCOMPARE(ColumnsText(grid->Columns()), written);
}

void TestColumnLayout::failedSaveOnDestructionIsReportedAndDestructionCompletes()
{
    m_grid->SetConfigFile(path(QStringLiteral("missing/layout.json")));
    // A failed save during destruction is not thrown. It appears as a Qt warning with the message
    // that SaveColumnLayout would throw, and the grid is still destroyed.
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable(QStringLiteral("Cannot create file \"%1\". No such file or directory")
                                        .arg(QFileInfo(path(QStringLiteral("missing/layout.json"))).absoluteFilePath())));
    m_grid.reset();
    QVERIFY(!QFile::exists(path(QStringLiteral("missing/layout.json"))));
}

void TestColumnLayout::fullDiskKeepsTheOldFile_data()
{
    // captionLength controls whether the written layout falls below or above kQtWriteBuffer.
    // leaveFree is the number of bytes the filler leaves on the small disk, and byDestructor saves
    // through ConfigFile on destruction instead of calling SaveColumnLayout.
    QTest::addColumn<int>("captionLength");
    QTest::addColumn<bool>("aboveTheBuffer");
    QTest::addColumn<int>("leaveFree");
    QTest::addColumn<bool>("byDestructor");
    QTest::newRow("full, a layout below Qt's write buffer") << 1000 << false << 0 << false;
    QTest::newRow("full, a layout above Qt's write buffer") << 40000 << true << 0 << false;
    QTest::newRow("room for a part of a layout below the buffer") << 12000 << false << 8192 << false;
    QTest::newRow("room for a part of a layout above the buffer") << 40000 << true << 8192 << false;
    QTest::newRow("full, saved by the destructor") << 1000 << false << 0 << true;
    QTest::newRow("room for a part, above the buffer, saved by the destructor") << 40000 << true << 8192 << true;
}

void TestColumnLayout::fullDiskKeepsTheOldFile()
{
    QFETCH(int, captionLength);
    QFETCH(bool, aboveTheBuffer);
    QFETCH(int, leaveFree);
    QFETCH(bool, byDestructor);

    // A 64 KiB tmpfs can be filled completely. The row is skipped when it cannot be mounted, with
    // the mount's own failure text as the reason.
    const TmpfsMount disk(64 * 1024);
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.failure()));
    const QString target = disk.filePath(QStringLiteral("layout.json"));
    const QByteArray old = layout(R"([{"FieldName": "CITY", "Visible": true}])");
    write(target, old);
    if (byDestructor)
        m_grid->SetConfigFile(target);
    m_grid->Column(0)->Title()->SetCaption(QString(captionLength, QLatin1Char('x')));
    // Checks that the caption length put the layout on the intended side of Qt's buffer. Below the
    // buffer the failure can only surface when the data is flushed; above it, it surfaces while
    // writing.
    QCOMPARE(WriteColumnLayout(m_grid->Columns()).size() > kQtWriteBuffer, aboveTheBuffer);
    // fill gives an empty string once it has left exactly leaveFree bytes free.
    QCOMPARE(disk.fill(QStringLiteral("filler"), leaveFree), QString());

    const QString expected =
        QStringLiteral("Cannot create file \"%1\". %2").arg(QFileInfo(target).absoluteFilePath(), qt_error_string(ENOSPC));
    if (byDestructor) {
        QTest::ignoreMessage(QtWarningMsg, qPrintable(expected));
        m_grid.reset();
    } else {
        QString message;
        try {
            m_grid->SaveColumnLayout(target);
        } catch (const EFCreateError &error) {
            message = error.Message();
        }
        QCOMPARE(message, expected);
    }
    // The old layout must survive intact, and no partial or hidden leftover entry may remain
    // beside it.
    QCOMPARE(contents(target), old);
    QCOMPARE(QDir(QFileInfo(target).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("filler"), QStringLiteral("layout.json")}));
}

void TestColumnLayout::onlyARegularFileIsReplaced_data()
{
    // Supplies the kind, throughLink and refusedAs columns that the test below fetches.
    AddSaveTargetRows();
}

void TestColumnLayout::onlyARegularFileIsReplaced()
{
    QFETCH(QString, kind);
    QFETCH(bool, throughLink);
    QFETCH(QString, refusedAs);

    const QString target = path(QStringLiteral("target"));
    const QString link = path(QStringLiteral("link"));
    // A regular file gets a valid layout. Other kinds come from MakeSpecialFile, and the row is
    // skipped when the system cannot make one.
    if (kind == QLatin1String("regular file"))
        write(target, layout("[]"));
    else if (const QString failure = MakeSpecialFile(kind, target); !failure.isEmpty())
        QSKIP(qPrintable(QStringLiteral("Cannot make a %1: %2").arg(kind, failure)));
    if (throughLink)
        QVERIFY(QFile::link(target, link));
    const QString name = throughLink ? link : target;
    // EntryText records how the target looks before the save, so a refused save can be shown to
    // have left it as it was.
    const QString before = EntryText(target);
    setUp(*m_grid, QStringLiteral("hidden"));

    QString message;
    try {
        m_grid->SaveColumnLayout(name);
    } catch (const EFCreateError &error) {
        message = error.Message();
    }
    // An empty refusedAs means the save must succeed, and the target must then hold exactly the
    // bytes WriteColumnLayout gives.
    if (refusedAs.isEmpty()) {
        QCOMPARE(message, QString());
        QCOMPARE(contents(target), WriteColumnLayout(m_grid->Columns()));
    } else {
        QCOMPARE(message, QStringLiteral("Cannot create file \"%1\". %2")
                              .arg(QFileInfo(name).absoluteFilePath(), RefusalReason(refusedAs, target, throughLink)));
        QCOMPARE(EntryText(target), before);
    }
    // The link itself must still be a link to the target, so a save through it changes the target,
    // not the link.
    if (throughLink)
        QCOMPARE(EntryText(link), QStringLiteral("link to %1").arg(target));
    // QDir::System is included so that FIFOs, sockets and devices count too. No stray entry may be
    // left beside the target and the link.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             throughLink ? QStringList({QStringLiteral("link"), QStringLiteral("target")}) : QStringList{QStringLiteral("target")});
}

void TestColumnLayout::onlyARegularFileIsRead_data()
{
    // Each row names a special file to read, whether to reach it through a link, whether to read
    // it by assignment, and the wording for the refusal reason.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("throughLink");
    QTest::addColumn<bool>("byAssignment");
    QTest::addColumn<QString>("refusedAs");
    QTest::newRow("a FIFO") << "FIFO" << false << false << "a FIFO";
    QTest::newRow("a FIFO, by assignment") << "FIFO" << false << true << "a FIFO";
    QTest::newRow("a link to a FIFO, by assignment") << "FIFO" << true << true << "a FIFO";
    QTest::newRow("a character device") << "character device" << false << false << "a character device";
    QTest::newRow("a link to a socket") << "socket" << true << false << "a socket";
}

void TestColumnLayout::onlyARegularFileIsRead()
{
    QFETCH(QString, kind);
    QFETCH(bool, throughLink);
    QFETCH(bool, byAssignment);
    QFETCH(QString, refusedAs);

    const QString target = path(QStringLiteral("target"));
    if (const QString failure = MakeSpecialFile(kind, target); !failure.isEmpty())
        QSKIP(qPrintable(QStringLiteral("Cannot make a %1: %2").arg(kind, failure)));
    const QString name = throughLink ? path(QStringLiteral("link")) : target;
    if (throughLink)
        QVERIFY(QFile::link(target, name));
    const QString before = EntryText(target);
    setUp(*m_grid, QStringLiteral("hidden"));
    const QString columns = ColumnsText(m_grid->Columns());

    QString raised;
    QString message;
    {
        // Only a FIFO needs a writer. The writer is scoped to this block, so its destructor has
        // run before the checks begin.
        std::optional<FifoWriter> writer;
        if (kind == QLatin1String("FIFO"))
            writer.emplace(target);
        try {
            if (byAssignment)
                m_grid->SetConfigFile(name);
            else
                m_grid->LoadColumnLayout(name);
        } catch (const Exception &error) {
            raised = error.ClassName();
            message = error.Message();
        }
    }
    // Every kind, whether read directly or through a link, is refused before reading with
    // EFOpenError. The special file itself must be left as it was.
    QCOMPARE(raised, QStringLiteral("EFOpenError"));
    QCOMPARE(message, QStringLiteral("Cannot open file \"%1\". %2")
                          .arg(QFileInfo(name).absoluteFilePath(), RefusalReason(refusedAs, target, throughLink)));
    QCOMPARE(ColumnsText(m_grid->Columns()), columns);
    QCOMPARE(m_grid->Columns().State(), TDBGridColumnsState::csDefault);
    QCOMPARE(m_grid->ConfigFile(), byAssignment ? name : QString());
    QCOMPARE(EntryText(target), before);
    // Clears the name so that destroying the grid in cleanup does not try to write to the special
    // file.
    m_grid->SetConfigFile(QString());
}

void TestColumnLayout::loadedColumnsSurviveAReopen_data()
{
    QTest::addColumn<QByteArray>("columns");
    QTest::addColumn<QString>("loaded");
    // The field names are kept as written, even "zipcode" in lower case and ZIPCODE a second time.
    QTest::newRow("a layout with columns")
        << QByteArray(R"([{"FieldName": "zipcode", "Visible": true, "Width": 70}, {"FieldName": "CITY", "Visible": false},
                          {"FieldName": "ZIPCODE", "Visible": true}])")
        << "zipcode w=70; -CITY; ZIPCODE";
    // A layout with no columns loads as the default columns, so after the reopen they follow the
    // new statement.
    QTest::newRow("a layout without columns") << QByteArray("[]") << kCities;
}

void TestColumnLayout::loadedColumnsSurviveAReopen()
{
    QFETCH(QByteArray, columns);
    QFETCH(QString, loaded);
    write(path(), layout(columns));
    m_grid->SetConfigFile(path());
    QCOMPARE(ColumnsText(m_grid->Columns()), loaded);
    // Opens a statement with fewer fields, in another order. Loaded columns stay as they are,
    // while default columns become ZIPCODE then CITY.
    m_chain->fill(QStringLiteral("SELECT ZIPCODE, CITY FROM uscitiesdata"));
    QCOMPARE(ColumnsText(m_grid->Columns()), loaded == kCities ? QStringLiteral("ZIPCODE; CITY") : loaded);
    // Bound again by name: the columns show the fields of the new open.
    QCOMPARE(m_grid->Column(0)->Field(), &m_chain->set->FieldByName(QStringLiteral("ZIPCODE")));
    // The model must show one column per grid column after the reopen.
    QCOMPARE(m_grid->model()->columnCount(), m_grid->ColumnCount());
    m_grid->SetConfigFile(QString());
}

void TestColumnLayout::unreadFileStaysUntilTheUserChangesTheLayout_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("byAssignment");
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("written"); // the file holds the grid's layout afterwards, else its own bytes

    // damaged is the first 40 bytes of a valid layout, and newer carries a version this grid does
    // not read. Neither can be loaded.
    const QByteArray newer = R"({"Format": "Lokara column layout", "Version": 2, "Columns": [{"FieldName": "CITY"}]})";
    const QByteArray damaged = layout(R"([{"FieldName": "CITY", "Visible": true, "Width": 20}])").left(40);
    // The file may be overwritten only after the user changes the layout by hand, or after the
    // file has been read successfully. A reopen, a width set by the program and a dialog left
    // unchanged must all leave it as it is.
    QTest::newRow("a newer version, nothing changed") << newer << true << "" << false;
    QTest::newRow("a damaged file, nothing changed") << damaged << true << "" << false;
    QTest::newRow("a damaged file read by LoadColumnLayout() with ConfigFile's name") << damaged << false << "" << false;
    QTest::newRow("the result set opened again") << newer << true << "reopen" << false;
    QTest::newRow("a width set by the program") << newer << true << "program width" << false;
    QTest::newRow("the dialog left with OK, nothing changed") << newer << true << "dialog OK" << false;
    QTest::newRow("the user resizes a column") << newer << true << "drag border" << true;
    QTest::newRow("the user moves a column") << newer << true << "drag title" << true;
    QTest::newRow("the user hides a column in the dialog") << damaged << true << "dialog hide" << true;
    QTest::newRow("the file mended and assigned again") << damaged << true << "mend" << true;
}

void TestColumnLayout::unreadFileStaysUntilTheUserChangesTheLayout()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, byAssignment);
    QFETCH(QString, change);
    QFETCH(bool, written);

    // The grid is shown, and the test waits until it is exposed, so the mouse drags reach a real
    // header on screen.
    m_grid->resize(600, 300);
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
    // Named while there is no file yet, then read by name.
    if (!byAssignment)
        m_grid->SetConfigFile(path());
    write(path(), bytes);
    QString raised;
    try {
        if (byAssignment)
            m_grid->SetConfigFile(path());
        else
            m_grid->LoadColumnLayout();
    } catch (const EReadError &error) {
        raised = error.Message();
    }
    // Both ways of reading must fail with the same read error before the change is made.
    QCOMPARE(raised, QStringLiteral("Invalid stream format in file \"%1\"").arg(QFileInfo(path()).absoluteFilePath()));

    if (change == QLatin1String("reopen")) {
        m_chain->fill(kStatement);
    } else if (change == QLatin1String("program width")) {
        m_grid->SetColumnWidth(0, 144);
    } else if (change.startsWith(QLatin1String("dialog"))) {
        // With a delay of 0, the lambda runs once ShowColumnsDialog's modal loop is running. It
        // finds the dialog as the active modal widget, unchecks the second entry for "dialog
        // hide", and clicks OK. If the dialog is still open, it closes it, so the modal call
        // cannot block the test.
        QTimer::singleShot(0, this, [change] {
            auto *form = qobject_cast<TFormGridCols *>(QApplication::activeModalWidget());
            if (!form)
                return;
            if (change == QLatin1String("dialog hide"))
                form->clbColumns->SetChecked(1, false);
            QTest::mouseClick(form->btnOK, Qt::LeftButton);
            if (form->isVisible())
                form->done(0);
        });
        m_grid->ShowColumnsDialog();
    } else if (change == QLatin1String("drag border")) {
        DragBorder(m_grid->horizontalHeader(), 0, 30);
    } else if (change == QLatin1String("drag title")) {
        DragTitleOnto(m_grid->horizontalHeader(), 0, 2);
    } else if (change == QLatin1String("mend")) {
        // Mending writes a valid file and assigns it again, which loads it. The width set by the
        // program afterwards may then be written, because the file has been read.
        write(path(), layout(R"([{"FieldName": "STATE", "Visible": true}, {"FieldName": "CITY", "Visible": true}])"));
        m_grid->SetConfigFile(path());
        m_grid->SetColumnWidth(0, 50);
    }
    // Taken before destruction, so this is the layout the destructor would write. The file must
    // hold it only when the row expects a write, and its own bytes otherwise.
    const QByteArray shown = WriteColumnLayout(m_grid->Columns());
    m_grid.reset();
    QCOMPARE(contents(path()), written ? shown : bytes);
}

// QTEST_MAIN creates a QApplication, which the shown grid and the columns dialog need.
QTEST_MAIN(TestColumnLayout)
#include "tst_columnlayout.moc"
