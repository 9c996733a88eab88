/*
 * Drives the city lookup window through its real widgets with QtTest and checks the layout, the
 * filtering and completion of keys in the state box, lookups against a SQLite city table, Reset,
 * the link labels, confirmed row deletion and the handling of very long values. initTestCase
 * builds one fixture database that the whole run shares. init opens a fresh window on it for every
 * test function, and cleanup destroys that window and clears the message presenter, so no window
 * state carries from one function to the next. The tests read the message boxes the window raised
 * from m_boxes, which OpenMainWindow is given. Several tests replace m_window with a window on a
 * fixture of their own.
 */
#include "CityFixture.h"
#include "MainWindowTest.h"

#include "app/Application.h"
#include "app/ComboBox.h"
#include "app/Label.h"
#include "app/LinkLabel.h"
#include "app/LokaraMainForm.h"
#include "app/MessageBoxes.h"
#include "app/RadioGroup.h"
#include "base/ShownText.h"
#include "data/ClientDataSet.h"
#include "data/SqliteQuery.h"
#include "grid/CDSGrid.h"
#include "grid/columns/Column.h"
#include "grid/GridCopyMenu.h"
#include "grid/GridExport.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStyleOption>
#include <QtTest>

#include <memory>

#include <sqlite3.h>

namespace {

// Records the addresses handed to the desktop.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // Collected in the order the handler is called, so the links test can compare both the
    // addresses and the order in which they were clicked.
    QList<QUrl> urls;
public slots:
    // Must be a slot, because QDesktopServices::setUrlHandler looks the method up by the name
    // "open" and invokes it through the meta-object system.
    void open(const QUrl &url) { urls << url; }
};

// Types text key by key; characters above 127 arrive as key events that carry only their text.
void typeInto(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            // ASCII goes through keyClick, which turns the char into a key code with matching
            // text; for example 'n' arrives as Key_N carrying the text "n".
            QTest::keyClick(widget, char(c.unicode()));
        } else {
            // Key_unknown with only text, delivered synchronously to the given widget, so only a
            // filter that reads the event's text can accept the character; one that checks the key
            // code sees nothing it knows.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &press);
        }
    }
}

// Flattens a box into caption|icon|text with the icon as its enum value, for example
// "Information|1|No such ZipCode found", so a whole run of boxes compares as one string.
QString describe(const TMessageBox &box)
{
    return QStringLiteral("%1|%2|%3").arg(box.caption).arg(int(box.icon)).arg(box.text);
}

// Notes the long texts that the widgets it is set on hand to the style to lay out: the cells,
// the titles and the labels.
class LayoutRecorder : public QProxyStyle
{
public:
    // Only texts longer than 1000 characters are kept, so ordinary labels and cells never land
    // here; tests clear the list before the render they want to check.
    QStringList texts;

    // The text noted whose beginning is start; empty when there is none.
    QString noted(const QString &start) const
    {
        // Returns the first match in the order noted; one text may be noted many times, once per
        // hook that sees it.
        for (const QString &text : texts)
            if (text.startsWith(start))
                return text;
        return QString();
    }

    // Cells and header sections pass through here as view item and header options before they are
    // painted.
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        note(option);
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    // Size hints are computed from the same options, so texts that are measured but never painted
    // are caught too.
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override
    {
        note(option);
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }
    // Labels hand their text straight to drawItemText rather than through an option, so this hook
    // is what sees them.
    void drawItemText(QPainter *painter, const QRect &rect, int flags, const QPalette &palette, bool enabled,
                      const QString &text, QPalette::ColorRole role) const override
    {
        note(text);
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, role);
    }

private:
    void note(const QStyleOption *option) const
    {
        // qstyleoption_cast yields null unless the option really is of that type, so options of
        // any other kind are ignored.
        if (const auto *item = qstyleoption_cast<const QStyleOptionViewItem *>(option))
            note(item->text);
        else if (const auto *title = qstyleoption_cast<const QStyleOptionHeader *>(option))
            note(title->text);
    }
    void note(const QString &text) const
    {
        // The 1000-character threshold separates the longText values from every ordinary text;
        // const_cast is needed because the style hooks being overridden are const.
        if (text.size() > 1000)
            const_cast<LayoutRecorder *>(this)->texts << text;
    }
};

// A text far beyond what any cell shows; the long places' values together stay below the
// bound on a row's size.
QString longText(const QString &start)
{
    // For example longText("Long City") is 100009 characters long: the nine of the start plus
    // 100000 letters.
    return start + QString(100000, QLatin1Char('l'));
}

} // namespace

// Each private slot is one test function; the shared fixture outlives them all, while the window
// is rebuilt before each one.
class TestMainForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void controlsAreLaidOutAsDesigned_data();
    void controlsAreLaidOutAsDesigned();
    void windowIsFixedWithoutMaximise();
    void componentsCarryTheirNames();
    void stateListHoldsTheFiftyTwoCodes();
    void stateBoxLetsOnlyLettersThrough_data();
    void stateBoxLetsOnlyLettersThrough();
    void keysThatTypeNothingStillWork();
    void letterOverASelectedCodeCompletes_data();
    void letterOverASelectedCodeCompletes();
    void inputMethodCommitsPassTheFilter_data();
    void inputMethodCommitsPassTheFilter();
    void formShowRunsWhenShownNotOnRestore_data();
    void formShowRunsWhenShownNotOnRestore();
    void tabVisitsTheBoxesButtonsAndRadiusOnly();
    void lookup_data();
    void lookup();
    void lookupMatchesEveryLetterCase_data();
    void lookupMatchesEveryLetterCase();
    void lookupErrorIsShownAndWindowStaysUsable();
    void resetRestoresTheStartState_data();
    void resetRestoresTheStartState();
    void linksOpenTheirAddresses();
    void controlsHaveAccessibleNames();
    void gridAsksBeforeDeletingARow_data();
    void gridAsksBeforeDeletingARow();
    void longTextsAreCutOnlyWhereLaidOut_data();
    void longTextsAreCutOnlyWhereLaidOut();
    void longTextIsEditedWhole_data();
    void longTextIsEditedWhole();

private:
    void tabIntoStateBox(const QString &code);
    QString stateBoxShows() const;

    // Message boxes raised by the window, read as captions, icons, texts and buttons; an empty
    // list means no box appeared.
    QList<TMessageBox> m_boxes;
    // Created once in initTestCase and kept for the whole run so every window from init opens the
    // same sample data.
    std::unique_ptr<CityFixture> m_fixture;
    // Owned here so cleanup can destroy it; tests that open their own window assign over it, which
    // destroys the one init made.
    std::unique_ptr<TfLokaraMain> m_window;
};

void TestMainForm::initTestCase()
{
    // The caption of the must-enter and error boxes the tests expect equals this name.
    QCoreApplication::setApplicationName(QStringLiteral("Lokara"));
    // The lookup rows below rely on this sample data, for example that 94110 is San Francisco, CA.
    m_fixture = std::make_unique<CityFixture>(CityFixture::sampleRows());
}

void TestMainForm::init()
{
    // A new window for every test function, so typed text, selections and focus from one test
    // never leak into the next.
    m_window = OpenMainWindow(m_fixture->path(), &m_boxes);
    // Waiting for activation is needed because focus checks and key clicks only behave once the
    // window is the active one.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestMainForm::cleanup()
{
    // Destroying the window before the next init keeps at most one window alive, so focus and
    // window activation stay unambiguous.
    m_window.reset();
    // Undoes a presenter a test installed, such as the answering one in the deletion test, so it
    // cannot outlive that test.
    SetMessagePresenter(nullptr);
}

void TestMainForm::controlsAreLaidOutAsDesigned_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("font");
    QTest::addColumn<QString>("colour");

    // QColor::name yields lowercase #rrggbb, so the expected colours are written that way.
    const QString navy = QStringLiteral("#000080"), green = QStringLiteral("#008000"), blue = QStringLiteral("#0000ff");
    const QString plain = QStringLiteral("#000000");
    // The row tag doubles as the object name that the test looks up.
    auto row = [](const char *name, QRect rect, const QString &text, const char *font, const QString &colour) {
        QTest::newRow(name) << QString::fromLatin1(name) << rect << text << QString::fromLatin1(font) << colour;
    };
    row("Label1", {8, 8, 599, 19}, "Enter City and State OR Zip Code and then select the \"Show Data\" Button",
        "Tahoma 16 bold", navy);
    row("Label2", {8, 33, 27, 19}, "City", "Tahoma 16", plain);
    row("Label3", {135, 33, 35, 19}, "State", "Tahoma 16", plain);
    row("Label4", {237, 33, 63, 19}, "Zip Code", "Tahoma 16", plain);
    row("lblLatitude", {369, 48, 93, 19}, "LATITUDE =", "Tahoma 16", green);
    row("edtCity", {8, 53, 121, 21}, "", "Tahoma 11", plain);
    row("cmbxSt8s", {135, 53, 64, 21}, "", "Tahoma 11", plain);
    row("edtZipCode", {237, 53, 64, 21}, "", "Tahoma 11", plain);
    row("lblLongitude", {369, 69, 106, 19}, "LONGITUDE =", "Tahoma 16", green);
    row("btnReset", {8, 80, 64, 25}, "&Reset", "Tahoma 11", plain);
    row("btnShowData", {237, 80, 120, 25}, "&Show Data ->", "Tahoma 11", plain);
    row("lblCounty", {369, 92, 81, 19}, "COUNTY =", "Tahoma 16", green);
    // Widgets without text of their own, such as the bevels and the grid, compare against an empty
    // text.
    row("Bevel1", {4, 117, 624, 4}, "", "Tahoma 11", plain);
    row("radGroupMilesRadius", {310, 124, 52, 106}, "", "Tahoma 11", plain);
    row("Label5", {8, 136, 299, 19}, "Show all Cities within approximately", "Tahoma 16 bold", navy);
    row("Label6", {368, 136, 42, 19}, "Miles", "Tahoma 16 bold", navy);
    row("Label8", {414, 137, 160, 48}, "(as the Pellwick flies)", "Tahoma 16", navy);
    row("Bevel2", {16, 160, 288, 50}, "", "Tahoma 11", plain);
    // Label9 shows the book address without its scheme: host followed by path.
    const QUrl book(QStringLiteral(LOKARA_BOOK_URL));
    row("Label9", {110, 164, 181, 16}, book.host() + book.path(), "Tahoma 13", green);
    row("lblZezo", {24, 165, 80, 16}, "Free books", "Courier New 13 underline", blue);
    row("Label10", {134, 183, 153, 18}, QStringLiteral(LOKARA_CONTACT_EMAIL), "Tahoma 15", green);
    row("lblEmail", {24, 185, 104, 16}, "Send me email", "Courier New 13 underline", blue);
    row("btnViewMap", {369, 188, 148, 25}, "View City Map on Google", "Tahoma 11", plain);
    row("Label7", {8, 211, 213, 19}, "Click on a column to sort by it", "Tahoma 16", plain);
    // The grid fills the lower part of the 632 by 606 window below Label7.
    row("CDSGridDataUSCities", {8, 232, 616, 361}, "", "Tahoma 11", plain);
}

void TestMainForm::controlsAreLaidOutAsDesigned()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(QString, font);
    QFETCH(QString, colour);

    // findChild searches recursively, so the next check also requires the widget to be a direct
    // child, which makes its geometry relative to the window itself.
    auto *widget = m_window->findChild<QWidget *>(name);
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget(), m_window.get());
    QCOMPARE(widget->geometry(), geometry);

    // The text is read according to the widget's kind; any other kind leaves it empty.
    QString shown;
    if (auto *label = qobject_cast<QLabel *>(widget))
        shown = label->text();
    else if (auto *button = qobject_cast<QAbstractButton *>(widget))
        shown = button->text();
    else if (auto *edit = qobject_cast<QLineEdit *>(widget))
        shown = edit->text();
    else if (auto *combo = qobject_cast<QComboBox *>(widget))
        shown = combo->currentText();
    QCOMPARE(shown, text);

    const QFont f = widget->font();
    // QFont::pixelSize returns -1 for a font sized in points, so these rows only match fonts set
    // in pixels.
    QString described = QStringLiteral("%1 %2").arg(f.family()).arg(f.pixelSize());
    if (f.bold())
        described += QStringLiteral(" bold");
    if (f.underline())
        described += QStringLiteral(" underline");
    QCOMPARE(described, font);
    // The WindowText role is the foreground colour of labels and buttons.
    QCOMPARE(widget->palette().color(QPalette::WindowText).name(), colour);
    if (qobject_cast<QLabel *>(widget)) {
        QVERIFY(!widget->autoFillBackground());
        // Only Label8 wraps its text; every other label must stay on one line.
        QCOMPARE(static_cast<QLabel *>(widget)->wordWrap(), name == QLatin1String("Label8"));
    }
}

void TestMainForm::windowIsFixedWithoutMaximise()
{
    // Equal minimum and maximum sizes are what keep the window from being resized.
    QCOMPARE(m_window->size(), QSize(632, 606));
    QCOMPARE(m_window->minimumSize(), QSize(632, 606));
    QCOMPARE(m_window->maximumSize(), QSize(632, 606));
    const Qt::WindowFlags flags = m_window->windowFlags();
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    // Bevel2 lies under the link labels, so a click on them reaches the labels.
    const QPoint onLink = m_window->lblZezo->geometry().center();
    // childAt returns the topmost child, so this holds only while the link label is stacked above
    // the bevel.
    QCOMPARE(m_window->childAt(onLink), m_window->lblZezo);
    QCOMPARE(m_window->findChild<QLabel *>("Label1")->font().family(), QStringLiteral("Tahoma"));
    // QFontInfo reports the font actually resolved, so this fails where Tahoma is missing and
    // another family is substituted.
    QCOMPARE(QFontInfo(m_window->findChild<QLabel *>("Label1")->font()).family(), QStringLiteral("Tahoma"));
}

void TestMainForm::componentsCarryTheirNames()
{
    // Each name is passed as the failure message, so a missing component is named in the output.
    for (const char *name : {"ADOConnectionUSCities", "ADOQueryUSCities", "DataSourceUSCities", "CDSGridDataUSCities",
                             "CDSUSCities", "DataSetProviderUSCities"})
        QVERIFY2(m_window->findChild<QObject *>(QLatin1String(name)), name);
    // Nothing is run at start: the query keeps its design-time statement and stays closed, and the
    // grid stays empty.
    QVERIFY(!m_window->ADOQueryUSCities->Active());
    QCOMPARE(m_window->ADOQueryUSCities->SQL().Text(),
             QStringLiteral("select * from uscitiesdata\nwhere latitude > 45"));
    QVERIFY(!m_window->CDSUSCities->Active());
    QCOMPARE(m_window->CDSGridDataUSCities->model()->rowCount(), 0);
    QCOMPARE(m_window->radGroupMilesRadius->ItemIndex(), -1);
    QCOMPARE(m_window->cmbxSt8s->ItemIndex(), -1);
    // The city box holds focus as soon as the window is active.
    QCOMPARE(QApplication::focusWidget(), m_window->edtCity);
}

void TestMainForm::stateListHoldsTheFiftyTwoCodes()
{
    QStringList codes;
    for (int i = 0; i < m_window->cmbxSt8s->count(); ++i)
        codes << m_window->cmbxSt8s->itemText(i);
    // Fifty-two codes in alphabetical order, DC and PR among them; their indexes are relied on
    // below.
    QCOMPARE(codes.join(QLatin1Char(' ')),
             QStringLiteral("AK AL AR AZ CA CO CT DC DE FL GA HI IA ID IL IN KS KY LA MA MD ME MI MN MO MS MT NC ND "
                            "NE NH NJ NM NV NY OH OK OR PA PR RI SC SD TN TX UT VA VT WA WI WV WY"));
    QCOMPARE(m_window->cmbxSt8s->maxVisibleItems(), 8);
}

void TestMainForm::stateBoxLetsOnlyLettersThrough_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("selected");

    // typed goes through typeInto; text is the box's edit text and selected is the item text,
    // empty when no item is selected.
    QTest::newRow("one letter completes inline") << "n" << "NC" << "NC";
    QTest::newRow("two letters") << "nY" << "NY" << "NY";
    QTest::newRow("capital letters") << "TX" << "TX" << "TX";
    QTest::newRow("digit ignored") << "1" << "" << "";
    QTest::newRow("digit between letters ignored") << "c1a" << "CA" << "CA";
    QTest::newRow("blank and punctuation ignored") << " w.v-" << "WV" << "WV";
    // Characters above 127 arrive as text-only events and are dropped, so only the two ASCII
    // letters count.
    QTest::newRow("letters above 127 ignored") << QString::fromUtf8("\xc3\xa9w\xc3\xa4y") << "WY" << "WY";
    // The letter stays in the edit text even though no code begins with it, and no item is
    // selected.
    QTest::newRow("no code begins so") << "q" << "q" << "";
    QTest::newRow("match lost") << "az" << "AZ" << "AZ";
    QTest::newRow("second letter matching nothing") << "zq" << "zq" << "";
}

void TestMainForm::stateBoxLetsOnlyLettersThrough()
{
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(QString, selected);
    TComboBox *box = m_window->cmbxSt8s;
    box->setFocus();
    typeInto(box, typed);
    QCOMPARE(box->currentText(), text);
    // An ItemIndex below zero means no item is selected, which is compared as an empty string.
    QCOMPARE(box->ItemIndex() < 0 ? QString() : box->itemText(box->ItemIndex()), selected);
}

void TestMainForm::keysThatTypeNothingStillWork()
{
    TComboBox *box = m_window->cmbxSt8s;
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("ca"));
    // Typing "ca" selects index 4, counting AK, AL, AR and AZ before CA.
    QCOMPARE(box->ItemIndex(), 4);

    // Backspace, Ctrl+Backspace, Enter, Escape, Ctrl+V and Ctrl+C change nothing.
    QApplication::clipboard()->setText(QStringLiteral("NY"));
    // Each key is checked on its own; the clipboard holds NY, so a paste that went through would
    // show at once.
    for (auto [key, mods] : {std::pair{Qt::Key_Backspace, Qt::NoModifier}, {Qt::Key_Backspace, Qt::ControlModifier},
                             {Qt::Key_Return, Qt::NoModifier},
                             {Qt::Key_Escape, Qt::NoModifier}, {Qt::Key_V, Qt::ControlModifier},
                             {Qt::Key_C, Qt::ControlModifier}}) {
        QTest::keyClick(box, key, mods);
        QCOMPARE(box->currentText(), QStringLiteral("CA"));
        QCOMPARE(box->ItemIndex(), 4);
        QCOMPARE(box->count(), 52);
    }

    // Arrows move the selection; Delete edits; Tab leaves.
    QTest::keyClick(box, Qt::Key_Down);
    // Down moves from CA at index 4 to CO at index 5.
    QCOMPARE(box->ItemIndex(), 5);
    QCOMPARE(box->currentText(), QStringLiteral("CO"));
    // Home then Delete removes the leading C, leaving "O" in the edit text.
    QTest::keyClick(box, Qt::Key_Home);
    QTest::keyClick(box, Qt::Key_Delete);
    // Deleting selects the first code that begins with what is left, without completing it.
    QCOMPARE(box->currentText(), QStringLiteral("O"));
    // Index 35 is OH, the first code beginning with O, counting from AK at 0.
    QCOMPARE(box->ItemIndex(), 35);
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClick(box, Qt::Key_Tab);
    // Tab from the state box goes on to the ZIP box, as in the tab order checked below.
    QCOMPARE(QApplication::focusWidget(), m_window->edtZipCode);
}

// Selects the code (or none), then moves into the state box with Tab from the city box,
// which selects all the box shows.
void TestMainForm::tabIntoStateBox(const QString &code)
{
    TComboBox *box = m_window->cmbxSt8s;
    // findText gives -1 for an empty or unknown code, so an empty code leaves the box with nothing
    // selected.
    box->SetItemIndex(box->findText(code));
    m_window->edtCity->setFocus();
    // Entering the box by Tab rather than by setFocus is what selects its whole text, which the
    // next check confirms.
    QTest::keyClick(m_window->edtCity, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), box);
    QCOMPARE(box->lineEdit()->selectedText(), code);
}

// The text of the state box, the part of it selected, and the selected code.
QString TestMainForm::stateBoxShows() const
{
    const TComboBox *box = m_window->cmbxSt8s;
    // For example "WA|A|WA": the box shows WA, the completed A is selected, and WA is the selected
    // item.
    return QStringList{box->currentText(), box->lineEdit()->selectedText(),
                       box->ItemIndex() < 0 ? QString() : box->itemText(box->ItemIndex())}
        .join(QLatin1Char('|'));
}

void TestMainForm::letterOverASelectedCodeCompletes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shows");
    // The typed w replaces the selected CA and completes to WA, with the completed A left
    // selected.
    QTest::newRow("letter over a code") << "CA" << "w" << "WA|A|WA";
    QTest::newRow("its own first letter") << "CA" << "c" << "CA|A|CA";
    // w completes to WA with A selected, then y replaces that A to give WY, a full code, so
    // nothing remains selected.
    QTest::newRow("two letters over a code") << "CA" << "wy" << "WY||WY";
    QTest::newRow("letter no code begins with") << "CA" << "q" << "q||";
    // A digit is dropped, so the whole of CA stays selected as Tab left it.
    QTest::newRow("digit over a code") << "CA" << "5" << "CA|CA|CA";
    QTest::newRow("letter into the empty box") << "" << "w" << "WA|A|WA";
}

void TestMainForm::letterOverASelectedCodeCompletes()
{
    QFETCH(QString, code);
    QFETCH(QString, typed);
    QFETCH(QString, shows);
    tabIntoStateBox(code);
    typeInto(QApplication::focusWidget(), typed);
    QCOMPARE(stateBoxShows(), shows);
}

void TestMainForm::inputMethodCommitsPassTheFilter_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("events"); // each "preedit|commit", with ">" before it for the edit field
    QTest::addColumn<QString>("shows");
    // Each event string sets the preedit text and the commit string; here nothing is preedited and
    // "1" is committed.
    QTest::newRow("digit") << "CA" << QStringList{"|1"} << "CA|CA|CA";
    QTest::newRow("punctuation") << "CA" << QStringList{"|.-,"} << "CA|CA|CA";
    QTest::newRow("digits into the empty box") << "" << QStringList{"|42"} << "||";
    QTest::newRow("dead key, then a letter above 127") << "CA" << QStringList{QString::fromUtf8("\xc2\xb4|"),
                                                                             QString::fromUtf8("|\xc3\xa9")}
                                                       << "CA|CA|CA";
    QTest::newRow("letter over a code") << "CA" << QStringList{"|w"} << "WA|A|WA";
    // The tilde is only preedit and is never committed; the committed n completes to NC.
    QTest::newRow("composed letter") << "CA" << QStringList{"~|", "|n"} << "NC|C|NC";
    QTest::newRow("letters with a digit between") << "" << QStringList{"|n1y"} << "NY||NY";
    // Sent to the edit field itself rather than through the box.
    QTest::newRow("digit to the edit field") << "CA" << QStringList{">|1"} << "CA|CA|CA";
    QTest::newRow("letter to the edit field") << "CA" << QStringList{">|w"} << "WA|A|WA";
}

void TestMainForm::inputMethodCommitsPassTheFilter()
{
    QFETCH(QString, code);
    QFETCH(QStringList, events);
    QFETCH(QString, shows);
    tabIntoStateBox(code);
    // step is taken by value so the leading '>' can be removed from the copy.
    for (QString step : events) {
        // The focus object is where a real input method would send the event; '>' sends it to the
        // line edit directly instead.
        QObject *target = QApplication::focusObject();
        if (step.startsWith(QLatin1Char('>'))) {
            target = m_window->cmbxSt8s->lineEdit();
            step.remove(0, 1);
        }
        // Splitting on '|' gives the preedit and the commit; for example "~|" gives preedit "~"
        // and no commit, "|n" commits "n".
        const QStringList parts = step.split(QLatin1Char('|'));
        // The event carries no attributes, only the preedit text and, set next, the commit string.
        QInputMethodEvent event(parts.at(0), {});
        event.setCommitString(parts.at(1));
        QApplication::sendEvent(target, &event);
    }
    QCOMPARE(stateBoxShows(), shows);
}

void TestMainForm::formShowRunsWhenShownNotOnRestore_data()
{
    QTest::addColumn<bool>("minimise");
    QTest::addColumn<QString>("shows"); // the show events the window got: "platform" or "program"
    QTest::addColumn<QString>("focus");
    QTest::newRow("restored from minimised") << true << "platform" << "edtZipCode";
    QTest::newRow("hidden and shown again") << false << "program" << "edtCity";
}

void TestMainForm::formShowRunsWhenShownNotOnRestore()
{
    QFETCH(bool, minimise);
    QFETCH(QString, shows);
    QFETCH(QString, focus);

    // Records the show events the window gets.
    class ShowSpy : public QObject
    {
    public:
        QStringList shows;
        // spontaneous() is true for events that come from the windowing system and false for those
        // sent by a call such as show().
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Show)
                shows << (event->spontaneous() ? QStringLiteral("platform") : QStringLiteral("program"));
            // Returning false lets the event go on to the window unchanged.
            return false;
        }
    } spy;

    TfLokaraMain &w = *m_window;
    // Focus is parked in the ZIP box so that any move of focus back to the city box shows up in
    // the last check.
    w.edtZipCode->setFocus();
    w.installEventFilter(&spy);
    if (minimise) {
        w.showMinimized();
        // QTRY waits because minimising and restoring pass through the platform and finish
        // asynchronously.
        QTRY_VERIFY(w.isMinimized());
        w.showNormal();
        QTRY_VERIFY(!w.isMinimized());
    } else {
        w.hide();
        w.show();
    }
    w.removeEventFilter(&spy);
    // A restore brings only a platform show and focus stays in the ZIP box; hide and show bring a
    // program show and focus returns to the city box.
    QCOMPARE(spy.shows.join(QLatin1Char(' ')), shows);
    QCOMPARE(w.focusWidget()->objectName(), focus);
}

void TestMainForm::tabVisitsTheBoxesButtonsAndRadiusOnly()
{
    QStringList visited;
    m_window->edtCity->setFocus();
    // Eight presses cover the cycle of six stops and wrap into the first two again, which proves
    // the cycle closes.
    for (int i = 0; i < 8; ++i) {
        QWidget *focus = QApplication::focusWidget();
        QWidget *named = focus;
        // Focus can land on an unnamed inner widget, so the name is taken from the nearest named
        // ancestor.
        while (named && named->objectName().isEmpty())
            named = named->parentWidget();
        // Any radio button counts as the radius group, whichever button holds focus.
        visited << (qobject_cast<QRadioButton *>(focus) ? QStringLiteral("radGroupMilesRadius") : named->objectName());
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    QCOMPARE(visited.join(QLatin1Char(' ')),
             QStringLiteral("edtCity cmbxSt8s edtZipCode btnShowData radGroupMilesRadius btnReset edtCity cmbxSt8s"));
    // Click focus keeps the grid and the map button out of the Tab cycle while still letting a
    // click focus them.
    QCOMPARE(m_window->CDSGridDataUSCities->focusPolicy(), Qt::ClickFocus);
    QCOMPARE(m_window->btnViewMap->focusPolicy(), Qt::ClickFocus);
}

void TestMainForm::lookup_data()
{
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("zip");
    // Labels, boxes and stored coordinates after the click, then the boxes shown.
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("message");

    const QString none;
    // The must-enter box has caption Lokara and icon value 0, NoIcon.
    const QString mustEnter = QStringLiteral("Lokara|0|You must either enter a valid Zip Code or both City and State");
    // Stored latitude and longitude are the last two fields, after the labels and the three boxes.
    QTest::newRow("zip found") << "" << "" << "94110"
                               << "LATITUDE = 37.7509|LONGITUDE = -122.4153|COUNTY = San Francisco|San Francisco|CA|94110|37.7509|-122.4153"
                               << none;
    // The ZIP wins: city and state are replaced from the found row, while the ZIP box keeps its
    // blanks and tab as typed.
    QTest::newRow("zip wins over city and state")
        << "Fresno" << "NE" << " \t00501 "
        << "LATITUDE = 40.8154|LONGITUDE = -73.0451|COUNTY = Suffolk|Holtsville|NY| \t00501 |40.8154|-73.0451" << none;
    QTest::newRow("zip with state in small letters")
        << "" << "" << "12207" << "LATITUDE = 42.6584|LONGITUDE = -73.7477|COUNTY = Albany|Albany|NY|12207|42.6584|-73.7477"
        << none;
    // The row's state is not in the list, so the state field is empty, and its county is empty
    // too.
    QTest::newRow("zip with state outside the list")
        << "x" << "CA" << "09007" << "LATITUDE = 49.4077|LONGITUDE = 8.6908|COUNTY = |APO||09007|49.4077|8.6908" << none;
    // Labels are reset with a trailing blank, city and state are cleared, the ZIP stays, and the
    // stored coordinates are emptied.
    QTest::newRow("zip not found")
        << "Fresno" << "CA" << "99999" << "LATITUDE = |LONGITUDE = |COUNTY = |||99999||"
        << "Information|1|No such ZipCode found";
    // A matching row whose city is empty still fills the labels and state but is reported as not
    // found.
    QTest::newRow("zip row with empty city")
        << "" << "" << "77001" << "LATITUDE = 29.8131|LONGITUDE = -95.3098|COUNTY = Harris||TX|77001|29.8131|-95.3098"
        << "Information|1|No such ZipCode found";
    QTest::newRow("city and state, first of several rows")
        << "Fresno" << "CA" << "" << "LATITUDE = 36.8411|LONGITUDE = -119.801|COUNTY = Fresno|Fresno|CA|93650|36.8411|-119.801"
        << none;
    QTest::newRow("city in other letter case, blanks around")
        << " fresno\t" << "CA" << "  " << "LATITUDE = 36.8411|LONGITUDE = -119.801|COUNTY = Fresno| fresno\t|CA|93650|36.8411|-119.801"
        << none;
    QTest::newRow("city with apostrophe") << "O'Neill" << "NE" << ""
                                          << "LATITUDE = 42.4578|LONGITUDE = -98.6476|COUNTY = Holt|O'Neill|NE|68763|42.4578|-98.6476"
                                          << none;
    QTest::newRow("city and state not found")
        << "Fresno" << "NV" << "" << "LATITUDE = |LONGITUDE = |COUNTY = |Fresno|NV|||"
        << "Information|1|No such City/State combination found";
    // The labels keep their start text with no trailing blank, which tells this path apart from a
    // reset or a failed lookup.
    QTest::newRow("city without state") << "Fresno" << "" << "" << "LATITUDE =|LONGITUDE =|COUNTY =|Fresno||||"
                                        << mustEnter;
    // A city of only a blank counts as no city.
    QTest::newRow("state without city") << " " << "CA" << "" << "LATITUDE =|LONGITUDE =|COUNTY =| |CA|||" << mustEnter;
    QTest::newRow("nothing") << "" << "" << "" << "LATITUDE =|LONGITUDE =|COUNTY =|||||" << mustEnter;
}

void TestMainForm::lookup()
{
    QFETCH(QString, city);
    QFETCH(QString, state);
    QFETCH(QString, zip);
    QFETCH(QString, after);
    QFETCH(QString, message);

    TfLokaraMain &w = *m_window;
    w.edtCity->setText(city);
    // An empty or unknown state leaves no item selected.
    w.cmbxSt8s->SetItemIndex(w.cmbxSt8s->findText(state));
    w.edtZipCode->setText(zip);
    QTest::mouseClick(w.btnShowData, Qt::LeftButton);

    // The state counts only when an item is selected, not when the edit text merely holds letters.
    const QString shown = QStringList{w.lblLatitude->text(), w.lblLongitude->text(), w.lblCounty->text(),
                                      w.edtCity->text(), w.cmbxSt8s->ItemIndex() < 0 ? QString() : w.cmbxSt8s->currentText(),
                                      w.edtZipCode->text(), w.StoredLatitude(), w.StoredLongitude()}
                              .join(QLatin1Char('|'));
    QCOMPARE(shown, after);
    QStringList boxes;
    for (const TMessageBox &box : m_boxes)
        boxes << describe(box);
    // With no boxes the join is empty, which equals the empty expected message.
    QCOMPARE(boxes.join(QLatin1Char('\n')), message);
    QVERIFY(w.lblLatitude->toolTip().isEmpty());
    // Each result label must be wide enough for its whole text, so no value is clipped.
    for (const QLabel *label : {static_cast<QLabel *>(w.lblLatitude), static_cast<QLabel *>(w.lblLongitude),
                                static_cast<QLabel *>(w.lblCounty)})
        QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()), qPrintable(label->text()));
    // A lookup leaves the grid and the radius choice alone.
    QVERIFY(!w.CDSUSCities->Active());
    QCOMPARE(w.radGroupMilesRadius->ItemIndex(), -1);
}

void TestMainForm::lookupMatchesEveryLetterCase_data()
{
    QTest::addColumn<QString>("city");
    // The county label and the ZIP box after the click, then the message.
    QTest::addColumn<QString>("after");
    // Matching ignores letter case beyond ASCII, and the precomposed and combining spellings of
    // the tilde both find the row; dropping the accent does not.
    QTest::newRow("capital letters") << "CA\u00d1ON CITY" << "COUNTY = Fremont|81212";
    QTest::newRow("tilde typed as a combining mark") << "CAN\u0303ON CITY" << "COUNTY = Fremont|81212";
    QTest::newRow("accents count") << "canon city" << "COUNTY = ||Information|1|No such City/State combination found";
}

// A name beyond A to Z, as an imported Access file holds it, typed in other letters.
void TestMainForm::lookupMatchesEveryLetterCase()
{
    QFETCH(QString, city);
    QFETCH(QString, after);
    // A one-row database on its own, used instead of the shared fixture.
    const CityFixture fixture({{QStringLiteral("Ca\u00f1on City"), QStringLiteral("CO"), QStringLiteral("Fremont"),
                                QStringLiteral("81212"), 38.4414, -105.2364}});
    // Assigning destroys the window init opened; the new one reads the one-row fixture.
    m_window = OpenMainWindow(fixture.path(), &m_boxes);
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    TfLokaraMain &w = *m_window;
    w.edtCity->setFocus();
    // typeInto sends the non-ASCII letters as text-only events, the way a keyboard delivers them.
    typeInto(w.edtCity, city);
    w.cmbxSt8s->SetItemIndex(w.cmbxSt8s->findText(QStringLiteral("CO")));
    QTest::mouseClick(w.btnShowData, Qt::LeftButton);

    QStringList shown{w.lblCounty->text(), w.edtZipCode->text()};
    for (const TMessageBox &box : m_boxes)
        shown << describe(box);
    QCOMPARE(shown.join(QLatin1Char('|')), after);
    // The box keeps the city as typed.
    QCOMPARE(w.edtCity->text(), city);
}

void TestMainForm::lookupErrorIsShownAndWindowStaysUsable()
{
    // Another program takes a coordinate column away while the window is open: the lookup
    // statement fails.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("partial.db"));
    sqlite3 *db = nullptr;
    // encodeName converts the path to the file-system encoding sqlite3_open expects.
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    // The table holds the coordinate columns but no rows, so the window opens without error.
    QCOMPARE(sqlite3_exec(db,
                          "CREATE TABLE uscitiesdata (CITY TEXT, STATE TEXT, COUNTY TEXT, ZIPCODE TEXT, LATITUDE REAL, "
                          "LONGITUDE REAL)",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);

    // Built directly rather than through OpenMainWindow; its boxes are still expected in m_boxes.
    TfLokaraMain w(path);
    w.show();
    // The column is dropped only after the window is open, so opening succeeded and only the
    // lookup statement fails.
    QCOMPARE(sqlite3_exec(db, "ALTER TABLE uscitiesdata DROP COLUMN LATITUDE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The handle is closed so that only the window touches the file during the lookup.
    sqlite3_close(db);
    w.edtZipCode->setText(QStringLiteral("94110"));
    QTest::mouseClick(w.btnShowData, Qt::LeftButton);
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes[0].caption, QStringLiteral("Lokara"));
    QCOMPARE(m_boxes[0].icon, QMessageBox::Critical);
    // The text is checked to carry SQLite's own error message.
    QVERIFY2(m_boxes[0].text.contains(QStringLiteral("no such column: LATITUDE")), qPrintable(m_boxes[0].text));
    // The failed lookup leaves the label at its start text, with no trailing blank.
    QCOMPARE(w.lblLatitude->text(), QStringLiteral("LATITUDE ="));
    QCOMPARE(w.edtZipCode->text(), QStringLiteral("94110"));

    // The window goes on working.
    QTest::mouseClick(w.btnReset, Qt::LeftButton);
    // Reset writes the label with a trailing blank, unlike the start text.
    QCOMPARE(w.lblLatitude->text(), QStringLiteral("LATITUDE = "));
    QCOMPARE(w.edtZipCode->text(), QString());
    QCOMPARE(m_boxes.size(), 1);
}

void TestMainForm::resetRestoresTheStartState_data()
{
    QTest::addColumn<QString>("before");
    QTest::newRow("right after start") << "";
    QTest::newRow("after a lookup") << "lookup";
    QTest::newRow("twice in a row") << "reset";
}

void TestMainForm::resetRestoresTheStartState()
{
    QFETCH(QString, before);
    TfLokaraMain &w = *m_window;
    if (before == QLatin1String("lookup")) {
        w.edtZipCode->setText(QStringLiteral("94110"));
        QTest::mouseClick(w.btnShowData, Qt::LeftButton);
        // A radius chosen after the lookup gives Reset a radius choice to clear as well.
        w.radGroupMilesRadius->SetItemIndex(2);
    } else if (before == QLatin1String("reset")) {
        QTest::mouseClick(w.btnReset, Qt::LeftButton);
    }
    w.btnReset->setFocus();
    // The spy counts clicks so the test can wait for the one the access key causes.
    QSignalSpy clicked(w.btnReset, &QAbstractButton::clicked);
    // Alt+R matches the "&Reset" mnemonic and is sent to the window, not to the button.
    QTest::keyClick(&w, Qt::Key_R, Qt::AltModifier);
    // An access key clicks its button after the button's short press animation.
    QTRY_COMPARE(clicked.count(), 1);

    // Expected: empty city, no state selected, empty state text and ZIP, labels with their
    // trailing blank, no radius selected.
    QCOMPARE(QStringList({w.edtCity->text(), QString::number(w.cmbxSt8s->ItemIndex()), w.cmbxSt8s->currentText(),
                          w.edtZipCode->text(), w.lblLatitude->text(), w.lblLongitude->text(), w.lblCounty->text(),
                          QString::number(w.radGroupMilesRadius->ItemIndex())})
                 .join(QLatin1Char('|')),
             QStringLiteral("|-1|||LATITUDE = |LONGITUDE = |COUNTY = |-1"));
    QCOMPARE(QApplication::focusWidget(), w.edtCity);
    QVERIFY(!w.ADOQueryUSCities->Active());
    QVERIFY(!w.CDSUSCities->Active());
    QVERIFY(m_boxes.isEmpty());
    // The stored coordinates survive.
    QCOMPARE(w.StoredLatitude(), before == QLatin1String("lookup") ? QStringLiteral("37.7509") : QString());
}

void TestMainForm::linksOpenTheirAddresses()
{
    UrlRecorder recorder;
    // Routes both schemes to the recorder's open slot, so no browser or mail program starts.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &recorder, "open");
    QTest::mouseClick(m_window->lblZezo, Qt::LeftButton);
    QTest::mouseClick(m_window->lblEmail, Qt::LeftButton);
    // Handlers are removed before comparing, because a failing QCOMPARE returns at once and would
    // otherwise leave them installed.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    QCOMPARE(recorder.urls, (QList<QUrl>{QUrl(QStringLiteral(LOKARA_BOOK_URL)),
                                         QUrl(QStringLiteral("mailto:" LOKARA_CONTACT_EMAIL))}));
    // The link labels keep the arrow cursor.
    QCOMPARE(m_window->lblZezo->cursor().shape(), Qt::ArrowCursor);
    QVERIFY(m_boxes.isEmpty());
}

void TestMainForm::controlsHaveAccessibleNames()
{
    TfLokaraMain &w = *m_window;
    QCOMPARE(w.edtCity->accessibleName(), QStringLiteral("City"));
    QCOMPARE(w.cmbxSt8s->accessibleName(), QStringLiteral("State"));
    QCOMPARE(w.edtZipCode->accessibleName(), QStringLiteral("Zip Code"));
    QCOMPARE(w.radGroupMilesRadius->accessibleName(), QStringLiteral("Miles"));
    QCOMPARE(w.CDSGridDataUSCities->accessibleName(), QStringLiteral("Cities found"));
    // The result labels carry no accessible name.
    QVERIFY(w.lblLatitude->accessibleName().isEmpty());
}

void TestMainForm::gridAsksBeforeDeletingARow_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("OK deletes the row") << int(QMessageBox::Ok);
    QTest::newRow("Cancel keeps it") << int(QMessageBox::Cancel);
}

void TestMainForm::gridAsksBeforeDeletingARow()
{
    QFETCH(int, answer);
    // Every box is recorded and answered with the row's button, so the deletion goes on or stops
    // without a dialog.
    SetMessagePresenter([this, answer](const TMessageBox &box) {
        m_boxes << box;
        return QMessageBox::StandardButton(answer);
    });
    TfLokaraMain &w = *m_window;
    w.edtZipCode->setText(QStringLiteral("94110"));
    QTest::mouseClick(w.btnShowData, Qt::LeftButton);
    // Choosing a radius after the ZIP lookup is what fills the grid, as the row count check next
    // requires.
    QTest::mouseClick(w.radGroupMilesRadius->Button(4), Qt::LeftButton);
    const int rows = w.CDSUSCities->RecordCount();
    QVERIFY(rows > 0);
    TClientDataSetGrid *grid = w.CDSGridDataUSCities;
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 0));
    // Ctrl+Delete on the current row must ask first: one box, caption Confirm, icon Question, OK
    // and Cancel.
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(describe(m_boxes[0]), QStringLiteral("Confirm|%1|Delete record?").arg(int(QMessageBox::Question)));
    QCOMPARE(m_boxes[0].buttons, QMessageBox::Ok | QMessageBox::Cancel);
    // OK removes exactly one record; Cancel leaves the count as it was.
    QCOMPARE(w.CDSUSCities->RecordCount(), answer == QMessageBox::Ok ? rows - 1 : rows);
}

void TestMainForm::longTextsAreCutOnlyWhereLaidOut_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("laidOut"); // how a long text laid out begins
    QTest::newRow("labels after a lookup") << "lookup" << "COUNTY = Long County";
    QTest::newRow("cells after a search") << "search" << "Long City";
    QTest::newRow("cells after a title click") << "sort" << "Long City";
    QTest::newRow("a title") << "title" << "Long Title";
}

// A value of hundreds of kilobytes is laid out no further than any cell, label or title can
// show it; what leaves the grid (its model, the copy, the export) keeps it whole.
void TestMainForm::longTextsAreCutOnlyWhereLaidOut()
{
    QFETCH(QString, action);
    QFETCH(QString, laidOut);

    const QString city = longText(QStringLiteral("Long City"));
    const QString county = longText(QStringLiteral("Long County"));
    const QString title = longText(QStringLiteral("Long Title"));
    std::vector<TCityRow> rows = CityFixture::sampleRows();
    // Two long rows differing only in their last character and sharing one long county, placed
    // near each other.
    rows.push_back({city + QLatin1Char('1'), QStringLiteral("CA"), county, QStringLiteral("94998"), 37.76, -122.42});
    rows.push_back({city + QLatin1Char('2'), QStringLiteral("CA"), county, QStringLiteral("94999"), 37.74, -122.40});
    const CityFixture fixture(rows);
    // Declared before the guard below, so the window is destroyed first and never holds a style
    // that is already gone.
    LayoutRecorder recorder;
    m_window = OpenMainWindow(fixture.path(), &m_boxes);
    TfLokaraMain &w = *m_window;
    TClientDataSetGrid *grid = w.CDSGridDataUSCities;
    for (QWidget *widget : std::initializer_list<QWidget *>{grid, grid->horizontalHeader(), w.lblLatitude,
                                                             w.lblLongitude, w.lblCounty})
        widget->setStyle(&recorder);
    // Runs even when a check fails, so the window on the local fixture is destroyed before the
    // fixture and recorder.
    const auto cleanUp = qScopeGuard([this] { m_window.reset(); });

    w.edtZipCode->setText(QStringLiteral("94998"));
    QTest::mouseClick(w.btnShowData, Qt::LeftButton);
    if (action != QLatin1String("lookup")) {
        QTest::mouseClick(w.radGroupMilesRadius->Button(4), Qt::LeftButton);
        // Three rows lie within the radius, both long rows among them.
        QCOMPARE(grid->model()->rowCount(), 3);
    }
    if (action == QLatin1String("sort"))
        ClickTitle(grid->horizontalHeader(), 0);
    if (action == QLatin1String("title"))
        grid->Column(0)->Title()->SetCaption(title);
    // Texts noted during earlier layouts are dropped, so only the render below is checked.
    recorder.texts.clear();
    // grab renders the window offscreen, which sends every visible cell, title and label through
    // the style hooks.
    w.grab();

    for (const QString &text : std::as_const(recorder.texts))
        QVERIFY2(text.size() <= kMaxShownLength, qPrintable(QString::number(text.size())));
    const QString shownText = recorder.noted(laidOut);
    // Each laid-out long text is cut to exactly kMaxShownLength characters, the last of them the
    // ellipsis U+2026.
    QCOMPARE(shownText.size(), kMaxShownLength);
    QVERIFY(shownText.endsWith(QChar(0x2026)));
    QCOMPARE(m_boxes.size(), 0);
    if (action == QLatin1String("lookup"))
        return;

    // ShownRows reads the grid's model, where the values must still be whole.
    const TTextTable shown = ShownRows(*grid);
    QCOMPARE(shown.titles.value(0), action == QLatin1String("title") ? title : QStringLiteral("CITY"));
    QStringList cities;
    for (const QStringList &row : shown.rows)
        cities << row.value(0);
    QVERIFY(cities.contains(city + QLatin1Char('1')) && cities.contains(city + QLatin1Char('2')));
    // Copying puts tab-separated rows on the clipboard; splitting by line and then by tab gives
    // single cells to search.
    grid->CopyMenu()->CopyRows();
    QStringList copied;
    for (const QString &line : QGuiApplication::clipboard()->text().split(QLatin1Char('\n')))
        copied << line.split(QLatin1Char('\t'));
    QVERIFY(copied.contains(city + QLatin1Char('1')) && copied.contains(county));
}

void TestMainForm::longTextIsEditedWhole_data()
{
    QTest::addColumn<bool>("pickList");
    QTest::newRow("line editor") << false;
    QTest::newRow("pick list") << true;
}

// A cell's editor holds the whole value, so that leaving it unchanged posts it unchanged.
void TestMainForm::longTextIsEditedWhole()
{
    QFETCH(bool, pickList);
    const QString city = longText(QStringLiteral("Long City"));
    std::vector<TCityRow> rows = CityFixture::sampleRows();
    rows.push_back({city, QStringLiteral("CA"), QStringLiteral("San Francisco"), QStringLiteral("94998"), 37.76, -122.42});
    const CityFixture fixture(rows);
    m_window = OpenMainWindow(fixture.path(), &m_boxes);
    const auto cleanUp = qScopeGuard([this] { m_window.reset(); });
    TfLokaraMain &w = *m_window;
    TClientDataSetGrid *grid = w.CDSGridDataUSCities;
    w.edtZipCode->setText(QStringLiteral("94998"));
    QTest::mouseClick(w.btnShowData, Qt::LeftButton);
    QTest::mouseClick(w.radGroupMilesRadius->Button(4), Qt::LeftButton);
    if (pickList) {
        // With a pick list and cbsAuto the cell's editor is a pick list rather than a line editor.
        grid->Column(0)->SetPickList({QStringLiteral("Bend"), QStringLiteral("Salem")});
        grid->Column(0)->SetButtonStyle(TColumnButtonStyle::cbsAuto);
    }
    QAbstractItemModel *model = grid->model();
    // The exact full value must be found once, so the model holds it uncut.
    const QModelIndexList found = model->match(model->index(0, 0), Qt::EditRole, city, 1, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    const QPersistentModelIndex cell = found.first();

    grid->scrollTo(cell);
    const QPoint at = grid->visualRect(cell).center();
    // The first click selects the cell and the double click opens its editor.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    QWidget *editor = grid->indexWidget(cell);
    QVERIFY(editor);
    // The user property is the editor's main value, the text of a line edit or a combo box's
    // current text, and it must hold every character.
    QCOMPARE(editor->metaObject()->userProperty().read(editor).toString().size(), city.size());
    // Leaving the cell for another posts the editor's text.
    const QModelIndex other = model->index(cell.row() == 0 ? 1 : 0, 2);
    grid->scrollTo(other);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(other).center());
    // The editor is closed once another cell is clicked.
    QVERIFY(!grid->indexWidget(cell));
    // The posted value equals the full city, so nothing was lost while it was edited.
    QCOMPARE(cell.data(Qt::EditRole).toString(), city);
    QCOMPARE(m_boxes.size(), 0);
}

int main(int argc, char *argv[])
{
    // The window needs a TApplication; qExec then runs each private slot in order, with init
    // before and cleanup after each one.
    TApplication app(argc, argv);
    TestMainForm test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_mainform.moc"
