#pragma once

#include "CityFixture.h"

#include <QString>

#include <vector>

// Places whose order shows a sort: names that differ only in case, one city in several
// states and counties, and enough rows that a grid can scroll.
std::vector<TCityRow> SortPlaces();

// Their six columns by city and ZIP code, as the sort tests open them.
inline const QString kSortPlacesStatement =
    QStringLiteral("SELECT CITY, STATE, COUNTY, ZIPCODE, LATITUDE, LONGITUDE FROM uscitiesdata ORDER BY CITY, ZIPCODE");
