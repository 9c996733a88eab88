#include "app/CommandLine.h"

#include "base/FileNameBytes.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

#include <cerrno>
#include <cstdio>

namespace {

// Usage mistakes end with 2, as with most command-line programs; 1 stays the exit code
// of a database that cannot be opened.
constexpr int kUsageError = 2;

// The options every Qt application takes (QGuiApplication's and QApplication's, as Qt
// documents them), with a value or without. The application object applies them when the
// window opens; here they are only recognised, so that they are no usage error.
const char *const kQtOptionsWithValue[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                           "qmljsdebugger", "qwindowgeometry", "qwindowicon", "qwindowtitle",
                                           "session", "display", "geometry", "style", "stylesheet"};
const char *const kQtFlags[] = {"reverse", "widgetcount"};

// The code of a database that cannot be opened, and of an answer that cannot be written.
constexpr int kDatabaseError = 1;
constexpr int kWriteError = 1;

} // namespace

CommandLine::CommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    // Qt's options are single-dash words (-platform, -style), which must not be read as
    // letters run together.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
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
    for (const char *name : kQtOptionsWithValue) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char *name : kQtFlags) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    m_program = QFileInfo(arguments.value(0)).fileName();
    const auto usageError = [&](const QString &message) {
        m_errors = QStringLiteral("%1: %2\nTry '%1 --help'.\n").arg(m_program, message);
        m_exitCode = kUsageError;
    };
    if (!parser.parse(arguments)) {
        usageError(parser.errorText());
    } else if (parser.isSet(help)) {
        // Qt names the program in the usage line only when an application object exists.
        const QString text = parser.helpText();
        m_output = QStringLiteral("Usage: %1 [options]\n").arg(m_program) + text.mid(text.indexOf(u'\n') + 1);
    } else if (parser.isSet(version)) {
        m_output = QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                                 QCoreApplication::applicationVersion());
    } else if (!parser.positionalArguments().isEmpty()) {
        usageError(QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().constFirst()));
    } else if (const QString name = parser.value(database); HoldsForeignBytes(name)) {
        // Qt hands file names to the system as UTF-8: no file of this name can be opened.
        m_errors = QStringLiteral("%1: cannot open the database '%2': %3\n").arg(m_program, ShownFileName(name), ForeignNameReason());
        m_exitCode = kDatabaseError;
    } else {
        m_startsWindow = true;
        m_named = parser.isSet(database);
        m_databasePath = name;
    }
}

QStringList CommandLine::Arguments(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << FileNameText(QByteArray(argv[i]));
    return arguments;
}

int CommandLine::Answer() const
{
    // A script must not take a help or a version cut off (a full disk) for the whole.
    const QByteArray output = m_output.toUtf8();
    const bool written = std::fwrite(output.constData(), 1, size_t(output.size()), stdout) == size_t(output.size()) &&
                         std::fflush(stdout) == 0;
    const int failure = errno;
    QTextStream errors(stderr);
    errors << m_errors;
    if (written)
        return m_exitCode;
    errors << m_program << ": cannot write the output: " << qt_error_string(failure) << '\n';
    return kWriteError;
}
