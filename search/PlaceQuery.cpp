/*
 * Builds the two kinds of place query from the user's texts, trimming them once here. NamesAPlace
 * and the lookups then see the same texts.
 */
#include "search/PlaceQuery.h"

#include "base/TextTrim.h"

TPlaceQuery TPlaceQuery::ZipCode(const QString &zipCode)
{
    TPlaceQuery query;
    query.kind = TKind::ZipCode;
    query.zipCode = TrimControls(zipCode);
    return query;
}

TPlaceQuery TPlaceQuery::CityState(const QString &city, const QString &state)
{
    TPlaceQuery query;
    query.kind = TKind::CityState;
    query.city = TrimControls(city);
    query.state = TrimControls(state);
    return query;
}

bool TPlaceQuery::NamesAPlace() const
{
    if (kind == TKind::ZipCode)
        return !zipCode.isEmpty();
    // A city-and-state query needs both parts; a city alone is not enough.
    return !city.isEmpty() && !state.isEmpty();
}

QString NoPlaceNamedMessage()
{
    return QStringLiteral("You must either enter a valid Zip Code or both City and State");
}
