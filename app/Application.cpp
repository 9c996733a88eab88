#include "app/Application.h"

#include "app/EventHandler.h"
#include "app/ThemePalette.h"
#include "base/ExceptionHandler.h"

#include <QFontDatabase>
#include <QIcon>

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    SetIdentity();
    // The desktop's window list and task bar find the desktop entry and its icon by this name.
    setDesktopFileName(QStringLiteral(LOKARA_APP_ID));
    setWindowIcon(QIcon(QStringLiteral(":/lokara.svg")));
    // Components that catch at their own event boundary report through the error box too.
    SetExceptionHandler(ShowHandlerException);
    RegisterFonts();
    // The designed text colours need light ground: a dark desktop theme gets Qt's light palette.
    new TThemePalette(this);
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowHandlerException(std::current_exception());
        return false;
    }
}

void TApplication::SetIdentity()
{
    setApplicationName(QStringLiteral("Lokara"));
    setApplicationVersion(QStringLiteral(LOKARA_VERSION));
}

void TApplication::RegisterFonts()
{
    static const bool registered = [] {
        // Only the regular face: Qt emboldens it, and Wine's bold file is not visibly bold.
        return QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf")) >= 0;
    }();
    Q_UNUSED(registered);
}
