#pragma once

#include <QString>

// A city database of `rows` rows made from the real ones, copied as often as needed with
// each copy moved up to 0.02 degrees, kept in the build folder for later runs.
QString SyntheticCities(const QString &name, size_t rows);
