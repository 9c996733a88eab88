#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

namespace {

// Usage mistakes end with 2, as with most command-line programs; 1 stays the exit code
// of a database that cannot be opened.
constexpr int kUsageError = 2;

} // namespace

CommandLine::CommandLine(const QStringList &arguments, const QString &defaultDatabase)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Looks up places in the United States by ZIP code or by city and state,\n"
        "and lists the places within 10 to 50 miles of them."));
    // Our own help option: Qt's also offers --help-all, which only QCommandLineParser::process
    // can answer, and process ends the program by itself.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Displays this help."));
    const QCommandLineOption database(QStringLiteral("database"),
                                      QStringLiteral("Opens the city database FILE (one made by lokara-makedb)\n"
                                                     "instead of the one installed with Lokara."),
                                      QStringLiteral("FILE"));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    parser.addOption(database);

    const QString program = QFileInfo(arguments.value(0)).fileName();
    const auto usageError = [&](const QString &message) {
        m_errors = QStringLiteral("%1: %2\nTry '%1 --help'.\n").arg(program, message);
        m_exitCode = kUsageError;
    };
    if (!parser.parse(arguments)) {
        usageError(parser.errorText());
    } else if (parser.isSet(help)) {
        m_output = parser.helpText();
    } else if (parser.isSet(version)) {
        m_output = QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                                 QCoreApplication::applicationVersion());
    } else if (!parser.positionalArguments().isEmpty()) {
        usageError(QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().constFirst()));
    } else {
        m_startsWindow = true;
        m_databasePath = parser.isSet(database) ? parser.value(database) : defaultDatabase;
    }
}

int CommandLine::Answer() const
{
    QTextStream(stdout) << m_output;
    QTextStream(stderr) << m_errors;
    return m_exitCode;
}
