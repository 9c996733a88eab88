#pragma once

#include <QString>

// A place as the user names it: by ZIP code, or by a city and a state code. The texts are
// trimmed of blanks and control characters, as the lookups use them.
struct TPlaceQuery
{
    enum class TKind { ZipCode, CityState };

    static TPlaceQuery ZipCode(const QString &zipCode);
    // state: the state code, empty when none is chosen.
    static TPlaceQuery CityState(const QString &city, const QString &state);

    // A ZIP code names a place when it is more than blanks and control characters; a city and a
    // state when the city is more than those and a state is given.
    bool NamesAPlace() const;

    TKind kind = TKind::ZipCode;
    QString zipCode;
    QString city;
    QString state;
};

// What a lookup says when the texts name no place.
QString NoPlaceNamedMessage();
