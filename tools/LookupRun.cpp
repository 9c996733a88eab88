#include "tools/LookupRun.h"

#include "base/Exception.h"
#include "base/NumberFormat.h"
#include "data/SortOrder.h"
#include "search/PlaceLookup.h"
#include "search/PlaceRows.h"
#include "search/RadiusSearch.h"
#include "search/ZipCodeText.h"

#include <cerrno>
#include <cstdio>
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

namespace {

// One line of input without its line break, at most kLongestQueryLine characters: the rest
// of a longer line is read past, not kept, so no input can fill the memory. False at the end.
bool ReadLine(std::FILE *input, QString &line, bool &tooLong)
{
    // A character takes at most four bytes in UTF-8.
    constexpr qsizetype kLongestBytes = 4 * kLongestQueryLine;
    QByteArray bytes;
    tooLong = false;
    int c = std::getc(input);
    if (c == EOF)
        return false;
    for (; c != EOF && c != '\n'; c = std::getc(input)) {
        if (bytes.size() <= kLongestBytes)
            bytes += char(c);
        else
            tooLong = true;
    }
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    line = QString::fromUtf8(bytes);
    tooLong = tooLong || line.size() > kLongestQueryLine;
    return true;
}

} // namespace

bool TLookupRun::RunLines(std::FILE *input)
{
    bool allFound = true;
    int lineNumber = 0;
    QString line;
    for (bool tooLong = false; ReadLine(input, line, tooLong);) {
        ++lineNumber;
        const QString source = QStringLiteral("standard input, line %1").arg(lineNumber);
        if (tooLong) {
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
    // A directory or a closed descriptor reads as an error, not as an empty list.
    if (std::ferror(input)) {
        Report(QStringLiteral("standard input"), qt_error_string(errno));
        return false;
    }
    return allFound;
}

bool TLookupRun::RunQuery(const TLookupQuery &query, const QString &source)
{
    // A database error ends the run: its message says which query met it.
    try {
        return LookUp(query, source);
    } catch (const Exception &error) {
        throw Exception(QStringLiteral("%1: %2").arg(source, error.Message()));
    }
}

bool TLookupRun::LookUp(const TLookupQuery &query, const QString &source)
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
