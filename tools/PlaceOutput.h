#pragma once

#include "tools/LookupArguments.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

class TRecordStore;

// A run's table (LookupRun.h) as lokara-lookup writes it: the columns given, rows in the order
// given, in a format. TSV and CSV write each value as the window shows it (the CSV with its
// formulas neutralised, TableText.h); JSON and GeoJSON write numbers as numbers and NULL as
// null. A BLOB is hex in every format, a DISTANCE rounded to 0.1. For a terminal, the texts of
// TSV and CSV show their control characters escaped (JSON escapes them all anyway).
QByteArray PlaceOutputText(const TRecordStore &table, const std::vector<std::uint32_t> &order,
                           const std::vector<int> &columns, TLookupFormat format, bool terminal);
