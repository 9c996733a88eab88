#include "grid/DesignedFonts.h"

#include <QFontDatabase>

void RegisterDesignedFonts()
{
    static const bool registered = [] {
        bool found = true;
        for (const char *file : {"tahoma.ttf", "ms_sans_serif.ttf"}) {
            const QString path = QStringLiteral("/usr/share/wine/fonts/") + QLatin1String(file);
            found &= QFontDatabase::addApplicationFont(path) >= 0;
        }
        return found;
    }();
    Q_UNUSED(registered);
}
