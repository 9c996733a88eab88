#include "CityFixture.h"
#include "MainWindowTest.h"

#include "app/Application.h"
#include "app/ComboBox.h"
#include "app/Label.h"
#include "app/LokaraMainForm.h"
#include "app/MessageBoxes.h"
#include "app/RadioGroup.h"
#include "data/Exception.h"
#include "grid/CDSGrid.h"
#include "map/GoogleMapForm.h"
#include "map/MapAddress.h"
#include "map/WebBrowser.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QWebEnginePage>
#include <QtTest>

#include <functional>
#include <memory>

#include <unistd.h>

namespace {

const QString kSite = QStringLiteral(LOKARA_MAP_SITE);

// Everything of the address but the q value and the zoom, as the templates give it.
QByteArray expectedAddress(const QByteArray &q, const QByteArray &zoom)
{
    return kSite.toUtf8() + "/maps?f=q&hl=en&geocode=&time=&date=&ttype=&q=" + q + "&ie=UTF8&z=" + zoom +
           "&iwloc=addr&om=1";
}

// The text between two keys of an encoded address.
QByteArray between(const QByteArray &address, const QByteArray &from, const QByteArray &to)
{
    const qsizetype begin = address.indexOf(from);
    const qsizetype end = address.indexOf(to, begin + from.size());
    return begin < 0 || end < 0 ? QByteArray() : address.mid(begin + from.size(), end - begin - from.size());
}

// Waits for the modal map window, hands it to inspect, then closes it as the close box
// does. Gives up after ten seconds, so a window that never shows fails the test instead
// of hanging it.
void whenMapShows(std::function<void(TfGoogleMap *)> inspect)
{
    auto *poll = new QTimer;
    QElapsedTimer waited;
    waited.start();
    QObject::connect(poll, &QTimer::timeout, [poll, waited, inspect] {
        auto *map = qobject_cast<TfGoogleMap *>(QApplication::activeModalWidget());
        if (!map && !waited.hasExpired(10000))
            return;
        poll->stop();
        poll->deleteLater();
        inspect(map);
        if (map)
            map->close();
    });
    poll->start(10);
}

// The main window's boxes, labels, radius and grid as one text.
QString mainWindowState(const TfLokaraMain &w)
{
    QStringList parts{w.edtCity->text(), w.cmbxSt8s->currentText(), QString::number(w.cmbxSt8s->ItemIndex()),
                      w.edtZipCode->text(), w.lblLatitude->text(), w.lblLongitude->text(), w.lblCounty->text(),
                      QString::number(w.radGroupMilesRadius->ItemIndex())};
    const QAbstractItemModel *model = w.CDSGridDataUSCities->model();
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c)
            parts << model->index(r, c).data().toString();
    return parts.join(QLatin1Char('|'));
}

// The process's own child processes: the browser engine starts its helpers as children.
int childProcesses()
{
    int children = 0;
    const QString self = QString::number(getpid());
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!pid.front().isDigit() || !stat.open(QIODevice::ReadOnly))
            continue;
        // The parent's id is the second field after the command name in parentheses.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1] == self.toLatin1())
            ++children;
    }
    return children;
}

} // namespace

class TestGoogleMap : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startupLeavesTheBrowserEngineAlone();
    void sandboxIsTurnedOffOnlyForRoot();
    void addressesFromTheCityBox_data();
    void addressesFromTheCityBox();
    void templatesAreFilledAtTheirOwnPlaces_data();
    void templatesAreFilledAtTheirOwnPlaces();
    void browserEncodesWhatAnAddressCannotCarry_data();
    void browserEncodesWhatAnAddressCannotCarry();
    void browserRefusesWhatIsNoAddress_data();
    void browserRefusesWhatIsNoAddress();
    void unitVariablesKeepTheLastCity();
    void mapWindowIsModalMaximisedAndGoesAway();
    void restoredWindowHasTheDesignedSizeCentred();
    void escapeLeavesTheWindowOpen();

private:
    QList<TMessageBox> m_boxes;
    std::unique_ptr<CityFixture> m_fixture;
    std::unique_ptr<TfLokaraMain> m_window;
};

void TestGoogleMap::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Lokara"));
    m_fixture = std::make_unique<CityFixture>(CityFixture::sampleRows());
}

void TestGoogleMap::init()
{
    m_window = OpenMainWindow(m_fixture->path(), &m_boxes);
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestGoogleMap::cleanup()
{
    m_window.reset();
    SetMessagePresenter(nullptr);
    QVERIFY(m_boxes.isEmpty());
}

void TestGoogleMap::startupLeavesTheBrowserEngineAlone()
{
    // Runs first: no map window has been asked for yet, so no browser helper may run.
    QCOMPARE(childProcesses(), 0);
    QVERIFY(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
}

void TestGoogleMap::sandboxIsTurnedOffOnlyForRoot()
{
    const QByteArray saved = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    TWebBrowser::TurnOffSandboxForRoot();
    const bool root = geteuid() == 0;
    QCOMPARE(qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"), root);
    if (root)
        QCOMPARE(qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), QByteArray("1"));
    // A setting made in the environment stays.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "0");
    TWebBrowser::TurnOffSandboxForRoot();
    QCOMPARE(qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), QByteArray("0"));
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", saved);
}

void TestGoogleMap::addressesFromTheCityBox_data()
{
    QTest::addColumn<QString>("city");
    // The state code selected in the box; "typed:" text is typed in without selecting a code.
    QTest::addColumn<QString>("state");
    QTest::addColumn<QByteArray>("q");
    QTest::addColumn<QByteArray>("zoom");

    QTest::newRow("one word") << "Fresno" << "CA" << QByteArray("Fresno,CA") << QByteArray("14");
    QTest::newRow("two words") << "Santa Rosa" << "CA" << QByteArray("Santa+Rosa,CA") << QByteArray("13");
    QTest::newRow("three words: the second blank stays a blank")
        << "San Luis Obispo" << "CA" << QByteArray("San+Luis%20Obispo,CA") << QByteArray("13");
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
    QTest::newRow("state typed, not selected") << "Fresno" << "typed:zz" << QByteArray("Fresno,")
                                               << QByteArray("14");
    QTest::newRow("empty city") << "" << "CA" << QByteArray(",CA") << QByteArray("14");
    QTest::newRow("control characters around") << "\tFresno\r\n" << "CA" << QByteArray("Fresno,CA")
                                               << QByteArray("14");
    QTest::newRow("a tab is no blank") << "Santa\tRosa" << "CA" << QByteArray("Santa%09Rosa,CA") << QByteArray("14");
    QTest::newRow("plus sign stays") << "A+B" << "CA" << QByteArray("A+B,CA") << QByteArray("14");
    QTest::newRow("placeholder after a plus") << "ca +ca" << "CA" << QByteArray("ca++ca,CA") << QByteArray("13");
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
        QTest::keyClicks(w.cmbxSt8s, state.mid(6));
        QCOMPARE(w.cmbxSt8s->ItemIndex(), -1);
        QCOMPARE(w.cmbxSt8s->currentText(), state.mid(6));
    } else {
        w.cmbxSt8s->SetItemIndex(w.cmbxSt8s->findText(state));
    }

    QByteArray requested, navigated;
    QList<QVariant> loaded;
    whenMapShows([&](TfGoogleMap *map) {
        if (!map)
            return;
        requested = map->WebBrowser1->page()->requestedUrl().toEncoded();
        // The view takes the address as its own once the load ends, offline on its error page.
        QSignalSpy finished(map->WebBrowser1, &QWebEngineView::loadFinished);
        if (finished.wait(20000))
            loaded = finished.takeFirst();
        navigated = map->WebBrowser1->url().toEncoded();
    });
    QTest::mouseClick(w.btnViewMap, Qt::LeftButton);

    QCOMPARE(between(navigated, "&q=", "&ie="), q);
    QCOMPARE(between(navigated, "&z=", "&iwloc="), zoom);
    QCOMPARE(navigated, expectedAddress(q, zoom));
    QCOMPARE(requested, navigated);
    QCOMPARE(loaded, QList<QVariant>{false});
}

void TestGoogleMap::templatesAreFilledAtTheirOwnPlaces_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("address");

    const QString one = QStringLiteral("http://maps.test/maps?f=q&hl=en&geocode=&time=&date=&ttype=&q=%1&ie=UTF8&z=14&iwloc=addr&om=1");
    const QString two = QStringLiteral("http://maps.test/maps?f=q&hl=en&geocode=&time=&date=&ttype=&q=%1&ie=UTF8&z=13&iwloc=addr&om=1");
    QTest::newRow("one word") << QStringList{"Fresno", "CA"} << one.arg("Fresno,CA");
    QTest::newRow("one word, placeholder texts")
        << QStringList{"+ca", "altaville"} << one.arg("+ca,altaville");
    QTest::newRow("two words") << QStringList{"Santa", "Rosa", "CA"} << two.arg("Santa+Rosa,CA");
    QTest::newRow("two words, placeholders swapped")
        << QStringList{"camp", "angels", "+ca"} << two.arg("camp+angels,+ca");
    QTest::newRow("empty values") << QStringList{"", "", ""} << two.arg("+,");
    QTest::newRow("delimiters escaped, rest as typed")
        << QStringList{"a&b", "c#d", "e%f+g h"} << two.arg("a%26b+c%23d,e%25f+g h");
}

void TestGoogleMap::templatesAreFilledAtTheirOwnPlaces()
{
    QFETCH(QStringList, values);
    QFETCH(QString, address);
    const QString site = QStringLiteral("http://maps.test");
    if (values.size() == 2)
        QCOMPARE(OneWordCityAddress(site, values[0], values[1]), address);
    else
        QCOMPARE(TwoWordCityAddress(site, values[0], values[1], values[2]), address);
}

void TestGoogleMap::browserEncodesWhatAnAddressCannotCarry_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("encoded");
    QTest::newRow("unreserved") << "AZaz09-._~" << QByteArray("AZaz09-._~");
    QTest::newRow("delimiters and percent") << "!#$%&'()*+,/:;=?@[]" << QByteArray("!#$%&'()*+,/:;=?@[]");
    QTest::newRow("blank, tab, delete") << QStringLiteral("a b\tc\x7f") << QByteArray("a%20b%09c%7F");
    QTest::newRow("never in a URL") << "\"<>\\^`{|}" << QByteArray("%22%3C%3E%5C%5E%60%7B%7C%7D");
    QTest::newRow("outside ASCII as UTF-8") << QString::fromUtf8("\xc3\xa9\xe2\x82\xac") << QByteArray("%C3%A9%E2%82%AC");
}

void TestGoogleMap::browserEncodesWhatAnAddressCannotCarry()
{
    QFETCH(QString, address);
    QFETCH(QByteArray, encoded);
    QCOMPARE(TWebBrowser::EncodeAddress(address), encoded);
}

void TestGoogleMap::browserRefusesWhatIsNoAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("empty") << "";
    QTest::newRow("no scheme and host") << "/maps?q=Fresno,CA";
    QTest::newRow("broken host") << "https://[maps.google.com/maps";
    QTest::newRow("stray percent sign") << "https://maps.google.com/maps?q=%zz";
}

void TestGoogleMap::browserRefusesWhatIsNoAddress()
{
    QFETCH(QString, address);
    TWebBrowser browser;
    QVERIFY_THROWS_EXCEPTION(Exception, browser.Navigate(address));
    QVERIFY(browser.url().isEmpty());
}

void TestGoogleMap::unitVariablesKeepTheLastCity()
{
    const QString restBefore = MapCityRest;
    auto show = [](const QString &city, const QString &state) {
        whenMapShows([](TfGoogleMap *) {});
        TfGoogleMap::ShowCityMap(city, state);
        return QStringList{MapCity, MapCityRest, MapState}.join(QLatin1Char('|'));
    };
    QCOMPARE(show(QStringLiteral("Fresno"), QStringLiteral("CA")), QStringLiteral("Fresno|%1|CA").arg(restBefore));
    QCOMPARE(show(QStringLiteral("Santa  Rosa "), QStringLiteral("CA")), QStringLiteral("Santa|Rosa|CA"));
    // A city without a blank leaves the rest of the last one that had a blank.
    QCOMPARE(show(QStringLiteral("Reno"), QStringLiteral("NV")), QStringLiteral("Reno|Rosa|NV"));
    QCOMPARE(show(QString(), QString()), QStringLiteral("|Rosa|"));
}

void TestGoogleMap::mapWindowIsModalMaximisedAndGoesAway()
{
    TfLokaraMain &w = *m_window;
    w.edtZipCode->setText(QStringLiteral("94110"));
    QTest::mouseClick(w.btnShowData, Qt::LeftButton);
    QTest::mouseClick(w.radGroupMilesRadius->Button(4), Qt::LeftButton);
    QVERIFY(w.CDSGridDataUSCities->model()->rowCount() > 0);
    const QString before = mainWindowState(w);

    QPointer<TfGoogleMap> shown;
    QStringList seen;
    whenMapShows([&](TfGoogleMap *map) {
        shown = map;
        if (!map)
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
             << map->WebBrowser1->objectName()
             << QStringLiteral("browser fills the window: ") +
                    yes(map->WebBrowser1->isVisible() && map->WebBrowser1->geometry() == map->rect())
             << QString::fromUtf8(map->WebBrowser1->page()->requestedUrl().toEncoded())
             << QStringLiteral("engine helpers: ") + yes(childProcesses() > 0);
    });
    QTest::mouseClick(w.btnViewMap, Qt::LeftButton);

    QCOMPARE(seen, (QStringList{"fGoogleMap", "\"Rurez Ererav Uriziz\" - Ludovar", "modal: yes", "maximised: yes",
                                "owner: no", "minimise and maximise boxes: yes", "font: Tahoma 11", "WebBrowser1",
                                "browser fills the window: yes",
                                QString::fromUtf8(expectedAddress("San+Francisco,CA", "13")), "engine helpers: yes"}));
    QVERIFY(shown.isNull());
    for (QWidget *widget : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<TfGoogleMap *>(widget));
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(mainWindowState(w), before);

    // The main window goes on working.
    QTest::mouseClick(w.btnReset, Qt::LeftButton);
    QCOMPARE(w.edtCity->text(), QString());
}

void TestGoogleMap::restoredWindowHasTheDesignedSizeCentred()
{
    QRect restored, available;
    whenMapShows([&](TfGoogleMap *map) {
        if (!map)
            return;
        available = map->screen()->availableGeometry();
        // What the test compares afterwards tells whether each state was reached.
        (void)QTest::qWaitFor([&] { return map->frameGeometry() == available; });
        map->showNormal();
        (void)QTest::qWaitFor([&] { return map->frameGeometry() != available; });
        restored = map->geometry();
    });
    TfGoogleMap::ShowCityMap(QStringLiteral("Fresno"), QStringLiteral("CA"));
    QCOMPARE(restored.size(), QSize(792, 606));
    QCOMPARE(restored.center(), available.center());
}

void TestGoogleMap::escapeLeavesTheWindowOpen()
{
    bool openAfterEscape = false;
    whenMapShows([&](TfGoogleMap *map) {
        if (!map)
            return;
        QTest::keyClick(map, Qt::Key_Escape);
        openAfterEscape = map->isVisible();
    });
    TfGoogleMap::ShowCityMap(QStringLiteral("Fresno"), QStringLiteral("CA"));
    QVERIFY(openAfterEscape);
}

int main(int argc, char *argv[])
{
    TWebBrowser::PrepareProcess();
    TApplication app(argc, argv);
    TestGoogleMap test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_googlemap.moc"
