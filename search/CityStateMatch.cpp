#include "search/CityStateMatch.h"

#include "base/NameKey.h"

QString CityStateCondition(bool nameKeys)
{
    return nameKeys ? QStringLiteral("(CITYKEY = ?) AND (STATEKEY = ?)") : QStringLiteral("(City = ?) AND (State = ?)");
}

QStringList CityStateValues(bool nameKeys, const QString &city, const QString &state)
{
    if (nameKeys)
        return {NameKey(city), NameKey(state)};
    return {city, state};
}
