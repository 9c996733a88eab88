#pragma once

#include <QString>
#include <QStringList>

// What the command line of lokara-makedb asks for: build OUTPUT from SOURCE, or answer.
struct TMakeDbArguments
{
    enum class TAction { Build, Help, Version, BadUsage };

    TAction action = TAction::BadUsage;
    // Why the command line is not usable, for BadUsage.
    QString problem;
    // The file or pipe to read ("-": standard input) and the database to write.
    QString source;
    QString output;
    // Report each tenth of the source read on standard error.
    bool progress = false;

    // arguments as the program got them, its own name first, file names as the system's bytes
    // read by FileNameText.
    static TMakeDbArguments Parse(const QStringList &arguments);
};

// The text of --help, under the program's name.
QString MakeDbUsage();

// The progress lines of --progress: a tenth of the source read is reported once, the first time
// it is reached.
class TProgressTenths
{
public:
    // The percentage to report now that done of total bytes are read, or 0 for none. A file that
    // grows while it is read reaches 100% and no further; an unknown total (a pipe) reports nothing.
    int Reached(qint64 done, qint64 total);

private:
    int m_reported = 0;
};
