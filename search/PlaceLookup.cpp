/*
 * Looks up one place in the city table, either by ZIP code or by city and state, with the user's
 * texts bound as statement parameters. Both lookups go through ReadPlace, which opens a query and
 * copies the named columns of the first row into a TPlace. Find picks the lookup by the query's
 * kind and turns a missing row into an empty TPlace. It then sets the message from the one text
 * that lookup fills in. The city-and-state statement depends on whether the table has name keys;
 * each object checks that once and keeps the answer in m_nameKeys.
 */
#include "search/PlaceLookup.h"

#include "data/Field.h"
#include "data/SqliteQuery.h"
#include "base/TextTrim.h"
#include "search/CityStateMatch.h"
#include "search/CityTable.h"

#include <QStringList>

#include <initializer_list>
#include <utility>

namespace {

// The user's texts are bound where the quoted literals stand. The city-and-state lookup's
// condition follows its select list (CityStateMatch.h).
const QString kZipStatement =
    QStringLiteral("SELECT LATITUDE, LONGITUDE, COUNTY, CITY, STATE FROM USCitiesData WHERE (Zipcode = ?)");
// Ends right after WHERE, because ByCityState appends the condition that fits the table.
const QString kCityStateSelect = QStringLiteral("SELECT LATITUDE, LONGITUDE, COUNTY, ZIPCODE FROM USCitiesData WHERE ");

// Which member of a place a column fills.
using TPlaceColumn = std::pair<const char *, QString TPlace::*>;

// Each column pair names a result column and the TPlace member that receives its text, so one
// routine serves both lookups with different select lists.
std::optional<TPlace> ReadPlace(TSqliteConnection *connection, const QString &statement, const QStringList &values,
                                std::initializer_list<TPlaceColumn> columns)
{
    TSqliteQuery query;
    query.SetConnection(connection);
    query.SQL().SetText(statement);
    // The values are bound in the order of the statement's placeholders; ByCityState gets both
    // from the same name-key flag, so their counts agree.
    query.Parameters() = values;
    query.Open();
    TPlace place;
    // Only the first row is copied; later rows of the same city and state are never read.
    for (const auto &[name, member] : columns)
        place.*member = query.FieldByName(QLatin1String(name)).AsString();
    if (!query.HasCurrentRecord())
        return std::nullopt;
    return place;
}

} // namespace

std::optional<TPlace> TPlaceLookup::ByZipCode(const QString &zipCode) const
{
    return ReadPlace(m_connection, kZipStatement, {zipCode},
                     {{"LATITUDE", &TPlace::latitude}, {"LONGITUDE", &TPlace::longitude}, {"COUNTY", &TPlace::county},
                      {"CITY", &TPlace::city}, {"STATE", &TPlace::state}});
}

std::optional<TPlace> TPlaceLookup::ByCityState(const QString &city, const QString &state) const
{
    // The flag is mutable so this const method can fill it; only the first city-and-state lookup
    // on an object pays for HasNameKeys.
    if (!m_nameKeys)
        m_nameKeys = HasNameKeys(*m_connection);
    return ReadPlace(m_connection, kCityStateSelect + CityStateCondition(*m_nameKeys),
                     CityStateValues(*m_nameKeys, city, state),
                     {{"LATITUDE", &TPlace::latitude}, {"LONGITUDE", &TPlace::longitude}, {"COUNTY", &TPlace::county},
                      {"ZIPCODE", &TPlace::zipCode}});
}

TLookupOutcome TPlaceLookup::Find(const TPlaceQuery &query) const
{
    // No row reads as empty texts, as the window shows it.
    if (query.kind == TPlaceQuery::TKind::ZipCode) {
        const TPlace place = ByZipCode(query.zipCode).value_or(TPlace());
        // For example, a row for ZIP 77001 with an empty city still yields its coordinates, but
        // the message is "No such ZipCode found".
        return {place, NotFoundMessage(query.kind, place.city)};
    }
    const TPlace place = ByCityState(query.city, query.state).value_or(TPlace());
    // The ZIP code decides here, so a matched city row with a blank ZIPCODE also gives the
    // not-found message.
    return {place, NotFoundMessage(query.kind, place.zipCode)};
}

QString NotFoundMessage(TPlaceQuery::TKind kind, const QString &filledIn)
{
    // TrimControls makes a text of only blanks, tabs or other control characters count as missing.
    if (!TrimControls(filledIn).isEmpty())
        return QString();
    return kind == TPlaceQuery::TKind::ZipCode ? QStringLiteral("No such ZipCode found")
                                               : QStringLiteral("No such City/State combination found");
}
