#include "app/Startup.h"

#include "app/LokaraMainForm.h"
#include "app/MessageBoxes.h"
#include "base/Exception.h"
#include "base/InstalledDatabase.h"

#include <QApplication>

#include <memory>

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
