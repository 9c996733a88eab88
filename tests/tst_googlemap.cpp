// The map window as the user opens it: through the map button, which loads the map library
// the first time it is pressed. This test does not link the library; it sees the window and
// its browser as Qt objects.

#include "CityFixture.h"
#include "MainWindowTest.h"
#include "SpecialFile.h"

#include "app/Application.h"
#include "app/ComboBox.h"
#include "app/Label.h"
#include "app/LokaraMainForm.h"
#include "app/MapLibrary.h"
#include "app/MessageBoxes.h"
#include "app/RadioGroup.h"
#include "grid/CDSGrid.h"

#include <QDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

#include <unistd.h>

#include <cerrno>

namespace {

// Every address the map opens starts with this site, taken from a build definition.
const QString kSite = QStringLiteral(LOKARA_MAP_SITE);

// Everything of the address but the q value and the zoom, as the templates give it.
QByteArray expectedAddress(const QByteArray &q, const QByteArray &zoom)
{
    // Only q and zoom differ between cases: for example q "Fresno,CA" with zoom "14".
    return kSite.toUtf8() + "/maps?f=q&hl=en&geocode=&time=&date=&ttype=&q=" + q + "&ie=UTF8&z=" + zoom +
           "&iwloc=addr&om=1";
}

// The text between two keys of an encoded address.
QByteArray between(const QByteArray &address, const QByteArray &from, const QByteArray &to)
{
    const qsizetype begin = address.indexOf(from);
    const qsizetype end = address.indexOf(to, begin + from.size());
    // The search for to starts after from. For "&q=Fresno,CA&ie=UTF8", from "&q=" and to "&ie="
    // give "Fresno,CA"; if either key is missing, the result is empty.
    return begin < 0 || end < 0 ? QByteArray() : address.mid(begin + from.size(), end - begin - from.size());
}

// The map window when it is the active modal window.
QDialog *activeMapWindow()
{
    QWidget *modal = QApplication::activeModalWidget();
    // The class is matched by name with inherits, since the map library is not linked into this
    // test and gives it no type to cast to.
    return modal && modal->inherits("TfGoogleMap") ? qobject_cast<QDialog *>(modal) : nullptr;
}

QWidget *browserOf(const QDialog *map)
{
    // The browser is found by its object name.
    return map->findChild<QWidget *>(QStringLiteral("WebBrowser1"));
}

// The address the browser was last told to load, as its page keeps it.
QByteArray requestedAddress(const QWidget *browser)
{
    // The page is found by class name, and requestedUrl is read as a property, so no
    // browser-engine headers are needed. The result is empty when no such child exists.
    for (const QObject *child : browser->children())
        if (child->inherits("QWebEnginePage"))
            return child->property("requestedUrl").toUrl().toEncoded();
    return QByteArray();
}

// Waits for the modal map window, hands it to inspect, then closes it as the close box
// does. Gives up after twenty seconds (the first opening loads the library and starts the
// engine), so a window that never shows fails the test instead of hanging it.
void whenMapShows(std::function<void(QDialog *)> inspect)
{
    // The timer is on the heap, because it must outlive this call and keep polling every 10 ms
    // while the button's click runs the dialog's modal loop.
    auto *poll = new QTimer;
    QElapsedTimer waited;
    waited.start();
    // waited is captured by copy, which keeps its start time. After twenty seconds, inspect gets a
    // null pointer, so callers check for it.
    QObject::connect(poll, &QTimer::timeout, [poll, waited, inspect] {
        QDialog *map = activeMapWindow();
        if (!map && !waited.hasExpired(20000))
            return;
        poll->stop();
        // deleteLater, because the timer is still inside its own timeout when this runs.
        poll->deleteLater();
        inspect(map);
        // Closing the map ends its modal loop, so the click that opened it returns.
        if (map)
            map->close();
    });
    poll->start(10);
}

// The main window's boxes, labels, radius and grid as one text.
QString mainWindowState(const TfLokaraMain &w)
{
    // The item index is included so that a typed state code without a selected item differs from a
    // selected one. Grid cells follow row by row.
    QStringList parts{w.edtCity->text(), w.cmbxSt8s->currentText(), QString::number(w.cmbxSt8s->ItemIndex()),
                      w.edtZipCode->text(), w.lblLatitude->text(), w.lblLongitude->text(), w.lblCounty->text(),
                      QString::number(w.radGroupMilesRadius->ItemIndex())};
    const QAbstractItemModel *model = w.CDSGridDataUSCities->model();
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c)
            parts << model->index(r, c).data().toString();
    return parts.join(QLatin1Char('|'));
}

// Whether a library whose file name holds name is mapped into this process.
bool isLoaded(const QString &name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    // The process's maps are read from /proc. A substring match, so the engine name also covers
    // its longer library names.
    return maps.open(QIODevice::ReadOnly) && QString::fromLocal8Bit(maps.readAll()).contains(name);
}

// The libraries of the map: the map library and the browser engine's.
QStringList mapLibrariesLoaded()
{
    QStringList loaded;
    for (const QString &name : {QStringLiteral("liblokara_map"), QStringLiteral("libQt6WebEngine")})
        if (isLoaded(name))
            loaded << name;
    return loaded;
}

// Every message that gets past the program's own handlers, as the terminal would see it.
QStringList &messagesPassed()
{
    // A function-level static, so recordMessage can reach the list at any time, before or between
    // tests.
    static QStringList messages;
    return messages;
}

// The handler that was in place before; recordMessage passes every message on to it, so QtTest
// still sees them.
QtMessageHandler testHandler = nullptr;

void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // The line has the form "<type number> <category>: <text>", for example "1 default: text" for
    // a warning.
    messagesPassed() << QStringLiteral("%1 %2: %3").arg(type).arg(QLatin1String(context.category), message);
    testHandler(type, context, message);
}

// The process's own child processes: the browser engine starts its helpers as children.
int childProcesses()
{
    int children = 0;
    const QString self = QString::number(getpid());
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        // Entries with non-numeric names, such as self, are skipped, and so are processes that
        // ended before their stat could be opened.
        if (!pid.front().isDigit() || !stat.open(QIODevice::ReadOnly))
            continue;
        // The parent's id is the second field after the command name in parentheses.
        const QByteArray text = stat.readAll();
        // The command name may contain blanks or ')', so the fields are taken after the last ')';
        // +2 skips ") ". For "123 (sh) S 45 …" this gives "S", "45", so fields[1] is the parent's
        // id.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1] == self.toLatin1())
            ++children;
    }
    return children;
}

} // namespace

// QtTest runs the slots in their declared order, which lets lookupsAndSearchesLeaveTheMapUnloaded
// and missingEngineHelperShowsWhyAndTheProgramGoesOn run before any map has opened.
class TestGoogleMap : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void lookupsAndSearchesLeaveTheMapUnloaded();
    void failedLoadShowsWhyAndTheProgramGoesOn_data();
    void failedLoadShowsWhyAndTheProgramGoesOn();
    void missingEngineHelperShowsWhyAndTheProgramGoesOn_data();
    void missingEngineHelperShowsWhyAndTheProgramGoesOn();
    void addressesFromTheCityBox_data();
    void addressesFromTheCityBox();
    void mapWindowIsModalMaximisedAndGoesAway();
    void restoredWindowHasTheDesignedSizeCentred();
    void escapeLeavesTheWindowOpen();
    void engineNoticesStayOffTheTerminal();

private:
    void showMapOf(const QString &city);

    // Message boxes presented during a test are collected here; cleanup requires each test to have
    // taken every one it caused.
    QList<TMessageBox> m_boxes;
    std::unique_ptr<CityFixture> m_fixture;
    std::unique_ptr<TfLokaraMain> m_window;
};

void TestGoogleMap::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Lokara"));
    // One fixture with the sample rows, shared by every test's main window.
    m_fixture = std::make_unique<CityFixture>(CityFixture::sampleRows());
    // Installed before the map library is loaded, whose filter then passes messages on to it.
    testHandler = qInstallMessageHandler(recordMessage);
}

void TestGoogleMap::init()
{
    // Each test gets a fresh main window over the shared fixture, presenting its boxes into
    // m_boxes.
    m_window = OpenMainWindow(m_fixture->path(), &m_boxes);
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestGoogleMap::cleanup()
{
    // The window goes first. The presenter and the library path are then reset, so the next test
    // uses the installed library.
    m_window.reset();
    SetMessagePresenter(nullptr);
    MapLibrary::SetPath(QString());
    // A box left in the list means a test did not expect it.
    QVERIFY(m_boxes.isEmpty());
}

void TestGoogleMap::showMapOf(const QString &city)
{
    m_window->edtCity->setText(city);
    // The map opens only through the button, as a user opens it.
    QTest::mouseClick(m_window->btnViewMap, Qt::LeftButton);
}

void TestGoogleMap::lookupsAndSearchesLeaveTheMapUnloaded()
{
    // Runs first: no map has been asked for yet.
    TfLokaraMain &w = *m_window;
    // A ZIP code lookup fills the city, and radius button 4 lists nearby cities. Neither loads the
    // map libraries or starts engine helpers.
    w.edtZipCode->setText(QStringLiteral("94110"));
    QTest::mouseClick(w.btnShowData, Qt::LeftButton);
    QCOMPARE(w.edtCity->text(), QStringLiteral("San Francisco"));
    QTest::mouseClick(w.radGroupMilesRadius->Button(4), Qt::LeftButton);
    QVERIFY(w.CDSGridDataUSCities->model()->rowCount() > 0);
    QCOMPARE(mapLibrariesLoaded(), QStringList());
    QCOMPARE(childProcesses(), 0);
}

void TestGoogleMap::failedLoadShowsWhyAndTheProgramGoesOn_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("reason");

    // Static, so the files stay until the end of the program, for the test function that runs
    // after this data function.
    static QTemporaryDir dir;
    const QString notALibrary = dir.filePath(QStringLiteral("liblokara_map.so"));
    QFile file(notALibrary);
    // 4096 bytes of 'x' under the library's name, which the loader rejects as not ELF.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(4096, 'x')) == 4096);
    QTest::newRow("no library") << dir.filePath(QStringLiteral("lib/lokara/plugins/liblokara_map.so"))
                                << "liblokara_map.so does not exist.";
    QTest::newRow("not a library") << notALibrary << "invalid ELF header";
    QTest::newRow("a library without the map")
        << QLibraryInfo::path(QLibraryInfo::LibrariesPath) + QStringLiteral("/libQt6Core.so.6")
        << "has no function LokaraShowCityMap.";

    // The map library cut short, as an interrupted copy leaves it: the loader would map
    // segments beyond its end.
    QFile library(MapLibrary::InstalledPath());
    QVERIFY2(library.open(QIODevice::ReadOnly), qPrintable(library.fileName()));
    const QByteArray whole = library.readAll();
    // Copies cut to 4096 and 20000 bytes. Only the start of the reason is expected, since a byte
    // count follows it.
    for (const int size : {4096, 20000}) {
        const QString cut = dir.filePath(QStringLiteral("cut-%1/liblokara_map.so").arg(size));
        QVERIFY(QDir().mkpath(QFileInfo(cut).path()));
        QFile file(cut);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(whole.left(size)) == size);
        QTest::addRow("the library cut to %d bytes", size)
            << cut << QStringLiteral("the file is damaged: its contents reach to byte ");
    }
    const auto special = [](const QString &kind) {
        const QString path = dir.filePath(kind + QStringLiteral("/liblokara_map.so"));
        QDir().mkpath(QFileInfo(path).path());
        const QString failure = MakeSpecialFile(kind, path);
        // When MakeSpecialFile fails, its failure text is put in the row's library column in place
        // of a path.
        return failure.isEmpty() ? path : failure;
    };
    QTest::newRow("a FIFO") << special(QStringLiteral("FIFO")) << "Filename refers to a FIFO.";
    QTest::newRow("a directory") << special(QStringLiteral("directory")) << "Filename refers to a directory.";
    const QString loop = dir.filePath(QStringLiteral("loop/liblokara_map.so"));
    QVERIFY(QDir().mkpath(QFileInfo(loop).path()));
    // A symbolic link that points to itself, so opening it fails with ELOOP; the expected reason
    // is that text plus a full stop.
    QVERIFY(QFile::link(loop, loop));
    QTest::newRow("a link to itself") << loop << qt_error_string(ELOOP) + QLatin1Char('.');
}

void TestGoogleMap::failedLoadShowsWhyAndTheProgramGoesOn()
{
    QFETCH(QString, library);
    QFETCH(QString, reason);
    // The map button loads the row's library instead of the installed one; cleanup resets the
    // path.
    MapLibrary::SetPath(library);
    TfLokaraMain &w = *m_window;
    w.edtZipCode->setText(QStringLiteral("93650"));
    QTest::mouseClick(w.btnShowData, Qt::LeftButton);
    QTest::mouseClick(w.radGroupMilesRadius->Button(1), Qt::LeftButton);
    // The main window's state, taken before the failing press, must come back unchanged.
    const QString before = mainWindowState(w);

    QTest::mouseClick(w.btnViewMap, Qt::LeftButton);
    QCOMPARE(m_boxes.size(), 1);
    const TMessageBox box = m_boxes.takeFirst();
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.caption, ApplicationTitle());
    // The box text names the path and contains the row's reason.
    QVERIFY2(box.text.startsWith(QStringLiteral("The map is not available: ")) && box.text.contains(library) &&
                 box.text.contains(reason),
             qPrintable(box.text));
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(mainWindowState(w), before);
    // A failed load leaves no map window and no map library mapped.
    QCOMPARE(mapLibrariesLoaded(), QStringList());

    // The window goes on working, and the button answers again.
    QTest::mouseClick(w.btnReset, Qt::LeftButton);
    QCOMPARE(w.edtCity->text(), QString());
    w.edtCity->setText(QStringLiteral("Fresno"));
    w.cmbxSt8s->SetItemIndex(w.cmbxSt8s->findText(QStringLiteral("CA")));
    QTest::mouseClick(w.btnShowData, Qt::LeftButton);
    // Fresno with CA leads back to ZIP code 93650 from the fixture.
    QCOMPARE(w.edtZipCode->text(), QStringLiteral("93650"));
    QTest::mouseClick(w.btnViewMap, Qt::LeftButton);
    QCOMPARE(m_boxes.size(), 1);
    // A second press tries again and shows the same text.
    QCOMPARE(m_boxes.takeFirst().text, box.text);
}

void TestGoogleMap::missingEngineHelperShowsWhyAndTheProgramGoesOn_data()
{
    QTest::addColumn<QString>("helper");

    static QTemporaryDir dir;
    const QString notExecutable = dir.filePath(QStringLiteral("QtWebEngineProcess"));
    QFile file(notExecutable);
    // A shell script start that will lack execute permission.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("#!/bin/sh\n") > 0);
    file.close();
    // Read and write only for the owner, so the engine cannot run the file.
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    QTest::newRow("no helper program") << dir.filePath(QStringLiteral("nowhere/QtWebEngineProcess"));
    QTest::newRow("helper program not executable") << notExecutable;
}

// Runs before any map has opened: the engine would end the program when it starts without its
// helper program; the map library is loaded, but only the map is refused.
void TestGoogleMap::missingEngineHelperShowsWhyAndTheProgramGoesOn()
{
    QFETCH(QString, helper);
    qputenv("QTWEBENGINEPROCESS_PATH", QFile::encodeName(helper));
    // The variable is removed when the function leaves, on a failed check too, so later tests find
    // the real helper.
    const auto restore = qScopeGuard([] { qunsetenv("QTWEBENGINEPROCESS_PATH"); });
    TfLokaraMain &w = *m_window;
    w.edtZipCode->setText(QStringLiteral("93650"));
    QTest::mouseClick(w.btnShowData, Qt::LeftButton);
    const QString before = mainWindowState(w);

    // Both presses give the same refusal, and no helper process is ever started.
    for (int click = 0; click < 2; ++click) {
        QTest::mouseClick(w.btnViewMap, Qt::LeftButton);
        QCOMPARE(m_boxes.size(), 1);
        const TMessageBox box = m_boxes.takeFirst();
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.text, QStringLiteral("The map is not available: the web engine's helper program is missing (%1).")
                               .arg(helper));
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QCOMPARE(mainWindowState(w), before);
        // No child process means the engine never started its helpers.
        QCOMPARE(childProcesses(), 0);
    }
}

void TestGoogleMap::addressesFromTheCityBox_data()
{
    QTest::addColumn<QString>("city");
    // The state code selected in the box; "typed:" text is typed in without selecting a code.
    QTest::addColumn<QString>("state");
    // q is the encoded city, a comma and the selected state code. In these rows, zoom is 13 when
    // the trimmed city holds a blank and 14 otherwise.
    QTest::addColumn<QByteArray>("q");
    QTest::addColumn<QByteArray>("zoom");

    QTest::newRow("one word") << "Fresno" << "CA" << QByteArray("Fresno,CA") << QByteArray("14");
    QTest::newRow("two words") << "Santa Rosa" << "CA" << QByteArray("Santa+Rosa,CA") << QByteArray("13");
    // The first blank becomes '+', later ones "%20": "San Luis Obispo" gives San+Luis%20Obispo.
    QTest::newRow("three words: the second blank stays a blank")
        << "San Luis Obispo" << "CA" << QByteArray("San+Luis%20Obispo,CA") << QByteArray("13");
    // Leading and trailing blanks go, and a run of blanks counts as one.
    QTest::newRow("blanks around and between") << "  San   Jose  " << "CA" << QByteArray("San+Jose,CA")
                                               << QByteArray("13");
    QTest::newRow("placeholder words, small letters") << "camp verde" << "AZ" << QByteArray("camp+verde,AZ")
                                                      << QByteArray("13");
    QTest::newRow("the template's own sample") << "angels camp" << "CA" << QByteArray("angels+camp,CA")
                                               << QByteArray("13");
    QTest::newRow("placeholder letters inside a word") << "san carlos" << "CA" << QByteArray("san+carlos,CA")
                                                       << QByteArray("13");
    QTest::newRow("one-word sample as the city") << "altaville" << "CA" << QByteArray("altaville,CA")
                                                 << QByteArray("14");
    QTest::newRow("no state selected") << "Fresno" << "" << QByteArray("Fresno,") << QByteArray("14");
    // A typed text that selects no item gives an empty state, the same as no state at all.
    QTest::newRow("state typed, not selected") << "Fresno" << "typed:zz" << QByteArray("Fresno,")
                                               << QByteArray("14");
    QTest::newRow("empty city") << "" << "CA" << QByteArray(",CA") << QByteArray("14");
    QTest::newRow("control characters around") << "\tFresno\r\n" << "CA" << QByteArray("Fresno,CA")
                                               << QByteArray("14");
    QTest::newRow("a tab is no blank") << "Santa\tRosa" << "CA" << QByteArray("Santa%09Rosa,CA") << QByteArray("14");
    QTest::newRow("plus sign stays") << "A+B" << "CA" << QByteArray("A+B,CA") << QByteArray("14");
    QTest::newRow("placeholder after a plus") << "ca +ca" << "CA" << QByteArray("ca++ca,CA") << QByteArray("13");
    // &, # and % are escaped, so the city cannot add a key, start a fragment or form an escape.
    QTest::newRow("ampersand adds no key") << "Fresno&z=1" << "CA" << QByteArray("Fresno%26z=1,CA")
                                           << QByteArray("14");
    QTest::newRow("number sign starts no fragment") << "Fresno#top" << "CA" << QByteArray("Fresno%23top,CA")
                                                    << QByteArray("14");
    QTest::newRow("percent sign is no escape") << "Fresno%41" << "CA" << QByteArray("Fresno%2541,CA")
                                               << QByteArray("14");
    QTest::newRow("outside ASCII") << QString::fromUtf8("Ca\xc3\xb1on City") << "CO"
                                   << QByteArray("Ca%C3%B1on+City,CO") << QByteArray("13");
    QTest::newRow("characters a URL cannot hold") << "\"Fresno\"<{|}>" << "CA"
                                                  << QByteArray("%22Fresno%22%3C%7B%7C%7D%3E,CA") << QByteArray("14");
    // =, ;, /, ?, @ stay unescaped in the q value.
    QTest::newRow("delimiters stay") << "a=b;c/d?e@f" << "CA" << QByteArray("a=b;c/d?e@f,CA") << QByteArray("14");
}

void TestGoogleMap::addressesFromTheCityBox()
{
    QFETCH(QString, city);
    QFETCH(QString, state);
    QFETCH(QByteArray, q);
    QFETCH(QByteArray, zoom);

    TfLokaraMain &w = *m_window;
    w.edtCity->setText(city);
    if (state.startsWith(QLatin1String("typed:"))) {
        w.cmbxSt8s->setFocus();
        // Typing into the box leaves no item selected; the two checks confirm that before the map
        // opens.
        QTest::keyClicks(w.cmbxSt8s, state.mid(6));
        QCOMPARE(w.cmbxSt8s->ItemIndex(), -1);
        QCOMPARE(w.cmbxSt8s->currentText(), state.mid(6));
    } else {
        w.cmbxSt8s->SetItemIndex(w.cmbxSt8s->findText(state));
    }

    QByteArray requested, navigated;
    QList<QVariant> loaded;
    // The lambda runs inside the button's modal loop, before mouseClick returns, so the captured
    // locals are set when the comparisons below run.
    whenMapShows([&](QDialog *map) {
        QWidget *browser = map ? browserOf(map) : nullptr;
        if (!browser)
            return;
        requested = requestedAddress(browser);
        // The view takes the address as its own once the load ends, offline on its error page.
        QSignalSpy finished(browser, SIGNAL(loadFinished(bool)));
        if (finished.wait(20000))
            loaded = finished.takeFirst();
        navigated = browser->property("url").toUrl().toEncoded();
    });
    QTest::mouseClick(w.btnViewMap, Qt::LeftButton);

    // q and zoom are compared first, so a failure shows which part differs, then the whole
    // address.
    QCOMPARE(between(navigated, "&q=", "&ie="), q);
    QCOMPARE(between(navigated, "&z=", "&iwloc="), zoom);
    QCOMPARE(navigated, expectedAddress(q, zoom));
    // The address the page was asked to load and the one the view ended on must agree.
    QCOMPARE(requested, navigated);
    QCOMPARE(loaded, QList<QVariant>{false});
}

void TestGoogleMap::mapWindowIsModalMaximisedAndGoesAway()
{
    TfLokaraMain &w = *m_window;
    w.edtZipCode->setText(QStringLiteral("94110"));
    QTest::mouseClick(w.btnShowData, Qt::LeftButton);
    QTest::mouseClick(w.radGroupMilesRadius->Button(4), Qt::LeftButton);
    QVERIFY(w.CDSGridDataUSCities->model()->rowCount() > 0);
    const QString before = mainWindowState(w);

    QPointer<QDialog> shown;
    QStringList seen;
    whenMapShows([&](QDialog *map) {
        shown = map;
        QWidget *browser = map ? browserOf(map) : nullptr;
        if (!browser)
            return;
        const QRect available = map->screen()->availableGeometry();
        // The platform reports the maximised geometry a moment after showing; the comparisons
        // below tell whether it was reached.
        (void)QTest::qWaitFor([&] { return map->frameGeometry() == available; });
        auto yes = [](bool value) { return value ? QStringLiteral("yes") : QStringLiteral("no"); };
        seen << map->objectName() << map->windowTitle()
             << QStringLiteral("modal: ") + yes(map->windowModality() == Qt::ApplicationModal &&
                                               QApplication::activeModalWidget() == map)
             << QStringLiteral("maximised: ") + yes(map->isMaximized() && map->frameGeometry() == available)
             << QStringLiteral("owner: ") + yes(map->parentWidget() != nullptr)
             << QStringLiteral("minimise and maximise boxes: ") +
                    yes(map->windowFlags().testFlags(Qt::WindowMinMaxButtonsHint))
             << QStringLiteral("font: %1 %2").arg(map->font().family()).arg(map->font().pixelSize())
             << QStringLiteral("class: ") + QLatin1String(map->metaObject()->className())
             << QStringLiteral("browser: ") + QLatin1String(browser->metaObject()->className())
             << QStringLiteral("browser fills the window: ") +
                    yes(browser->isVisible() && browser->geometry() == map->rect())
             << QString::fromUtf8(requestedAddress(browser))
             << QStringLiteral("engine helpers: ") + yes(childProcesses() > 0);
    });
    QTest::mouseClick(w.btnViewMap, Qt::LeftButton);

    // The window's name, title, modality, maximised state, flags, font, classes and address must
    // all match; San Francisco with CA gives zoom 13.
    QCOMPARE(seen, (QStringList{"fGoogleMap", "\"Rurez Ererav Uriziz\" - Ludovar", "modal: yes", "maximised: yes",
                                "owner: no", "minimise and maximise boxes: yes", "font: Tahoma 11",
                                "class: TfGoogleMap", "browser: TWebBrowser", "browser fills the window: yes",
                                QString::fromUtf8(expectedAddress("San+Francisco,CA", "13")), "engine helpers: yes"}));
    // The QPointer is null, so closing the window also deleted it, and no TfGoogleMap remains
    // among the top-level widgets.
    QVERIFY(shown.isNull());
    for (QWidget *widget : QApplication::topLevelWidgets())
        QVERIFY(!widget->inherits("TfGoogleMap"));
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(mainWindowState(w), before);

    // The main window goes on working.
    QTest::mouseClick(w.btnReset, Qt::LeftButton);
    QCOMPARE(w.edtCity->text(), QString());
}

void TestGoogleMap::restoredWindowHasTheDesignedSizeCentred()
{
    QRect restored, available;
    whenMapShows([&](QDialog *map) {
        if (!map)
            return;
        available = map->screen()->availableGeometry();
        // What the test compares afterwards tells whether each state was reached.
        (void)QTest::qWaitFor([&] { return map->frameGeometry() == available; });
        // Restoring from maximised must give the designed 792 by 606, centred on the available
        // area.
        map->showNormal();
        (void)QTest::qWaitFor([&] { return map->frameGeometry() != available; });
        restored = map->geometry();
    });
    showMapOf(QStringLiteral("Fresno"));
    QCOMPARE(restored.size(), QSize(792, 606));
    QCOMPARE(restored.center(), available.center());
}

void TestGoogleMap::escapeLeavesTheWindowOpen()
{
    bool openAfterEscape = false;
    whenMapShows([&](QDialog *map) {
        if (!map)
            return;
        // Escape would normally reject a QDialog; the test expects the map window to stay visible.
        QTest::keyClick(map, Qt::Key_Escape);
        openAfterEscape = map->isVisible();
    });
    showMapOf(QStringLiteral("Fresno"));
    QVERIFY(openAfterEscape);
}

void TestGoogleMap::engineNoticesStayOffTheTerminal()
{
    // Loads and starts the engine unless an earlier test did, and shows a page (offline, the
    // engine's error page).
    bool loaded = false;
    whenMapShows([&](QDialog *map) {
        QWidget *browser = map ? browserOf(map) : nullptr;
        if (browser)
            loaded = QSignalSpy(browser, SIGNAL(loadFinished(bool))).wait(20000);
    });
    showMapOf(QStringLiteral("Fresno"));
    QVERIFY(loaded);
    // None of the browser engine's notices, such as sandbox, context-sharing or console lines, may
    // reach the terminal.
    const QStringList notices = messagesPassed().filter(
        QRegularExpression(QStringLiteral("WebEngine|AA_ShareOpenGLContexts|Sandboxing| js: ")));
    QCOMPARE(notices, QStringList());
    // Every other message still gets through.
    qWarning("A warning of the program's own");
    // The program's own warning is still recorded last, with its type number and the default
    // category.
    QCOMPARE(messagesPassed().value(messagesPassed().size() - 1), QStringLiteral("%1 default: A warning of the program's own").arg(QtWarningMsg));
}

int main(int argc, char *argv[])
{
    // TApplication instead of QTEST_MAIN, so the tests run under the program's own application
    // class.
    TApplication app(argc, argv);
    TestGoogleMap test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_googlemap.moc"
