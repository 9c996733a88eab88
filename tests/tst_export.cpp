/*
 * Tests how a data-set grid hands its rows and cells to the outside: the Copy and Copy Rows
 * entries and Ctrl+C put text on the clipboard, Export to CSV writes a file, and TableText with
 * ShownRows does the same for any QTableView. Before each test, init builds a ResultChain over a
 * fixture of three places with awkward characters and shows a TClientDataSetGrid on its source. It
 * also makes the export question answer m_exportTo, collects Exception messages in m_errors and
 * puts a marker text on the clipboard. Tests then act as a user would, through header clicks,
 * typing, right clicks and keys on the popup, and compare the clipboard's plain text
 * (tab-separated), its text/csv part and the written file with expected lines. The failing cases
 * expect exactly one message and the old file, or no file, left behind.
 */
#include "CityFixture.h"
#include "ResultChain.h"
#include "SpecialFile.h"
#include "TmpfsMount.h"

#include "data/ClientDataSet.h"
#include "data/DataSource.h"
#include "base/Exception.h"
#include "base/ExceptionHandler.h"
#include "base/TableText.h"
#include "grid/CDSGrid.h"
#include "grid/GridCopyMenu.h"
#include "grid/GridExport.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

#include <cerrno>

#include <memory>

namespace {

// Only city and county come in as QString, so they can hold non-ASCII letters; the state and ZIP
// code are ASCII literals widened with fromLatin1.
TCityRow place(const QString &city, const char *state, const QString &county, const char *zip, double latitude,
               double longitude)
{
    return {city, QString::fromLatin1(state), county, QString::fromLatin1(zip), latitude, longitude};
}

// Cells with the characters that need care on their way out.
std::vector<TCityRow> places()
{
    // The statement orders by CITY, so the rows come out as Cañon, Quote, Two. By ZIPCODE, 11201 <
    // 75001 < 81212 reverses that order, and by LATITUDE descending, 40.69 > 38.4 > 32.9 gives
    // Two, Cañon, Quote, as the sort rows of rowsLeaveAsShown_data expect.
    return {place(QStringLiteral("Cañon City"), "CO", QStringLiteral("Fremont"), "81212", 38.4, -105.2),
            place(QStringLiteral("Quote \"Q\" Town"), "TX", QStringLiteral("Smith, Jones"), "75001", 32.9, -96.8),
            place(QStringLiteral("Two\nLines"), "NY", QStringLiteral("Kings"), "11201", 40.69, -73.99)};
}

// Every test fills the grid with this statement; a test that needs no rows appends " LIMIT 0",
// which keeps the same columns.
const QString kStatement = QStringLiteral(
    "SELECT CITY, STATE, COUNTY, ZIPCODE, LATITUDE, LONGITUDE FROM uscitiesdata ORDER BY CITY, ZIPCODE");

// Every line ends with end, the last one too: {"a","b"} with "\r\n" gives "a\r\nb\r\n", and an
// empty list gives an empty string.
QString lines(const QStringList &lines, const QString &end)
{
    QString text;
    for (const QString &line : lines)
        text += line + end;
    return text;
}

// Qt keeps writes up to this size in memory before they reach the file.
constexpr int kQtWriteBuffer = 16 * 1024;

// An empty array comes back both when the file cannot be opened and when it is empty, so a
// comparison with old content still fails for a missing file.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// WriteOnly truncates an existing file. The result is true only when the open succeeded and all
// bytes of the array were written.
bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// What the clipboard held before each test: whatever leaves the grid replaces it.
const QString kUntouched = QStringLiteral("(untouched)");

// Types into the grid as a user would: the first key opens the cell editor, the rest go to it.
void typeIntoGrid(QWidget *grid, const QString &text)
{
    // text must hold at least one character, and its first one goes through toLatin1, so it should
    // be a key the keyboard has. The grid opens its editor on that key.
    QTest::keyClick(grid, text.at(0).toLatin1());
    // The focus widget is read after the first key, so the rest goes to the editor that key
    // opened, not to the grid.
    QTest::keyClicks(QApplication::focusWidget(), text.mid(1));
}

} // namespace

// QtTest runs each private slot once per data row, with init before it and cleanup after it. The
// helpers share m_chain and m_grid, which init rebuilds every time.
class TestExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void rowsLeaveAsShown_data();
    void rowsLeaveAsShown();
    void anyTableViewsRowsLeaveAsShown();
    void copyTakesTheCurrentCell();
    void copyInAnOpenEditorIsTheEditors();
    void menuOnTheCells_data();
    void menuOnTheCells();
    void menuPostsTheOpenEditorFirst();
    void cancelledExportWritesNothing();
    void failedExportLeavesNoFileAndReports_data();
    void failedExportLeavesNoFileAndReports();
    void fullDiskKeepsTheOldFileAndReports_data();
    void fullDiskKeepsTheOldFileAndReports();
    void onlyARegularFileIsReplaced_data();
    void onlyARegularFileIsReplaced();
    void formulasLeaveAsTexts_data();
    void formulasLeaveAsTexts();

private:
    void fill(const QString &sql = kStatement);
    void clickTitle(const QString &field);
    // Runs open, and pick on the menu it opens while the menu is shown (nothing when no menu
    // opens); pick closes the menu or chooses an entry.
    void withMenu(const std::function<void()> &open, const std::function<void(QMenu *)> &pick);
    // A right click as the platform reports it, at a point of a widget.
    static void rightClick(QWidget *target, const QPoint &at);
    // Right-clicks the cells and picks an entry of the menu with the keyboard; false, the menu
    // closed, when the entry is disabled.
    bool choose(const QString &entry);
    QString clipboardCsv() const;

    // Types text into a cell as a user would and leaves the edit unposted; false when no
    // editor opened.
    bool editCell(int row, int column, const QString &text);
    // Shows the places of a fixture of the test's own in the grid instead.
    void showPlaces(const std::vector<TCityRow> &rows);

    // Built once in initTestCase and read by every init; tests never change it.
    std::unique_ptr<CityFixture> m_fixture;
    // Set only by showPlaces, so a test's own fixture file outlives the chain that reads it;
    // cleanup drops it after the chain.
    std::unique_ptr<CityFixture> m_ownFixture;
    // Holds the source and data set that the grid shows; showPlaces may replace it during a test.
    std::unique_ptr<ResultChain> m_chain;
    // Checks the source model's signals and counts while a test runs, and reports through QtTest,
    // so a broken model change fails the test that caused it.
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    std::unique_ptr<TClientDataSetGrid> m_grid;
    // Lives for the whole run, which is why init removes the rows.csv left in it by the previous
    // test.
    QTemporaryDir m_dir;
    // The answer that AskExportFileName gives. Tests assign it before choosing Export to aim the
    // file at another place.
    QString m_exportTo;
    // Holds Exception messages caught by the handler that init installs; tests expect it empty, or
    // holding one "Cannot save" text.
    QStringList m_errors;
};

void TestExport::initTestCase()
{
    // Every test's default export path lies in m_dir, so the run stops here if it could not be
    // made.
    QVERIFY(m_dir.isValid());
    m_fixture = std::make_unique<CityFixture>(places());
}

void TestExport::init()
{
    // The chain comes first: the tester and the grid both take its source.
    m_chain = std::make_unique<ResultChain>(m_fixture->path());
    m_tester = std::make_unique<QAbstractItemModelTester>(m_chain->source,
                                                          QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_grid = std::make_unique<TClientDataSetGrid>();
    m_grid->SetDataSource(m_chain->source);
    m_grid->resize(900, 300);
    // The window is shown, activated and focused before any test, so synthetic keys, mouse clicks
    // and popup menus reach it.
    m_grid->show();
    m_grid->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_grid.get()));
    m_grid->setFocus();
    m_exportTo = m_dir.filePath(QStringLiteral("rows.csv"));
    // Each test starts without an export file, so "no file" checks see only what this test wrote.
    QFile::remove(m_exportTo);
    // The lambda reads m_exportTo when Export asks, not now, so a test that changes m_exportTo
    // after init still redirects the file.
    m_grid->CopyMenu()->AskExportFileName = [this](QWidget *) { return m_exportTo; };
    m_errors.clear();
    // Only Exception is caught and recorded; any other exception type leaves the handler by its
    // rethrow.
    SetExceptionHandler([this](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const Exception &e) {
            m_errors << e.Message();
        }
    });
    // Anything that leaves the grid replaces this marker, so a clipboard still holding it shows
    // that nothing was copied.
    QGuiApplication::clipboard()->setText(kUntouched);
    fill();
}

void TestExport::cleanup()
{
    // The grid goes first, then the tester, then the chain whose source both use; the own fixture
    // goes after the chain that reads its file.
    m_grid.reset();
    m_tester.reset();
    m_chain.reset();
    m_ownFixture.reset();
    // The handler captures this, so it is removed before the next test installs its own.
    SetExceptionHandler(nullptr);
    // formulasLeaveAsTexts sets a default locale; resetting it to C keeps number formats fixed for
    // the tests that follow.
    QLocale::setDefault(QLocale::c());
}

void TestExport::fill(const QString &sql)
{
    m_chain->fill(sql);
}

bool TestExport::editCell(int row, int column, const QString &text)
{
    // Makes the cell current, so the key that follows opens that cell's editor.
    m_grid->setCurrentIndex(m_grid->model()->index(row, column));
    // "X" only opens the editor; it is selected and replaced below.
    typeIntoGrid(m_grid.get(), QStringLiteral("X"));
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    // Without a QLineEdit in focus, no editor opened, and the caller's QVERIFY fails.
    if (!editor)
        return false;
    // Letters beyond the keyboard's come from an input method; the tab as well, which a key would not leave in the cell.
    editor->selectAll();
    QInputMethodEvent typed;
    typed.setCommitString(text);
    QApplication::sendEvent(editor, &typed);
    // Return closes the editor and hands its text to the record. The tests then wait for dsEdit,
    // so the record stays in edit state, unposted.
    QTest::keyClick(editor, Qt::Key_Return);
    return true;
}

// The new fixture and chain exist before the grid switches to them.
void TestExport::showPlaces(const std::vector<TCityRow> &rows)
{
    auto fixture = std::make_unique<CityFixture>(rows);
    auto chain = std::make_unique<ResultChain>(fixture->path());
    // The grid moves to the new source first, so the old chain's source is no longer shown when
    // m_chain is replaced.
    m_grid->SetDataSource(chain->source);
    // The old tester is destroyed here, while its model still exists, because the old chain is
    // released only on the next move.
    m_tester = std::make_unique<QAbstractItemModelTester>(chain->source, QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_chain = std::move(chain);
    m_ownFixture = std::move(fixture);
    // fill works through m_chain, so it must run after m_chain holds the new chain.
    fill();
}

void TestExport::clickTitle(const QString &field)
{
    QHeaderView *header = m_grid->horizontalHeader();
    // The field's FieldNo is used as the header's logical section.
    const int section = m_chain->set->FieldByName(field).FieldNo();
    // The point is the middle of that section as it lies in the header viewport. In
    // rowsLeaveAsShown one click sorts ascending and a second descending.
    const QPoint centre(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
}

// The timer is local, and pick is captured by reference, so both are valid only while withMenu
// runs. A menu opened by open runs its loop inside open, where the queued zero-time timeout fires.
void TestExport::withMenu(const std::function<void()> &open, const std::function<void(QMenu *)> &pick)
{
    // The menu runs its own event loop: the timer fires inside it. Without a menu it never fires.
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, [&pick] {
        // pick runs only if a popup is active and it is a QMenu. Otherwise the caller's own result
        // stays unchanged, for example "(no menu)" in menuOnTheCells.
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()))
            pick(menu);
    });
    timer.start(0);
    open();
}

void TestExport::rightClick(QWidget *target, const QPoint &at)
{
    QTest::mousePress(target, Qt::RightButton, {}, at);
    QTest::mouseRelease(target, Qt::RightButton, {}, at);
    // The event carries the local point and its global equivalent, so the menu opens at the
    // clicked place.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    // sendEvent delivers the event at once, so a menu the target opens with exec runs before
    // rightClick returns, and withMenu's timer can find it.
    QApplication::sendEvent(target, &event);
}

bool TestExport::choose(const QString &entry)
{
    bool chosen = false;
    // The right click hits the middle of the viewport, not a chosen cell.
    withMenu([this] { rightClick(m_grid->viewport(), m_grid->viewport()->rect().center()); },
             [&](QMenu *menu) {
                 for (QAction *action : menu->actions()) {
                     // Only an enabled entry with exactly this text is taken; a disabled one
                     // counts as not found.
                     if (action->text() == entry && action->isEnabled()) {
                         menu->setActiveAction(action);
                         chosen = true;
                     }
                 }
                 // Return on the active entry triggers it. When nothing matched, the menu is
                 // closed and choose returns false; it also returns false when no menu opened at
                 // all.
                 if (chosen)
                     QTest::keyClick(menu, Qt::Key_Return);
                 else
                     menu->close();
             });
    return chosen;
}

QString TestExport::clipboardCsv() const
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    // Only the text/csv part is read, as UTF-8. It is empty when the clipboard has no data or no
    // such format, as after the plain marker set in init.
    return data ? QString::fromUtf8(data->data(QStringLiteral("text/csv"))) : QString();
}

void TestExport::rowsLeaveAsShown_data()
{
    // change names the step rowsLeaveAsShown takes before copying; tsv and csv list the expected
    // lines, titles first, before they are joined with "\n" and "\r\n".
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("tsv");
    QTest::addColumn<QStringList>("csv");

    const QStringList tsvTitles{QStringLiteral("CITY\tSTATE\tCOUNTY\tZIPCODE\tLATITUDE\tLONGITUDE")};
    const QStringList csvTitles{QStringLiteral("CITY,STATE,COUNTY,ZIPCODE,LATITUDE,LONGITUDE")};
    const QString canonTsv = QStringLiteral("Cañon City\tCO\tFremont\t81212\t38.4\t-105.2");
    // In TSV only the quote and the line break force quotes, and inner quotes are doubled; the
    // county with its comma stays bare. In CSV the comma forces quotes too.
    const QString quoteTsv = QStringLiteral("\"Quote \"\"Q\"\" Town\"\tTX\tSmith, Jones\t75001\t32.9\t-96.8");
    const QString linesTsv = QStringLiteral("\"Two\nLines\"\tNY\tKings\t11201\t40.69\t-73.99");
    const QString canonCsv = QStringLiteral("Cañon City,CO,Fremont,81212,38.4,-105.2");
    const QString quoteCsv = QStringLiteral("\"Quote \"\"Q\"\" Town\",TX,\"Smith, Jones\",75001,32.9,-96.8");
    const QString linesCsv = QStringLiteral("\"Two\nLines\",NY,Kings,11201,40.69,-73.99");

    QTest::newRow("quotes, commas, line breaks, non-ASCII letters")
        << "" << tsvTitles + QStringList{canonTsv, quoteTsv, linesTsv} << csvTitles + QStringList{canonCsv, quoteCsv, linesCsv};
    QTest::newRow("sorted by a title click") << "sort ZIPCODE" << tsvTitles + QStringList{linesTsv, quoteTsv, canonTsv}
                                             << csvTitles + QStringList{linesCsv, quoteCsv, canonCsv};
    QTest::newRow("sorted descending") << "sort LATITUDE twice" << tsvTitles + QStringList{linesTsv, canonTsv, quoteTsv}
                                       << csvTitles + QStringList{linesCsv, canonCsv, quoteCsv};
    // Moving the header section changes only the visual order. The titles and every cell follow
    // the moved ZIPCODE column.
    QTest::newRow("ZIP code column moved first")
        << "move ZIPCODE"
        << QStringList{QStringLiteral("ZIPCODE\tCITY\tSTATE\tCOUNTY\tLATITUDE\tLONGITUDE"),
                       QStringLiteral("81212\tCañon City\tCO\tFremont\t38.4\t-105.2"),
                       QStringLiteral("75001\t\"Quote \"\"Q\"\" Town\"\tTX\tSmith, Jones\t32.9\t-96.8"),
                       QStringLiteral("11201\t\"Two\nLines\"\tNY\tKings\t40.69\t-73.99")}
        << QStringList{QStringLiteral("ZIPCODE,CITY,STATE,COUNTY,LATITUDE,LONGITUDE"),
                       QStringLiteral("81212,Cañon City,CO,Fremont,38.4,-105.2"),
                       QStringLiteral("75001,\"Quote \"\"Q\"\" Town\",TX,\"Smith, Jones\",32.9,-96.8"),
                       QStringLiteral("11201,\"Two\nLines\",NY,Kings,40.69,-73.99")};
    QTest::newRow("hidden field left out")
        << "hide LONGITUDE"
        << QStringList{QStringLiteral("CITY\tSTATE\tCOUNTY\tZIPCODE\tLATITUDE"), QStringLiteral("Cañon City\tCO\tFremont\t81212\t38.4"),
                       QStringLiteral("\"Quote \"\"Q\"\" Town\"\tTX\tSmith, Jones\t75001\t32.9"),
                       QStringLiteral("\"Two\nLines\"\tNY\tKings\t11201\t40.69")}
        << QStringList{QStringLiteral("CITY,STATE,COUNTY,ZIPCODE,LATITUDE"), QStringLiteral("Cañon City,CO,Fremont,81212,38.4"),
                       QStringLiteral("\"Quote \"\"Q\"\" Town\",TX,\"Smith, Jones\",75001,32.9"),
                       QStringLiteral("\"Two\nLines\",NY,Kings,11201,40.69")};
    // The unposted value Über, tab, "Ost" is quoted in both forms, because of the tab and the
    // quotes, and its quotes are doubled. The value leaves as shown, before any post.
    QTest::newRow("edited cell, not yet posted")
        << "edit COUNTY of row 1"
        << tsvTitles + QStringList{canonTsv, QStringLiteral("\"Quote \"\"Q\"\" Town\"\tTX\t\"Über\t\"\"Ost\"\"\"\t75001\t32.9\t-96.8"), linesTsv}
        << csvTitles + QStringList{canonCsv, QStringLiteral("\"Quote \"\"Q\"\" Town\",TX,\"Über\t\"\"Ost\"\"\",75001,32.9,-96.8"), linesCsv};
    // With no rows, tsv holds only the marker and csv is empty: the clipboard keeps the marker and
    // no file is written.
    QTest::newRow("empty result: nothing leaves") << "empty" << QStringList{kUntouched} << QStringList();
}

void TestExport::rowsLeaveAsShown()
{
    QFETCH(QString, change);
    QFETCH(QStringList, tsv);
    QFETCH(QStringList, csv);

    if (change.startsWith(QLatin1String("sort "))) {
        clickTitle(change.section(QLatin1Char(' '), 1, 1));
        if (change.endsWith(QLatin1String("twice")))
            clickTitle(change.section(QLatin1Char(' '), 1, 1));
    } else if (change == QLatin1String("move ZIPCODE")) {
        // Moves logical section 3, ZIPCODE, to visual position 0; the data set itself is
        // unchanged.
        m_grid->horizontalHeader()->moveSection(3, 0);
    } else if (change == QLatin1String("hide LONGITUDE")) {
        // The field is hidden in the data set, and the source is attached to the grid again
        // afterwards; the expected rows leave LONGITUDE out.
        m_chain->set->FieldByName(QStringLiteral("LONGITUDE")).SetVisible(false);
        m_grid->SetDataSource(m_chain->source);
    } else if (change.startsWith(QLatin1String("edit"))) {
        // Row 1, column 2 is the county of the Quote row. QTRY waits until the data set reports
        // that it is in edit state.
        QVERIFY(editCell(1, 2, QStringLiteral("Über\t\"Ost\"")));
        QTRY_COMPARE(m_chain->set->State(), TDataSetState::dsEdit);
    } else if (change == QLatin1String("empty")) {
        fill(kStatement + QStringLiteral(" LIMIT 0"));
    }

    // Without rows the entries are disabled and nothing leaves.
    QCOMPARE(choose(QStringLiteral("Copy Rows")), !csv.isEmpty());
    // For an empty result, lines({marker}, "\n") gives the marker plus "\n", and chopped(1) takes
    // that "\n" away. Otherwise the plain text ends with "\n" after the last row.
    QCOMPARE(QGuiApplication::clipboard()->text(), lines(tsv, QStringLiteral("\n")).chopped(csv.isEmpty() ? 1 : 0));
    // The CSV part ends every row, the last one too, with "\r\n".
    QCOMPARE(clipboardCsv(), lines(csv, QStringLiteral("\r\n")));

    QCOMPARE(choose(QStringLiteral("Export to CSV…")), !csv.isEmpty());
    QFile file(m_exportTo);
    if (csv.isEmpty()) {
        QVERIFY(!file.exists());
    } else {
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), lines(csv, QStringLiteral("\r\n")));
    }
    // None of the steps above reported an error.
    QCOMPARE(m_errors, QStringList());
    // Apart from rows.csv, nothing else, hidden or not, may stay in the folder after an export,
    // and with no rows nothing at all.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), csv.isEmpty() ? QStringList() : QStringList{"rows.csv"});
}

void TestExport::anyTableViewsRowsLeaveAsShown()
{
    // A view of the source itself, without the grid: its sections as shown, its rows in order.
    QTableView view;
    // The plain view is built over the same source, with no grid around it.
    view.setModel(m_chain->source);
    view.horizontalHeader()->moveSection(3, 0);
    // Logical section 5, LONGITUDE, is hidden here in the view, not in the data set. ShownRows
    // still leaves it out and follows the moved ZIPCODE column.
    view.horizontalHeader()->setSectionHidden(5, true);
    QCOMPARE(QString::fromUtf8(TableText(ShownRows(view), TTableFormat::Tsv)),
             lines({QStringLiteral("ZIPCODE\tCITY\tSTATE\tCOUNTY\tLATITUDE"),
                    QStringLiteral("81212\tCañon City\tCO\tFremont\t38.4"),
                    QStringLiteral("75001\t\"Quote \"\"Q\"\" Town\"\tTX\tSmith, Jones\t32.9"),
                    QStringLiteral("11201\t\"Two\nLines\"\tNY\tKings\t40.69")},
                   QStringLiteral("\n")));
}

void TestExport::copyTakesTheCurrentCell()
{
    // Row 1, column 2 holds the county with a comma. The copy is its bare text, without the
    // quoting that Copy Rows adds.
    m_grid->setCurrentIndex(m_grid->model()->index(1, 2));
    QTest::keyClick(m_grid.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Smith, Jones"));
    m_grid->setCurrentIndex(m_grid->model()->index(0, 5));
    // The menu's Copy gives the same result: the current cell, here row 0, column 5.
    QVERIFY(choose(QStringLiteral("Copy")));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("-105.2"));
}

void TestExport::copyInAnOpenEditorIsTheEditors()
{
    m_grid->setCurrentIndex(m_grid->model()->index(0, 2));
    // The typed text opens the COUNTY editor on row 0, holding "Custer".
    typeIntoGrid(m_grid.get(), QStringLiteral("Custer"));
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    // Selection from index 1, three characters long: "ust".
    editor->setSelection(1, 3);
    QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ust"));
    // The editor is still the cell's index widget, so copying did not close it.
    QCOMPARE(m_grid->indexWidget(m_grid->currentIndex()), editor);
}

void TestExport::menuOnTheCells_data()
{
    // entries lists each action as "text [shortcut] on|off", a separator as "-", joined with "|";
    // it is "(no menu)" when no menu opened.
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("rows");
    QTest::addColumn<QString>("entries");
    QTest::newRow("right click on a cell") << "cell" << true << "Copy Ctrl+C on|-|Copy Rows on|Export to CSV… on";
    QTest::newRow("Shift+F10") << "shift+f10" << true << "Copy Ctrl+C on|-|Copy Rows on|Export to CSV… on";
    // With no rows, the menu still opens, but all three entries are off.
    QTest::newRow("right click on a cell, no rows") << "cell" << false << "Copy Ctrl+C off|-|Copy Rows off|Export to CSV… off";
    QTest::newRow("right click on a title") << "title" << true << "(no menu)";
    QTest::newRow("right click on the indicator column") << "indicator" << true << "(no menu)";
}

void TestExport::menuOnTheCells()
{
    QFETCH(QString, where);
    QFETCH(bool, rows);
    QFETCH(QString, entries);
    if (!rows)
        fill(kStatement + QStringLiteral(" LIMIT 0"));

    QString shown = QStringLiteral("(no menu)");
    QPoint menuAt;
    // read records the menu, its entries and where it opened, then closes it, so the menu's loop
    // ends and open returns.
    const auto read = [&](QMenu *menu) {
        QStringList texts;
        for (const QAction *action : menu->actions()) {
            QStringList parts{action->text()};
            if (!action->shortcut().isEmpty())
                parts << action->shortcut().toString();
            parts << (action->isEnabled() ? QStringLiteral("on") : QStringLiteral("off"));
            texts << (action->isSeparator() ? QStringLiteral("-") : parts.join(QLatin1Char(' ')));
        }
        shown = texts.join(QLatin1Char('|'));
        menuAt = menu->pos();
        menu->close();
    };
    if (where == QLatin1String("shift+f10")) {
        m_grid->setCurrentIndex(m_grid->model()->index(1, 1));
        withMenu([this] { QTest::keyClick(m_grid.get(), Qt::Key_F10, Qt::ShiftModifier); }, read);
        // At the current cell, not at the mouse.
        QCOMPARE(menuAt, m_grid->viewport()->mapToGlobal(m_grid->visualRect(m_grid->currentIndex()).bottomLeft()));
    } else if (where == QLatin1String("cell")) {
        const QPoint at = m_grid->visualRect(m_grid->model()->index(0, 0)).center();
        withMenu([&] { rightClick(m_grid->viewport(), at); }, read);
    } else if (where == QLatin1String("title")) {
        // Header right clicks open no menu, so read never runs and shown keeps "(no menu)".
        withMenu([this] { rightClick(m_grid->horizontalHeader()->viewport(), QPoint(20, 5)); }, read);
    } else {
        withMenu([this] { rightClick(m_grid->verticalHeader()->viewport(), QPoint(5, 5)); }, read);
    }
    QCOMPARE(shown, entries);
}

void TestExport::menuPostsTheOpenEditorFirst()
{
    m_grid->setCurrentIndex(m_grid->model()->index(0, 2));
    typeIntoGrid(m_grid.get(), QStringLiteral("Custer"));
    // The COUNTY editor of row 0 is open with unposted "Custer" when the menu is asked for.
    QVERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    withMenu(
        // The editor has no use for Shift+F10 and leaves it to the grid.
        [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10, Qt::ShiftModifier); },
        [](QMenu *menu) {
            for (QAction *action : menu->actions()) {
                // The pick sets no flag: if Copy Rows were absent, Return would trigger the entry
                // that is already active.
                if (action->text() == QLatin1String("Copy Rows"))
                    menu->setActiveAction(action);
            }
            QTest::keyClick(menu, Qt::Key_Return);
        });
    // The editor was closed before Copy Rows ran, since the cell no longer has an index widget.
    QVERIFY(!m_grid->indexWidget(m_grid->currentIndex()));
    // Section 1 of the CSV is the first data row, below the titles; it holds the edited county.
    QCOMPARE(clipboardCsv().section(QStringLiteral("\r\n"), 1, 1), QStringLiteral("Cañon City,CO,Custer,81212,38.4,-105.2"));
}

void TestExport::cancelledExportWritesNothing()
{
    int asked = 0;
    // An empty name answers the question as cancelled; the counter shows it was asked exactly
    // once.
    m_grid->CopyMenu()->AskExportFileName = [&asked](QWidget *) {
        ++asked;
        return QString();
    };
    QVERIFY(choose(QStringLiteral("Export to CSV…")));
    QCOMPARE(asked, 1);
    // Cancelling leaves no file, hidden or not, and reports no error.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(m_errors, QStringList());
}

void TestExport::failedExportLeavesNoFileAndReports_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("reason");
    // reason is the system text for the errno that the save hits: no such entry, not a directory,
    // or permission denied.
    QTest::newRow("folder that does not exist") << "missing" << qt_error_string(ENOENT);
    QTest::newRow("a file where the folder should be") << "plain" << qt_error_string(ENOTDIR);
    QTest::newRow("folder without write permission") << "locked" << qt_error_string(EACCES);
}

void TestExport::failedExportLeavesNoFileAndReports()
{
    QFETCH(QString, folder);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    // Each case builds its folder inside its own temporary dir, so nothing leaks between rows.
    const QString folderPath = dir.filePath(folder);
    if (folder == QLatin1String("plain")) {
        QFile plain(folderPath);
        QVERIFY(plain.open(QIODevice::WriteOnly));
    } else if (folder == QLatin1String("locked")) {
        if (geteuid() == 0)
            QSKIP("Permissions do not hold for root.");
        QVERIFY(QDir().mkdir(folderPath));
        // Read and search only: the folder can be listed, but nothing can be created in it.
        QVERIFY(QFile::setPermissions(folderPath, QFile::ReadOwner | QFile::ExeOwner));
    }
    m_exportTo = folderPath + QStringLiteral("/rows.csv");
    QVERIFY(choose(QStringLiteral("Export to CSV…")));
    // Exactly one message, in the form: Cannot save "<path>": <system text>.
    QCOMPARE(m_errors, QStringList{QStringLiteral("Cannot save \"%1\": %2").arg(m_exportTo, reason)});
    QVERIFY(!QFileInfo::exists(m_exportTo));
    // Except for the folder itself, the temporary dir must be empty, and inside the folder nothing
    // may remain, so no partial or temporary file stays behind.
    QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    left.removeOne(folder);
    QCOMPARE(left, QStringList());
    if (QFileInfo(folderPath).isDir())
        QCOMPARE(QDir(folderPath).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    // Write permission is given back so the QTemporaryDir can remove the folder when it goes out
    // of scope.
    QFile::setPermissions(folderPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestExport::fullDiskKeepsTheOldFileAndReports_data()
{
    // cellLength is the length of a long county value; aboveTheBuffer is whether the resulting CSV
    // text exceeds kQtWriteBuffer; leaveFree is the number of bytes the filler leaves free.
    QTest::addColumn<int>("cellLength");
    QTest::addColumn<bool>("aboveTheBuffer");
    QTest::addColumn<int>("leaveFree");
    QTest::newRow("full, rows below Qt's write buffer") << 1000 << false << 0;
    QTest::newRow("full, rows above Qt's write buffer") << 40000 << true << 0;
    // 12000 characters keep the text below 16384, so it fits in the buffer, but not in the 8192
    // bytes left on disk: the failure shows only when the buffer reaches the file.
    QTest::newRow("room for a part of rows below the buffer") << 12000 << false << 8192;
    QTest::newRow("room for a part of rows above the buffer") << 40000 << true << 8192;
}

void TestExport::fullDiskKeepsTheOldFileAndReports()
{
    QFETCH(int, cellLength);
    QFETCH(bool, aboveTheBuffer);
    QFETCH(int, leaveFree);

    // A 64 KiB tmpfs makes a full disk that can be reached; where mounting is not possible, the
    // test is skipped with the reason.
    const TmpfsMount disk(64 * 1024);
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.failure()));
    m_exportTo = disk.filePath(QStringLiteral("rows.csv"));
    const QByteArray old = "CITY,STATE\r\nBend,OR\r\n";
    // The old content must survive the failed export byte for byte.
    QVERIFY(write(m_exportTo, old));
    // A long cell, as an edit not yet posted leaves it.
    QVERIFY(m_grid->model()->setData(m_grid->model()->index(1, 2), QString(cellLength, QLatin1Char('x'))));
    // The cell length must put the text on the intended side of Qt's buffer, or the row does not
    // test what its name says.
    QCOMPARE(TableText(ShownRows(*m_grid), TTableFormat::Csv).size() > kQtWriteBuffer, aboveTheBuffer);
    // An empty result means the filler took up all but leaveFree bytes.
    QCOMPARE(disk.fill(QStringLiteral("filler"), leaveFree), QString());

    QVERIFY(choose(QStringLiteral("Export to CSV…")));
    QCOMPARE(m_errors, QStringList{QStringLiteral("Cannot save \"%1\": %2").arg(m_exportTo, qt_error_string(ENOSPC))});
    // A failed export may neither truncate nor partly overwrite the old file.
    QCOMPARE(contents(m_exportTo), old);
    // Only the filler and the old file remain; no temporary file of the export stays on the disk.
    QCOMPARE(QDir(QFileInfo(m_exportTo).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("filler"), QStringLiteral("rows.csv")}));
}

void TestExport::onlyARegularFileIsReplaced_data()
{
    // The rows, with the columns kind, throughLink and refusedAs, come from AddSaveTargetRows.
    AddSaveTargetRows();
}

void TestExport::onlyARegularFileIsReplaced()
{
    QFETCH(QString, kind);
    QFETCH(bool, throughLink);
    QFETCH(QString, refusedAs);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("target"));
    // target is a regular file with old content, or a special kind made by MakeSpecialFile; a kind
    // the system cannot make skips the row with its failure text.
    if (kind == QLatin1String("regular file"))
        QVERIFY(write(target, "old\r\n"));
    else if (const QString failure = MakeSpecialFile(kind, target); !failure.isEmpty())
        QSKIP(qPrintable(QStringLiteral("Cannot make a %1: %2").arg(kind, failure)));
    // Through a link, the export is aimed at rows.csv, a symbolic link to target, and never at
    // target directly.
    m_exportTo = throughLink ? dir.filePath(QStringLiteral("rows.csv")) : target;
    if (throughLink)
        QVERIFY(QFile::link(target, m_exportTo));
    // EntryText describes target as it is now, so a refusal can be checked to leave it unchanged.
    const QString before = EntryText(target);

    QVERIFY(choose(QStringLiteral("Export to CSV…")));
    if (refusedAs.isEmpty()) {
        QCOMPARE(m_errors, QStringList());
        // A regular target, reached directly or through the link, gets exactly the CSV text of the
        // shown rows.
        QCOMPARE(contents(target), TableText(ShownRows(*m_grid), TTableFormat::Csv));
    } else {
        QCOMPARE(m_errors, QStringList{QStringLiteral("Cannot save \"%1\": %2")
                                           .arg(m_exportTo, RefusalReason(refusedAs, target, throughLink))});
        QCOMPARE(EntryText(target), before);
    }
    if (throughLink)
        QCOMPARE(EntryText(m_exportTo), QStringLiteral("link to %1").arg(target));
    // System is included so the listing also shows special files; nothing beyond the link and the
    // target may appear.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             throughLink ? QStringList({QStringLiteral("rows.csv"), QStringLiteral("target")}) : QStringList{QStringLiteral("target")});
}

void TestExport::formulasLeaveAsTexts_data()
{
    // locale is the name of the default QLocale for the row; tsv and csv are the expected first
    // data lines, below the titles.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("city");
    // Typed into the COUNTY cell and left there unposted; empty for no edit.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("tsv");
    QTest::addColumn<QString>("csv");

    // In CSV, an apostrophe goes before a cell that starts with =, +, @ or a tab, and before text
    // such as "-5" in CITY. The TSV keeps the cell as it is, and the negative longitude stays bare
    // in both forms.
    QTest::newRow("command") << "C" << "=cmd|' /C calc'!A0" << ""
                             << "=cmd|' /C calc'!A0\tNY\tKings\t11201\t40.69\t-73.99"
                             << "'=cmd|' /C calc'!A0,NY,Kings,11201,40.69,-73.99";
    QTest::newRow("plus") << "C" << "+SUM(1+1)" << "" << "+SUM(1+1)\tNY\tKings\t11201\t40.69\t-73.99"
                          << "'+SUM(1+1),NY,Kings,11201,40.69,-73.99";
    QTest::newRow("at") << "C" << "@SUM(1+1)" << "" << "@SUM(1+1)\tNY\tKings\t11201\t40.69\t-73.99"
                        << "'@SUM(1+1),NY,Kings,11201,40.69,-73.99";
    // The TSV quotes the cell because of its tab. The CSV prefixes the apostrophe but does not
    // quote, since a tab does not separate CSV fields.
    QTest::newRow("tab first") << "C" << "\t=1+1" << "" << "\"\t=1+1\"\tNY\tKings\t11201\t40.69\t-73.99"
                               << "'\t=1+1,NY,Kings,11201,40.69,-73.99";
    QTest::newRow("a text that looks like a number") << "C" << "-5" << "" << "-5\tNY\tKings\t11201\t40.69\t-73.99"
                                                     << "'-5,NY,Kings,11201,40.69,-73.99";
    // The typed formula goes into COUNTY unposted. In CSV, the apostrophe sits inside the quotes,
    // before =, and the inner quotes are doubled.
    QTest::newRow("edited cell, not yet posted")
        << "C" << "Brooklyn" << "=HYPERLINK(\"http://x\")"
        << "Brooklyn\tNY\t\"=HYPERLINK(\"\"http://x\"\")\"\t11201\t40.69\t-73.99"
        << "Brooklyn,NY,\"'=HYPERLINK(\"\"http://x\"\")\",11201,40.69,-73.99";
    // In de_DE the decimals use a comma, so the CSV quotes them; the TSV leaves them bare.
    QTest::newRow("numbers in the user's format") << "de_DE" << "Brooklyn" << ""
                                                  << "Brooklyn\tNY\tKings\t11201\t40,69\t-73,99"
                                                  << "Brooklyn,NY,Kings,11201,\"40,69\",\"-73,99\"";
}

// Copy Rows (its text/csv) and Export to CSV write a text that a spreadsheet would run as a
// formula with an apostrophe before it; numbers, negative longitudes among them, stay
// numbers; the tab-separated text for pasting keeps every cell as it is.
void TestExport::formulasLeaveAsTexts()
{
    QFETCH(QString, locale);
    QFETCH(QString, city);
    QFETCH(QString, typed);
    QFETCH(QString, tsv);
    QFETCH(QString, csv);
    // The locale is set before showPlaces fills the grid, so the cells are formatted in it;
    // cleanup sets it back to C.
    QLocale::setDefault(QLocale(locale));
    // A single-row fixture holds only the row's city.
    showPlaces({place(city, "NY", QStringLiteral("Kings"), "11201", 40.69, -73.99)});
    if (!typed.isEmpty()) {
        QVERIFY(editCell(0, 2, typed));
        QTRY_COMPARE(m_chain->set->State(), TDataSetState::dsEdit);
    }

    QVERIFY(choose(QStringLiteral("Copy Rows")));
    // Section 1 is the data line below the titles.
    QCOMPARE(QGuiApplication::clipboard()->text().section(QLatin1Char('\n'), 1, 1), tsv);
    QCOMPARE(clipboardCsv().section(QStringLiteral("\r\n"), 1, 1), csv);
    QVERIFY(choose(QStringLiteral("Export to CSV…")));
    QFile file(m_exportTo);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file and the clipboard's CSV part must be the same text.
    QCOMPARE(QString::fromUtf8(file.readAll()), clipboardCsv());
    QCOMPARE(m_errors, QStringList());
}

QTEST_MAIN(TestExport)
#include "tst_export.moc"
