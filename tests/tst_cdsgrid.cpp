/*
 * Drives a TClientDataSetGrid, bound through a TDataSource to a TClientDataSet over a SQLite city
 * table, with QtTest mouse and key events as a user would. It checks what follows in the data set,
 * in the grid's sort marks and in the pixels the title row paints. Each test gets a fresh
 * ResultChain and a shown grid from init. The exception handler and the OnTitleClick hook set
 * there collect errors and reported clicks in m_errors and m_titleClicks, and cleanup tears
 * everything down in reverse order. The anonymous-namespace helpers compare painted markers and
 * numbers with expected geometry and colours. The member helpers click, drag and restructure
 * columns, and turn grid state into short strings that QCOMPARE can print.
 */
#include "CityFixture.h"
#include "ResultChain.h"
#include "SortPlaces.h"
#include "TitleRowMouse.h"

#include "base/Exception.h"
#include "base/ExceptionHandler.h"
#include "data/ClientDataSet.h"
#include "data/DataSource.h"
#include "data/SqliteQuery.h"
#include "grid/CDSGrid.h"
#include "grid/SortMarker.h"
#include "grid/CheckListBox.h"
#include "grid/columns/ColumnLayout.h"
#include "grid/GridRecordKeys.h"
#include "grid/fGridCols.h"

#include <QAbstractItemModelTester>
#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Types into the grid as a user would: the first key opens the cell editor, the rest go to it.
void typeIntoGrid(QWidget *grid, const QString &text)
{
    // The text must hold at least one character. The first key goes to the grid itself so that it
    // opens the cell editor. The rest follow the focus, which by then is on the editor, so they
    // land in it rather than starting another edit.
    QTest::keyClick(grid, text.at(0).toLatin1());
    QTest::keyClicks(QApplication::focusWidget(), text.mid(1));
}

// Joins FSortMarks as the grid holds it, with the indicator column's entry first when one is
// shown. For example "0,2,1,0,0,0,0" has CITY second in the sort and STATE first. An empty list
// gives an empty string.
QString marksText(const TClientDataSetGrid &grid)
{
    QStringList marks;
    for (int mark : grid.FSortMarks)
        marks << QString::number(mark);
    return marks.join(QLatin1Char(','));
}

// Colours the marker tests tell apart: the title as the header drew it, the title's background
// and text, the two marker colours, and the pen the painter came with.
const QColor kTitleLook(40, 120, 40);
const QColor kTitleBack(200, 190, 150);
const QColor kTitleText(10, 10, 90);
const QColor kShade(120, 40, 40);
// kShade and kHighlight are the only colours a marker line may take; the pixel checks treat any
// other colour as not part of a marker.
const QColor kHighlight(255, 255, 255);
// drawTitleCell sets this pen on the painter before DrawCell, and DrawCell must hand it back
// unchanged.
const QColor kCallerPen(200, 0, 200);
// A column's own title font and background.
const QColor kOwnTitleText(150, 30, 160);
const QColor kOwnTitleBack(230, 230, 120);

// Packs red into the low byte, green into the next and blue into the third, and drops alpha. For
// example kTitleText (10,10,90) becomes 10 + 10·256 + 90·65536 = 5900810.
TColor toColor(const QColor &colour)
{
    return TColor(colour.red() | colour.green() << 8 | colour.blue() << 16);
}

// Gives a column a title font of its own, larger than the header's, and a title background.
void setOwnTitleFont(TColumn *column)
{
    // Once set, the column's title font counts as assigned, and headerMarkerFaults and
    // titleCellMarkers then expect the number in this font and in kOwnTitleText on kOwnTitleBack.
    column->Title()->SetFont({QStringLiteral("DejaVu Sans"), 20, toColor(kOwnTitleText), fsBold});
    column->Title()->SetColor(toColor(kOwnTitleBack));
}

// Formats a rectangle as "x,y wxh", the form in which TRecordingGrid records cells and
// everyTitleCellGoesThroughDrawCell builds its expectations.
QString rectText(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// The grid, noting every cell handed to DrawCell.
class TRecordingGrid : public TClientDataSetGrid
{
public:
    // drawing is true only while the base DrawCell runs, so a slot on sectionResized can tell
    // whether a resize happened inside painting. The cell is recorded after the base call returns,
    // as "col,row rect state".
    void DrawCell(QPainter *canvas, int ACol, int ARow, const QRect &ARect, TGridDrawState AState) override
    {
        drawing = true;
        TClientDataSetGrid::DrawCell(canvas, ACol, ARow, ARect, AState);
        drawing = false;
        drawn << QStringLiteral("%1,%2 %3 %4").arg(ACol).arg(ARow).arg(rectText(ARect)).arg(int(AState));
    }

    // Every cell drawn since the list was last cleared; a cell painted twice appears twice.
    QStringList drawn;
    bool drawing = false;
};

// Holds the image drawTitleCell produced and the pen and font the painter held right after
// DrawCell, so a test can check both what was painted and what painter state was left behind.
struct TDrawnCell
{
    QImage image;
    QPen pen;
    QFont font;
};

// What a marker looks like that is not as expected, one fault a line; empty when it is right.
// arrow holds P1, the tip and P3.
QString markerFaults(const QImage &image, const QImage &blank, const QList<QPoint> &arrow, const QString &number,
                     const QRect &numberBox, const QFont &numberFont, const QColor &text = kTitleText,
                     const QColor &back = kTitleBack)
{
    QStringList faults;
    const auto colourName = [&](const QPoint &at) { return image.pixelColor(at).name(); };
    // Compares exact colours with no tolerance, and records the point and the colour found when
    // they differ.
    const auto expect = [&](const QPoint &at, const QColor &colour, const char *what) {
        if (image.pixelColor(at) != colour)
            faults << QStringLiteral("%1 at %2,%3 is %4")
                          .arg(QLatin1String(what))
                          .arg(at.x())
                          .arg(at.y())
                          .arg(colourName(at));
    };
    // Either marker colour counts here, since the shaded and the highlighted edge can each reach a
    // given pixel.
    const auto isMarker = [&](const QPoint &at) {
        return image.pixelColor(at) == kShade || image.pixelColor(at) == kHighlight;
    };

    // The arrow must hold three points. In an ascending marker the tip lies above the base, in a
    // descending one below it, for example up {184,14},{190,4},{196,14}.
    const QPoint p1 = arrow.at(0), tip = arrow.at(1), p3 = arrow.at(2);
    expect(p1, kShade, "P1");
    expect(tip, kHighlight, "tip");
    expect(p3, kHighlight, "P3");
    // Every base pixel strictly between P1 and P3 must be highlighted; in the up example that is x
    // 185 to 195 on row 14.
    for (int x = p1.x() + 1; x < p3.x(); ++x)
        expect(QPoint(x, p1.y()), kHighlight, "base");
    // Every row between base and tip crosses the shaded and the highlighted edge.
    const int step = tip.y() < p1.y() ? -1 : 1;
    // In the up example step is -1, so y runs from 13 to 5. At y 13, along is (13−14)/(4−14) =
    // 0.1, so the shaded edge lies at 184 + 0.1·6 = 184.6 and the highlighted one at 196 − 0.1·6 =
    // 195.4. Each is searched one pixel either side of its rounded x, which allows for how a
    // slanted line falls on pixels.
    for (int y = p1.y() + step; y != tip.y(); y += step) {
        const double along = double(y - p1.y()) / (tip.y() - p1.y());
        const struct { double x; QColor colour; const char *what; } edges[] = {
            {p1.x() + along * (tip.x() - p1.x()), kShade, "shaded edge"},
            {p3.x() + along * (tip.x() - p3.x()), kHighlight, "highlighted edge"}};
        for (const auto &edge : edges) {
            bool found = false;
            for (int x = qRound(edge.x) - 1; x <= qRound(edge.x) + 1; ++x)
                found = found || image.pixelColor(x, y) == edge.colour;
            if (!found)
                faults << QStringLiteral("%1 missing near %2,%3").arg(QLatin1String(edge.what)).arg(edge.x).arg(y);
        }
    }
    // The pixel left of P1, the pixel right of P3 and the one a row past the tip must not take a
    // marker colour, so a marker drawn too long is caught.
    for (const QPoint &beyond : {p1 - QPoint(1, 0), p3 + QPoint(1, 0), tip + QPoint(0, step)}) {
        if (isMarker(beyond))
            faults << QStringLiteral("marker beyond its ends at %1,%2").arg(beyond.x()).arg(beyond.y());
    }

    // The digits on their box, and nothing else drawn outside the triangle's bounds.
    const QRect triangle = QRect(p1, p3).united(QRect(tip, tip));
    // Each pixel is classed once. Inside numberBox only the number's or the marker's colours may
    // appear, and outside it the number's colours are a fault. Outside both the box and the
    // triangle's bounding rectangle, the image must match blank exactly, which catches stray
    // painting and any change to the following "Next" cell.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QPoint at(x, y);
            const QColor colour = image.pixelColor(at);
            const bool ofNumber = colour == back || colour == text;
            if (numberBox.contains(at) && !ofNumber && !isMarker(at))
                faults << QStringLiteral("number box at %1,%2 is %3").arg(x).arg(y).arg(colourName(at));
            else if (!numberBox.contains(at) && ofNumber)
                faults << QStringLiteral("number outside its box at %1,%2").arg(x).arg(y);
            else if (!numberBox.contains(at) && !triangle.contains(at) && colour != blank.pixelColor(at))
                faults << QStringLiteral("drawn outside the marker at %1,%2").arg(x).arg(y);
        }
    }
    const QFontMetrics metrics(numberFont);
    // Each digit owns the slice of the box between the advance of the digits before it and the
    // advance that includes it. For "12", the first slice runs from the box's left edge to the
    // advance of "1". A slice with no pixel in the text colour means that digit was not drawn.
    for (int digit = 0; digit < number.size(); ++digit) {
        const int from = numberBox.left() + metrics.horizontalAdvance(number.left(digit));
        const int to = numberBox.left() + metrics.horizontalAdvance(number.left(digit + 1));
        int inked = 0;
        for (int x = from; x < to; ++x) {
            for (int y = numberBox.top(); y <= numberBox.bottom(); ++y)
                inked += image.pixelColor(x, y) == text;
        }
        if (inked == 0)
            faults << QStringLiteral("digit %1 of %2 missing").arg(digit + 1).arg(number);
    }
    // Only the first twelve faults are kept, so a badly wrong image still gives a readable
    // failure.
    return faults.mid(0, 12).join(QLatin1Char('\n'));
}

// How the sort position drawn with its top-left corner at numberAt differs from the number in
// that font and colour on a box of the background: one fault a line, empty when it is right.
// The marker's lines may cross the number.
QString numberFaults(const QImage &image, const QPoint &numberAt, const QString &number, const QFont &font,
                     const QColor &text, const QColor &back)
{
    // Renders the expected number with the same font and colours onto an image just large enough
    // for it, baseline at the font's ascent. The comparison then needs no knowledge of how the
    // glyphs fall on pixels.
    const QFontMetrics metrics(font);
    QImage expected(metrics.horizontalAdvance(number), metrics.height(), QImage::Format_RGB32);
    expected.fill(back);
    QPainter painter(&expected);
    painter.setFont(font);
    painter.setPen(text);
    painter.drawText(QPoint(0, metrics.ascent()), number);
    painter.end();
    QStringList faults;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            // Each expected pixel is compared with the pixel at the same offset from numberAt in
            // the grabbed image; marker colours are let through wherever they fall.
            const QPoint at = numberAt + QPoint(x, y);
            const QColor drawn = image.pixelColor(at);
            if (drawn != kShade && drawn != kHighlight && drawn != expected.pixelColor(x, y))
                faults << QStringLiteral("number %1 at %2,%3 is %4, not %5")
                              .arg(number)
                              .arg(at.x())
                              .arg(at.y())
                              .arg(drawn.name(), expected.pixelColor(x, y).name());
        }
    }
    return faults.mid(0, 12).join(QLatin1Char('\n'));
}

} // namespace

// Each slot runs between init and cleanup, so every test starts from a fresh result chain and a
// shown 900 by 300 grid filled by the default statement. Each data-driven slot reads its rows with
// QFETCH from the matching _data slot.
class TestCDSGrid : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fieldLists_data();
    void fieldLists();
    void titlePressSelectsNoColumn();
    void openCellEditorIsPostedBeforeSorting();
    void shiftIsTakenFromThePress();
    void clickOnAColumnThatSortsNothingStillReportsIt();
    void marksWithoutIndicatorColumn();
    void titleSortOffKeepsOrderAndHidesMarks();
    void refusedIndexRestoresThePreviousSort();
    void pressOnABorderResizesWithoutSorting();
    void draggingATitleMovesTheColumnAndClicksTheOneUnderTheRelease();
    void marksFollowTheColumns_data();
    void marksFollowTheColumns();
    void wheelDoesNothing();
    void indicatorMarksTheCurrentRecord();
    void typingEditsTheRowAndLeavingPostsIt();
    void escapeCancelsTheRowEdit();
    void insertedRowIsDroppedWhenLeftUnchanged();
    void downFromTheLastRowAppends();
    void ctrlDeleteAsksFirst_data();
    void ctrlDeleteAsksFirst();
    void recordKeysOnAnyView_data();
    void recordKeysOnAnyView();
    void unchangedNewRowIsRemovedOnce_data();
    void unchangedNewRowIsRemovedOnce();
    void everyTitleCellGoesThroughDrawCell();
    void titleCellMarkers_data();
    void titleCellMarkers();
    void markedTitleIsFittedBeforeItIsPainted();
    void headerShowsTheSortMarkers();
    void narrowMarkedTitleIsWidenedAfterPainting();
    void doubleClickOnATitleCountsAsTwoClicks_data();
    void doubleClickOnATitleCountsAsTwoClicks();
    void titleSortOnAClosedSetRaisesNothing_data();
    void titleSortOnAClosedSetRaisesNothing();
    void numberCellTakesOnlyFiniteNumbers_data();
    void numberCellTakesOnlyFiniteNumbers();
    void refusedCellTextHoldsTheCell_data();
    void refusedCellTextHoldsTheCell();

private:
    // Refills the result chain from an SQL statement, kSortPlacesStatement unless another is
    // given.
    void fill(const QString &sql = kSortPlacesStatement);
    void clickTitle(const QString &field, Qt::KeyboardModifiers press = {}, Qt::KeyboardModifiers release = {});
    void sendTitleEvents(const QPoint &at, const QString &sequence, Qt::KeyboardModifiers modifiers);
    QPoint titleCentre(const QString &field) const;
    QString cellState(int column = 4) const;
    QString cities(int count = 6) const;
    void useMarkerColours();
    TDrawnCell drawTitleCell(int column, const QRect &cell, TGridDrawState state, bool marked);
    QRect sectionRect(const QString &field) const;
    int sectionOfColumn(int index) const;
    QRect titleRect(int index) const;
    void dragTitle(int from, int to);
    void changeColumns(const QString &step);
    QString columnsText() const;
    QString columnMarksText() const;
    QString headerMarkerFaults();
    // A cell of the grid's view.
    QModelIndex cell(int row, int column) const { return m_grid->model()->index(row, column); }

    // Created once in initTestCase and kept for the whole run; init opens a new chain on its path
    // for every test.
    std::unique_ptr<CityFixture> m_fixture;
    // Rebuilt in init for every test; m_set and m_source come from it and are used only while it
    // lives.
    std::unique_ptr<ResultChain> m_chain;
    // Watches m_source for breaches of the item-model rules and fails the running test through
    // QtTest when it finds one.
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    TClientDataSet *m_set = nullptr;
    TDataSource *m_source = nullptr;
    std::unique_ptr<TRecordingGrid> m_grid;
    // Messages of the Exception objects that reached the handler set in init, in the order they
    // arrived.
    QStringList m_errors;
    // The column of each click passed to OnTitleClick, one entry per reported click.
    QList<TColumn *> m_titleClicks;
    // Holds the layout files changeColumns writes; one directory serves all tests and each write
    // reuses the same file name.
    QTemporaryDir m_dir;
};

void TestCDSGrid::initTestCase()
{
    // The city database is built once per run, and every test reads it only through the chain that
    // init opens.
    m_fixture = std::make_unique<CityFixture>(SortPlaces());
}

void TestCDSGrid::init()
{
    // A fresh chain per test keeps the edits and sorts of one test from reaching the next.
    m_chain = std::make_unique<ResultChain>(m_fixture->path());
    m_set = m_chain->set;
    m_source = m_chain->source;
    // The tester is attached before the grid and before fill, so it sees every signal the source
    // emits from the first load on.
    m_tester = std::make_unique<QAbstractItemModelTester>(m_source, QAbstractItemModelTester::FailureReportingMode::QtTest);

    m_grid = std::make_unique<TRecordingGrid>();
    m_grid->SetDataSource(m_source);
    m_grid->resize(900, 300);
    m_grid->show();
    // Header sections get positions and sizes only once the grid is shown, and the mouse helpers
    // read those, so the window must be exposed before a test runs.
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
    // Both lists are emptied on every run so counts in each test start at zero.
    m_errors.clear();
    m_titleClicks.clear();
    m_grid->OnTitleClick = [this](TColumn *column) { m_titleClicks << column; };
    // The handler rethrows the pointer to reach the object, and records only exceptions of type
    // Exception.
    SetExceptionHandler([this](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const Exception &e) {
            m_errors << e.Message();
        }
    });
    // Filled last, after the grid is bound, so the grid already watches the source when the rows
    // arrive.
    fill();
}

void TestCDSGrid::cleanup()
{
    // Torn down in the reverse of init: the grid first, since it was given m_source, then the
    // tester that watches m_source, then the chain it comes from.
    m_grid.reset();
    m_tester.reset();
    m_chain.reset();
    // Cleared last so the handler, which captures this, is not called once the test is over.
    SetExceptionHandler(nullptr);
}

void TestCDSGrid::fill(const QString &sql)
{
    m_chain->fill(sql);
}

QPoint TestCDSGrid::titleCentre(const QString &field) const
{
    QHeaderView *header = m_grid->horizontalHeader();
    // Takes the field's number as the header's logical section, unlike titleRect, which looks the
    // section up through the grid.
    const int section = m_set->FieldByName(field).FieldNo();
    return {header->sectionViewportPosition(section) + header->sectionSize(section) / 2, header->height() / 2};
}

void TestCDSGrid::clickTitle(const QString &field, Qt::KeyboardModifiers press, Qt::KeyboardModifiers release)
{
    QHeaderView *header = m_grid->horizontalHeader();
    const QPoint centre = titleCentre(field);
    // Press and release are sent separately so each can carry its own modifiers, which
    // shiftIsTakenFromThePress needs.
    QTest::mousePress(header->viewport(), Qt::LeftButton, press, centre);
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, release, centre);
}

// Mouse events on the title row as the platform delivers them: "p" press, "d" the second
// press of a quick pair (a double click), "r" release.
void TestCDSGrid::sendTitleEvents(const QPoint &at, const QString &sequence, Qt::KeyboardModifiers modifiers)
{
    QWidget *viewport = m_grid->horizontalHeader()->viewport();
    // A double click arrives from the platform as press, release, double-click, release, which the
    // sequence "prdr" reproduces.
    for (const QChar step : sequence) {
        const QEvent::Type type = step == QLatin1Char('p')   ? QEvent::MouseButtonPress
                                  : step == QLatin1Char('d') ? QEvent::MouseButtonDblClick
                                                             : QEvent::MouseButtonRelease;
        // The buttons state reports the left button held on press and double-click, and none after
        // the release, as the platform sets it.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, held, modifiers);
        QApplication::sendEvent(viewport, &event);
    }
}

// The open cell editor's text (or "-" without one), the current cell and the stored value of
// row 0 in a column (the latitude unless told).
QString TestCDSGrid::cellState(int column) const
{
    // The editor is whatever index widget sits on the current cell, and a cell without one gives
    // "-". For example, an open editor holding abc on row 0 of column 4 gives "abc|0,4|" followed
    // by that row's stored text.
    const QModelIndex current = m_grid->currentIndex();
    auto *editor = qobject_cast<QLineEdit *>(m_grid->indexWidget(current));
    return QStringList{editor ? editor->text() : QStringLiteral("-"),
                       QStringLiteral("%1,%2").arg(current.row()).arg(current.column()), m_set->DisplayText(0, column)}
        .join(QLatin1Char('|'));
}

QString TestCDSGrid::cities(int count) const
{
    QStringList shown;
    // Each entry is the CITY/STATE pair of a row, such as "Albany/NY"; comparing the string before
    // and after an action shows whether the rows were reordered.
    for (int p = 0; p < count; ++p)
        shown << m_set->DisplayText(p, 0) + QLatin1Char('/') + m_set->DisplayText(p, 1);
    return shown.join(QLatin1Char(' '));
}

void TestCDSGrid::fieldLists_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("joined");
    // The rows cover the rules of the split. Names are trimmed, an empty name between separators
    // is kept, and a final separator adds no name. A lone separator gives one empty name, which
    // joins back to an empty string.
    QTest::newRow("empty") << "" << QStringList{} << "";
    QTest::newRow("one") << "CITY" << QStringList{"CITY"} << "CITY";
    QTest::newRow("trimmed") << " CITY ;\tSTATE" << QStringList{"CITY", "STATE"} << "CITY;STATE";
    QTest::newRow("empty name between") << "A;;B" << QStringList{"A", "", "B"} << "A;;B";
    QTest::newRow("final separator adds none") << "A;B;" << QStringList{"A", "B"} << "A;B";
    QTest::newRow("separator alone") << ";" << QStringList{""} << "";
}

void TestCDSGrid::fieldLists()
{
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    QFETCH(QString, joined);
    // SplitFieldList and JoinFieldList are static, so no grid instance is involved. The join gives
    // back the text except where trimming or a final separator changed it.
    QCOMPARE(TClientDataSetGrid::SplitFieldList(text), names);
    QCOMPARE(TClientDataSetGrid::JoinFieldList(names), joined);
}

void TestCDSGrid::titlePressSelectsNoColumn()
{
    clickTitle(QStringLiteral("COUNTY"));
    // A title click must select neither the whole column nor anything beyond the current cell.
    QVERIFY(m_grid->selectionModel()->selectedColumns().isEmpty());
    QVERIFY(m_grid->selectionModel()->selectedIndexes().size() <= 1);
}

void TestCDSGrid::openCellEditorIsPostedBeforeSorting()
{
    m_grid->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_grid.get()));
    m_grid->setFocus();
    m_grid->setCurrentIndex(cell(0, 0));
    // Zulu is left in the open editor of row 0's CITY cell. The title click must post it before
    // sorting, so the set is back to browsing and the record sorts to the end under its new name.
    typeIntoGrid(m_grid.get(), QStringLiteral("Zulu"));
    clickTitle(QStringLiteral("CITY"));
    QCOMPARE(m_set->State(), TDataSetState::dsBrowse);
    QCOMPARE(m_set->DisplayText(m_set->RecordCount() - 1, 0), QStringLiteral("Zulu"));
    QVERIFY(m_errors.isEmpty());
}

void TestCDSGrid::shiftIsTakenFromThePress()
{
    clickTitle(QStringLiteral("STATE"));
    // Shift held on the press only still counts: CITY is added behind STATE, giving STATE 1 and
    // CITY 2.
    clickTitle(QStringLiteral("CITY"), Qt::ShiftModifier, Qt::NoModifier);
    QCOMPARE(marksText(*m_grid), QStringLiteral("0,2,1,0,0,0,0"));
    // Shift on the release only counts as a plain click, so COUNTY replaces the whole sort.
    clickTitle(QStringLiteral("COUNTY"), Qt::NoModifier, Qt::ShiftModifier);
    QCOMPARE(marksText(*m_grid), QStringLiteral("0,0,0,1,0,0,0"));
    // The Shift flag noted at the press is cleared once the click has been handled.
    QVERIFY(!m_grid->FMouseShift.testFlag(ssShift));
    // Each click that sorts is reported once, after the sort.
    QCOMPARE(m_titleClicks.size(), 3);
    QCOMPARE(m_set->IndexName(), QStringLiteral("SortGrid"));
    QVERIFY(m_errors.isEmpty());
}

void TestCDSGrid::clickOnAColumnThatSortsNothingStillReportsIt()
{
    TField &county = m_set->FieldByName(QStringLiteral("COUNTY"));
    // A calculated field cannot be sorted on, so no SortGrid index is made, yet OnTitleClick still
    // receives the column.
    county.SetFieldKind(TFieldKind::fkCalculated);
    clickTitle(QStringLiteral("COUNTY"));
    QVERIFY(!m_set->IndexDefinition(QStringLiteral("SortGrid")));
    QCOMPARE(m_titleClicks.size(), 1);
    QCOMPARE(m_titleClicks.last()->FieldName(), QStringLiteral("COUNTY"));
    QVERIFY(m_errors.isEmpty());
}

void TestCDSGrid::marksWithoutIndicatorColumn()
{
    // Without the indicator column the marks list loses its leading entry, so ZIPCODE's mark sits
    // at 3 rather than 4. GetSortMark returns 0 both for 6, one past the last column, and for -1.
    m_grid->SetOptions(m_grid->Options() & ~TDBGridOptions(dgIndicator));
    QVERIFY(!m_grid->verticalHeader()->isVisible());
    QCOMPARE(m_grid->TitleColOffset(), 0);
    clickTitle(QStringLiteral("ZIPCODE"));
    QCOMPARE(marksText(*m_grid), QStringLiteral("0,0,0,1,0,0"));
    QCOMPARE(m_grid->GetSortMark(3), 1);
    QCOMPARE(m_grid->GetSortMark(6), 0);
    QCOMPARE(m_grid->GetSortMark(-1), 0);
}

void TestCDSGrid::titleSortOffKeepsOrderAndHidesMarks()
{
    clickTitle(QStringLiteral("STATE"));
    const QString sorted = cities();
    // Turning title sorting off clears the marks but keeps the STATE order. Clicks are still
    // reported but no longer sort. Turning it back on rebuilds the marks from the kept sort.
    m_grid->SetTitleSort(false);
    QCOMPARE(marksText(*m_grid), QStringLiteral("0,0,0,0,0,0,0"));
    QCOMPARE(cities(), sorted);
    clickTitle(QStringLiteral("CITY"));
    QCOMPARE(cities(), sorted);
    QCOMPARE(m_titleClicks.size(), 2);
    m_grid->SetTitleSort(true);
    QCOMPARE(marksText(*m_grid), QStringLiteral("0,0,1,0,0,0,0"));
    QCOMPARE(cities(), sorted);
}

void TestCDSGrid::refusedIndexRestoresThePreviousSort()
{
    clickTitle(QStringLiteral("STATE"));
    clickTitle(QStringLiteral("CITY"), Qt::ShiftModifier, Qt::ShiftModifier);
    const QString sorted = cities();
    m_titleClicks.clear();
    TField &county = m_set->FieldByName(QStringLiteral("COUNTY"));
    // A lookup keyed on a field that does not exist makes the new index fail. The grid must show
    // one error, skip the click report, and keep the STATE, CITY sort and its marks.
    county.SetFieldKind(TFieldKind::fkLookup);
    county.SetKeyFields(QStringLiteral("NOPE"));
    clickTitle(QStringLiteral("COUNTY"), Qt::ShiftModifier, Qt::ShiftModifier);
    // The error stops at the click, shown once; the click is not reported.
    QCOMPARE(m_errors, QStringList{QStringLiteral("Field 'NOPE' not found")});
    QVERIFY(m_titleClicks.isEmpty());
    QCOMPARE(marksText(*m_grid), QStringLiteral("0,2,1,0,0,0,0"));
    QCOMPARE(cities(), sorted);
}

void TestCDSGrid::pressOnABorderResizesWithoutSorting()
{
    QHeaderView *header = m_grid->horizontalHeader();
    const int before = header->sectionSize(0);
    // DragBorder widens section 0 by 30 pixels. A press on a border must resize the column, and
    // the grid's own width must follow, without sorting or reporting a click.
    DragBorder(header, 0, 30);
    QCOMPARE(header->sectionSize(0), before + 30);
    QCOMPARE(m_grid->ColumnWidth(0), before + 30);
    QVERIFY(!m_set->IndexDefinition(QStringLiteral("SortGrid")));
    QVERIFY(m_titleClicks.isEmpty());
}

void TestCDSGrid::draggingATitleMovesTheColumnAndClicksTheOneUnderTheRelease()
{
    QHeaderView *header = m_grid->horizontalHeader();
    // DragTitleOnto returns the point where the button was released; after the move, the title
    // under that point is the one clicked.
    const QPoint county = DragTitleOnto(header, 0, 2);
    QVERIFY(header->visualIndex(0) > 0);
    // The columns follow the header's new order.
    for (int i = 0; i < m_grid->ColumnCount(); ++i)
        QCOMPARE(m_grid->Column(i)->FieldName(), m_set->Field(header->logicalIndex(i))->FieldName());
    QCOMPARE(m_titleClicks.size(), 1);
    const QString clicked = m_titleClicks.at(0)->FieldName();
    QCOMPARE(clicked, m_grid->Column(header->visualIndexAt(county.x()))->FieldName());
    QCOMPARE(m_set->IndexDefinition(QStringLiteral("SortGrid"))->Fields, clicked);
    // The mark index is one more than the visual index because the indicator column holds the
    // first mark.
    QCOMPARE(m_grid->GetSortMark(header->visualIndexAt(county.x()) + 1), 1);
}

// The view's section that shows a column of the grid.
int TestCDSGrid::sectionOfColumn(int index) const
{
    // Searches the model's sections for the one the grid maps to this column, shifted by
    // TitleColOffset. Returns -1 when no section shows the column.
    for (int section = 0; section < m_grid->model()->columnCount(); ++section) {
        if (m_grid->GridColumnOfSection(section) == index + m_grid->TitleColOffset())
            return section;
    }
    return -1;
}

QRect TestCDSGrid::titleRect(int index) const
{
    const QHeaderView *header = m_grid->horizontalHeader();
    const int section = sectionOfColumn(index);
    // In header viewport coordinates, spanning the full height of the title row.
    return QRect(header->sectionViewportPosition(section), 0, header->sectionSize(section),
                 header->viewport()->height());
}

// A drag of a title as the platform delivers it: the press on the title of column from, moves
// with the button held onto the title of column to (past its middle, in the direction of the
// drag), and the release below the title row.
void TestCDSGrid::dragTitle(int from, int to)
{
    QWidget *viewport = m_grid->horizontalHeader()->viewport();
    const QRect source = titleRect(from);
    const QRect target = titleRect(to);
    const QPoint press = source.center();
    // The pointer goes past three quarters of the target when dragging right, or a quarter when
    // dragging left, so the header drops the title beyond it. A target at x 300 and 100 wide is
    // crossed at x 375 going right.
    const QPoint over(to > from ? target.left() + target.width() * 3 / 4 : target.left() + target.width() / 4,
                      press.y());
    const QPoint below(over.x(), viewport->height() + 40);
    const auto send = [viewport](QEvent::Type type, const QPoint &at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, at, viewport->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    send(QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    // The moves come in five steps so the header sees a drag in progress rather than a click.
    constexpr int steps = 5;
    for (int step = 1; step <= steps; ++step)
        send(QEvent::MouseMove, press + (over - press) * step / steps, Qt::NoButton, Qt::LeftButton);
    // The release is 40 pixels below the title row, off every title, so the drag reports no title
    // click; marksFollowTheColumns counts on that.
    send(QEvent::MouseMove, below, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, below, Qt::LeftButton, Qt::NoButton);
}

// One change of the columns: "drag I J" (a title dragged), "move I J" (the collection reordered
// by code), "hide I", "font I" (a title font of the column's own), "layout A;B;C" (a layout file
// with these columns loaded), "untick FIELD" (the visible-columns dialog), "search" (a new search).
void TestCDSGrid::changeColumns(const QString &step)
{
    // An unknown verb falls through to the last branch, which fails its comparison with "search".
    const QStringList words = step.split(QLatin1Char(' '));
    const QString &verb = words.at(0);
    const int first = words.value(1).toInt();
    if (verb == QLatin1String("drag")) {
        dragTitle(first, words.at(2).toInt());
    } else if (verb == QLatin1String("move")) {
        m_grid->Columns().Move(first, words.at(2).toInt());
    } else if (verb == QLatin1String("hide")) {
        m_grid->Column(first)->SetVisible(false);
    } else if (verb == QLatin1String("font")) {
        setOwnTitleFont(m_grid->Column(first));
    } else if (verb == QLatin1String("layout")) {
        // A column collection with no owner, written to a file and loaded back, the way the grid
        // loads a saved layout.
        TDBGridColumns layout(nullptr);
        for (const QString &field : words.at(1).split(QLatin1Char(';')))
            layout.Add()->SetFieldName(field);
        const QString file = m_dir.filePath(QStringLiteral("layout"));
        WriteColumnLayoutFile(layout, file);
        m_grid->LoadColumnLayout(file);
    } else if (verb == QLatin1String("untick")) {
        TCheckListBox list;
        FillColumnList(m_grid.get(), &list);
        // Items are matched by their shown text, which is the field name the step gives.
        for (int i = 0; i < list.Count(); ++i) {
            if (list.item(i)->text() == words.at(1))
                list.SetChecked(i, false);
        }
        ApplyColumnList(m_grid.get(), &list);
    } else {
        QCOMPARE(verb, QStringLiteral("search"));
        fill();
    }
}

// The columns in their order, "-" before a hidden one.
QString TestCDSGrid::columnsText() const
{
    QStringList columns;
    for (int i = 0; i < m_grid->ColumnCount(); ++i)
        columns << (m_grid->Column(i)->Visible() ? QString() : QStringLiteral("-")) + m_grid->Column(i)->FieldName();
    return columns.join(QLatin1Char(' '));
}

// The mark of every grid column, the indicator column's first.
QString TestCDSGrid::columnMarksText() const
{
    QStringList marks;
    // Covers the indicator column plus every grid column, so with the indicator shown the list has
    // one more entry than ColumnCount.
    for (int column = 0; column < m_grid->TitleColOffset() + m_grid->ColumnCount(); ++column)
        marks << QString::number(m_grid->GetSortMark(column));
    return marks.join(QLatin1Char(','));
}

// What the title row paints that does not agree with the marks, one fault a line: a marker
// where a column has none, a missing one, its direction, its number with the title's font and
// colours, and a marked column left narrower than its caption and the marker.
QString TestCDSGrid::headerMarkerFaults()
{
    QHeaderView *header = m_grid->horizontalHeader();
    // The title row painted, and what its painting set off run, before it is looked at.
    header->viewport()->grab();
    QCoreApplication::processEvents();
    const QImage image = header->viewport()->grab().toImage();
    QStringList faults;
    for (int i = 0; i < m_grid->ColumnCount(); ++i) {
        // Hidden columns paint no title, so they are skipped rather than counted as missing their
        // marker.
        if (header->isSectionHidden(sectionOfColumn(i)))
            continue;
        const TColumn *column = m_grid->Column(i);
        const QString name = QStringLiteral("%1 (column %2)").arg(column->FieldName()).arg(i);
        const QRect cell = titleRect(i);
        const int right = cell.x() + cell.width();
        const int bottom = cell.height();
        const int mark = m_grid->GetSortMark(i + m_grid->TitleColOffset());
        const int left = right - TSortMarker::kTriangleLeft;
        const int tip = right - TSortMarker::kTriangleTip;
        const int inset = TSortMarker::kTriangleInset;
        // The direction is read from two pixels. An ascending marker has its shaded base corner
        // near the bottom and its highlighted tip near the top, a descending one the reverse. The
        // offsets come from TSortMarker, so the check follows its geometry.
        const bool pointsUp = image.pixelColor(left, bottom - inset) == kShade && image.pixelColor(tip, inset) == kHighlight;
        const bool pointsDown =
            image.pixelColor(left, inset) == kShade && image.pixelColor(tip, bottom - inset) == kHighlight;
        if (mark == 0) {
            if (pointsUp || pointsDown)
                faults << name + QStringLiteral(" shows a marker");
            continue;
        }
        // A positive mark needs an up marker and a negative mark a down one; the number drawn is
        // the mark's magnitude, so -2 shows 2.
        if (mark > 0 ? !pointsUp : !pointsDown)
            faults << name + QStringLiteral(" lacks its marker for %1").arg(mark);
        // A column with its own title font draws its number in that font and in its own colours;
        // otherwise the header's font and palette apply.
        const bool own = column->Title()->IsFontAssigned();
        const QFont titleFont = own ? column->Title()->Font().ToQFont() : header->font();
        const QString number = QString::number(qAbs(mark));
        const QString numberFault =
            numberFaults(image,
                         QPoint(right - TSortMarker::kNumberLeft,
                                mark > 0 ? TSortMarker::kNumberTopAscending : TSortMarker::kNumberTopDescending),
                         number, TSortMarker::NumberFont(titleFont),
                         own ? kOwnTitleText : kTitleText, own ? kOwnTitleBack : kTitleBack);
        if (!numberFault.isEmpty())
            faults << name + QLatin1Char(' ') + numberFault;
        // The column must fit its caption and the marker side by side; a caption 50 pixels wide
        // needs at least 50 + kTriangleLeft.
        const int needed = QFontMetrics(titleFont).horizontalAdvance(column->Title()->Caption()) + TSortMarker::kTriangleLeft;
        if (cell.width() < needed)
            faults << name + QStringLiteral(" is %1 wide, its caption and marker need %2").arg(cell.width()).arg(needed);
    }
    return faults.join(QLatin1Char('\n'));
}

void TestCDSGrid::marksFollowTheColumns_data()
{
    QTest::addColumn<QStringList>("clicks"); // field, with "+" before it for a Shift-click
    QTest::addColumn<QStringList>("steps");  // as changeColumns takes them, in turn
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QString>("marks"); // the whole list, which keeps its size

    const QString fieldOrder = QStringLiteral("CITY STATE COUNTY ZIPCODE LATITUDE LONGITUDE");
    // Marks are listed in grid-column order after the indicator's entry. With CITY dragged behind
    // COUNTY, COUNTY becomes the second column and its 1 moves to the third entry.
    QTest::newRow("title dragged past the sorted one")
        << QStringList{"COUNTY"} << QStringList{"drag 0 2"} << "STATE COUNTY CITY ZIPCODE LATITUDE LONGITUDE"
        << "0,0,1,0,0,0,0";
    // COUNTY, then Shift CITY, gives COUNTY 1 and CITY 2; with COUNTY dragged to the front the
    // marks read 1 then 2.
    QTest::newRow("sorted title dragged leftwards")
        << QStringList{"COUNTY", "+CITY"} << QStringList{"drag 2 0"} << "COUNTY CITY STATE ZIPCODE LATITUDE LONGITUDE"
        << "0,1,2,0,0,0,0";
    // ZIPCODE clicked twice turns descending, -1, and Shift CITY adds 2; the -1 moves with ZIPCODE
    // to the last column.
    QTest::newRow("descending title dragged to the end")
        << QStringList{"ZIPCODE", "ZIPCODE", "+CITY"} << QStringList{"drag 3 5"}
        << "CITY STATE COUNTY LATITUDE LONGITUDE ZIPCODE" << "0,2,0,0,0,0,-1";
    QTest::newRow("two drags") << QStringList{"STATE", "+LATITUDE"} << QStringList{"drag 4 0", "drag 2 5"}
                               << "LATITUDE CITY COUNTY ZIPCODE LONGITUDE STATE" << "0,2,0,0,0,0,1";
    // A hidden column keeps its place in the order and its entry in the list.
    QTest::newRow("dragged over a hidden column")
        << QStringList{"COUNTY"} << QStringList{"hide 1", "drag 0 2"} << "-STATE COUNTY CITY ZIPCODE LATITUDE LONGITUDE"
        << "0,0,1,0,0,0,0";
    QTest::newRow("hidden sorted column dragged over")
        << QStringList{"STATE"} << QStringList{"hide 1", "drag 2 0"} << "COUNTY CITY -STATE ZIPCODE LATITUDE LONGITUDE"
        << "0,0,0,1,0,0,0";
    QTest::newRow("reordered by code") << QStringList{"CITY", "+ZIPCODE"} << QStringList{"move 0 3"}
                                       << "STATE COUNTY ZIPCODE CITY LATITUDE LONGITUDE" << "0,0,0,2,1,0,0";
    QTest::newRow("reordered by code and dragged back")
        << QStringList{"CITY"} << QStringList{"move 0 5", "drag 5 0"} << fieldOrder << "0,1,0,0,0,0,0";
    QTest::newRow("layout in another order")
        << QStringList{"COUNTY", "+CITY"} << QStringList{"layout LONGITUDE;COUNTY;CITY;STATE;ZIPCODE;LATITUDE"}
        << "LONGITUDE COUNTY CITY STATE ZIPCODE LATITUDE" << "0,0,1,2,0,0,0";
    // A layout without COUNTY keeps CITY's 2, and the list stays at seven entries though only
    // three columns remain.
    QTest::newRow("layout without the first sort field")
        << QStringList{"COUNTY", "+CITY"} << QStringList{"layout CITY;STATE;ZIPCODE"} << "CITY STATE ZIPCODE"
        << "0,2,0,0,0,0,0";
    // With COUNTY shown twice, a single column carries the field's mark, and the expected marks
    // put it on the COUNTY dragged to the front.
    QTest::newRow("second column of the sort field dragged first")
        << QStringList{"COUNTY"} << QStringList{"layout CITY;STATE;COUNTY;ZIPCODE;LATITUDE;LONGITUDE;COUNTY", "drag 6 0"}
        << "COUNTY CITY STATE COUNTY ZIPCODE LATITUDE LONGITUDE" << "0,1,0,0,0,0,0";
    QTest::newRow("dialog hides a column after a drag")
        << QStringList{"COUNTY"} << QStringList{"drag 0 2", "untick STATE"}
        << "-STATE COUNTY CITY ZIPCODE LATITUDE LONGITUDE" << "0,0,1,0,0,0,0";
    // A layout or a new search in field order puts COUNTY back at grid column 3, and its mark
    // moves with it.
    QTest::newRow("layout of as many columns after a drag")
        << QStringList{"COUNTY"} << QStringList{"drag 0 2", "layout CITY;STATE;COUNTY;ZIPCODE;LATITUDE;LONGITUDE"}
        << fieldOrder << "0,0,0,1,0,0,0";
    QTest::newRow("new search after a drag")
        << QStringList{"COUNTY"} << QStringList{"drag 0 2", "search"} << fieldOrder << "0,0,0,1,0,0,0";
    QTest::newRow("own title font, dragged")
        << QStringList{"COUNTY", "+CITY"} << QStringList{"font 2", "drag 2 5"}
        << "CITY STATE ZIPCODE LATITUDE LONGITUDE COUNTY" << "0,2,0,0,0,0,1";
    // With nothing sorted FSortMarks stays empty, whatever happens to the columns.
    QTest::newRow("nothing sorted") << QStringList{} << QStringList{"drag 0 2", "move 1 0"}
                                    << "COUNTY STATE CITY ZIPCODE LATITUDE LONGITUDE" << "";
}

void TestCDSGrid::marksFollowTheColumns()
{
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, steps);
    QFETCH(QString, columns);
    QFETCH(QString, marks);

    useMarkerColours();
    for (const QString &click : clicks) {
        // A "+" click holds Shift on both press and release so it adds to the sort; a plain click
        // holds no modifier on either.
        const bool shift = click.startsWith(QLatin1Char('+'));
        const Qt::KeyboardModifiers modifiers = shift ? Qt::ShiftModifier : Qt::NoModifier;
        clickTitle(shift ? click.mid(1) : click, modifiers, modifiers);
    }
    // The row order after the clicks; no column change afterwards may sort again.
    const QString rows = cities();
    for (const QString &step : steps)
        changeColumns(step);

    QCOMPARE(columnsText(), columns);
    QCOMPARE(marksText(*m_grid), marks);
    // The title row shows the columns in the same order.
    QHeaderView *header = m_grid->horizontalHeader();
    for (int i = 0; i < m_grid->ColumnCount(); ++i)
        QCOMPARE(header->visualIndex(sectionOfColumn(i)), i);
    QCOMPARE(headerMarkerFaults(), QString());
    // Nothing was sorted again: no title was clicked.
    QCOMPARE(cities(), rows);
    QCOMPARE(m_titleClicks.size(), clicks.size());
    // Rebuilt from the sort, every column has the same mark.
    const QString placed = columnMarksText();
    // Passing the grid's index name, or an empty name when nothing was sorted, lets
    // RefreshSortMarks rebuild the marks from the data set alone, and the result must equal the
    // marks carried through the steps.
    m_grid->RefreshSortMarks(clicks.isEmpty() ? QString() : QStringLiteral("SortGrid"));
    QCOMPARE(columnMarksText(), placed);
    QVERIFY(m_errors.isEmpty());
}

void TestCDSGrid::wheelDoesNothing()
{
    m_grid->setCurrentIndex(cell(2, 1));
    const int scrolled = m_grid->verticalScrollBar()->value();
    // The grid must be scrollable, or an unchanged scroll value would prove nothing.
    QVERIFY(m_grid->verticalScrollBar()->maximum() > 0);
    for (QWidget *target : {m_grid->viewport(), static_cast<QWidget *>(m_grid->verticalScrollBar())}) {
        const QPoint at = target->rect().center();
        // One notch downwards, -120, sent first to the viewport and then to the scroll bar itself.
        QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
    }
    QCOMPARE(m_grid->verticalScrollBar()->value(), scrolled);
    QCOMPARE(m_grid->currentIndex().row(), 2);
}

void TestCDSGrid::indicatorMarksTheCurrentRecord()
{
    m_grid->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_grid.get()));
    m_grid->setFocus();
    m_grid->setCurrentIndex(cell(4, 0));
    // Row 4's ZIPCODE identifies the record so it can be found again after the sort.
    const QString zip = m_set->DisplayText(4, 3);
    QCOMPARE(m_grid->IndicatorMark(4), TGridIndicator::TMark::Current);
    QCOMPARE(m_grid->IndicatorMark(3), TGridIndicator::TMark::None);

    // A sort moves the current cell with its record.
    clickTitle(QStringLiteral("ZIPCODE"), Qt::NoModifier, Qt::NoModifier);
    const int row = m_grid->currentIndex().row();
    QCOMPARE(m_set->DisplayText(row, 3), zip);
    QCOMPARE(m_grid->IndicatorMark(row), TGridIndicator::TMark::Current);

    // Typing starts an edit; Escape drops it and leaves the copy as it was.
    const QString city = m_set->DisplayText(row, 0);
    // An X typed on the grid opens the editor and puts the row into edit; the Escape goes to the
    // editor, which now has the focus.
    QTest::keyClick(m_grid.get(), Qt::Key_X);
    QCOMPARE(m_grid->IndicatorMark(row), TGridIndicator::TMark::Editing);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(m_grid->IndicatorMark(row), TGridIndicator::TMark::Current);
    QCOMPARE(m_set->DisplayText(row, 0), city);
}

void TestCDSGrid::typingEditsTheRowAndLeavingPostsIt()
{
    m_grid->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_grid.get()));
    clickTitle(QStringLiteral("CITY"));
    m_grid->setFocus();
    // Sorted by CITY, row 0 is Albany/NY and the lower-case albany follows it, which is what row 0
    // shows once the edited record has moved away.
    m_grid->setCurrentIndex(cell(0, 0)); // Albany/NY
    typeIntoGrid(m_grid.get(), QStringLiteral("Zzz"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The cell editor hands its text over once the Return has been handled.
    QTRY_COMPARE(m_set->State(), TDataSetState::dsEdit);
    QCOMPARE(m_grid->IndicatorMark(0), TGridIndicator::TMark::Editing);
    QCOMPARE(m_set->DisplayText(0, 0), QStringLiteral("Zzz"));
    // Not sorted in yet: the row stays until it is left.
    QCOMPARE(m_set->DisplayText(0, 1), QStringLiteral("NY"));
    // Down leaves the row and posts it. The record moves to its sorted place at the end, while the
    // current cell stays on row 0, which now shows albany.
    QTest::keyClick(m_grid.get(), Qt::Key_Down);
    QCOMPARE(m_set->State(), TDataSetState::dsBrowse);
    QCOMPARE(m_set->DisplayText(m_set->RecordCount() - 1, 0), QStringLiteral("Zzz"));
    QCOMPARE(m_grid->currentIndex().row(), 0);
    QCOMPARE(m_set->DisplayText(0, 0), QStringLiteral("albany"));
}

void TestCDSGrid::escapeCancelsTheRowEdit()
{
    m_grid->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_grid.get()));
    m_grid->setFocus();
    m_grid->setCurrentIndex(cell(1, 1));
    typeIntoGrid(m_grid.get(), QStringLiteral("QQ"));
    // Tab hands QQ to row 1's record but leaves the row in edit; Escape on the grid then cancels
    // the whole row edit, restoring OR.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(m_set->DisplayText(1, 1), QStringLiteral("QQ"));
    QCOMPARE(m_grid->currentIndex().column(), 2);
    QTest::keyClick(m_grid.get(), Qt::Key_Escape);
    QCOMPARE(m_set->State(), TDataSetState::dsBrowse);
    QCOMPARE(m_set->DisplayText(1, 1), QStringLiteral("OR"));
}

void TestCDSGrid::insertedRowIsDroppedWhenLeftUnchanged()
{
    m_grid->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_grid.get()));
    m_grid->setFocus();
    m_grid->setCurrentIndex(cell(2, 0));
    const int count = m_set->RecordCount();
    // Insert adds an empty row before the current record, at row 2, with the inserting mark.
    QTest::keyClick(m_grid.get(), Qt::Key_Insert);
    QCOMPARE(m_set->RecordCount(), count + 1);
    QCOMPARE(m_grid->currentIndex().row(), 2);
    QCOMPARE(m_grid->IndicatorMark(2), TGridIndicator::TMark::Inserting);
    QCOMPARE(m_source->index(2, 0).data().toString(), QString());
    // Leaving the unchanged row with Up drops it instead of posting an empty record.
    QTest::keyClick(m_grid.get(), Qt::Key_Up);
    QCOMPARE(m_set->RecordCount(), count);
    QCOMPARE(m_set->State(), TDataSetState::dsBrowse);

    // The same when the focus leaves the grid.
    QTest::keyClick(m_grid.get(), Qt::Key_Insert);
    QCOMPARE(m_set->RecordCount(), count + 1);
    QLineEdit elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    elsewhere.setFocus();
    // The focus moves to the other window asynchronously, hence the retry until the row is gone.
    QTRY_COMPARE(m_set->RecordCount(), count);
}

void TestCDSGrid::downFromTheLastRowAppends()
{
    m_grid->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_grid.get()));
    m_grid->setFocus();
    const int count = m_set->RecordCount();
    m_grid->setCurrentIndex(cell(count - 1, 3));
    // Down on the last row appends a row and moves to it, in the same column.
    QTest::keyClick(m_grid.get(), Qt::Key_Down);
    QCOMPARE(m_set->RecordCount(), count + 1);
    QCOMPARE(m_grid->currentIndex(), cell(count, 3));
    // An empty new row does not add another.
    QTest::keyClick(m_grid.get(), Qt::Key_Down);
    QCOMPARE(m_set->RecordCount(), count + 1);
    // 99999 goes into column 3, ZIPCODE. Once Return has handed it over, Up posts the row, which
    // stays at the end with an empty CITY.
    typeIntoGrid(m_grid.get(), QStringLiteral("99999"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(m_set->Modified());
    QTest::keyClick(m_grid.get(), Qt::Key_Up);
    QCOMPARE(m_set->State(), TDataSetState::dsBrowse);
    QCOMPARE(m_set->RecordCount(), count + 1);
    QCOMPARE(m_set->DisplayText(count, 3), QStringLiteral("99999"));
    QCOMPARE(m_set->DisplayText(count, 0), QString());
}

void TestCDSGrid::ctrlDeleteAsksFirst_data()
{
    QTest::addColumn<QString>("asking"); // who answers: "hook", nobody ("none"), or the question is off ("off")
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::newRow("confirmed") << "hook" << true << true;
    QTest::newRow("declined") << "hook" << false << true;
    QTest::newRow("nobody asks: deleted") << "none" << true << false;
    QTest::newRow("confirmation off: deleted unasked") << "off" << true << false;
}

void TestCDSGrid::ctrlDeleteAsksFirst()
{
    QFETCH(QString, asking);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QStringList questions;
    // "none" leaves DeleteConfirmation unset, so the grid deletes without asking; "off" sets the
    // hook but clears dgConfirmDelete, so the hook is not called.
    if (asking != QLatin1String("none")) {
        m_grid->DeleteConfirmation = [&](const QString &question) {
            questions << question;
            return answer;
        };
    }
    if (asking == QLatin1String("off"))
        m_grid->SetOptions(m_grid->Options() & ~TDBGridOptions(dgConfirmDelete));
    m_grid->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_grid.get()));
    m_grid->setFocus();
    m_grid->setCurrentIndex(cell(1, 0));
    const int count = m_set->RecordCount();
    // Ctrl+Delete on row 1, albany/OR; once that record is deleted, Bend/TX moves up into row 1.
    QTest::keyClick(m_grid.get(), Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(questions, asked ? QStringList{QStringLiteral("Delete record?")} : QStringList());
    QCOMPARE(m_set->RecordCount(), answer ? count - 1 : count);
    QCOMPARE(m_set->DisplayText(1, 0) + QLatin1Char('/') + m_set->DisplayText(1, 1),
             answer ? QStringLiteral("Bend/TX") : QStringLiteral("albany/OR"));
}

void TestCDSGrid::recordKeysOnAnyView_data()
{
    QTest::addColumn<int>("row"); // the current row; -1 for the last
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("handled");
    QTest::addColumn<int>("added"); // rows more (or fewer) afterwards
    QTest::addColumn<int>("current"); // the view's current row afterwards; -1 for the last
    QTest::addColumn<QString>("asked");
    QTest::newRow("Insert") << 2 << int(Qt::Key_Insert) << int(Qt::NoModifier) << true << 1 << 2 << "";
    QTest::newRow("Shift+Insert") << 2 << int(Qt::Key_Insert) << int(Qt::ShiftModifier) << false << 0 << 2 << "";
    QTest::newRow("Down on the last row") << -1 << int(Qt::Key_Down) << int(Qt::NoModifier) << true << 1 << -1 << "";
    QTest::newRow("Down within the rows") << 3 << int(Qt::Key_Down) << int(Qt::NoModifier) << false << 0 << 3 << "";
    QTest::newRow("Ctrl+Delete declined") << 1 << int(Qt::Key_Delete) << int(Qt::ControlModifier) << true << 0 << 1
                                          << "Delete record?";
    QTest::newRow("Escape with nothing edited") << 1 << int(Qt::Key_Escape) << int(Qt::NoModifier) << false << 0 << 1 << "";
}

void TestCDSGrid::recordKeysOnAnyView()
{
    QFETCH(int, row);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, handled);
    QFETCH(int, added);
    QFETCH(int, current);
    QFETCH(QString, asked);
    // A plain view of the result set's rows: the keys need no grid.
    QTableView view;
    // HandleRecordKey takes only the key, the data set and a view, so a plain QTableView on the
    // source is enough.
    view.setModel(m_source);
    const int count = m_set->RecordCount();
    view.setCurrentIndex(m_source->index(row < 0 ? count - 1 : row, 1));
    QString question;
    const QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
    // The confirmation always answers no, so a Ctrl+Delete is handled but removes nothing; the
    // question text is kept to show it was asked.
    QCOMPARE(HandleRecordKey(&press, *m_set, view,
                             [&](const QString &text) {
                                 question = text;
                                 return false;
                             }),
             handled);
    // Keys the function leaves alone return false and change nothing, so the view can handle them;
    // a row added by Insert or Down leaves the set inserting.
    QCOMPARE(m_set->RecordCount(), count + added);
    QCOMPARE(view.currentIndex().row(), current < 0 ? m_set->RecordCount() - 1 : current);
    QCOMPARE(view.currentIndex().column(), 1);
    QCOMPARE(question, asked);
    QCOMPARE(m_set->State(), added > 0 ? TDataSetState::dsInsert : TDataSetState::dsBrowse);
}

void TestCDSGrid::unchangedNewRowIsRemovedOnce_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Escape") << "escape";
    QTest::newRow("Ctrl+Delete") << "delete";
    QTest::newRow("focus leaves the grid") << "focus";
    QTest::newRow("title click") << "title";
}

void TestCDSGrid::unchangedNewRowIsRemovedOnce()
{
    QFETCH(QString, how);
    // A second tester on the grid's own model checks its signals while the new row comes and goes.
    QAbstractItemModelTester gridTester(m_grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_grid->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_grid.get()));
    m_grid->setFocus();
    m_grid->setCurrentIndex(cell(2, 0));
    const QString before = m_set->DisplayText(2, 3);
    const int count = m_set->RecordCount();
    QTest::keyClick(m_grid.get(), Qt::Key_Insert);
    QCOMPARE(m_set->State(), TDataSetState::dsInsert);
    // The spy starts after the insert, so only the removal of the new row is counted; that must
    // happen exactly once whichever way the row is left.
    QSignalSpy removed(m_source, &QAbstractItemModel::rowsRemoved);
    QLineEdit elsewhere;
    if (how == QLatin1String("escape")) {
        QTest::keyClick(m_grid.get(), Qt::Key_Escape);
    } else if (how == QLatin1String("delete")) {
        QTest::keyClick(m_grid.get(), Qt::Key_Delete, Qt::ControlModifier);
    } else if (how == QLatin1String("focus")) {
        elsewhere.show();
        elsewhere.activateWindow();
        elsewhere.setFocus();
        QTRY_COMPARE(m_set->State(), TDataSetState::dsBrowse);
    } else {
        clickTitle(QStringLiteral("ZIPCODE"));
    }
    QCOMPARE(removed.size(), 1);
    QCOMPARE(m_set->RecordCount(), count);
    QCOMPARE(m_set->State(), TDataSetState::dsBrowse);
    // A title click sorts the rows, so where the cursor lands is not checked in that case.
    if (how != QLatin1String("title")) {
        // The cursor stands on the record the new row was inserted before.
        QCOMPARE(m_set->DisplayText(m_set->RecNo(), 3), before);
        QCOMPARE(m_grid->currentIndex().row(), m_set->RecNo());
    }
    QCOMPARE(m_errors, QStringList());
}

void TestCDSGrid::useMarkerColours()
{
    // The tests expect the marker's shade in the grid palette's Dark colour and the title's
    // background and text in the header's Button and ButtonText colours, so these are fixed to
    // exact values for the pixel checks.
    QPalette look = m_grid->palette();
    look.setColor(QPalette::Dark, kShade);
    m_grid->setPalette(look);
    QHeaderView *header = m_grid->horizontalHeader();
    QPalette title = header->palette();
    title.setColor(QPalette::Button, kTitleBack);
    title.setColor(QPalette::ButtonText, kTitleText);
    header->setPalette(title);
}

TDrawnCell TestCDSGrid::drawTitleCell(int column, const QRect &cell, TGridDrawState state, bool marked)
{
    // The image reaches 60 pixels past the cell for the following cell, plus one, and 4 pixels
    // below it. For the cell QRect(100,0,100,18), right() is 199, so the image is 260 by 22.
    TDrawnCell drawn{QImage(cell.right() + 61, cell.bottom() + 5, QImage::Format_RGB32), {}, {}};
    drawn.image.fill(kTitleLook);
    QPainter painter(&drawn.image);
    painter.setPen(QPen(kCallerPen, 1));
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    // When unmarked, DrawCell is not called at all, which gives the blank to compare against.
    if (marked)
        m_grid->DrawCell(&painter, column, 0, cell, state);
    // The painter state is read back right after DrawCell, so a pen or font left changed shows up
    // as a difference from the blank.
    drawn.pen = painter.pen();
    drawn.font = painter.font();
    // The next cell, drawn with whatever the painter holds now.
    const QRect next(cell.right() + 1, cell.top(), 60, cell.height());
    // Drawn with whatever state the painter now holds, so state leaking out of DrawCell also
    // changes these pixels.
    painter.drawText(next, Qt::AlignCenter, QStringLiteral("Next"));
    painter.drawLine(next.topLeft(), next.bottomRight());
    return drawn;
}

QRect TestCDSGrid::sectionRect(const QString &field) const
{
    const QHeaderView *header = m_grid->horizontalHeader();
    // Takes the field's number as the header's logical section, as titleCentre does.
    const int section = m_set->FieldByName(field).FieldNo();
    return QRect(header->sectionViewportPosition(section), 0, header->sectionSize(section),
                 header->viewport()->height());
}

void TestCDSGrid::everyTitleCellGoesThroughDrawCell()
{
    // The corner button is the indicator column's title and must be drawn as cell 0,0 with the
    // button's own rectangle.
    auto *corner = m_grid->findChild<QAbstractButton *>();
    QVERIFY(corner);
    m_grid->drawn.clear();
    m_grid->grab();
    QStringList expected{QStringLiteral("0,0 %1 %2").arg(rectText(corner->rect())).arg(int(gdFixed))};
    for (int i = 0; i < m_grid->ColumnCount(); ++i) {
        expected << QStringLiteral("%1,0 %2 %3")
                        .arg(i + 1)
                        .arg(rectText(sectionRect(m_grid->Column(i)->FieldName())))
                        .arg(int(gdFixed));
    }
    // A grab may paint a cell more than once and in any order, so duplicates are dropped and both
    // lists sorted before comparing.
    m_grid->drawn.removeDuplicates();
    m_grid->drawn.sort();
    expected.sort();
    QCOMPARE(m_grid->drawn, expected);
}

void TestCDSGrid::titleCellMarkers_data()
{
    QTest::addColumn<QList<int>>("marks");
    QTest::addColumn<bool>("titleSort");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("plusCaption"); // the width is counted from the caption's width
    QTest::addColumn<QList<QPoint>>("arrow"); // P1, tip, P3; empty for no marker
    QTest::addColumn<QString>("number");
    QTest::addColumn<QPoint>("numberAt");
    QTest::addColumn<bool>("widened");
    QTest::addColumn<bool>("ownTitleFont"); // the column has a title font and background of its own
    QTest::addColumn<bool>("sameField"); // a second column shows COUNTY; the one not drawn is narrow

    // Cells end at Right 200 with Top 0; grid column 3 is COUNTY.
    const QList<int> county{0, 0, 0, 1, 0, 0, 0};
    // P1, the tip and P3 lie 16, 10 and 4 pixels left of the edge at 200, and 4 pixels in from the
    // top and bottom of the 18-pixel row.
    const QList<QPoint> up{{184, 14}, {190, 4}, {196, 14}};
    const QList<QPoint> down{{184, 4}, {190, 14}, {196, 4}};
    const QList<QPoint> none;
    // The number starts 12 pixels left of the edge, 6 pixels down when ascending and 4 when
    // descending.
    QTest::newRow("ascending") << county << true << 3 << true << 18 << 100 << false << up << "1" << QPoint(188, 6)
                               << false << false << false;
    QTest::newRow("descending") << QList<int>{0, 0, 0, -1, 0, 0, 0} << true << 3 << true << 18 << 100 << false << down
                                << "1" << QPoint(188, 4) << false << false << false;
    QTest::newRow("second field descending") << QList<int>{0, 1, 0, -2, 0, 0, 0} << true << 3 << true << 18 << 100
                                             << false << down << "2" << QPoint(188, 4) << false << false << false;
    QTest::newRow("position 12") << QList<int>{0, 0, 0, 12, 0, 0, 0} << true << 3 << true << 18 << 100 << false << up
                                 << "12" << QPoint(188, 6) << false << false << false;
    QTest::newRow("position 10 descending") << QList<int>{0, 0, 0, -10, 0, 0, 0} << true << 3 << true << 18 << 100
                                            << false << down << "10" << QPoint(188, 4) << false << false << false;
    const QList<QPoint> tallUp{{184, 26}, {190, 4}, {196, 26}};
    QTest::newRow("taller title row") << county << true << 3 << true << 30 << 100 << false << tallUp << "1"
                                      << QPoint(188, 6) << false << false << false;
    // At caption width plus 15 the column is too narrow and is widened to plus 16; at plus 16 and
    // plus 17 it keeps its width.
    QTest::newRow("caption + 15 is widened") << county << true << 3 << true << 18 << 15 << true << up << "1"
                                             << QPoint(188, 6) << true << false << false;
    QTest::newRow("caption + 16 stays") << county << true << 3 << true << 18 << 16 << true << up << "1"
                                        << QPoint(188, 6) << false << false << false;
    QTest::newRow("caption + 17 stays") << county << true << 3 << true << 18 << 17 << true << up << "1"
                                        << QPoint(188, 6) << false << false << false;
    QTest::newRow("no sort yet") << QList<int>{} << true << 3 << true << 18 << 1 << true << none << "" << QPoint()
                                 << false << false << false;
    QTest::newRow("title sort off") << county << false << 3 << true << 18 << 1 << true << none << "" << QPoint()
                                    << false << false << false;
    // Column 0 is the indicator: its mark of 3 is ignored and nothing is drawn.
    QTest::newRow("indicator column") << QList<int>{3, 0, 0, 0, 0, 0, 0} << true << 0 << true << 18 << 100 << false
                                      << none << "" << QPoint() << false << false << false;
    QTest::newRow("unmarked column") << QList<int>{0, 1, 0, 0, 0, 0, 0} << true << 3 << true << 18 << 1 << true << none
                                     << "" << QPoint() << false << false << false;
    // There are only four marks, so column 5 has none and draws nothing.
    QTest::newRow("beyond the end of the marks") << QList<int>{0, 0, 0, 1} << true << 5 << true << 18 << 1 << true
                                                 << none << "" << QPoint() << false << false << false;
    // The marked column is fitted when its width is set, whatever cell is drawn afterwards.
    QTest::newRow("data cell") << county << true << 3 << false << 18 << 1 << true << none << "" << QPoint() << true
                               << false << false;
    QTest::newRow("own title font, caption + 15 is widened")
        << county << true << 3 << true << 18 << 15 << true << up << "1" << QPoint(188, 6) << true << true << false;
    QTest::newRow("own title font, caption + 16 stays")
        << county << true << 3 << true << 18 << 16 << true << up << "1" << QPoint(188, 6) << false << true << false;
    QTest::newRow("own title font, descending") << QList<int>{0, 0, 0, -2, 0, 0, 0} << true << 3 << true << 18 << 40
                                                << true << down << "2" << QPoint(188, 4) << false << true << false;
    // The other COUNTY column, the one not drawn, is set to width 1 and must stay so while the
    // drawn one is widened.
    QTest::newRow("second column of the field stays narrow")
        << county << true << 3 << true << 18 << 15 << true << up << "1" << QPoint(188, 6) << true << false << true;
    QTest::newRow("marked second column of the field")
        << QList<int>{0, 0, 0, 0, 0, 0, 0, 1} << true << 7 << true << 18 << 15 << true << up << "1" << QPoint(188, 6)
        << true << false << true;
    QTest::newRow("own title font on the marked second column")
        << QList<int>{0, 0, 0, 0, 0, 0, 0, -1} << true << 7 << true << 18 << 15 << true << down << "1"
        << QPoint(188, 4) << true << true << true;
}

void TestCDSGrid::titleCellMarkers()
{
    QFETCH(QList<int>, marks);
    QFETCH(bool, titleSort);
    QFETCH(int, column);
    QFETCH(bool, fixed);
    QFETCH(int, height);
    QFETCH(int, width);
    QFETCH(bool, plusCaption);
    QFETCH(QList<QPoint>, arrow);
    QFETCH(QString, number);
    QFETCH(QPoint, numberAt);
    QFETCH(bool, widened);
    QFETCH(bool, ownTitleFont);
    QFETCH(bool, sameField);

    useMarkerColours();
    QHeaderView *header = m_grid->horizontalHeader();
    // With the indicator shown, grid column 3 is column index 2. Column 0 gives -1, which skips
    // every per-column step below.
    const int index = column - m_grid->TitleColOffset();
    const int county = m_grid->ColumnIndexOfField(&m_set->FieldByName(QStringLiteral("COUNTY")));
    int other = -1;
    // other is the COUNTY column not being drawn: the added one when the original is drawn, and
    // the original when the added one, index 6, is drawn.
    if (sameField) {
        m_grid->Columns().Add()->SetFieldName(QStringLiteral("COUNTY"));
        other = index == county ? m_grid->ColumnCount() - 1 : county;
        m_grid->SetColumnWidth(other, 1);
    }
    if (ownTitleFont)
        setOwnTitleFont(m_grid->Column(index));
    m_grid->SetTitleSort(titleSort);
    // The marks are set directly, without a sort, so each row controls exactly which column is
    // marked.
    m_grid->FSortMarks = marks;
    const QFont titleFont = ownTitleFont ? m_grid->Column(index)->Title()->Font().ToQFont() : header->font();
    const int section = index >= 0 ? sectionOfColumn(index) : -1;
    const int captionWidth =
        index >= 0 ? QFontMetrics(titleFont).horizontalAdvance(m_grid->Column(index)->Title()->Caption()) : 0;
    // A caption 48 pixels wide with width 15 gives a 63-pixel cell, which is too narrow and is
    // expected to end up at 64.
    const int cellWidth = (plusCaption ? captionWidth : 0) + width;
    if (index >= 0)
        m_grid->SetColumnWidth(index, cellWidth);
    // The cell always ends at x 200, whatever its width, so the expected marker points stay fixed.
    const QRect cell(200 - cellWidth, 0, cellWidth, height);
    const TGridDrawState state = fixed ? TGridDrawState(gdFixed) : TGridDrawState(gdSelected | gdFocused);

    const int widthBeforePainting = index >= 0 ? m_grid->ColumnWidth(index) : 0;
    const TDrawnCell blank = drawTitleCell(column, cell, state, false);
    const TDrawnCell drawn = drawTitleCell(column, cell, state, true);
    // DrawCell must hand the painter back with the caller's pen and font.
    QCOMPARE(drawn.pen, blank.pen);
    QCOMPARE(drawn.font, blank.font);
    if (index >= 0) {
        // Painting never resizes a column: a marked one was fitted when its width was set.
        QCOMPARE(m_grid->ColumnWidth(index), widthBeforePainting);
        // Pending events run before the width is compared, so a widening queued at any point has
        // taken effect.
        QCoreApplication::processEvents();
        const int expectedWidth = widened ? captionWidth + 16 : cellWidth;
        QCOMPARE(m_grid->ColumnWidth(index), expectedWidth);
        QCOMPARE(header->sectionSize(section), expectedWidth);
    }
    // Only the marked column is widened, not another column of its field.
    if (other >= 0)
        QCOMPARE(m_grid->ColumnWidth(other), 1);
    if (arrow.isEmpty()) {
        // With no marker expected, DrawCell must paint nothing over the header's look.
        QCOMPARE(drawn.image, blank.image);
        return;
    }
    const QFont numberFont = TSortMarker::NumberFont(titleFont);
    const QFontMetrics metrics(numberFont);
    const QRect numberBox(numberAt, QSize(metrics.horizontalAdvance(number), metrics.height()));
    QCOMPARE(markerFaults(drawn.image, blank.image, arrow, number, numberBox, numberFont,
                          ownTitleFont ? kOwnTitleText : kTitleText, ownTitleFont ? kOwnTitleBack : kTitleBack),
             QString());
}

void TestCDSGrid::markedTitleIsFittedBeforeItIsPainted()
{
    const int county = m_grid->ColumnIndexOfField(&m_set->FieldByName(QStringLiteral("COUNTY")));
    m_grid->SetColumnWidth(county, 1);
    // Sorting by the column fits it at once, without any painting, to the caption's width plus
    // kTriangleLeft.
    m_grid->SortByColumn(m_grid->Column(county), false, QStringLiteral("SortGrid"));
    const int needed =
        QFontMetrics(m_grid->horizontalHeader()->font()).horizontalAdvance(m_grid->Column(county)->Title()->Caption()) +
        TSortMarker::kTriangleLeft;
    QCOMPARE(m_grid->ColumnWidth(county), needed);
    QCOMPARE(m_grid->horizontalHeader()->sectionSize(sectionOfColumn(county)), needed);
    // Narrowed again by code, it is fitted again.
    m_grid->SetColumnWidth(county, 1);
    QCOMPARE(m_grid->ColumnWidth(county), needed);
}

void TestCDSGrid::headerShowsTheSortMarkers()
{
    useMarkerColours();
    QHeaderView *header = m_grid->horizontalHeader();
    // Qt's own sort indicator stays off, because the grid draws its markers itself.
    QVERIFY(!header->isSortIndicatorShown());
    const QImage unsorted = header->viewport()->grab().toImage();
    // COUNTY sorts first; Shift CITY adds it as 2, and a second Shift click on it turns it
    // descending, to -2.
    clickTitle(QStringLiteral("COUNTY"));
    clickTitle(QStringLiteral("CITY"), Qt::ShiftModifier, Qt::ShiftModifier);
    clickTitle(QStringLiteral("CITY"), Qt::ShiftModifier, Qt::ShiftModifier);
    QCOMPARE(marksText(*m_grid), QStringLiteral("0,-2,0,1,0,0,0"));
    const QImage sorted = header->viewport()->grab().toImage();

    const QRect county = sectionRect(QStringLiteral("COUNTY"));
    const int countyRight = county.x() + county.width();
    // COUNTY is ascending: the shaded corner is 16 pixels from the right near the bottom, the
    // highlighted tip 10 from the right near the top, and the highlighted corner 4 from the right
    // near the bottom.
    QCOMPARE(sorted.pixelColor(countyRight - 16, county.height() - 4), kShade);
    QCOMPARE(sorted.pixelColor(countyRight - 10, 4), kHighlight);
    QCOMPARE(sorted.pixelColor(countyRight - 4, county.height() - 4), kHighlight);
    const QRect city = sectionRect(QStringLiteral("CITY"));
    const int cityRight = city.x() + city.width();
    // CITY is descending: the same points, mirrored top to bottom.
    QCOMPARE(sorted.pixelColor(cityRight - 16, 4), kShade);
    QCOMPARE(sorted.pixelColor(cityRight - 10, city.height() - 4), kHighlight);
    QCOMPARE(sorted.pixelColor(cityRight - 4, 4), kHighlight);
    const QRect state = sectionRect(QStringLiteral("STATE"));
    // An unmarked title must paint exactly as it did before any sort.
    QCOMPARE(sorted.copy(state), unsorted.copy(state));

    m_grid->SetTitleSort(false);
    QCOMPARE(header->viewport()->grab().toImage(), unsorted);
}

void TestCDSGrid::narrowMarkedTitleIsWidenedAfterPainting()
{
    QHeaderView *header = m_grid->horizontalHeader();
    const int section = m_set->FieldByName(QStringLiteral("COUNTY")).FieldNo();
    // COUNTY is the third column, index 2, and needs its caption's width plus 16.
    const int needed = QFontMetrics(header->font()).horizontalAdvance(QStringLiteral("COUNTY")) + 16;
    bool resizedWhileDrawing = false;
    const QObject watching;
    // The context object ends the connection when the test returns; the slot notes any resize that
    // happens inside DrawCell.
    connect(header, &QHeaderView::sectionResized, &watching, [&] { resizedWhileDrawing |= m_grid->drawing; });
    // Ten pixels short of what the marked title needs.
    m_grid->SetColumnWidth(2, needed - 10);
    clickTitle(QStringLiteral("COUNTY"));
    header->viewport()->grab();
    // The widening comes after painting, through the event loop, hence the retry.
    QTRY_COMPARE(m_grid->ColumnWidth(2), needed);
    QCOMPARE(header->sectionSize(section), needed);
    QVERIFY(!resizedWhileDrawing);
    // Wide enough now: painting again leaves it so.
    header->viewport()->grab();
    QCoreApplication::processEvents();
    QCOMPARE(m_grid->ColumnWidth(2), needed);
}

void TestCDSGrid::doubleClickOnATitleCountsAsTwoClicks_data()
{
    QTest::addColumn<QString>("before"); // a plain click on this title first, if any
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("onBorder");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("events");
    QTest::addColumn<QString>("marks");
    QTest::addColumn<int>("titleClicks");
    QTest::addColumn<QString>("first"); // the first row shown
    const Qt::KeyboardModifiers plain;
    // A double click on CITY counts as two clicks: ascending, then turned descending, which puts
    // Zeta/WY first.
    QTest::newRow("double click") << "" << "CITY" << false << plain << "prdr" << "0,-1,0,0,0,0,0" << 2 << "Zeta/WY";
    // One further click turns it ascending again, giving three reports in all.
    QTest::newRow("double click and a click") << "" << "CITY" << false << plain << "prdrpr" << "0,1,0,0,0,0,0" << 3
                                              << "Albany/NY";
    QTest::newRow("two double clicks") << "" << "COUNTY" << false << plain << "prdrprdr" << "0,0,0,-1,0,0,0" << 4
                                       << "Bend/TX";
    // After a plain click on CITY, a Shift double click on STATE adds it as 2 and then turns it to
    // -2.
    QTest::newRow("Shift double click joins and turns") << "CITY" << "STATE" << false
                                                        << Qt::KeyboardModifiers(Qt::ShiftModifier) << "prdr"
                                                        << "0,1,-2,0,0,0,0" << 3 << "albany/OR";
    // On the border the events resize rather than sort, so there are no marks and no click is
    // reported.
    QTest::newRow("double click on a border") << "" << "CITY" << true << plain << "prdr" << "" << 0 << "Albany/NY";
}

void TestCDSGrid::doubleClickOnATitleCountsAsTwoClicks()
{
    QFETCH(QString, before);
    QFETCH(QString, field);
    QFETCH(bool, onBorder);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, events);
    QFETCH(QString, marks);
    QFETCH(int, titleClicks);
    QFETCH(QString, first);
    if (!before.isEmpty())
        clickTitle(before);
    QHeaderView *header = m_grid->horizontalHeader();
    const int section = m_set->FieldByName(field).FieldNo();
    // The last pixel of the section lies on its border, where the header resizes.
    const QPoint at = onBorder ? QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) - 1,
                                        header->height() / 2)
                               : titleCentre(field);
    sendTitleEvents(at, events, modifiers);
    QCOMPARE(marksText(*m_grid), marks);
    QCOMPARE(m_titleClicks.size(), titleClicks);
    QCOMPARE(cities(1), first);
    QVERIFY(m_errors.isEmpty());
}

void TestCDSGrid::titleSortOnAClosedSetRaisesNothing_data()
{
    QTest::addColumn<QString>("sortBy"); // a title to click, or "=" and IndexFieldNames
    QTest::addColumn<QString>("reopened");
    QTest::newRow("sorted by title") << "COUNTY" << "0,0,0,1,0,0,0";
    QTest::newRow("sorted by a field list") << "=STATE;ZIPCODE" << "0,0,1,0,2,0,0";
}

void TestCDSGrid::titleSortOnAClosedSetRaisesNothing()
{
    QFETCH(QString, sortBy);
    QFETCH(QString, reopened);
    // The sort comes either from a title click or from setting IndexFieldNames directly.
    if (sortBy.startsWith(QLatin1Char('=')))
        m_set->SetIndexFieldNames(sortBy.mid(1));
    else
        clickTitle(sortBy);
    // Both the query and the set are closed. Toggling TitleSort must then raise nothing; any
    // Exception is caught here rather than reaching the handler.
    m_chain->query->Close();
    m_set->Close();
    QStringList raised;
    for (const bool titleSort : {false, true}) {
        try {
            m_grid->SetTitleSort(titleSort);
        } catch (const Exception &e) {
            raised << e.Message();
        }
    }
    QCOMPARE(raised, QStringList());
    QVERIFY(m_grid->TitleSort());
    // The closed set shows no columns, so nothing is marked.
    QCOMPARE(marksText(*m_grid), QStringLiteral("0"));

    // Open again, the marks come back from the kept sort.
    fill();
    // Toggling off and on rebuilds the marks from the sort the set kept through closing, for
    // example STATE 1 and ZIPCODE 2 for the field list.
    m_grid->SetTitleSort(false);
    m_grid->SetTitleSort(true);
    QCOMPARE(marksText(*m_grid), reopened);
}

void TestCDSGrid::numberCellTakesOnlyFiniteNumbers_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("error"); // empty when the number is taken
    const QString notFloat = QStringLiteral("'%1' is not a valid floating point value.");
    // Text that is not a number, the infinities, NaN and a value past the double range such as
    // 1e999 are all refused with the same message.
    for (const char *typed : {"abc", "12.5x", "inf", "-inf", "nan", "1e999"})
        QTest::addRow("%s", typed) << "LATITUDE" << typed << notFloat.arg(QLatin1String(typed));
    QTest::newRow("finite number") << "LATITUDE" << "12.5" << "";
    QTest::newRow("exponent") << "LONGITUDE" << "-4.5e1" << "";
    // N is the rowid, an integer field, which refuses a fraction.
    QTest::newRow("whole number field") << "N" << "1.5" << "'1.5' is not a valid integer value.";
    QTest::newRow("whole number") << "N" << "-12" << "";
}

void TestCDSGrid::numberCellTakesOnlyFiniteNumbers()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, error);
    // The extra rowid column provides an integer field to type into.
    fill(QStringLiteral("SELECT CITY, STATE, COUNTY, ZIPCODE, LATITUDE, LONGITUDE, rowid AS N FROM uscitiesdata "
                        "ORDER BY CITY, ZIPCODE"));
    const int column = m_set->FieldByName(field).FieldNo();
    m_grid->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_grid.get()));
    m_grid->setFocus();
    m_grid->setCurrentIndex(cell(0, column));
    const QString before = m_set->DisplayText(0, column);
    const QString cell = QStringLiteral("0,%1").arg(column);
    typeIntoGrid(m_grid.get(), typed);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    if (error.isEmpty()) {
        // The expected stored text is the typed number as Qt prints it; -4.5e1 becomes -45.
        const QString stored = QString::number(typed.toDouble());
        QTRY_COMPARE(cellState(column), QStringList({"-", cell, stored}).join(QLatin1Char('|')));
        QVERIFY(m_errors.isEmpty());
        return;
    }
    // The error arrives through the handler once the Return has been handled.
    QTRY_COMPARE(m_errors, QStringList{error});
    // The editor keeps the text for the user to mend; nothing is stored.
    QCOMPARE(cellState(column), QStringList({typed, cell, before}).join(QLatin1Char('|')));

    // Escape drops the edit.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(cellState(column), QStringList({"-", cell, before}).join(QLatin1Char('|')));
    // Dropping the edit reports no further error.
    QCOMPARE(m_errors, QStringList{error});
}

void TestCDSGrid::refusedCellTextHoldsTheCell_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("errors");
    QTest::newRow("Return") << "Return" << 1;
    QTest::newRow("Tab") << "Tab" << 1;
    QTest::newRow("Shift+Tab") << "Backtab" << 1;
    QTest::newRow("Down") << "Down" << 1;
    // Each way of leaving the cell while it holds refused text gives exactly one error.
    QTest::newRow("click on another cell") << "cell" << 1;
    QTest::newRow("click on a title") << "title" << 1;
    QTest::newRow("focus to another control") << "control" << 1;
    // Switching windows leaves the edit alone, as it leaves the focus.
    QTest::newRow("another window active") << "window" << 0;
}

void TestCDSGrid::refusedCellTextHoldsTheCell()
{
    QFETCH(QString, action);
    QFETCH(int, errors);
    m_grid->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_grid.get()));
    m_grid->setFocus();
    m_grid->setCurrentIndex(cell(0, 4));
    const QString before = m_set->DisplayText(0, 4);
    typeIntoGrid(m_grid.get(), QStringLiteral("abc"));
    // The editor opened by the first key, which must lie inside the grid's viewport.
    QWidget *editor = QApplication::focusWidget();
    QVERIFY(m_grid->viewport()->isAncestorOf(editor));
    // control takes the focus inside the grid's own window; window is a separate top-level window.
    QLineEdit control(m_grid.get());
    QLineEdit window;
    if (action == QLatin1String("Return")) {
        QTest::keyClick(editor, Qt::Key_Return);
    } else if (action == QLatin1String("Tab")) {
        QTest::keyClick(editor, Qt::Key_Tab);
    } else if (action == QLatin1String("Backtab")) {
        QTest::keyClick(editor, Qt::Key_Backtab, Qt::ShiftModifier);
    } else if (action == QLatin1String("Down")) {
        QTest::keyClick(editor, Qt::Key_Down);
    } else if (action == QLatin1String("cell")) {
        QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, m_grid->visualRect(cell(2, 1)).center());
    } else if (action == QLatin1String("title")) {
        clickTitle(QStringLiteral("CITY"));
    } else if (action == QLatin1String("control")) {
        control.show();
        control.setFocus();
    } else {
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.setFocus();
        QCOMPARE(QApplication::focusWidget(), &window);
        // The grid's window is made active again before the checks, so the editor is expected to
        // get the focus back.
        m_grid->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_grid.get()));
    }
    // Waits for the first error, then lets pending events run so that a second report of the same
    // refusal would also be counted.
    if (errors > 0)
        QTRY_VERIFY(!m_errors.isEmpty());
    QCoreApplication::processEvents();
    QCOMPARE(m_errors.size(), errors);
    if (errors > 0)
        QCOMPARE(m_errors.constFirst(), QStringLiteral("'abc' is not a valid floating point value."));
    // The editor stays open on its cell with the text, and has the focus.
    QCOMPARE(cellState(), QStringLiteral("abc|0,4|") + before);
    QTRY_COMPARE(QApplication::focusWidget(), editor);
    // The title click must not have sorted while the cell held refused text.
    QVERIFY(!m_set->IndexDefinition(QStringLiteral("SortGrid")));
    QVERIFY(m_titleClicks.isEmpty());

    // Mended, the text is taken.
    auto *edit = qobject_cast<QLineEdit *>(editor);
    QVERIFY(edit);
    // The refused text is replaced whole; 45.5 is then stored and the editor closes with no
    // further error.
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("45.5"));
    QTest::keyClick(edit, Qt::Key_Return);
    QTRY_COMPARE(cellState(), QStringLiteral("-|0,4|45.5"));
    QCOMPARE(m_errors.size(), errors);
}

// Creates the QApplication the widget tests need and runs the private slots in the order they are
// declared.
QTEST_MAIN(TestCDSGrid)
#include "tst_cdsgrid.moc"
