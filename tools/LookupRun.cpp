#include "tools/LookupRun.h"

#include "base/Exception.h"
#include "data/SortOrder.h"
#include "search/PlaceLookup.h"
#include "search/PlaceRows.h"
#include "search/RadiusSearch.h"
#include "search/ZipCodeText.h"
#include "tools/LineReader.h"
#include "tools/PlaceOutput.h"

#include <numeric>

TLookupRun::TLookupRun(TSqliteConnection &connection, const TLookupArguments &arguments, TPlaceOutput &output,
                       std::function<void(const QString &)> report)
    : m_arguments(arguments), m_output(output), m_report(std::move(report)), m_transaction(connection),
      m_finder(connection, arguments.all), m_suggestions(connection), m_circle(connection, arguments.EarthRadius()),
      m_areaSearch(connection, arguments.area, arguments.EarthRadius())
{
}

bool TLookupRun::RunAll(int input)
{
    const bool allFound = RunQueries(input);
    m_transaction.End();
    return allFound;
}

namespace {

const QString kNoPoint = QStringLiteral("The place has no valid latitude and longitude.");

// A point as a place row: its latitude and longitude, nothing else.
void AppendPoint(TRecordStore &rows, const TGeoPoint &point)
{
    for (int column = 0; column < kPlaceColumnCount; ++column) {
        if (column == kLatitudeColumn)
            rows.AppendFloat(column, point.latitude);
        else if (column == kLongitudeColumn)
            rows.AppendFloat(column, point.longitude);
        else
            rows.AppendNull(column);
    }
    rows.EndRow();
}

// A place row of another store, with a distance.
void AppendWithDistance(TRecordStore &rows, const TRecordStore &from, int row, double distance)
{
    for (int column = 0; column < kDistanceColumn; ++column)
        rows.AppendValue(column, from.Value(row, column));
    rows.AppendFloat(kDistanceColumn, distance);
    rows.EndRow();
}

} // namespace

bool TLookupRun::RunQueries(int input)
{
    if (m_arguments.search == TLookupArguments::TSearch::To && !FindOtherEnd())
        return false;
    if (m_arguments.search == TLookupArguments::TSearch::Area && !ListArea())
        return false;
    if (m_arguments.near) {
        m_transaction.Hold();
        const TGeoPoint point = *m_arguments.near;
        ResetPlaceRows(m_found);
        AppendPoint(m_found, point);
        // A point typed is searched around wherever it is, on the equator and the prime meridian
        // too: the window's rule that a 0 means no place is about the coordinates it stores.
        // Only the window's radius search has a box; the other searches have no radius index.
        TRadiusSearchPlan radius;
        if (m_arguments.search == TLookupArguments::TSearch::Radius) {
            const TRadiusBounds bounds = RadiusBounds(point.latitude, point.longitude, m_arguments.radiusIndex);
            radius = {RadiusStatement(bounds), QString(), bounds};
        }
        return SearchAround(QStringLiteral("--near"), point, radius);
    }
    bool allFound = true;
    for (const TLookupQuery &query : m_arguments.queries) {
        const bool found = query.text == QLatin1String("-") ? RunLines(input) : RunQuery(query);
        allFound = found && allFound;
        if (m_outputFailed)
            return false;
    }
    return allFound;
}

bool TLookupRun::RunLines(int input)
{
    // While the next line is awaited, what is answered so far goes out: a program that feeds
    // queries one at a time gets each answer before it sends the next.
    // So is the file, to its writers.
    TLineReader lines(input, kLongestQueryLine, [this] {
        m_transaction.End();
        m_outputFailed = !m_output.Flush() || m_outputFailed;
    });
    bool allFound = true;
    QString line;
    for (bool tooLong = false; !m_outputFailed && lines.Next(line, tooLong);) {
        ++m_line;
        if (tooLong) {
            Report(QString(), QStringLiteral("The line is longer than %1 characters.").arg(kLongestQueryLine));
            allFound = false;
            continue;
        }
        const TLookupQuery query = ReadQueryLine(line);
        // Blank lines separate groups of queries in many files: they ask for nothing.
        if (query.text.isEmpty())
            continue;
        allFound = RunQuery(query) && allFound;
    }
    m_line = 0;
    // A directory or a closed descriptor reads as an error, not as an empty list.
    if (lines.Error() != 0) {
        Report(QStringLiteral("standard input"), qt_error_string(lines.Error()));
        return false;
    }
    return allFound;
}

bool TLookupRun::RunQuery(const TLookupQuery &query)
{
    // A database error ends the run: its message says which query met it.
    try {
        m_transaction.Hold();
        return LookUp(query);
    } catch (const Exception &error) {
        throw Exception(QStringLiteral("%1: %2").arg(Source(query.text), error.Message()));
    }
}

bool TLookupRun::FindOtherEnd()
{
    m_transaction.Hold();
    ResetPlaceRows(m_to);
    if (m_arguments.toPoint) {
        AppendPoint(m_to, *m_arguments.toPoint);
    } else {
        const TLookupQuery end{QStringLiteral("--to ") + m_arguments.to.text, m_arguments.to.place};
        if (!Find(end, m_to))
            return false;
        if (!PlacePoint(m_to, 0)) {
            Report(end.text, kNoPoint);
            return false;
        }
    }
    return true;
}

bool TLookupRun::ListArea()
{
    m_transaction.Hold();
    ResetPlaceRows(m_around);
    m_areaSearch.Places(std::nullopt, m_around);
    const TPlaceArea &area = m_arguments.area;
    QStringList parts;
    for (const auto &[option, value] : {std::pair{"--state ", area.state}, std::pair{"--county ", area.county},
                                        std::pair{"--prefix ", area.zipPrefix}}) {
        if (!value.isEmpty())
            parts << QLatin1String(option) + value;
    }
    if (m_around.RowCount() == 0) {
        Report(parts.join(u' '), QStringLiteral("No place found"));
        return false;
    }
    // Alone, the area is the answer; else the places given are listed it around.
    if (m_arguments.queries.isEmpty() && !m_arguments.near)
        Write(QString(), m_around);
    return true;
}

bool TLookupRun::LookUp(const TLookupQuery &query)
{
    if (!Find(query, m_found))
        return false;
    if (m_arguments.search == TLookupArguments::TSearch::None) {
        Write(query.text, m_found);
        return true;
    }
    // The window's radius search around the coordinates as the lookup read them, with its stop messages.
    const TRadiusSearchPlan radius =
        m_arguments.search == TLookupArguments::TSearch::Radius
            ? PlanRadiusSearch(m_found.DisplayText(0, kLatitudeColumn), m_found.DisplayText(0, kLongitudeColumn), m_arguments.radiusIndex)
            : TRadiusSearchPlan();
    return SearchAround(query.text, PlacePoint(m_found, 0), radius);
}

bool TLookupRun::Find(const TLookupQuery &query, TRecordStore &rows)
{
    TPlaceQuery place = query.place;
    if (!place.NamesAPlace()) {
        Report(query.text, NoPlaceNamedMessage());
        return false;
    }
    if (place.kind == TPlaceQuery::TKind::ZipCode && IsCityAlone(place.zipCode)) {
        Report(query.text, CityAloneMessage());
        return false;
    }
    if (place.kind == TPlaceQuery::TKind::ZipCode) {
        const TZipCodeText zip = ReadZipCode(place.zipCode);
        if (zip.form == TZipCodeText::TForm::NotAZipCode) {
            Report(query.text, NotFoundMessage(place.kind, QString()));
            return false;
        }
        if (zip.form == TZipCodeText::TForm::ZerosRestored)
            Report(query.text, QStringLiteral("read as ZIP code %1").arg(zip.zipCode));
        place.zipCode = zip.zipCode;
    }
    ResetPlaceRows(rows);
    const QString message = m_finder.Find(place, rows);
    if (!message.isEmpty()) {
        Report(query.text, message + Suggestions(place));
        return false;
    }
    return true;
}

bool TLookupRun::SearchAround(const QString &queryText, const std::optional<TGeoPoint> &centre,
                              const TRadiusSearchPlan &radius)
{
    ResetPlaceRows(m_around);
    if (m_arguments.search == TLookupArguments::TSearch::Area) {
        m_areaSearch.Places(centre, m_around);
    } else if (m_arguments.search == TLookupArguments::TSearch::Radius) {
        if (!radius.stopMessage.isEmpty()) {
            Report(queryText, radius.stopMessage);
            return false;
        }
        m_circle.Box(radius, centre, m_around);
    } else if (!centre) {
        Report(queryText, kNoPoint);
        return false;
    } else if (m_arguments.search == TLookupArguments::TSearch::To) {
        // Both ends, each with its distance from this one.
        AppendWithDistance(m_around, m_found, 0, 0);
        AppendWithDistance(m_around, m_to, 0, GreatCircleDistance(*centre, *PlacePoint(m_to, 0), m_arguments.EarthRadius()));
    } else if (m_arguments.search == TLookupArguments::TSearch::Within) {
        m_circle.Within(*centre, m_arguments.within, m_around);
    } else {
        m_circle.Nearest(*centre, m_arguments.nearest, m_around);
    }
    Write(queryText, m_around);
    return true;
}

void TLookupRun::Write(const QString &queryText, const TRecordStore &places)
{
    std::vector<std::uint32_t> order;
    if (m_arguments.sortColumn.isEmpty()) {
        order.resize(size_t(places.RowCount()));
        std::iota(order.begin(), order.end(), 0u);
    } else {
        const int column = int(PlaceColumnNames().indexOf(m_arguments.sortColumn));
        order = BuildSortOrder(places, {{column, m_arguments.sortDescending, true}});
    }
    m_outputFailed = !m_output.Write(queryText, places, order);
}

QString TLookupRun::Suggestions(const TPlaceQuery &place)
{
    // A city not found in its state is most often a city mistyped.
    constexpr int kSuggestions = 3;
    if (place.kind != TPlaceQuery::TKind::CityState)
        return QString();
    const QStringList names = m_suggestions.Closest(place.city, place.state, kSuggestions);
    return names.isEmpty() ? QString() : QStringLiteral("; did you mean %1?").arg(names.join(QStringLiteral(", ")));
}

QString TLookupRun::Source(const QString &queryText) const
{
    if (m_line == 0)
        return queryText;
    const QString line = QStringLiteral("standard input, line %1").arg(m_line);
    return queryText.isEmpty() ? line : line + QStringLiteral(": ") + queryText;
}

void TLookupRun::Report(const QString &queryText, const QString &message) const
{
    m_report(QStringLiteral("lokara-lookup: %1: %2").arg(Source(queryText), message));
}
