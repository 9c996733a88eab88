#pragma once

#include "base/TableText.h"
#include "tools/LookupArguments.h"

#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

class TRecordStore;

// lokara-lookup's output, written as the run goes: a query's places at a time, as soon as the
// query is answered, so that memory does not grow with the number of queries. The columns are
// QUERY for a batch, the place columns and DISTANCE when asked for. TSV and CSV write each
// value as text (the CSV with its formulas neutralised, TableText.h); JSON and GeoJSON write
// numbers as numbers and NULL as null, and stay one document however many parts they take.
// Numbers are written as scripts read them in every locale: ASCII digits and a period. A BLOB
// is hex in every format, a DISTANCE rounded to 0.1. For a terminal, the texts of TSV and CSV
// show their control characters escaped (JSON escapes them all anyway).
class TPlaceOutput
{
public:
    TPlaceOutput(std::FILE *stream, const TLookupArguments &arguments, bool terminal);

    // Writes places (place rows, PlaceRows.h) in the order given, each under the query's text
    // in a batch. False once the stream fails.
    bool Write(const QString &queryText, const TRecordStore &places, const std::vector<std::uint32_t> &order);
    // Ends the output: a table that got no rows gets its title line (or is an empty JSON
    // document) when table is true; a JSON document is always closed. False when the stream
    // failed.
    bool Finish(bool table);
    // Hands what is written so far on to the reader. False when the stream failed.
    bool Flush();

private:
    void Begin();
    // The format of TSV or CSV.
    TTableFormat TableFormat() const;
    void Put(const QByteArray &bytes);
    QByteArray DelimitedText(const QString &queryText, const TRecordStore &places, std::span<const std::uint32_t> order);
    QByteArray JsonText(const QString &queryText, const TRecordStore &places, std::span<const std::uint32_t> order);

    std::FILE *m_stream;
    TLookupFormat m_format;
    bool m_batch;
    bool m_distance;
    bool m_terminal;
    // The title line, and the rows of a query as texts.
    TTextTable m_table;
    bool m_begun = false;
    bool m_anyRow = false;
};
