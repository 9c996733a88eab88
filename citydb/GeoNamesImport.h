#pragma once

#include "citydb/CityDatabaseWriter.h"
#include "citydb/ImportProgress.h"
#include "citydb/ImportWarning.h"

#include <QString>

// Reads the GeoNames US postal-code file (tab-separated, 12 fields a line) into a new
// city database, through TCityDatabaseOutput.
class TGeoNamesImport
{
public:
    // One line of the file as a city row; raises Exception with the reason when malformed.
    static TCityRow ParseLine(const QString &line);

    // Reads sourcePath, a file or a pipe ("-" for standard input), reporting the bytes read
    // of the file's size (of 0 for a pipe) after each line. Gives the number of rows
    // written; raises Exception naming the file and the line, and for an Access database,
    // which only TAccessImport reads, by its file's name. ZIP codes go through TZipCodeCheck,
    // whose warnings name the lines.
    static int Run(const QString &sourcePath, const QString &outputPath, const TImportProgress &progress = {},
                   const TImportWarning &warning = {});
};
