#pragma once

#include "citydb/CityDatabaseWriter.h"

#include <QString>

#include <functional>

class QFile;

// Writes a new city database to a part file beside OUTPUT and renames it over OUTPUT only
// when it is whole: every import goes through here, so a failed run leaves an existing
// OUTPUT as it was and no part file, and a program ended by a signal knows which file to
// remove. A replaced OUTPUT keeps its permission bits; one that is a link keeps the link,
// and the file at its end is replaced, as the window's saves do. Names are used as the
// system's bytes (FileNameBytes).
class TCityDatabaseOutput
{
public:
    // Adds every place of the source to the writer and gives their number; raises Exception
    // to stop the run.
    using TAddPlaces = std::function<int(TCityDatabaseWriter &writer)>;

    // OUTPUT.part-PID (beside the end of OUTPUT's links): unique to this process, and known
    // before the run starts.
    static QString PartPath(const QString &outputPath);

    // Builds OUTPUT from the open source, called sourceName in messages, and gives the number
    // of places. Refuses an output that is the source itself (the same path, a link, another
    // name of it, or standard input read from it) and a source without a place; a database
    // that cannot be written is named with the system's reason.
    static int Write(const QFile &source, const QString &sourceName, const QString &outputPath,
                     const TAddPlaces &addPlaces);
};
