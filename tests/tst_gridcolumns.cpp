/*
 * Tests how TClientDataSetGrid's columns drive its model and header. It covers which columns
 * survive a reopen of the data set, and how a column's width, visibility, colours, font,
 * alignment, read-only flag and title show through item data roles and header sections. It also
 * covers which editor a cell opens, how title clicks sort, and how collapsing object columns hides
 * their sub-field columns. init fills a fresh ResultChain, attaches it to a shown 900x300 grid and
 * puts a QAbstractItemModelTester on the grid's model, so any model inconsistency fails the test
 * that caused it.
 */
#include "CityFixture.h"
#include "ColumnsText.h"
#include "FieldsDataSet.h"
#include "ResultChain.h"

#include "data/ClientDataSet.h"
#include "data/DataSource.h"
#include "grid/CDSGrid.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QtTest>

#include <memory>

namespace {

// ORDER BY ZIPCODE fixes which row comes first; the expectations read Holtsville and 40.8154 from
// it.
const QString kStatement =
    QStringLiteral("SELECT CITY, STATE, COUNTY, ZIPCODE, LATITUDE, LONGITUDE FROM uscitiesdata ORDER BY ZIPCODE");
// The automatic column text for kStatement's six fields, all shown.
const QString kCities = QStringLiteral("CITY; STATE; COUNTY; ZIPCODE; LATITUDE; LONGITUDE");

QString brushText(const QVariant &brush)
{
    // A brush reduced to its colour name such as "#ff0000", or "-" when the role holds no value.
    return brush.isValid() ? brush.value<QBrush>().color().name() : QStringLiteral("-");
}

QString fontText(const QVariant &value)
{
    // Family, pixel size and style flags joined by "/", e.g. "family/15/bold/underline", or "-"
    // when the role holds no value.
    if (!value.isValid())
        return QStringLiteral("-");
    const QFont font = value.value<QFont>();
    return QStringLiteral("%1/%2%3%4%5%6")
        .arg(font.family())
        .arg(font.pixelSize())
        .arg(font.bold() ? "/bold" : "")
        .arg(font.italic() ? "/italic" : "")
        .arg(font.underline() ? "/underline" : "")
        .arg(font.strikeOut() ? "/strike-out" : "");
}

QString alignmentText(const QVariant &value)
{
    // Only the horizontal bits count; an absent value gives 0, which reads as left, as does
    // AlignLeft.
    const int alignment = value.toInt() & Qt::AlignHorizontal_Mask;
    return alignment == Qt::AlignRight ? QStringLiteral("right")
           : alignment == Qt::AlignHCenter ? QStringLiteral("centre")
                                           : QStringLiteral("left");
}

} // namespace

// Every test starts from init's shown grid with the six automatic columns of kStatement, unless it
// adds or assigns its own.
class TestGridColumns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void columnsAcrossAReopen_data();
    void columnsAcrossAReopen();
    void viewShowsTheSettings_data();
    void viewShowsTheSettings();
    void readOnlyCellOpensNoEditor();
    void pickListEditsWithADropDown_data();
    void pickListEditsWithADropDown();
    void editingOneOfTwoColumnsOfAFieldShowsInBoth();
    void titleClickSortsOnTheGridsOwnColumns();
    void collapsedObjectColumnHidesItsSubFieldColumns_data();
    void collapsedObjectColumnHidesItsSubFieldColumns();

private:
    QString sectionLook(int section) const;
    // Replaces the grid's columns with one per name; an empty name gives a column with no field.
    void useOwnColumns(const QStringList &fieldNames);

    std::unique_ptr<CityFixture> m_fixture;
    std::unique_ptr<ResultChain> m_chain;
    std::unique_ptr<TClientDataSetGrid> m_grid;
    // Runs Qt's model consistency checks during every test; the QtTest mode turns a violation into
    // a failure of that test.
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

void TestGridColumns::initTestCase()
{
    m_fixture = std::make_unique<CityFixture>(CityFixture::sampleRows());
}

void TestGridColumns::init()
{
    m_chain = std::make_unique<ResultChain>(m_fixture->path());
    m_chain->fill(kStatement);
    m_grid = std::make_unique<TClientDataSetGrid>();
    m_tester = std::make_unique<QAbstractItemModelTester>(m_grid->model(),
                                                          QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_grid->SetDataSource(m_chain->source);
    m_grid->resize(900, 300);
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
}

void TestGridColumns::cleanup()
{
    // The tester goes first, so it never watches a model that is being torn down.
    m_tester.reset();
    m_grid.reset();
    m_chain.reset();
}

void TestGridColumns::useOwnColumns(const QStringList &fieldNames)
{
    TDBGridColumns own(nullptr);
    for (const QString &name : fieldNames)
        own.Add()->SetFieldName(name);
    m_grid->Columns().Assign(own);
}

// How a column shows: the first row's value, its alignment, background, text colour and font,
// its width and whether it is shown and editable; then the title's caption and looks.
QString TestGridColumns::sectionLook(int section) const
{
    const QAbstractItemModel *model = m_grid->model();
    const QModelIndex cell = model->index(0, section);
    const QHeaderView *header = m_grid->horizontalHeader();
    // The width reads "default" when it equals the header's default size, so the rows need no
    // number that depends on the style.
    const int width = header->sectionSize(section);
    // Example for column 0 with nothing set: "Holtsville left bg=- fg=- font=- w=default shown
    // editable | CITY left bg=- fg=- font=-".
    return QStringLiteral("%1 %2 bg=%3 fg=%4 font=%5 w=%6 %7 %8 | %9 %10 bg=%11 fg=%12 font=%13")
        .arg(cell.data().toString().isEmpty() ? QStringLiteral("(empty)") : cell.data().toString())
        .arg(alignmentText(cell.data(Qt::TextAlignmentRole)))
        .arg(brushText(cell.data(Qt::BackgroundRole)))
        .arg(brushText(cell.data(Qt::ForegroundRole)))
        .arg(fontText(cell.data(Qt::FontRole)))
        .arg(width == header->defaultSectionSize() ? QStringLiteral("default") : QString::number(width))
        .arg(header->isSectionHidden(section) ? "hidden" : "shown")
        .arg(model->flags(cell).testFlag(Qt::ItemIsEditable) ? "editable" : "read-only")
        .arg(model->headerData(section, Qt::Horizontal).toString())
        .arg(alignmentText(model->headerData(section, Qt::Horizontal, Qt::TextAlignmentRole)))
        .arg(brushText(model->headerData(section, Qt::Horizontal, Qt::BackgroundRole)))
        .arg(brushText(model->headerData(section, Qt::Horizontal, Qt::ForegroundRole)))
        .arg(fontText(model->headerData(section, Qt::Horizontal, Qt::FontRole)));
}

void TestGridColumns::columnsAcrossAReopen_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // "hide" hides column 1 (STATE) of the automatic columns; "append" first adds a second CITY
    // column, then hides STATE.
    QTest::newRow("automatic, one hidden") << "hide" << kStatement << "CITY; -STATE; COUNTY; ZIPCODE; LATITUDE; LONGITUDE"
                                           << kCities;
    // Automatic columns are rebuilt from the new statement: two columns, in its order.
    QTest::newRow("automatic, other fields") << "hide" << "SELECT ZIPCODE, CITY FROM uscitiesdata"
                                             << "CITY; -STATE; COUNTY; ZIPCODE; LATITUDE; LONGITUDE"
                                             << "ZIPCODE; CITY";
    QTest::newRow("own after an append, one hidden")
        << "append" << kStatement << "CITY; -STATE; COUNTY; ZIPCODE; LATITUDE; LONGITUDE; CITY"
        << "CITY; -STATE; COUNTY; ZIPCODE; LATITUDE; LONGITUDE; CITY";
    // Own columns keep even the names the new open lacks; those columns then have no field and
    // show nothing.
    QTest::newRow("own, other fields") << "append" << "SELECT ZIPCODE, CITY FROM uscitiesdata"
                                       << "CITY; -STATE; COUNTY; ZIPCODE; LATITUDE; LONGITUDE; CITY"
                                       << "CITY; -STATE; COUNTY; ZIPCODE; LATITUDE; LONGITUDE; CITY";
}

void TestGridColumns::columnsAcrossAReopen()
{
    QFETCH(QString, setup);
    QFETCH(QString, statement);
    QFETCH(QString, before);
    QFETCH(QString, after);
    if (setup == QLatin1String("append"))
        m_grid->Columns().Add()->SetField(&m_chain->set->FieldByName(QStringLiteral("CITY")));
    m_grid->Column(1)->SetVisible(false);
    QCOMPARE(ColumnsText(m_grid->Columns()), before);
    m_chain->fill(statement);
    QCOMPARE(ColumnsText(m_grid->Columns()), after);
    QCOMPARE(m_grid->model()->columnCount(), m_grid->ColumnCount());
    for (int i = 0; i < m_grid->ColumnCount(); ++i) {
        QCOMPARE(m_grid->horizontalHeader()->isSectionHidden(i), !m_grid->Column(i)->Visible());
        // Each column shows its field of the new open, or nothing when the open has none.
        const TField *field = m_chain->set->FindField(m_grid->Column(i)->FieldName());
        // field is looked up by name in the new open and is null when the statement lacks it, e.g.
        // STATE after SELECT ZIPCODE, CITY.
        QCOMPARE(m_grid->Column(i)->Field(), field);
        // The cell must equal the data set model's cell at the field's own position, not at the
        // column's.
        QCOMPARE(m_grid->model()->index(0, i).data(),
                 field ? m_chain->source->index(0, field->FieldNo()).data() : QVariant());
    }
}

void TestGridColumns::viewShowsTheSettings_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("section");
    QTest::addColumn<QString>("look");

    // The header text shared by the rows that leave column 0's title alone.
    const QString title = QStringLiteral(" | CITY left bg=- fg=- font=-");
    QTest::newRow("nothing set") << "" << 0 << "Holtsville left bg=- fg=- font=- w=default shown editable" + title;
    // A number field is right-aligned by default.
    QTest::newRow("a number") << "" << 4 << "40.8154 right bg=- fg=- font=- w=default shown editable"
                                            " | LATITUDE left bg=- fg=- font=-";
    QTest::newRow("width") << "width" << 0 << "Holtsville left bg=- fg=- font=- w=150 shown editable" + title;
    // Hiding shows as a width of 0 as well as a hidden section.
    QTest::newRow("hidden") << "hidden" << 0 << "Holtsville left bg=- fg=- font=- w=0 hidden editable" + title;
    // The expected names show the low byte of these integers as red: 0x0000FF reads #ff0000, and
    // in the title row 0x00FFFF reads #ffff00 and 0xFF0000 reads #0000ff.
    QTest::newRow("colour") << "colour" << 0 << "Holtsville left bg=#ff0000 fg=- font=- w=default shown editable" + title;
    // The font's colour shows up in the foreground role, not in the font text.
    QTest::newRow("font") << "font" << 0
                          << "Holtsville left bg=- fg=#00ff00 font=Liberation Mono/15/bold/underline w=default shown "
                             "editable" +
                                 title;
    QTest::newRow("alignment") << "alignment" << 0
                               << "Holtsville centre bg=- fg=- font=- w=default shown editable" + title;
    // An explicit left alignment overrides the number's default right.
    QTest::newRow("number aligned left") << "number left" << 4
                                         << "40.8154 left bg=- fg=- font=- w=default shown editable"
                                            " | LATITUDE left bg=- fg=- font=-";
    QTest::newRow("read-only") << "read-only" << 0 << "Holtsville left bg=- fg=- font=- w=default shown read-only" + title;
    QTest::newRow("title") << "title" << 0
                           << "Holtsville left bg=- fg=- font=- w=default shown editable | Place right bg=#ffff00 "
                              "fg=#0000ff font=Liberation Sans/14/italic";
    // With no title caption set, the header shows the field's display label.
    QTest::newRow("display label") << "label" << 0
                                   << "Holtsville left bg=- fg=- font=- w=default shown editable | City left bg=- fg=- "
                                      "font=-";
    // The added column is named "city" in lower case, yet it shows CITY's data and title.
    QTest::newRow("a field's second column") << "twice" << 6
                                             << "Holtsville left bg=- fg=- font=- w=default shown editable" + title;
    // A column without a field is read-only, shows no data and has an empty title.
    QTest::newRow("a column without a field") << "no field" << 6
                                              << "(empty) left bg=- fg=- font=- w=default shown read-only |  left bg=- "
                                                 "fg=- font=-";
    // An unknown name still shows as the title, but the cell is empty and read-only.
    QTest::newRow("an unknown field") << "unknown" << 6
                                      << "(empty) left bg=- fg=- font=- w=default shown read-only | NOSUCH left bg=- "
                                         "fg=- font=-";
}

void TestGridColumns::viewShowsTheSettings()
{
    QFETCH(QString, setting);
    QFETCH(int, section);
    QFETCH(QString, look);

    TColumn *city = m_grid->Column(0);
    if (setting == QLatin1String("width")) {
        city->SetWidth(150);
    } else if (setting == QLatin1String("hidden")) {
        city->SetVisible(false);
    } else if (setting == QLatin1String("colour")) {
        city->SetColor(0x0000FF);
    } else if (setting == QLatin1String("font")) {
        city->SetFont({QStringLiteral("Liberation Mono"), 15, 0x00FF00, fsBold | fsUnderline});
    } else if (setting == QLatin1String("alignment")) {
        city->SetAlignment(TAlignment::taCenter);
    } else if (setting == QLatin1String("number left")) {
        m_grid->Column(4)->SetAlignment(TAlignment::taLeftJustify);
    } else if (setting == QLatin1String("read-only")) {
        city->SetReadOnly(true);
    } else if (setting == QLatin1String("title")) {
        city->Title()->SetCaption(QStringLiteral("Place"));
        city->Title()->SetAlignment(TAlignment::taRightJustify);
        city->Title()->SetColor(0x00FFFF);
        city->Title()->SetFont({QStringLiteral("Liberation Sans"), 14, 0xFF0000, fsItalic});
    } else if (setting == QLatin1String("label")) {
        city->Field()->SetDisplayLabel(QStringLiteral("City"));
    } else if (setting == QLatin1String("twice")) {
        m_grid->Columns().Add()->SetFieldName(QStringLiteral("city"));
    } else if (setting == QLatin1String("no field")) {
        m_grid->Columns().Add();
    } else if (setting == QLatin1String("unknown")) {
        m_grid->Columns().Add()->SetFieldName(QStringLiteral("NOSUCH"));
    }
    QCOMPARE(sectionLook(section), look);
    // The grid's width query must agree with the column's Width for every setting.
    QCOMPARE(m_grid->ColumnWidth(section), m_grid->Column(section)->Width());
}

void TestGridColumns::readOnlyCellOpensNoEditor()
{
    m_grid->Column(0)->SetReadOnly(true);
    m_grid->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_grid.get()));
    m_grid->setFocus();
    m_grid->setCurrentIndex(m_grid->model()->index(0, 0));
    // Typing on a read-only cell must not open an editor, so focus stays on the grid.
    QTest::keyClick(m_grid.get(), Qt::Key_X);
    QCOMPARE(QApplication::focusWidget(), m_grid.get());
    // The model refuses the write as well, and the data set stays in browse state instead of
    // entering an edit state.
    QVERIFY(!m_grid->model()->setData(m_grid->model()->index(0, 0), QStringLiteral("Zed")));
    QCOMPARE(m_chain->set->DisplayText(0, 0), QStringLiteral("Holtsville"));
    QCOMPARE(m_chain->set->State(), TDataSetState::dsBrowse);

    // The next column still edits.
    m_grid->setCurrentIndex(m_grid->model()->index(0, 1));
    // On column 1 the same key opens a line editor.
    QTest::keyClick(m_grid.get(), Qt::Key_X);
    QVERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
}

void TestGridColumns::pickListEditsWithADropDown_data()
{
    QTest::addColumn<int>("buttonStyle");
    QTest::addColumn<QStringList>("pickList");
    QTest::addColumn<bool>("dropDown");
    const QStringList states{QStringLiteral("CA"), QStringLiteral("NE"), QStringLiteral("OR")};
    // Only cbsAuto with a non-empty pick list gives a combo box; the other rows get an editor that
    // is not a combo.
    QTest::newRow("pick list") << int(TColumnButtonStyle::cbsAuto) << states << true;
    QTest::newRow("pick list, no button") << int(TColumnButtonStyle::cbsNone) << states << false;
    QTest::newRow("pick list, ellipsis button") << int(TColumnButtonStyle::cbsEllipsis) << states << false;
    QTest::newRow("no pick list") << int(TColumnButtonStyle::cbsAuto) << QStringList() << false;
}

void TestGridColumns::pickListEditsWithADropDown()
{
    QFETCH(int, buttonStyle);
    QFETCH(QStringList, pickList);
    QFETCH(bool, dropDown);

    TColumn *state = m_grid->Column(1);
    state->SetPickList(pickList);
    state->SetButtonStyle(TColumnButtonStyle(buttonStyle));
    // Limits the drop-down to 2 visible items, checked on the combo below.
    state->SetDropDownRows(2);
    m_grid->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_grid.get()));
    m_grid->setFocus();
    m_grid->setCurrentIndex(m_grid->model()->index(0, 1));
    // F2 opens the editor on the current cell.
    QTest::keyClick(m_grid.get(), Qt::Key_F2);
    QWidget *editor = QApplication::focusWidget();
    QVERIFY(editor && editor != m_grid.get());
    auto *box = qobject_cast<QComboBox *>(editor);
    QCOMPARE(box != nullptr, dropDown);
    if (!dropDown)
        return;
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    QCOMPARE(items, pickList);
    QCOMPARE(box->maxVisibleItems(), 2);
    // The combo starts at the cell's value, NY in the first row, although NY is not one of its
    // items.
    QCOMPARE(box->currentText(), QStringLiteral("NY"));
    box->setCurrentIndex(1);
    QTest::keyClick(editor, Qt::Key_Return);
    // Return commits the edit; QTRY_COMPARE waits until the write reaches the data set.
    QTRY_COMPARE(m_chain->set->DisplayText(0, 1), QStringLiteral("NE"));
}

void TestGridColumns::editingOneOfTwoColumnsOfAFieldShowsInBoth()
{
    // This makes column 6 a second column for CITY.
    m_grid->Columns().Add()->SetFieldName(QStringLiteral("CITY"));
    QSignalSpy changed(m_grid->model(), &QAbstractItemModel::dataChanged);
    // Row 2 is edited through the second column, and the first column shows the new value.
    QVERIFY(m_grid->model()->setData(m_grid->model()->index(2, 6), QStringLiteral("Zed")));
    QCOMPARE(m_grid->model()->index(2, 0).data().toString(), QStringLiteral("Zed"));
    QStringList cells;
    for (const QList<QVariant> &signal : std::as_const(changed)) {
        const auto from = signal.at(0).value<QModelIndex>();
        const auto to = signal.at(1).value<QModelIndex>();
        cells << QStringLiteral("%1,%2-%3,%4").arg(from.row()).arg(from.column()).arg(to.row()).arg(to.column());
    }
    // Each changed range is written as "row,col-row,col", then de-duplicated and sorted, so only
    // the set of cells counts: both CITY cells of row 2 and nothing else.
    cells.removeDuplicates();
    cells.sort();
    QCOMPARE(cells, (QStringList{QStringLiteral("2,0-2,0"), QStringLiteral("2,6-2,6")}));
}

void TestGridColumns::titleClickSortsOnTheGridsOwnColumns()
{
    // Four columns: ZIPCODE, CITY, a field-less one and CITY again.
    useOwnColumns({QStringLiteral("ZIPCODE"), QStringLiteral("CITY"), QString(), QStringLiteral("CITY")});
    QHeaderView *header = m_grid->horizontalHeader();
    // The second column of CITY: the sort is the field's, the mark goes to its first column.
    const QPoint centre(header->sectionViewportPosition(3) + header->sectionSize(3) / 2, header->height() / 2);
    // A click at the middle of section 3, the second CITY column.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
    QCOMPARE(m_chain->set->IndexDefinition(QStringLiteral("SortGrid"))->Fields, QStringLiteral("CITY"));
    QCOMPARE(m_grid->FSortMarks, (QList<qint32>{0, 0, 1, 0, 0}));
    // Sorted by CITY, row 0 has an empty city and row 1 has Albany, which both CITY columns show.
    QCOMPARE(m_grid->model()->index(0, 1).data().toString(), QString());
    QCOMPARE(m_grid->model()->index(1, 1).data().toString(), QStringLiteral("Albany"));
    QCOMPARE(m_grid->model()->index(1, 3).data().toString(), QStringLiteral("Albany"));
    // A column without a field sorts nothing.
    const QPoint none(header->sectionViewportPosition(2) + header->sectionSize(2) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, none);
    // Clicking the field-less column leaves the marks exactly as they were.
    QCOMPARE(m_grid->FSortMarks, (QList<qint32>{0, 0, 1, 0, 0}));
}

void TestGridColumns::collapsedObjectColumnHidesItsSubFieldColumns_data()
{
    QTest::addColumn<QString>("collapsed");
    QTest::addColumn<QString>("shown");
    // Collapsing a column hides every nested column below it, at any depth, but not the collapsed
    // column itself.
    QTest::newRow("all expanded") << "" << "ID ADDR ADDR.STREET ADDR.GEO ADDR.GEO.LAT ADDR.GEO.LON TAGS TAGS.TAG1 TAGS.TAG2";
    QTest::newRow("object collapsed") << "ADDR" << "ID ADDR TAGS TAGS.TAG1 TAGS.TAG2";
    QTest::newRow("inner object collapsed") << "ADDR.GEO" << "ID ADDR ADDR.STREET ADDR.GEO TAGS TAGS.TAG1 TAGS.TAG2";
    QTest::newRow("array collapsed") << "TAGS" << "ID ADDR ADDR.STREET ADDR.GEO ADDR.GEO.LAT ADDR.GEO.LON TAGS";
}

void TestGridColumns::collapsedObjectColumnHidesItsSubFieldColumns()
{
    QFETCH(QString, collapsed);
    QFETCH(QString, shown);
    FieldsDataSet set(ObjectFields());
    set.Open();
    TDataSource source;
    source.SetDataSet(&set);
    m_grid->SetDataSource(&source);
    // The automatic columns cover only the top-level fields.
    QCOMPARE(ColumnsText(m_grid->Columns()), QStringLiteral("ID; ADDR; TAGS"));
    useOwnColumns({QStringLiteral("ID"), QStringLiteral("ADDR"), QStringLiteral("ADDR.STREET"), QStringLiteral("ADDR.GEO"),
                   QStringLiteral("ADDR.GEO.LAT"), QStringLiteral("ADDR.GEO.LON"), QStringLiteral("TAGS"),
                   QStringLiteral("TAGS.TAG1"), QStringLiteral("TAGS.TAG2")});
    if (!collapsed.isEmpty())
        m_grid->Column(m_grid->ColumnIndexOfField(set.FindFieldByFullName(collapsed)))->SetExpanded(false);
    QStringList names;
    for (int i = 0; i < m_grid->ColumnCount(); ++i) {
        if (!m_grid->horizontalHeader()->isSectionHidden(i))
            names << m_grid->Column(i)->FieldName();
    }
    QCOMPARE(names.join(QLatin1Char(' ')), shown);
    // Detaches the grid before the local set and source go out of scope, since the grid lives on
    // until cleanup.
    m_grid->SetDataSource(nullptr);
}

// Provides the QApplication the grid and its editors need, then runs the slots.
QTEST_MAIN(TestGridColumns)
#include "tst_gridcolumns.moc"
