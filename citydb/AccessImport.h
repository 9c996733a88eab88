#pragma once

#include "citydb/MdbReaderProcess.h"
#include "citydb/ImportProgress.h"
#include "citydb/ImportWarning.h"

#include <QString>

class QFile;

// Reads the city table uscitiesdata of an Access database (.mdb) into a new city database,
// through TCityDatabaseOutput. libmdb reads the file in lokara-mdbread, a process of its own
// under limits; here its row stream is checked, the row count compared with the table's
// definition, and every row checked as a GeoNames line is. A file that cannot be read ends
// with "not a readable Access file: <reason>", and OUTPUT stays as it was. A table with more
// rows than its definition counts (as Access leaves a file it did not close) is read whole.
// ZIP codes go through TZipCodeCheck, whose warnings name the rows.
class TAccessImport
{
public:
    // The table and its columns, in the order of a city row.
    static const QString kTable;
    static const QStringList kColumns;

    // Where the programs find the reader: <their folder>/../libexec/lokara/lokara-mdbread.
    static QString ReaderPath(const QString &programFolder);

    // The reader's limits for a file that holds this many bytes on the disk (a sparse hole
    // holds none): 1 GiB of address space; 2 seconds of processor time and one more for every
    // 4 MiB, two minutes at most, and four times as long of waiting. Reading the city table
    // takes about 0.012 s of processor time a MiB.
    static TMdbReaderProcess::TLimits Limits(qint64 heldBytes);

    // The bytes of the open file's content that are stored on the disk.
    static qint64 HeldBytes(const QFile &file);

    // Reads the regular file sourcePath, reporting the rows written of the table's rows after
    // each row. Gives the number of rows written; raises Exception naming the file and the
    // reason.
    static int Run(const QString &sourcePath, const QString &outputPath, const QString &readerPath,
                   const TImportProgress &progress = {}, const TImportWarning &warning = {});
};
