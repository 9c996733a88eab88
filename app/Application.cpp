#include "app/Application.h"

#include "app/EventHandler.h"
#include "app/ThemePalette.h"
#include "base/ExceptionHandler.h"
#include "grid/DesignedFonts.h"

#include <QIcon>

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    SetIdentity();
    // The desktop's window list and task bar find the desktop entry and its icon by this name.
    setDesktopFileName(QStringLiteral(LOKARA_APP_ID));
    setWindowIcon(QIcon(QStringLiteral(":/lokara.svg")));
    // Every event handler, slot and event override catches at its own boundary (RunHandler) and
    // reports through the error box: Qt Widgets is built without exceptions, so catching later,
    // around QApplication::notify, would come after one had unwound through its frames.
    SetExceptionHandler(ShowHandlerException);
    RegisterDesignedFonts();
    // The designed text colours need light ground: a dark desktop theme gets Qt's light palette.
    new TThemePalette(this);
}

void TApplication::SetIdentity()
{
    setApplicationName(QStringLiteral("Lokara"));
    setApplicationVersion(QStringLiteral(LOKARA_VERSION));
}
