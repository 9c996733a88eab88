#pragma once

class QByteArray;
class QString;
class TDBGridColumns;

// The column layout file: JSON {"Format": "Lokara column layout", "Version": 1, "Columns": [...]}
// with every column in collection order, hidden ones, columns without a field and second
// columns of a field included. A column carries its field name when it has one, Visible
// always, and each other setting only when it was set on the column and differs from its
// default, as the grid's columns tell (TColumn::Is...Stored); a font is carried whole once set.

// At most this many columns, so the widths cannot add up beyond what a view can lay out.
constexpr int kMaxLayoutColumns = 10000;

QByteArray WriteColumnLayout(const TDBGridColumns &columns);
// Adds the columns of a layout to columns. Raises EReadError "Invalid stream format" for
// anything else: not JSON, cut short, another format or version, an unknown setting, a value
// of the wrong type or out of range.
void ReadColumnLayout(const QByteArray &layout, TDBGridColumns &columns);

// A file of that name exists (not a folder).
bool ColumnLayoutFileExists(const QString &fileName);
// Replaces the file as a whole or not at all, a regular file only (links followed); raises
// EFCreateError "Cannot create file" with the reason.
void WriteColumnLayoutFile(const TDBGridColumns &columns, const QString &fileName);
// Raises EFOpenError "Cannot open file" when the file cannot be read or is not a regular
// file (links followed), EReadError naming the file when it is not a layout.
void ReadColumnLayoutFile(const QString &fileName, TDBGridColumns &columns);
// Replaces the columns by those of the file once the whole file has been read (raising as
// ReadColumnLayoutFile, the columns then unchanged); with no such file every column drops
// what was set on it instead.
void LoadColumnLayoutFile(const QString &fileName, TDBGridColumns &columns);
