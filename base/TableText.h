#pragma once

#include "base/NumberFormat.h"

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QStringList>

// Rows of texts under a title line, as they leave the program: the grid's rows for the
// clipboard and a CSV file, and the command-line lookup's output.
struct TTextTable
{
    QStringList titles;
    QList<QStringList> rows;
    // Which columns hold texts by their field's type; a column not marked may hold numbers.
    QList<bool> textColumns = {};
    // The format the numbers in the cells are written in.
    QLocale numberLocale = UserNumberLocale();
};

enum class TTableFormat {
    // Tab-separated, one line per row ending in LF; a cell holding a tab, a line break or a
    // double quote is quoted as in CSV, which is how spreadsheets paste it.
    Tsv,
    // RFC 4180: comma-separated, lines ending in CRLF; a cell holding a comma, a line break
    // or a double quote is quoted, its double quotes doubled. A spreadsheet runs a cell that
    // starts with =, +, -, @, a tab or a carriage return as a formula: such a cell gets an
    // apostrophe before it, which spreadsheets take as "this is text". Numbers stay as they
    // are: a cell of a column that may hold numbers is a number when all of it reads as a
    // finite number in the table's number format ("-122.4153"; "-" or "-1+1" do not). Titles and
    // the cells of text columns are texts always, so "+1" there gets its apostrophe.
    Csv,
    // An array of objects, one a row, whose keys are the titles in order and whose values
    // are the cells as strings; every control character is written as an escape.
    Json,
};

// The title line and every row in the format, encoded as UTF-8.
QByteArray TableText(const TTextTable &table, TTableFormat format);
// The rows alone in TSV or CSV, without the title line: the later parts of a table written a
// part at a time.
QByteArray TableRowsText(const TTextTable &table, TTableFormat format);

// Appends the text as a JSON string: quoted, with every control character escaped.
void AppendJsonString(QString &out, const QString &text);
