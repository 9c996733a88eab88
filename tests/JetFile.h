#pragma once

#include "citydb/CityDatabaseWriter.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// Access databases written from scratch for the tests, in the layout libmdb reads: the
// header page (its encrypted part naming the code page), the catalog MSysObjects on page 2,
// one user table with its definition (over as many pages as it takes) and its rows on data
// pages found through an inline usage map. Only what a reader of the table needs is there:
// no indexes, no properties, no free-space maps of their own.

// A value as stored: nothing for NULL, else its bytes (a text in its stored form, a number
// little-endian).
using TJetValue = std::optional<QByteArray>;

struct TJetColumn
{
    QString name;
    int type; // a Jet column type (MdbStream::JetType)
};

struct TJetTable
{
    bool jet3 = false;   // Jet 3 (Access 97, 2048-byte pages); else Jet 4
    int codePage = 1252; // named in the header: how Jet 3 stores its texts
    QString name = QStringLiteral("uscitiesdata");
    QList<TJetColumn> columns;
    int rowCount = 0;
    // The values of row n: one for each of the first columns, the rest of them left out of
    // the row as Access leaves out columns added after it was written. A Jet 3 row stays
    // below 256 bytes: no jump table is written.
    std::function<QList<TJetValue>(int row)> row;
    // How many times over the data pages of those rows are written, for a large table made fast.
    int copies = 1;
    // The row count of the table definition; -1 for all the rows written.
    qint64 definitionRows = -1;
};

// The whole file.
QByteArray JetFile(const TJetTable &table);

// The stored forms of values: a Jet 4 text (compressed where every character fits a byte,
// as Access writes it), and a Double.
QByteArray Jet4Text(const QString &text);
QByteArray JetDouble(double value);

// The city table uscitiesdata (CITY, STATE, COUNTY, ZIPCODE as Text, LATITUDE, LONGITUDE as
// Double) of Jet 4 holding these places; an empty text is stored as NULL.
TJetTable JetCityTable(const std::vector<TCityRow> &rows);

// Where the parts of a file that JetFile wrote lie, for tests that damage them.
struct TJetLayout
{
    int pageSize;
    qint64 catalogPage;    // the catalog's definition page
    qint64 definitionPage; // the user table's first definition page
    int columnCount;       // the offset in a definition page of its 16-bit column count
    qint64 columnNames;    // the offset in the file of the user table's first column name's length
};
TJetLayout JetFileLayout(const TJetTable &table);
