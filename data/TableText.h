#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

// Rows of texts under a title line, as they leave the program: the grid's rows for the
// clipboard and a CSV file, and the command-line lookup's output.
struct TTextTable
{
    QStringList titles;
    QList<QStringList> rows;
};

enum class TTableFormat {
    // Tab-separated, one line per row ending in LF; a cell holding a tab, a line break or a
    // double quote is quoted as in CSV, which is how spreadsheets paste it.
    Tsv,
    // RFC 4180: comma-separated, lines ending in CRLF; a cell holding a comma, a line break
    // or a double quote is quoted, its double quotes doubled.
    Csv,
    // An array of objects, one a row, whose keys are the titles in order and whose values
    // are the cells as strings.
    Json,
};

// The title line and every row in the format, encoded as UTF-8.
QByteArray TableText(const TTextTable &table, TTableFormat format);
