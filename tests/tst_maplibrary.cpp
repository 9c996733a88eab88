// The map library's parts, linked directly: the address templates, the browser's encoding
// and refusals, the engine's sandbox setting and the unit's variables. The window as the
// program loads and shows it is tst_googlemap's.

#include "base/Exception.h"
#include "map/BrowserEngine.h"
#include "map/GoogleMapForm.h"
#include "map/MapAddress.h"
#include "map/WebBrowser.h"

#include <QApplication>
#include <QTimer>
#include <QtTest>

#include <unistd.h>

namespace {

// Closes the modal map window as its close box does, once it shows.
void closeMapWhenShown()
{
    // The timer is started before the map opens because the call that shows it returns only once
    // the window is closed; its ticks run inside that window's event loop every 10 ms until the
    // window appears.
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll] {
        if (auto *map = qobject_cast<TfGoogleMap *>(QApplication::activeModalWidget())) {
            // deleteLater rather than delete, because this runs inside the timer's own timeout
            // signal.
            poll->deleteLater();
            map->close();
        }
    });
    poll->start(10);
}

} // namespace

class TestMapLibrary : public QObject
{
    Q_OBJECT

private slots:
    void sandboxIsTurnedOffOnlyForRoot();
    void templatesAreFilledAtTheirOwnPlaces_data();
    void templatesAreFilledAtTheirOwnPlaces();
    void browserEncodesWhatAnAddressCannotCarry_data();
    void browserEncodesWhatAnAddressCannotCarry();
    void browserRefusesWhatIsNoAddress_data();
    void browserRefusesWhatIsNoAddress();
    void unitVariablesKeepTheLastCity();
};

void TestMapLibrary::sandboxIsTurnedOffOnlyForRoot()
{
    // The caller's value is saved so it can be put back at the end.
    const QByteArray saved = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    // Unsetting first makes the outcome depend only on the effective user id.
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    BrowserEngine::TurnOffSandboxForRoot();
    const bool root = geteuid() == 0;
    // The variable is set only when the effective user id is 0, and then to "1".
    QCOMPARE(qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"), root);
    if (root)
        QCOMPARE(qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), QByteArray("1"));
    // A setting made in the environment stays.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "0");
    BrowserEngine::TurnOffSandboxForRoot();
    QCOMPARE(qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), QByteArray("0"));
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", saved);
}

void TestMapLibrary::templatesAreFilledAtTheirOwnPlaces_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("address");

    // The two templates differ only in the zoom: 14 for a one-word city, 13 for a two-word one.
    const QString one = QStringLiteral("http://maps.test/maps?f=q&hl=en&geocode=&time=&date=&ttype=&q=%1&ie=UTF8&z=14&iwloc=addr&om=1");
    const QString two = QStringLiteral("http://maps.test/maps?f=q&hl=en&geocode=&time=&date=&ttype=&q=%1&ie=UTF8&z=13&iwloc=addr&om=1");
    QTest::newRow("one word") << QStringList{"Fresno", "CA"} << one.arg("Fresno,CA");
    QTest::newRow("one word, placeholder texts")
        << QStringList{"+ca", "altaville"} << one.arg("+ca,altaville");
    // The two words are joined by '+', then a comma and the state follow.
    QTest::newRow("two words") << QStringList{"Santa", "Rosa", "CA"} << two.arg("Santa+Rosa,CA");
    QTest::newRow("two words, placeholders swapped")
        << QStringList{"camp", "angels", "+ca"} << two.arg("camp+angels,+ca");
    // Empty values still leave the separators, giving "+,".
    QTest::newRow("empty values") << QStringList{"", "", ""} << two.arg("+,");
    // Only '&', '#' and '%' are percent-escaped; '+' and the blank stay as typed, so "e%f+g h"
    // becomes "e%25f+g h".
    QTest::newRow("delimiters escaped, rest as typed")
        << QStringList{"a&b", "c#d", "e%f+g h"} << two.arg("a%26b+c%23d,e%25f+g h");
}

void TestMapLibrary::templatesAreFilledAtTheirOwnPlaces()
{
    QFETCH(QStringList, values);
    QFETCH(QString, address);
    const QString site = QStringLiteral("http://maps.test");
    // Two values select the one-word template (city, state), three the two-word one (first word,
    // second word, state).
    if (values.size() == 2)
        QCOMPARE(OneWordCityAddress(site, values[0], values[1]), address);
    else
        QCOMPARE(TwoWordCityAddress(site, values[0], values[1], values[2]), address);
}

void TestMapLibrary::browserEncodesWhatAnAddressCannotCarry_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("encoded");
    QTest::newRow("unreserved") << "AZaz09-._~" << QByteArray("AZaz09-._~");
    // '%' itself passes unchanged, so an escape already in the address, such as "%20", is not
    // escaped again.
    QTest::newRow("delimiters and percent") << "!#$%&'()*+,/:;=?@[]" << QByteArray("!#$%&'()*+,/:;=?@[]");
    // Blank and control characters are escaped with uppercase hex digits.
    QTest::newRow("blank, tab, delete") << QStringLiteral("a b\tc\x7f") << QByteArray("a%20b%09c%7F");
    QTest::newRow("never in a URL") << "\"<>\\^`{|}" << QByteArray("%22%3C%3E%5C%5E%60%7B%7C%7D");
    // A character outside ASCII is written as its UTF-8 bytes, each escaped: two bytes for the
    // first letter here, three for the second.
    QTest::newRow("outside ASCII as UTF-8") << QString::fromUtf8("\xc3\xa9\xe2\x82\xac") << QByteArray("%C3%A9%E2%82%AC");
}

void TestMapLibrary::browserEncodesWhatAnAddressCannotCarry()
{
    QFETCH(QString, address);
    QFETCH(QByteArray, encoded);
    QCOMPARE(TWebBrowser::EncodeAddress(address), encoded);
}

void TestMapLibrary::browserRefusesWhatIsNoAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("empty") << "";
    QTest::newRow("no scheme and host") << "/maps?q=Fresno,CA";
    QTest::newRow("broken host") << "https://[maps.google.com/maps";
    QTest::newRow("stray percent sign") << "https://maps.google.com/maps?q=%zz";
}

void TestMapLibrary::browserRefusesWhatIsNoAddress()
{
    QFETCH(QString, address);
    TWebBrowser browser;
    // A refused address throws Exception, and the browser must not have taken it, so its url stays
    // empty.
    QVERIFY_THROWS_EXCEPTION(Exception, browser.Navigate(address));
    QVERIFY(browser.url().isEmpty());
}

void TestMapLibrary::unitVariablesKeepTheLastCity()
{
    // The value from before is kept because a city without a blank leaves MapCityRest as it was.
    const QString restBefore = MapCityRest;
    auto show = [](const QString &city, const QString &state) {
        closeMapWhenShown();
        TfGoogleMap::ShowCityMap(city, state);
        // After each window closes, the three unit variables are read and joined with '|'.
        return QStringList{MapCity, MapCityRest, MapState}.join(QLatin1Char('|'));
    };
    QCOMPARE(show(QStringLiteral("Fresno"), QStringLiteral("CA")), QStringLiteral("Fresno|%1|CA").arg(restBefore));
    // Doubled and trailing blanks are dropped when the city is split into MapCity and MapCityRest.
    QCOMPARE(show(QStringLiteral("Santa  Rosa "), QStringLiteral("CA")), QStringLiteral("Santa|Rosa|CA"));
    // A city without a blank leaves the rest of the last one that had a blank.
    QCOMPARE(show(QStringLiteral("Reno"), QStringLiteral("NV")), QStringLiteral("Reno|Rosa|NV"));
    // An empty city and state clear MapCity and MapState but keep the rest from "Santa Rosa".
    QCOMPARE(show(QString(), QString()), QStringLiteral("|Rosa|"));
}

int main(int argc, char *argv[])
{
    // A full QApplication is built, since the map is a widget window that must be shown.
    QApplication app(argc, argv);
    TestMapLibrary test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_maplibrary.moc"
