#pragma once

#include <QString>
#include <QStringList>

// What the program's command line asks for: the window on a city database, or only an
// answer (the help, the version, a usage error) and an exit code. It is read before the
// application object exists, which needs a display that the answers do without.
//   lokara [--database FILE]    lokara --help    lokara --version
class CommandLine
{
public:
    // arguments: the program's name first, then every argument as the program was given it,
    // Qt's own options (-platform, -style …) included: they are left to the application object.
    explicit CommandLine(const QStringList &arguments);

    // The arguments of main as UTF-8, as QCoreApplication reads them, but each byte that is no
    // UTF-8 kept as a lone surrogate (U+DC80 to U+DCFF), so that a name no file can be opened
    // by is told from one that names no file.
    static QStringList Arguments(int argc, char **argv);

    // True when the window should open, on DatabasePath().
    bool StartsWindow() const { return m_startsWindow; }
    // The database named on the command line, or installed when none is.
    QString DatabasePath(const QString &installed) const { return m_named ? m_databasePath : installed; }

    // Otherwise the answer: text for standard output, text for standard error, the exit code.
    QString Output() const { return m_output; }
    QString Errors() const { return m_errors; }
    int ExitCode() const { return m_exitCode; }

    // Writes the answer to standard output and standard error; gives the exit code, or 1 with
    // the reason on standard error when standard output cannot take the answer.
    int Answer() const;

private:
    QString m_program;
    bool m_startsWindow = false;
    bool m_named = false;
    QString m_databasePath;
    QString m_output;
    QString m_errors;
    int m_exitCode = 0;
};
