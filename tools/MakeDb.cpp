// lokara-makedb SOURCE OUTPUT: builds the city database from the GeoNames US postal-code file.

#include "data/Exception.h"
#include "data/GeoNamesImport.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        err << "usage: lokara-makedb SOURCE OUTPUT\n";
        return 2;
    }
    try {
        const int rows = TGeoNamesImport::Run(args.at(1), args.at(2));
        QTextStream(stdout) << args.at(2) << ": " << rows << " places\n";
        return 0;
    } catch (const Exception &error) {
        err << "lokara-makedb: " << error.Message() << '\n';
        return 1;
    }
}
