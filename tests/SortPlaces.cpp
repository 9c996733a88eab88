#include "SortPlaces.h"

namespace {

TCityRow place(const char *city, const char *state, const char *county, const char *zip, double latitude)
{
    return {QString::fromLatin1(city), QString::fromLatin1(state), QString::fromLatin1(county), QString::fromLatin1(zip),
            latitude, -100.0};
}

} // namespace

std::vector<TCityRow> SortPlaces()
{
    std::vector<TCityRow> rows{place("Bend", "OR", "Deschutes", "97701", 44.0), place("albany", "OR", "Linn", "97321", 44.6),
                               place("Albany", "NY", "Albany", "12207", 42.6), place("Salem", "OR", "Marion", "97301", 44.9),
                               place("Salem", "MA", "Essex", "01970", 42.5), place("Bend", "TX", "San Saba", "76824", 31.1)};
    for (int i = 0; i < 60; ++i)
        rows.push_back(place("Zeta", "WY", "Park", QByteArray::number(82000 + i).constData(), 44.5));
    return rows;
}
