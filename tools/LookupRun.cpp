#include "tools/LookupRun.h"

#include "base/NumberFormat.h"
#include "data/SortOrder.h"
#include "search/PlaceLookup.h"
#include "search/PlaceRows.h"
#include "search/RadiusSearch.h"
#include "search/ZipCodeText.h"

#include <cstdlib>
#include <numeric>

TLookupRun::TLookupRun(TSqliteConnection &connection, const TLookupArguments &arguments,
                       std::function<void(const QString &)> report)
    : m_arguments(arguments), m_report(std::move(report)), m_finder(connection), m_circle(connection, arguments.EarthRadius())
{
    using enum TFieldType;
    m_table.Reset({ftString, ftString, ftString, ftString, ftString, ftFloat, ftFloat, ftFloat});
}

bool TLookupRun::RunAll(std::FILE *input)
{
    if (m_arguments.near) {
        const TGeoPoint point = *m_arguments.near;
        return SearchAround(QString(), QStringLiteral("--near"), point, FloatToStr(point.latitude), FloatToStr(point.longitude));
    }
    bool allFound = true;
    for (const TLookupQuery &query : m_arguments.queries) {
        const bool found = query.text == QLatin1String("-") ? RunLines(input)
                                                                                              : RunQuery(query, query.text);
        allFound = found && allFound;
    }
    return allFound;
}

bool TLookupRun::RunLines(std::FILE *input)
{
    bool allFound = true;
    char *buffer = nullptr;
    size_t capacity = 0;
    int lineNumber = 0;
    for (ssize_t length; (length = getline(&buffer, &capacity, input)) >= 0;) {
        ++lineNumber;
        const QString line = QString::fromUtf8(buffer, length);
        const QString source = QStringLiteral("standard input, line %1").arg(lineNumber);
        if (line.size() > kLongestQueryLine) {
            Report(source, QStringLiteral("The line is longer than %1 characters.").arg(kLongestQueryLine));
            allFound = false;
            continue;
        }
        const TLookupQuery query = ReadQueryLine(line);
        // Blank lines separate groups of queries in many files: they ask for nothing.
        if (query.text.isEmpty())
            continue;
        allFound = RunQuery(query, source + QStringLiteral(": ") + query.text) && allFound;
    }
    std::free(buffer);
    return allFound;
}

bool TLookupRun::RunQuery(const TLookupQuery &query, const QString &source)
{
    TPlaceQuery place = query.place;
    if (!place.NamesAPlace()) {
        Report(source, NoPlaceNamedMessage());
        return false;
    }
    if (place.kind == TPlaceQuery::TKind::ZipCode) {
        const TZipCodeText zip = ReadZipCode(place.zipCode);
        if (zip.form == TZipCodeText::TForm::NotAZipCode) {
            Report(source, NotFoundMessage(place.kind, QString()));
            return false;
        }
        if (zip.form == TZipCodeText::TForm::ZerosRestored)
            Report(source, QStringLiteral("read as ZIP code %1").arg(zip.zipCode));
        place.zipCode = zip.zipCode;
    }
    ResetPlaceRows(m_found);
    const QString message = m_finder.Find(place, m_found);
    if (!message.isEmpty()) {
        Report(source, message);
        return false;
    }
    if (m_arguments.search == TLookupArguments::TSearch::None) {
        AppendRows(query.text, m_found);
        return true;
    }
    return SearchAround(query.text, source, PlacePoint(m_found, 0), m_found.DisplayText(0, kLatitudeColumn),
                        m_found.DisplayText(0, kLongitudeColumn));
}

bool TLookupRun::SearchAround(const QString &queryText, const QString &source, const std::optional<TGeoPoint> &centre,
                              const QString &latitudeText, const QString &longitudeText)
{
    ResetPlaceRows(m_around);
    if (m_arguments.search == TLookupArguments::TSearch::Radius) {
        // The window's box around the coordinates as the lookup read them, and its stop messages.
        const TRadiusSearchPlan plan = PlanRadiusSearch(latitudeText, longitudeText, m_arguments.radiusIndex);
        if (!plan.stopMessage.isEmpty()) {
            Report(source, plan.stopMessage);
            return false;
        }
        m_circle.Box(plan.statement, centre, m_around);
    } else if (!centre) {
        Report(source, QStringLiteral("The place has no valid latitude and longitude."));
        return false;
    } else if (m_arguments.search == TLookupArguments::TSearch::Within) {
        m_circle.Within(*centre, m_arguments.within, m_around);
    } else {
        m_circle.Nearest(*centre, m_arguments.nearest, m_around);
    }
    AppendRows(queryText, m_around);
    return true;
}

void TLookupRun::AppendRows(const QString &queryText, const TRecordStore &places)
{
    const QByteArray text = queryText.toUtf8();
    for (int row = 0; row < places.RowCount(); ++row) {
        m_table.AppendText(kQueryColumn, std::string_view(text.constData(), size_t(text.size())));
        for (int column = 0; column < kPlaceColumnCount; ++column)
            m_table.AppendValue(column + 1, places.Value(row, column));
        m_table.EndRow();
    }
}

void TLookupRun::Report(const QString &source, const QString &message) const
{
    m_report(QStringLiteral("lokara-lookup: %1: %2").arg(source, message));
}

std::vector<std::uint32_t> TLookupRun::Order() const
{
    if (m_arguments.sortColumn.isEmpty()) {
        std::vector<std::uint32_t> order(size_t(m_table.RowCount()));
        std::iota(order.begin(), order.end(), 0u);
        return order;
    }
    const int column = int(SortColumnNames().indexOf(m_arguments.sortColumn));
    return BuildSortOrder(m_table, {{column, m_arguments.sortDescending, true}});
}

std::vector<int> TLookupRun::ShownColumns() const
{
    std::vector<int> columns;
    if (m_arguments.batch)
        columns.push_back(kQueryColumn);
    for (int column = 0; column < kDistanceColumn; ++column)
        columns.push_back(column + 1);
    if (m_arguments.showDistance)
        columns.push_back(kDistanceColumn + 1);
    return columns;
}
