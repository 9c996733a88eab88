#include "app/Startup.h"

#include "app/Application.h"
#include "app/LokaraMainForm.h"
#include "app/MessageBoxes.h"
#include "base/Exception.h"
#include "base/InstalledDatabase.h"

#include <QApplication>
#include <QFileInfo>
#include <QTextStream>

#include <unistd.h>

#include <cstdio>
#include <memory>

namespace {

QtMessageHandler previousHandler = nullptr;
QString programName;

// What the environment tells of the display the application object tried.
QString NoDisplayReason()
{
    if (const QString display = qEnvironmentVariable("DISPLAY"); !display.isEmpty())
        return QStringLiteral("the display \"%1\" does not answer").arg(display);
    if (const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY"); !wayland.isEmpty())
        return QStringLiteral("DISPLAY is not set, and the Wayland display \"%1\" could not be used").arg(wayland);
    return QStringLiteral("neither DISPLAY nor WAYLAND_DISPLAY is set");
}

// While the application object is made, a fatal message is Qt's failure to start a platform.
void ExitWithoutDisplay(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg) {
        previousHandler(type, context, message);
        return;
    }
    QTextStream(stderr) << programName << ": no display was found: " << NoDisplayReason()
                        << ". Lokara opens a window: start it in a desktop session, or look places up with "
                           "lokara-lookup.\n";
    std::fflush(stderr);
    // The application object is half made: nothing may run its destructors now.
    _exit(1);
}

} // namespace

std::unique_ptr<TApplication> StartApplication(int &argc, char **argv)
{
    programName = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName();
    previousHandler = qInstallMessageHandler(ExitWithoutDisplay);
    auto application = std::make_unique<TApplication>(argc, argv);
    qInstallMessageHandler(previousHandler);
    return application;
}

QString DefaultDatabasePath()
{
    return InstalledDatabasePath(QCoreApplication::applicationDirPath());
}

int StartLokara(const QString &databasePath)
{
    std::unique_ptr<TfLokaraMain> window;
    try {
        window = std::make_unique<TfLokaraMain>(databasePath);
    } catch (const Exception &error) {
        ShowApplicationError(error.ClassName(), error.Message());
        return 1;
    } catch (const std::exception &error) {
        ShowApplicationError(QStringLiteral("std::exception"), QString::fromLocal8Bit(error.what()));
        return 1;
    }
    fLokaraMain = window.get();
    window->show();
    return QApplication::exec();
}
