/*
 * Builds the database path from the program folder, with the ../ step collapsed.
 */
#include "base/InstalledDatabase.h"

#include <QDir>

QString InstalledDatabasePath(const QString &programFolder)
{
    return QDir::cleanPath(programFolder + QStringLiteral("/../share/lokara/USCities.db"));
}
