#include "tools/PlaceOutput.h"

#include "base/NumberFormat.h"
#include "base/TableText.h"
#include "data/RecordStore.h"
#include "search/PlaceRows.h"
#include "tools/LookupArguments.h"
#include "tools/LookupRun.h"
#include "tools/TerminalText.h"

#include <cmath>

namespace {

constexpr int kDistance = kDistanceColumn + 1;
constexpr int kLatitude = kLatitudeColumn + 1;
constexpr int kLongitude = kLongitudeColumn + 1;

QString Title(int column)
{
    static const QStringList titles = SortColumnNames();
    return titles.at(column);
}

// A distance to a tenth, as people read distances.
double Rounded(double distance)
{
    return std::round(distance * 10) / 10;
}

QString ShownText(const TRecordStore &table, int row, int column)
{
    if (column == kDistance && table.Kind(row, column) == TValueKind::Float)
        return UserNumberLocale().toString(Rounded(table.Float(row, column)), 'f', 1);
    return table.DisplayText(row, column);
}

QByteArray DelimitedText(const TRecordStore &table, const std::vector<std::uint32_t> &order,
                         const std::vector<int> &columns, TTableFormat format, bool terminal)
{
    const auto shown = [terminal](const QString &text) { return terminal ? TerminalText(text) : text; };
    TTextTable text;
    for (const int column : columns) {
        text.titles << Title(column);
        text.textColumns << (column < kLatitude);
    }
    text.rows.reserve(qsizetype(order.size()));
    for (const std::uint32_t row : order) {
        QStringList cells;
        cells.reserve(qsizetype(columns.size()));
        for (const int column : columns)
            cells << shown(ShownText(table, int(row), column));
        text.rows << cells;
    }
    return TableText(text, format);
}

void AppendJsonValue(QString &out, const TRecordStore &table, int row, int column)
{
    const TValueKind kind = table.Kind(row, column);
    if (column == kDistance && kind == TValueKind::Float) {
        out += QString::number(Rounded(table.Float(row, column)), 'f', 1);
    } else if (kind == TValueKind::Integer) {
        out += QString::number(table.Integer(row, column));
    } else if (kind == TValueKind::Float) {
        // JSON has no infinity; SQLite does.
        const double value = table.Float(row, column);
        out += std::isfinite(value) ? QString::number(value, 'g', QLocale::FloatingPointShortest) : QStringLiteral("null");
    } else if (kind == TValueKind::Null) {
        out += QLatin1String("null");
    } else {
        AppendJsonString(out, table.DisplayText(row, column));
    }
}

// The columns as the members of an object: {"TITLE": value, ...}.
void AppendJsonObject(QString &out, const TRecordStore &table, int row, const std::vector<int> &columns)
{
    out += u'{';
    bool first = true;
    for (const int column : columns) {
        if (!first)
            out += QLatin1String(", ");
        first = false;
        AppendJsonString(out, Title(column));
        out += QLatin1String(": ");
        AppendJsonValue(out, table, row, column);
    }
    out += u'}';
}

QString JsonText(const TRecordStore &table, const std::vector<std::uint32_t> &order, const std::vector<int> &columns)
{
    if (order.empty())
        return QStringLiteral("[]\n");
    QString out = QStringLiteral("[\n");
    for (size_t i = 0; i < order.size(); ++i) {
        out += QLatin1String("  ");
        AppendJsonObject(out, table, int(order[i]), columns);
        out += i + 1 < order.size() ? QLatin1String(",\n") : QLatin1String("\n");
    }
    out += QLatin1String("]\n");
    return out;
}

// A feature a place: its point, and the other columns as its properties. A place without
// usable coordinates has no geometry, as GeoJSON allows.
QString GeoJsonText(const TRecordStore &table, const std::vector<std::uint32_t> &order, const std::vector<int> &columns)
{
    std::vector<int> properties;
    for (const int column : columns) {
        if (column != kLatitude && column != kLongitude)
            properties.push_back(column);
    }
    QString out = QStringLiteral("{\"type\": \"FeatureCollection\", \"features\": [");
    for (size_t i = 0; i < order.size(); ++i) {
        const int row = int(order[i]);
        out += i == 0 ? QLatin1String("\n") : QLatin1String(",\n");
        out += QLatin1String("  {\"type\": \"Feature\", \"geometry\": ");
        const std::optional<TGeoPoint> point = PointOf(table.Value(row, kLatitude), table.Value(row, kLongitude));
        if (point) {
            // GeoJSON gives a position longitude first.
            out += QStringLiteral("{\"type\": \"Point\", \"coordinates\": [%1, %2]}")
                       .arg(QString::number(point->longitude, 'g', QLocale::FloatingPointShortest),
                            QString::number(point->latitude, 'g', QLocale::FloatingPointShortest));
        } else {
            out += QLatin1String("null");
        }
        out += QLatin1String(", \"properties\": ");
        AppendJsonObject(out, table, row, properties);
        out += u'}';
    }
    out += order.empty() ? QLatin1String("]}\n") : QLatin1String("\n]}\n");
    return out;
}

} // namespace

QByteArray PlaceOutputText(const TRecordStore &table, const std::vector<std::uint32_t> &order,
                           const std::vector<int> &columns, TLookupFormat format, bool terminal)
{
    switch (format) {
    case TLookupFormat::Tsv:
        return DelimitedText(table, order, columns, TTableFormat::Tsv, terminal);
    case TLookupFormat::Csv:
        return DelimitedText(table, order, columns, TTableFormat::Csv, terminal);
    case TLookupFormat::Json:
        return JsonText(table, order, columns).toUtf8();
    case TLookupFormat::GeoJson:
        break;
    }
    return GeoJsonText(table, order, columns).toUtf8();
}
