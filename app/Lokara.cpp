// Lokara: looks up places in the United States and lists the places around them.

#include "app/Application.h"
#include "app/Startup.h"
#include "map/WebBrowser.h"

int main(int argc, char *argv[])
{
    TWebBrowser::PrepareProcess();
    TApplication app(argc, argv);
    return StartLokara(DefaultDatabasePath());
}
