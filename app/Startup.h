#pragma once

#include <QString>

// <the program's folder>/../share/lokara/USCities.db
QString DefaultDatabasePath();

// Creates and shows the main window on the database and runs the event loop; gives the
// exit code. When the window cannot be created, reports the error and gives 1.
int StartLokara(const QString &databasePath);
