#pragma once

#include <QString>

#include <memory>

class TApplication;

// The application object, connected to the display. Qt reports a display it cannot reach (none
// set, or one that does not answer) as fatal and aborts the program with SIGABRT: instead this
// says on standard error that no display was found, and why, and ends the program with 1.
std::unique_ptr<TApplication> StartApplication(int &argc, char **argv);

// <the program's folder>/../share/lokara/USCities.db
QString DefaultDatabasePath();

// Creates and shows the main window on the database and runs the event loop; gives the
// exit code. When the window cannot be created, reports the error and gives 1.
int StartLokara(const QString &databasePath);
