#pragma once

#include "base/TableText.h"

#include <QString>

class QMimeData;
class TClientDataSetGrid;

// The grid's rows as they leave the program: every row of the result set in its current
// order, pending edits included, in the columns the grid shows, in the order it shows them,
// under their titles.
TTextTable ShownRows(const TClientDataSetGrid &grid);

// Clipboard contents for rows: tab-separated text for pasting, and the same as text/csv.
QMimeData *RowsMimeData(const TTextTable &rows);

// Writes rows as a CSV file in one go: a file that cannot be written completely is left as
// it was (or not made at all); only a regular file is replaced (links followed). Raises with
// the system's reason.
void SaveCsvFile(const TTextTable &rows, const QString &fileName);
