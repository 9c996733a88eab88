#include "tools/PlaceOutput.h"

#include "base/NumberFormat.h"
#include "data/RecordStore.h"
#include "search/PlaceRows.h"
#include "tools/TerminalText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// A distance to a tenth, as people read distances (distances are at most half the Earth's
// circumference, far from where fixed notation grows long).
QString DistanceText(double distance)
{
    char text[32];
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, std::round(distance * 10) / 10, std::chars_format::fixed, 1);
    return error == std::errc() ? QString::fromLatin1(text, end - text) : QString::number(distance, 'f', 1);
}

// A value as text; a number as scripts read it in every locale, with ASCII digits and a
// period (as the window shows it under the C locale), a distance to its tenth.
QString PlainText(const TRecordStore &places, int row, int column)
{
    const TValue value = places.Value(row, column);
    if (value.kind != TValueKind::Float)
        return DisplayText(value);
    return column == kDistanceColumn ? DistanceText(value.number) : FloatToStr(value.number, QLocale::c());
}

// JSON has no infinity; SQLite does.
QString JsonNumber(double value)
{
    return std::isfinite(value) ? QString::number(value, 'g', QLocale::FloatingPointShortest) : QStringLiteral("null");
}

void AppendJsonValue(QString &out, const TRecordStore &places, int row, int column)
{
    const TValue value = places.Value(row, column);
    switch (value.kind) {
    case TValueKind::Null:
        out += QLatin1String("null");
        break;
    case TValueKind::Integer:
        out += QString::number(value.integer);
        break;
    case TValueKind::Float:
        out += column == kDistanceColumn ? PlainText(places, row, column) : JsonNumber(value.number);
        break;
    case TValueKind::Text:
    case TValueKind::Blob:
        AppendJsonString(out, DisplayText(value));
        break;
    }
}

} // namespace

TPlaceOutput::TPlaceOutput(std::FILE *stream, const TLookupArguments &arguments, bool terminal)
    : m_stream(stream), m_format(arguments.format), m_batch(arguments.batch), m_distance(arguments.showDistance),
      m_terminal(terminal)
{
    const QStringList names = PlaceColumnNames();
    if (m_batch)
        m_table.titles << QStringLiteral("QUERY");
    m_table.titles << names.mid(0, kDistanceColumn);
    if (m_distance)
        m_table.titles << names.at(kDistanceColumn);
    for (const QString &title : std::as_const(m_table.titles))
        m_table.textColumns << (title != names.at(kLatitudeColumn) && title != names.at(kLongitudeColumn) &&
                                title != names.at(kDistanceColumn));
    m_table.numberLocale = QLocale::c();
}

void TPlaceOutput::Put(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), m_stream);
}

void TPlaceOutput::Begin()
{
    if (m_begun)
        return;
    m_begun = true;
    switch (m_format) {
    case TLookupFormat::Tsv:
    case TLookupFormat::Csv:
        Put(TableText(TTextTable{m_table.titles, {}, {}, m_table.numberLocale}, TableFormat()));
        break;
    case TLookupFormat::Json:
        Put("[");
        break;
    case TLookupFormat::GeoJson:
        Put("{\"type\": \"FeatureCollection\", \"features\": [");
        break;
    }
}

TTableFormat TPlaceOutput::TableFormat() const
{
    return m_format == TLookupFormat::Csv ? TTableFormat::Csv : TTableFormat::Tsv;
}

bool TPlaceOutput::Write(const QString &queryText, const TRecordStore &places, const std::vector<std::uint32_t> &order)
{
    Begin();
    // A part of the rows at a time: the text of a query of many places is never held whole.
    constexpr size_t kRowsAPart = 256;
    const bool delimited = m_format == TLookupFormat::Tsv || m_format == TLookupFormat::Csv;
    for (size_t first = 0; first < order.size() && !std::ferror(m_stream); first += kRowsAPart) {
        const std::span<const std::uint32_t> part(order.data() + first, std::min(kRowsAPart, order.size() - first));
        Put(delimited ? DelimitedText(queryText, places, part) : JsonText(queryText, places, part));
    }
    return !std::ferror(m_stream);
}

QByteArray TPlaceOutput::DelimitedText(const QString &queryText, const TRecordStore &places,
                                       std::span<const std::uint32_t> order)
{
    const auto shown = [this](const QString &text) { return m_terminal ? TerminalText(text) : text; };
    m_table.rows.clear();
    for (const std::uint32_t row : order) {
        QStringList cells;
        cells.reserve(m_table.titles.size());
        if (m_batch)
            cells << shown(queryText);
        for (int column = 0; column < kDistanceColumn + int(m_distance); ++column)
            cells << shown(PlainText(places, int(row), column));
        m_table.rows << cells;
    }
    return TableRowsText(m_table, TableFormat());
}

QByteArray TPlaceOutput::JsonText(const QString &queryText, const TRecordStore &places,
                                  std::span<const std::uint32_t> order)
{
    const bool geoJson = m_format == TLookupFormat::GeoJson;
    QString out;
    for (const std::uint32_t index : order) {
        const int row = int(index);
        out += m_anyRow ? QLatin1String(",\n  {") : QLatin1String("\n  {");
        m_anyRow = true;
        // A feature a place: its point, and the other columns as its properties. A place
        // without usable coordinates has no geometry, as GeoJSON allows.
        if (geoJson) {
            out += QLatin1String("\"type\": \"Feature\", \"geometry\": ");
            const std::optional<TGeoPoint> point = PlacePoint(places, row);
            // GeoJSON gives a position longitude first.
            out += point ? QStringLiteral("{\"type\": \"Point\", \"coordinates\": [%1, %2]}")
                               .arg(JsonNumber(point->longitude), JsonNumber(point->latitude))
                         : QStringLiteral("null");
            out += QLatin1String(", \"properties\": {");
        }
        bool first = true;
        const auto member = [&](const QString &title) {
            if (!first)
                out += QLatin1String(", ");
            first = false;
            AppendJsonString(out, title);
            out += QLatin1String(": ");
        };
        if (m_batch) {
            member(m_table.titles.first());
            AppendJsonString(out, queryText);
        }
        for (int column = 0; column < kDistanceColumn + int(m_distance); ++column) {
            if (geoJson && (column == kLatitudeColumn || column == kLongitudeColumn))
                continue;
            member(m_table.titles.at(column + int(m_batch)));
            AppendJsonValue(out, places, row, column);
        }
        out += geoJson ? QLatin1String("}}") : QLatin1String("}");
    }
    return out.toUtf8();
}

bool TPlaceOutput::Finish(bool table)
{
    const bool json = m_format == TLookupFormat::Json || m_format == TLookupFormat::GeoJson;
    if (table || json)
        Begin();
    if (m_format == TLookupFormat::Json)
        Put(m_anyRow ? "\n]\n" : "]\n");
    else if (m_format == TLookupFormat::GeoJson)
        Put(m_anyRow ? "\n]}\n" : "]}\n");
    return Flush();
}

bool TPlaceOutput::Flush()
{
    return std::fflush(m_stream) == 0 && !std::ferror(m_stream);
}
