// Lokara: looks up places in the United States and lists the places around them.

#include "app/Application.h"
#include "app/Startup.h"

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    return StartLokara(DefaultDatabasePath());
}
