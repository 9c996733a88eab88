#include "app/MapLibrary.h"

#include "app/LibraryFile.h"
#include "base/Exception.h"
#include "map/EngineNotices.h"
#include "map/MapLibraryEntry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace {

struct Loaded
{
    QString path;
    ShowCityMapEntry *showCityMap = nullptr;
};

Loaded &TheLibrary()
{
    static Loaded library;
    return library;
}

QtMessageHandler nextHandler = nullptr;

void KeepEngineNoticesOffTheTerminal(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (!IsEngineNotice(type, context.category, message))
        nextHandler(type, context, message);
}

// Gives the entry of the library at path, or throws why there is none. A library without
// the entry is let go again.
ShowCityMapEntry *Load(const QString &path)
{
    if (const QString problem = LibraryFileProblem(path); !problem.isEmpty())
        throw Exception(QStringLiteral("The map is not available: %1: %2.").arg(path, problem));
    // QLibrary would name the last of the other file names it tries instead.
    if (!QFileInfo::exists(path))
        throw Exception(QStringLiteral("The map is not available: %1 does not exist.").arg(path));
    QLibrary library(path);
    // From here on, while the engine loads and runs, its notices stay off the terminal.
    if (!nextHandler)
        nextHandler = qInstallMessageHandler(KeepEngineNoticesOffTheTerminal);
    if (!library.load())
        throw Exception(QStringLiteral("The map is not available: %1").arg(library.errorString()));
    auto *entry = reinterpret_cast<ShowCityMapEntry *>(library.resolve(kShowCityMapEntryName));
    if (!entry) {
        library.unload();
        throw Exception(QStringLiteral("The map is not available: %1 has no function %2.")
                            .arg(path, QLatin1String(kShowCityMapEntryName)));
    }
    return entry;
}

} // namespace

QString MapLibrary::InstalledPath()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../" LOKARA_MAP_LIBRARY));
}

void MapLibrary::SetPath(const QString &path)
{
    TheLibrary().path = path;
}

void MapLibrary::ShowCityMap(const QString &City, const QString &State)
{
    Loaded &library = TheLibrary();
    if (!library.showCityMap)
        library.showCityMap = Load(library.path.isEmpty() ? InstalledPath() : library.path);
    library.showCityMap(City, State);
}
