// Lokara: looks up places in the United States and lists the places around them.

#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/Startup.h"

#include <memory>

int main(int argc, char *argv[])
{
    // The help, the version and a usage error are answered before the application object
    // exists: it connects to the display, and they need none.
    TApplication::SetIdentity();
    const CommandLine commandLine(CommandLine::Arguments(argc, argv));
    if (!commandLine.StartsWindow())
        return commandLine.Answer();
    const std::unique_ptr<TApplication> application = StartApplication(argc, argv);
    return StartLokara(commandLine.DatabasePath(DefaultDatabasePath()));
}
