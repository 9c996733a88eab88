#include "tools/MakeDbArguments.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace {

// The options and arguments of lokara-makedb, on a parser of their own.
struct TMakeDbOptions
{
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Displays this help.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Displays version information.")};
    QCommandLineOption progress{QStringLiteral("progress"),
                                QStringLiteral("Reports on standard error each tenth of the source read (nothing for "
                                               "a pipe, whose size is unknown).")};

    explicit TMakeDbOptions(QCommandLineParser &parser)
    {
        parser.setApplicationDescription(QStringLiteral(
            "Builds Lokara's city database OUTPUT from SOURCE, which is either the GeoNames\n"
            "postal-code file for the United States (US.txt) or an Access database (.mdb or\n"
            ".accdb) with the table uscitiesdata (CITY, STATE, COUNTY, ZIPCODE, LATITUDE,\n"
            "LONGITUDE), such as the USCities.mdb of the classic tool. The file's content tells\n"
            "which it is."));
        parser.addOptions({help, version, progress});
        parser.addPositionalArgument(QStringLiteral("SOURCE"),
                                     QStringLiteral("The file or pipe to read; - for standard input."));
        parser.addPositionalArgument(QStringLiteral("OUTPUT"), QStringLiteral("The database to write."));
    }
};

} // namespace

TMakeDbArguments TMakeDbArguments::Parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    const TMakeDbOptions options(parser);
    TMakeDbArguments result;
    const bool parsed = parser.parse(arguments);
    const QStringList files = parser.positionalArguments();
    if (!parsed)
        result.problem = parser.errorText();
    else if (parser.isSet(options.help))
        result.action = TAction::Help;
    else if (parser.isSet(options.version))
        result.action = TAction::Version;
    else if (files.size() != 2)
        result.problem = QStringLiteral("expected SOURCE and OUTPUT");
    else
        result = {TAction::Build, QString(), files.at(0), files.at(1), parser.isSet(options.progress)};
    return result;
}

QString MakeDbUsage()
{
    QCommandLineParser parser;
    const TMakeDbOptions options(parser);
    // The parser names the program by the path it was started by.
    QString text = parser.helpText();
    const QString usage = QStringLiteral("Usage: ") + QCoreApplication::arguments().value(0);
    if (text.startsWith(usage))
        text.replace(0, usage.size(), QStringLiteral("Usage: lokara-makedb"));
    return text + QStringLiteral("\nExamples:\n"
                                 "  lokara-makedb US.txt cities.db                     the GeoNames file\n"
                                 "  lokara-makedb --progress USCities.mdb USCities.db  an old Access city file\n");
}

int TProgressTenths::Reached(qint64 done, qint64 total)
{
    if (total <= 0)
        return 0;
    const int tenth = int(qMin(done, total) * 10 / total);
    if (tenth <= m_reported)
        return 0;
    m_reported = tenth;
    return tenth * 10;
}
