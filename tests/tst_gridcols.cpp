/*
 * Tests the grid-columns dialog TFormGridCols: its designed layout, how it lists a grid's fields
 * as checkable items, how the OK button follows the checks, and how ApplyColumnList writes the
 * list back into a TClientDataSetGrid's columns. Each test gets a fresh ResultChain filled from
 * the shared fixture in init. setUp then either swaps in a synthetic FieldsDataSet or alters the
 * chain's fields, and attaches a data source and any explicit columns to the grid. User actions
 * are real mouse clicks on the check indicator or Space on the current row, because checks set
 * from code lead to different expectations. cleanup releases the grid before the data sets it may
 * point at.
 */
#include "CityFixture.h"
#include "ColumnsText.h"
#include "FieldsDataSet.h"
#include "ResultChain.h"

#include "data/ClientDataSet.h"
#include "data/DataSource.h"
#include "grid/CDSGrid.h"
#include "grid/CheckListBox.h"
#include "grid/fGridCols.h"

#include <QApplication>
#include <QFrame>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The six city fields in this order; item numbers in the data rows follow it, e.g. item 3 is
// ZIPCODE.
const QString kStatement = QStringLiteral("SELECT CITY, STATE, COUNTY, ZIPCODE, LATITUDE, LONGITUDE FROM uscitiesdata");

// The items of the list: text, "+" checked or "-" not.
QString listText(const TCheckListBox *list)
{
    // Yields e.g. "CITY+ STATE-" so a whole list compares in one QCOMPARE; an empty list yields an
    // empty string.
    QStringList items;
    for (int i = 0; i < list->Count(); ++i)
        items << list->item(i)->text() + (list->Checked(i) ? QLatin1Char('+') : QLatin1Char('-'));
    return items.join(QLatin1Char(' '));
}

// A click on an item's check box, as the user makes it.
void clickCheckBox(TCheckListBox *list, int item)
{
    // Builds the style option the list would paint the item with, so the style can say where the
    // check indicator sits; clicking its centre hits the box, whereas a click on the text toggles
    // nothing (see the "text" action).
    QStyleOptionViewItem option;
    option.initFrom(list->viewport());
    option.rect = list->visualItemRect(list->item(item));
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = list->item(item)->text();
    const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
}

// The check box toggled from the keyboard: the item made current, then Space.
void pressSpaceOn(TCheckListBox *list, int item)
{
    // Space toggles only the current item, so the row is made current first; the key goes to the
    // list widget itself.
    list->setCurrentRow(item);
    QTest::keyClick(list, Qt::Key_Space);
}

} // namespace

// QTest runs initTestCase once, then init and cleanup around every test function; each _data slot
// supplies the rows its test runs with.
class TestGridCols : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void formAsDesigned_data();
    void formAsDesigned();
    void listShowsTheFields_data();
    void listShowsTheFields();
    void choicesInAndOutWithoutAGrid_data();
    void choicesInAndOutWithoutAGrid();
    void applyingTheList_data();
    void applyingTheList();
    void okButtonRules_data();
    void okButtonRules();
    void enterAndEscapePressNothing_data();
    void enterAndEscapePressNothing();
    void modalRun_data();
    void modalRun();
    void dialogChangesAcrossAReopen_data();
    void dialogChangesAcrossAReopen();

private:
    // Puts a data set of the named kind under the grid and the named columns on it.
    void setUp(const QString &fields, const QString &columns);

    // Built once in initTestCase and shared by every test; its path() feeds each fresh
    // ResultChain.
    std::unique_ptr<CityFixture> m_fixture;
    // Rebuilt and refilled with kStatement in init, so field changes made by one row never reach
    // the next.
    std::unique_ptr<ResultChain> m_chain;
    // Set only by setUp for the kinds "objects", "none" and "hidden"; the grid then uses
    // m_fieldsSource instead of the chain's source.
    std::unique_ptr<FieldsDataSet> m_fields;
    std::unique_ptr<TDataSource> m_fieldsSource;
    // Fresh for each test; cleanup resets it first, before the sources it may point at.
    std::unique_ptr<TClientDataSetGrid> m_grid;
};

void TestGridCols::initTestCase()
{
    m_fixture = std::make_unique<CityFixture>(CityFixture::sampleRows());
}

void TestGridCols::init()
{
    m_chain = std::make_unique<ResultChain>(m_fixture->path());
    m_chain->fill(kStatement);
    m_grid = std::make_unique<TClientDataSetGrid>();
}

void TestGridCols::cleanup()
{
    // Grid first, then the fields source and its data set, then the chain: the reverse of the
    // order setUp links them.
    m_grid.reset();
    m_fieldsSource.reset();
    m_fields.reset();
    m_chain.reset();
}

void TestGridCols::setUp(const QString &fields, const QString &columns)
{
    // Defaults to the chain's city source; the synthetic kinds below replace it.
    TDataSource *source = m_chain->source;
    // "objects" gets ObjectFields plus a plain NOTE field, "hidden" two string fields made
    // invisible, and "none" an empty definition list, so a data set with no fields.
    if (fields == QLatin1String("objects") || fields == QLatin1String("none") || fields == QLatin1String("hidden")) {
        std::vector<TFieldDef> defs;
        if (fields == QLatin1String("objects")) {
            defs = ObjectFields();
            defs.push_back({QStringLiteral("NOTE"), TFieldType::ftString});
        } else if (fields == QLatin1String("hidden")) {
            defs = {{QStringLiteral("A"), TFieldType::ftString}, {QStringLiteral("B"), TFieldType::ftString}};
        }
        m_fields = std::make_unique<FieldsDataSet>(defs);
        m_fields->Open();
        // The kind check sits in the loop condition, so fields of the other kinds are left
        // visible.
        for (int f = 0; fields == QLatin1String("hidden") && f < m_fields->FieldCount(); ++f)
            m_fields->Field(f)->SetVisible(false);
        m_fieldsSource = std::make_unique<TDataSource>();
        m_fieldsSource->SetDataSet(m_fields.get());
        source = m_fieldsSource.get();
    } else if (fields == QLatin1String("labels")) {
        // Only the display label changes; items should show "Place" while the field name stays
        // CITY.
        m_chain->set->FieldByName(QStringLiteral("CITY")).SetDisplayLabel(QStringLiteral("Place"));
    } else if (fields == QLatin1String("CITY hidden")) {
        m_chain->set->FieldByName(QStringLiteral("CITY")).SetVisible(false);
    } else if (fields == QLatin1String("closed")) {
        // The grid still gets the chain's source, but its set is closed, so nothing should be
        // listed.
        m_chain->set->Close();
    }
    // "no source" leaves the grid with no data source at all.
    if (fields != QLatin1String("no source"))
        m_grid->SetDataSource(source);
    // Without a column spec the grid keeps the columns it builds from the fields by itself.
    if (columns.isEmpty())
        return;
    // "-" before a name hides the column; "(none)" is a column without a field.
    TDBGridColumns own(nullptr);
    // Example: "CITY -STATE (none)" adds a visible CITY column, a hidden STATE column and a
    // visible column with no field name.
    for (const QString &name : columns.split(QLatin1Char(' '))) {
        TColumn *column = own.Add();
        const QString field = name.startsWith(QLatin1Char('-')) ? name.mid(1) : name;
        if (field != QLatin1String("(none)"))
            column->SetFieldName(field);
        column->SetVisible(!name.startsWith(QLatin1Char('-')));
    }
    // The columns are built on a standalone collection and assigned in one step, so the grid
    // receives the whole set at once.
    m_grid->Columns().Assign(own);
}

void TestGridCols::formAsDesigned_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    // Sizes are in pixels: list and panel share the form's height of 245, and the panel starts at
    // x 325, where the 325-wide list ends.
    QTest::newRow("form") << "FormGridCols" << QRect(0, 0, 397, 245) << "Set visible grid columns";
    QTest::newRow("panel") << "Panel1" << QRect(325, 0, 72, 245) << "";
    QTest::newRow("OK") << "btnOK" << QRect(3, 3, 61, 21) << "&OK";
    QTest::newRow("Cancel") << "btnCancel" << QRect(3, 26, 61, 20) << "&Cancel";
    QTest::newRow("All") << "btnAll" << QRect(3, 49, 61, 20) << "&All";
    QTest::newRow("None") << "btnNone" << QRect(3, 72, 61, 20) << "&None";
    QTest::newRow("list") << "clbColumns" << QRect(0, 0, 325, 245) << "";
}

void TestGridCols::formAsDesigned()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    TFormGridCols form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The form's own row compares a rect of its size at the origin, because where the window lands
    // on screen is not the form's to decide.
    QWidget *widget = name == form.objectName() ? &form : form.findChild<QWidget *>(name);
    QVERIFY(widget);
    QCOMPARE(name == form.objectName() ? QRect(QPoint(), form.size()) : widget->geometry(), geometry);
    // Buttons must not be default or auto-default, or Enter would press one;
    // enterAndEscapePressNothing relies on that.
    if (auto *button = qobject_cast<QPushButton *>(widget)) {
        QCOMPARE(button->text(), caption);
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
    } else if (widget == &form) {
        QCOMPARE(form.windowTitle(), caption);
        QCOMPARE(form.font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(form.font().pixelSize(), 10);
        // The tab order of the design: the panel's four buttons, then the list.
        QStringList order;
        // Walks five steps along the focus chain from btnOK; a different tab order shows up as a
        // different name list.
        QWidget *next = form.btnOK;
        for (int i = 0; i < 5; ++i, next = next->nextInFocusChain())
            order << next->objectName();
        QCOMPARE(order, (QStringList{"btnOK", "btnCancel", "btnAll", "btnNone", "clbColumns"}));
    }
    // The list fills what the panel leaves when the form is resized.
    form.resize(500, 300);
    // The panel keeps its width of 72 and stays at the right edge: 500 - 72 = 428. The list takes
    // the remaining 428 and the full height of 300.
    QCOMPARE(form.Panel1->geometry(), QRect(428, 0, 72, 300));
    QCOMPARE(form.clbColumns->geometry(), QRect(0, 0, 428, 300));
}

void TestGridCols::listShowsTheFields_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("okEnabled");

    // Wherever nothing is listed OK is disabled; with fields listed it is enabled, even when no
    // item is checked.
    QTest::newRow("no fields") << "none" << "" << "" << false;
    QTest::newRow("no visible field") << "hidden" << "" << "" << false;
    QTest::newRow("no data source") << "no source" << "" << "" << false;
    QTest::newRow("data set closed") << "closed" << "" << "" << false;
    QTest::newRow("automatic columns") << "cities" << "" << "CITY+ STATE+ COUNTY+ ZIPCODE+ LATITUDE+ LONGITUDE+" << true;
    QTest::newRow("display label") << "labels" << "" << "Place+ STATE+ COUNTY+ ZIPCODE+ LATITUDE+ LONGITUDE+" << true;
    // CITY is not visible, so it gets no item at all; STATE has a visible column and is checked,
    // and the fields without a column are unchecked.
    QTest::newRow("a field not visible is not listed") << "CITY hidden" << "CITY STATE"
                                                       << "STATE+ COUNTY- ZIPCODE- LATITUDE- LONGITUDE-" << true;
    // Checked means the field has a visible column: STATE's column is hidden, (none) matches no
    // field and LATITUDE's column is hidden, so only CITY is checked.
    QTest::newRow("hidden columns and fields without a column")
        << "cities" << "CITY -STATE (none) -LATITUDE" << "CITY+ STATE- COUNTY- ZIPCODE- LATITUDE- LONGITUDE-" << true;
    QTest::newRow("every column hidden") << "cities" << "-CITY -STATE -COUNTY -ZIPCODE -LATITUDE -LONGITUDE"
                                         << "CITY- STATE- COUNTY- ZIPCODE- LATITUDE- LONGITUDE-" << true;
    // With two columns for CITY, the first one, which is hidden, decides the check.
    QTest::newRow("a field twice: the first column counts") << "cities" << "-CITY STATE CITY"
                                                            << "CITY- STATE+ COUNTY- ZIPCODE- LATITUDE- LONGITUDE-"
                                                            << true;
    // Only top-level fields become items; ADDR stays unchecked although a column for its sub-field
    // ADDR.STREET exists.
    QTest::newRow("object fields: top level only") << "objects" << "ID ADDR.STREET" << "ID+ ADDR- TAGS- NOTE-" << true;
}

void TestGridCols::listShowsTheFields()
{
    QFETCH(QString, fields);
    QFETCH(QString, columns);
    QFETCH(QString, list);
    QFETCH(bool, okEnabled);
    setUp(fields, columns);
    TFormGridCols form;
    form.SetGrid(m_grid.get());
    QCOMPARE(form.Grid(), m_grid.get());
    QCOMPARE(listText(form.clbColumns), list);
    QCOMPARE(form.btnOK->isEnabled(), okEnabled);
    // Each item stands for its field.
    const TDataSet *set = m_grid->DataSource() ? m_grid->DataSource()->DataSet() : nullptr;
    // set is null only when the grid has no source, and then the list is empty, so the loop never
    // dereferences it.
    for (int i = 0; i < form.clbColumns->Count(); ++i) {
        // Objects(i) must hold the very field the set finds by that name, and the item text must
        // be its DisplayName, which differs from the name in the "labels" row.
        const auto *field = static_cast<const TField *>(form.clbColumns->Objects(i));
        QCOMPARE(set->FindField(field->FieldName()), field);
        QCOMPARE(form.clbColumns->item(i)->text(), field->DisplayName());
    }
    // Detaching the grid empties the list and disables OK again.
    form.SetGrid(nullptr);
    QCOMPARE(form.clbColumns->Count(), 0);
    QVERIFY(!form.btnOK->isEnabled());
}

void TestGridCols::choicesInAndOutWithoutAGrid_data()
{
    QTest::addColumn<QString>("checks"); // "+" checked, "-" not, one a field of the result set
    QTest::addColumn<QList<int>>("toggled");
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("okEnabled");
    QTest::addColumn<QString>("out");
    QTest::newRow("nothing listed") << "" << QList<int>{} << "" << false << "";
    // With no clicks, the choices come back exactly as they went in, captions included.
    QTest::newRow("handed back as they came") << "+-+" << QList<int>{} << "City+ State- County+" << true
                                              << "CITY=City+ STATE=State- COUNTY=County+";
    QTest::newRow("the user's checks go out") << "+-+" << QList<int>{0, 1} << "City- State+ County+" << true
                                              << "CITY=City- STATE=State+ COUNTY=County+";
    // Unchecking the only item disables OK, but Choices still hands the item back, unchecked.
    QTest::newRow("every check taken off") << "+" << QList<int>{0} << "City-" << false << "CITY=City-";
}

void TestGridCols::choicesInAndOutWithoutAGrid()
{
    QFETCH(QString, checks);
    QFETCH(QList<int>, toggled);
    QFETCH(QString, list);
    QFETCH(bool, okEnabled);
    QFETCH(QString, out);
    // The fields of a result set and captions of the caller's, no grid at all.
    const QStringList captions{QStringLiteral("City"), QStringLiteral("State"), QStringLiteral("County")};
    // Each choice pairs a field of the result set with the caller's caption, and the list shows
    // the caption in place of the field name.
    QList<TColumnChoice> choices;
    for (int i = 0; i < checks.size(); ++i)
        choices.append({m_chain->set->Field(i), captions.at(i), checks.at(i) == QLatin1Char('+')});
    TFormGridCols form;
    form.SetChoices(choices);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    for (int item : toggled)
        clickCheckBox(form.clbColumns, item);
    QCOMPARE(listText(form.clbColumns), list);
    QCOMPARE(form.btnOK->isEnabled(), okEnabled);
    // SetChoices alone attaches no grid.
    QVERIFY(!form.Grid());
    QStringList handed;
    for (const TColumnChoice &choice : form.Choices())
        handed << choice.field->FieldName() + QLatin1Char('=') + choice.caption + (choice.checked ? QLatin1Char('+') : QLatin1Char('-'));
    QCOMPARE(handed.join(QLatin1Char(' ')), out);
}

void TestGridCols::applyingTheList_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QList<int>>("toggled");
    QTest::addColumn<QString>("applied");

    // With no toggles, applying rebuilds the same columns: the duplicate, the field-less column
    // and the hidden ones included.
    QTest::newRow("OK at once changes nothing")
        << "cities" << "CITY -STATE (none) -LATITUDE CITY" << QList<int>{}
        << "CITY; -STATE; (none); -LATITUDE; CITY";
    // Toggling item 1 (STATE) shows its existing hidden column where it stands instead of adding a
    // new one.
    QTest::newRow("a hidden column comes back at its place")
        << "cities" << "CITY -STATE COUNTY ZIPCODE" << QList<int>{1} << "CITY; STATE; COUNTY; ZIPCODE";
    // Items 4 (LATITUDE) and 2 (COUNTY) are checked in that order, yet the new columns come out in
    // list order, COUNTY before LATITUDE.
    QTest::newRow("fields without a column are appended at the end")
        << "cities" << "CITY STATE" << QList<int>{4, 2} << "CITY; STATE; COUNTY; LATITUDE";
    QTest::newRow("the first column is hidden") << "cities" << "" << QList<int>{0}
                                                << "-CITY; STATE; COUNTY; ZIPCODE; LATITUDE; LONGITUDE";
    QTest::newRow("a column in the middle is hidden") << "cities" << "" << QList<int>{3}
                                                      << "CITY; STATE; COUNTY; -ZIPCODE; LATITUDE; LONGITUDE";
    // Only the first CITY column is hidden; the second keeps its visibility.
    QTest::newRow("a field twice: only the first column changes")
        << "cities" << "CITY STATE CITY" << QList<int>{0} << "-CITY; STATE; CITY";
    // CITY is not listed, so item 0 is STATE and item 1 is COUNTY: STATE's column is hidden and
    // COUNTY is appended, while the CITY and field-less columns keep their state.
    QTest::newRow("columns of unlisted fields and without a field stay")
        << "CITY hidden" << "-CITY (none) -(none) STATE" << QList<int>{0, 1}
        << "-CITY; (none); -(none); -STATE; COUNTY";
    QTest::newRow("all hidden stay hidden") << "cities" << "-CITY -STATE" << QList<int>{}
                                            << "-CITY; -STATE";
    // Checking ADDR (item 1) and TAGS (item 2) appends each with all its nested sub-fields, every
    // parent right before its children.
    QTest::newRow("object and array fields bring their sub-fields")
        << "objects" << "ID" << QList<int>{1, 2}
        << "ID; ADDR; ADDR.STREET; ADDR.GEO; ADDR.GEO.LAT; ADDR.GEO.LON; TAGS; TAGS.TAG1; TAGS.TAG2";
}

void TestGridCols::applyingTheList()
{
    QFETCH(QString, fields);
    QFETCH(QString, columns);
    QFETCH(QList<int>, toggled);
    QFETCH(QString, applied);
    setUp(fields, columns);
    TFormGridCols form;
    form.SetGrid(m_grid.get());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Columns are written as the expected strings show: field name, "-" in front if hidden,
    // "(none)" for no field, joined by "; ".
    const QString before = ColumnsText(m_grid->Columns());
    for (int item : toggled)
        clickCheckBox(form.clbColumns, item);
    // Nothing changes before OK.
    QCOMPARE(ColumnsText(m_grid->Columns()), before);
    // ApplyColumnList returns the number of columns it leaves, which must match the grid's own
    // count.
    const int count = ApplyColumnList(m_grid.get(), form.clbColumns);
    QCOMPARE(count, m_grid->ColumnCount());
    QCOMPARE(ColumnsText(m_grid->Columns()), applied);
    // The view must follow the new columns: one model column per grid column, and hidden sections
    // exactly where columns are invisible.
    QCOMPARE(m_grid->model()->columnCount(), m_grid->ColumnCount());
    for (int i = 0; i < m_grid->ColumnCount(); ++i)
        QCOMPARE(m_grid->horizontalHeader()->isSectionHidden(i), !m_grid->Column(i)->Visible());
}

void TestGridCols::okButtonRules_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<bool>("okEnabled");
    QTest::addColumn<int>("clickChecks");

    // clickChecks counts ClickCheck signals: mouse and keyboard toggles emit one, while SetChecked
    // from code and a click on the item text emit none.
    QTest::newRow("filled") << "cities" << "" << QStringList{} << true << 0;
    QTest::newRow("None") << "cities" << "" << QStringList{"None"} << false << 0;
    // After None, one check by the user enables OK again; a check set by code leaves it disabled.
    QTest::newRow("None, a check by mouse") << "cities" << "" << QStringList{"None", "click 2"} << true << 1;
    QTest::newRow("None, a check by keyboard") << "cities" << "" << QStringList{"None", "space 2"} << true << 1;
    QTest::newRow("None, a check by code") << "cities" << "" << QStringList{"None", "code 2"} << false << 0;
    QTest::newRow("None, then All") << "cities" << "" << QStringList{"None", "All"} << true << 0;
    // Checking and then unchecking item 0 after None emits two signals and leaves nothing checked,
    // so OK is off.
    QTest::newRow("the last check taken off by hand")
        << "cities" << "" << QStringList{"None", "click 0", "click 0"} << false << 2;
    // With columns "CITY -STATE" only CITY is checked, so Space on item 0 removes the last check.
    QTest::newRow("every check taken off by hand")
        << "cities" << "CITY -STATE" << QStringList{"space 0"} << false << 1;
    QTest::newRow("a click beside the check box") << "cities" << "" << QStringList{"None", "text 2"} << false << 0;
    // Opening with every item unchecked still enables OK, unlike None or an uncheck by the user.
    QTest::newRow("every column hidden") << "cities" << "-CITY -STATE" << QStringList{} << true << 0;
    // All has nothing to check on an empty list, so OK stays disabled.
    QTest::newRow("All on an empty list") << "none" << "" << QStringList{"All"} << false << 0;
}

void TestGridCols::okButtonRules()
{
    QFETCH(QString, fields);
    QFETCH(QString, columns);
    QFETCH(QStringList, actions);
    QFETCH(bool, okEnabled);
    QFETCH(int, clickChecks);
    setUp(fields, columns);
    TFormGridCols form;
    form.SetGrid(m_grid.get());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Counts the toggles the list reports as made by the user.
    QSignalSpy spy(form.clbColumns, &TCheckListBox::ClickCheck);
    for (const QString &action : actions) {
        // The number after the space, e.g. 2 in "click 2"; "None" and "All" have none and get 0,
        // which they ignore.
        const int item = action.section(QLatin1Char(' '), 1).toInt();
        if (action == QLatin1String("None")) {
            QTest::mouseClick(form.btnNone, Qt::LeftButton);
        } else if (action == QLatin1String("All")) {
            QTest::mouseClick(form.btnAll, Qt::LeftButton);
        } else if (action.startsWith(QLatin1String("click"))) {
            clickCheckBox(form.clbColumns, item);
        } else if (action.startsWith(QLatin1String("space"))) {
            pressSpaceOn(form.clbColumns, item);
        } else if (action.startsWith(QLatin1String("code"))) {
            form.clbColumns->SetChecked(item, true);
        } else if (action.startsWith(QLatin1String("text"))) {
            const QRect rect = form.clbColumns->visualItemRect(form.clbColumns->item(item));
            // Clicks 5 pixels inside the item's right edge, on the text and away from the check
            // box.
            QTest::mouseClick(form.clbColumns->viewport(), Qt::LeftButton, {}, QPoint(rect.right() - 5, rect.center().y()));
        }
    }
    QCOMPARE(form.btnOK->isEnabled(), okEnabled);
    QCOMPARE(spy.size(), clickChecks);
}

void TestGridCols::enterAndEscapePressNothing_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    // Each of four focus targets gets Enter, Return and Escape: twelve rows in all.
    for (const char *focus : {"btnOK", "btnCancel", "btnAll", "clbColumns"}) {
        QTest::newRow(qPrintable(QStringLiteral("Enter on %1").arg(QLatin1String(focus)))) << focus << int(Qt::Key_Enter);
        QTest::newRow(qPrintable(QStringLiteral("Return on %1").arg(QLatin1String(focus)))) << focus << int(Qt::Key_Return);
        QTest::newRow(qPrintable(QStringLiteral("Escape on %1").arg(QLatin1String(focus)))) << focus << int(Qt::Key_Escape);
    }
}

void TestGridCols::enterAndEscapePressNothing()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    setUp(QStringLiteral("cities"), QString());
    TFormGridCols form;
    form.SetGrid(m_grid.get());
    // finished would fire if a key accepted or rejected the dialog; the click spies catch any
    // button the key pressed.
    QSignalSpy finished(&form, &QDialog::finished);
    QList<QSignalSpy *> clicks;
    for (QPushButton *button : {form.btnOK, form.btnCancel, form.btnAll, form.btnNone})
        clicks << new QSignalSpy(button, &QPushButton::clicked);
    form.show();
    // The window must be active for focus and key events to reach the target.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QWidget *target = form.findChild<QWidget *>(focus);
    target->setFocus();
    QCOMPARE(QApplication::focusWidget(), target);
    QTest::keyClick(target, Qt::Key(key));
    // The dialog is still open, no button was clicked, and the list keeps every check.
    QVERIFY(form.isVisible());
    QCOMPARE(finished.size(), 0);
    for (QSignalSpy *spy : std::as_const(clicks))
        QCOMPARE(spy->size(), 0);
    qDeleteAll(clicks);
    QCOMPARE(listText(form.clbColumns), QStringLiteral("CITY+ STATE+ COUNTY+ ZIPCODE+ LATITUDE+ LONGITUDE+"));
}

void TestGridCols::modalRun_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("applied");
    // Every run toggles item 1 (STATE). Only OK applies the change; Cancel and the close box leave
    // the columns as setUp made them.
    QTest::newRow("OK") << "OK" << "CITY; -STATE; COUNTY; ZIPCODE; -LATITUDE; LONGITUDE; CITY";
    QTest::newRow("Cancel") << "Cancel" << "CITY; STATE; COUNTY; ZIPCODE; -LATITUDE; LONGITUDE; CITY";
    QTest::newRow("close box") << "close" << "CITY; STATE; COUNTY; ZIPCODE; -LATITUDE; LONGITUDE; CITY";
}

void TestGridCols::modalRun()
{
    QFETCH(QString, end);
    QFETCH(QString, applied);
    // Seven columns, with LATITUDE hidden and CITY twice; the dialog lists the six fields once
    // each.
    setUp(QStringLiteral("cities"), QStringLiteral("CITY STATE COUNTY ZIPCODE -LATITUDE LONGITUDE CITY"));
    QString seen;
    bool ran = false;
    // The dialog runs modally: a timer plays the user inside its run.
    QTimer::singleShot(0, this, [&] {
        // The zero-delay timer fires while ShowColumnsDialog's modal loop processes events, so the
        // dialog is the active modal widget here.
        auto *form = qobject_cast<TFormGridCols *>(QApplication::activeModalWidget());
        // With no modal dialog up, ran stays false and the test fails after the run, without
        // clicking anything.
        if (!form)
            return;
        ran = true;
        seen = form->windowTitle() + QLatin1String(": ") + listText(form->clbColumns);
        clickCheckBox(form->clbColumns, 1);
        if (end == QLatin1String("OK"))
            QTest::mouseClick(form->btnOK, Qt::LeftButton);
        else if (end == QLatin1String("Cancel"))
            QTest::mouseClick(form->btnCancel, Qt::LeftButton);
        else
            form->close();
        // A run the user could not end fails the test instead of hanging it.
        if (form->isVisible())
            form->done(0);
    });
    // Blocks until the dialog ends; by then the lambda has run.
    m_grid->ShowColumnsDialog();
    QVERIFY(ran);
    // LATITUDE shows unchecked because its column is hidden, and CITY appears once although it has
    // two columns.
    QCOMPARE(seen, QStringLiteral("Set visible grid columns: CITY+ STATE+ COUNTY+ ZIPCODE+ LATITUDE- LONGITUDE+"));
    QCOMPARE(ColumnsText(m_grid->Columns()), applied);
    // The dialog is gone once the run is over.
    QCoreApplication::processEvents();
    // Checked only after the pending events above have run, so teardown queued as an event has
    // happened; no dialog may remain, modal or top-level.
    QVERIFY(!QApplication::activeModalWidget());
    for (QWidget *widget : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<TFormGridCols *>(widget));
}

void TestGridCols::dialogChangesAcrossAReopen_data()
{
    // When true, CITY is invisible while the grid makes its columns and is made visible just
    // after, so the list offers CITY without a column.
    QTest::addColumn<bool>("fieldShownLate");
    QTest::addColumn<QList<int>>("toggled");
    QTest::addColumn<QString>("applied");
    QTest::addColumn<QString>("reopened");
    // Automatic columns are rebuilt from the fields on reopen, so STATE, hidden by the dialog,
    // shows again.
    QTest::newRow("automatic columns: hidden ones come back")
        << false << QList<int>{1} << "CITY; -STATE; COUNTY; ZIPCODE; LATITUDE; LONGITUDE"
        << "CITY; STATE; COUNTY; ZIPCODE; LATITUDE; LONGITUDE";
    // Item 0 is CITY, which gets checked and appended at the end; item 1 is STATE, which gets
    // hidden. After that append, the columns survive a reopen unchanged.
    QTest::newRow("an appended column makes them the grid's own")
        << true << QList<int>{0, 1} << "-STATE; COUNTY; ZIPCODE; LATITUDE; LONGITUDE; CITY"
        << "-STATE; COUNTY; ZIPCODE; LATITUDE; LONGITUDE; CITY";
}

void TestGridCols::dialogChangesAcrossAReopen()
{
    QFETCH(bool, fieldShownLate);
    QFETCH(QList<int>, toggled);
    QFETCH(QString, applied);
    QFETCH(QString, reopened);
    // A field hidden when the columns were made and shown afterwards has no column.
    setUp(fieldShownLate ? QStringLiteral("CITY hidden") : QStringLiteral("cities"), QString());
    // Runs for both rows; in the automatic row CITY is already visible, so nothing changes.
    m_chain->set->FieldByName(QStringLiteral("CITY")).SetVisible(true);
    TFormGridCols form;
    form.SetGrid(m_grid.get());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    for (int item : toggled)
        clickCheckBox(form.clbColumns, item);
    ApplyColumnList(m_grid.get(), form.clbColumns);
    QCOMPARE(ColumnsText(m_grid->Columns()), applied);
    // Refilling with the same statement reopens the set; the columns then show whether they were
    // rebuilt or kept.
    m_chain->fill(kStatement);
    QCOMPARE(ColumnsText(m_grid->Columns()), reopened);
}

// Provides the QApplication the widgets and the modal run need, then runs the slots.
QTEST_MAIN(TestGridCols)
#include "tst_gridcols.moc"
