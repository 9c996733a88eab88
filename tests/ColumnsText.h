#pragma once

#include <QString>

class TColumn;
class TDBGridColumns;

// A grid column as one line of text: its field name ("-" before it when hidden), then only
// what differs from a fresh column: settings made on it (a width set to its default shows as
// "w=N=") and those that are not set but always carried.
QString ColumnText(const TColumn &column);
// Every column's text, joined by "; ".
QString ColumnsText(const TDBGridColumns &columns);
