#pragma once

#include <QString>
#include <QStringList>

// What the program's command line asks for: the window on a city database, or only an
// answer (the help, the version, a usage error) and an exit code.
//   lokara [--database FILE]    lokara --help    lokara --version
class CommandLine
{
public:
    // arguments: the program's name first, as QCoreApplication::arguments() gives them.
    // defaultDatabase: the database the window opens when none is named.
    CommandLine(const QStringList &arguments, const QString &defaultDatabase);

    // True when the window should open, on DatabasePath().
    bool StartsWindow() const { return m_startsWindow; }
    QString DatabasePath() const { return m_databasePath; }

    // Otherwise the answer: text for standard output, text for standard error, the exit code.
    QString Output() const { return m_output; }
    QString Errors() const { return m_errors; }
    int ExitCode() const { return m_exitCode; }

    // Writes the answer to standard output and standard error; gives the exit code.
    int Answer() const;

private:
    bool m_startsWindow = false;
    QString m_databasePath;
    QString m_output;
    QString m_errors;
    int m_exitCode = 0;
};
