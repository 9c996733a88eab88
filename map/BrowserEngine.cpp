#include "map/BrowserEngine.h"

#include "base/Exception.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStringList>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <unistd.h>

#include <algorithm>

namespace {

// Whether one of the paths is a file that the check passes (executable, readable).
bool AnyFile(const QStringList &paths, bool (QFileInfo::*usable)() const)
{
    return std::any_of(paths.begin(), paths.end(), [usable](const QString &path) {
        const QFileInfo file(path);
        return file.isFile() && (file.*usable)();
    });
}

QStringList InFolders(const QStringList &folders, const QString &name)
{
    QStringList paths;
    for (const QString &folder : folders)
        paths << QDir(folder).filePath(name);
    return paths;
}

// The engine ends the whole program when it cannot find its helper program or its resources.
// Looked for first, in the places the engine looks, they only make the map unavailable. A set
// QTWEBENGINEPROCESS_PATH is the one place for the helper, for the engine as here.
void RequireEngineFiles()
{
    const QString executables = QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath);
    const QString binaries = QLibraryInfo::path(QLibraryInfo::BinariesPath);
    const QString program = QCoreApplication::applicationDirPath();
    const QString data = QLibraryInfo::path(QLibraryInfo::DataPath);

    const QStringList helpers = qEnvironmentVariableIsEmpty("QTWEBENGINEPROCESS_PATH")
                                    ? InFolders({executables, binaries, program}, QStringLiteral("QtWebEngineProcess"))
                                    : QStringList{qEnvironmentVariable("QTWEBENGINEPROCESS_PATH")};
    if (!AnyFile(helpers, &QFileInfo::isExecutable))
        throw Exception(QStringLiteral("The map is not available: the web engine's helper program is missing (%1).")
                            .arg(helpers.join(QStringLiteral(", "))));

    QStringList resourceFolders{data + QStringLiteral("/resources"), data, program,
                                QDir::homePath() + QStringLiteral("/.") + QCoreApplication::applicationName()};
    if (!qEnvironmentVariableIsEmpty("QTWEBENGINE_RESOURCES_PATH"))
        resourceFolders.prepend(qEnvironmentVariable("QTWEBENGINE_RESOURCES_PATH"));
    const QStringList resources = InFolders(resourceFolders, QStringLiteral("qtwebengine_resources.pak"));
    if (!AnyFile(resources, &QFileInfo::isReadable))
        throw Exception(QStringLiteral("The map is not available: the web engine's resources are missing (%1).")
                            .arg(resources.join(QStringLiteral(", "))));
}

} // namespace

void BrowserEngine::Start()
{
    static const bool started = [] {
        RequireEngineFiles();
        TurnOffSandboxForRoot();
        // Chromium's own log lines (errors it recovers from, such as a GPU context made on
        // the second try) are for its developers. Flags set in the environment come after
        // this one and win.
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--log-level=3 " + qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"));
        // The OpenGL context that the engine shares with its views: the engine's library makes
        // it in the application object's constructor when the program links it, and not at all
        // when it is loaded later, as here.
        QtWebEngineQuick::initialize();
        return true;
    }();
    Q_UNUSED(started);
}

void BrowserEngine::TurnOffSandboxForRoot()
{
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}
