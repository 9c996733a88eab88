#pragma once

#include <QString>

// Where the programs find the city database: <their folder>/../share/lokara/USCities.db,
// so that the build tree and an installed copy both work without a setting.
QString InstalledDatabasePath(const QString &programFolder);
