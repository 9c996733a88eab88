#pragma once

#include "base/TableText.h"

#include <QString>

class QMimeData;
class QTableView;

// The rows of a table view as they leave the program: every row of its model in its current
// order, pending edits included, in the columns the view shows, in the order it shows them,
// under their titles. Over the grid's model, a text field's cells stay texts.
TTextTable ShownRows(const QTableView &view);

// Clipboard contents for rows: tab-separated text for pasting, and the same as text/csv.
QMimeData *RowsMimeData(const TTextTable &rows);

// Writes rows as a CSV file in one go: a file that cannot be written completely is left as
// it was (or not made at all); only a regular file is replaced (links followed). Raises with
// the system's reason.
void SaveCsvFile(const TTextTable &rows, const QString &fileName);
