#include "map/GoogleMapForm.h"

#include "base/TextTrim.h"
#include "map/MapAddress.h"
#include "map/MapLibraryEntry.h"
#include "map/WebBrowser.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

#include <memory>
#include <type_traits>

QString MapCity;
QString MapCityRest;
QString MapState;

namespace {

const QString kMapSite = QStringLiteral(LOKARA_MAP_SITE);

// The text before the blank at index blank and the text after it, each trimmed, so the
// blanks that follow the first one do not reach the address.
void SplitCityName(const QString &city, qsizetype blank)
{
    MapCity = TrimControls(city.left(blank + 1));
    MapCityRest = TrimControls(city.mid(blank));
}

} // namespace

TfGoogleMap::TfGoogleMap(QWidget *parent) : QDialog(parent, Qt::Window), WebBrowser1(new TWebBrowser(this))
{
    setObjectName(QStringLiteral("fGoogleMap"));
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    setWindowTitle(QStringLiteral("\"Rurez Ererav Uriziz\" - Ludovar"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(WebBrowser1);

    // The designed client area, centred on the screen: where the window goes when the user restores it.
    QRect designed(0, 0, 792, 606);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        designed.moveCenter(screen->availableGeometry().center());
    setGeometry(designed);
}

void TfGoogleMap::ShowCityMap(const QString &City, const QString &State)
{
    // Destroyed on every way out, also when navigating fails.
    const auto window = std::make_unique<TfGoogleMap>();
    MapState = State;
    const qsizetype blank = City.indexOf(u' ');
    if (blank < 0) {
        MapCity = City;
        NavigateOneWordCity(window.get(), MapCity, MapState);
    } else {
        SplitCityName(City, blank);
        NavigateTwoWordCity(window.get(), MapCity, MapCityRest, MapState);
    }
    window->ShowModal();
}

void TfGoogleMap::ShowModal()
{
    // exec() alone shows the window in its normal state. The state is set here, not at
    // creation: the web view turns the window into an OpenGL one, for which Qt makes a new
    // native window that starts in the normal state.
    setWindowState(Qt::WindowMaximized);
    exec();
}

void TfGoogleMap::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void NavigateOneWordCity(TfGoogleMap *window, const QString &city, const QString &state)
{
    window->WebBrowser1->Navigate(OneWordCityAddress(kMapSite, city, state));
}

void NavigateTwoWordCity(TfGoogleMap *window, const QString &firstWord, const QString &rest, const QString &state)
{
    window->WebBrowser1->Navigate(TwoWordCityAddress(kMapSite, firstWord, rest, state));
}

extern "C" Q_DECL_EXPORT void LokaraShowCityMap(const QString &City, const QString &State)
{
    TfGoogleMap::ShowCityMap(City, State);
}
static_assert(std::is_same_v<decltype(LokaraShowCityMap), ShowCityMapEntry>);
