#pragma once

#include <QString>

// The map page's address: the site's scheme and host followed by the one-word or the
// two-word template, whose sample place in the q value is replaced by the city and state.
// Each value goes in at its own place and is never searched again. Percent signs,
// ampersands and number signs in a value are percent-encoded, so a city's text can neither
// end the q value nor start a key or a fragment; every other character stays as typed.

QString OneWordCityAddress(const QString &site, const QString &city, const QString &state);
QString TwoWordCityAddress(const QString &site, const QString &firstWord, const QString &rest, const QString &state);
