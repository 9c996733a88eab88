#pragma once

#include <QStringList>

// How the city-and-state lookups match the city and the state code typed. A city table made
// by lokara-makedb holds each row's city and state also as their keys (NameKey), and the
// lookups match the keys of the texts typed: letter case counts in no alphabet, nor whether a
// letter was typed composed or decomposed; accents count. On a table without the keys (made
// by an earlier lokara-makedb, or by hand) they match the names as they stand, which the
// table's NOCASE collation folds for A to Z only. Either way the lookup is one statement, an
// index search on a table that lokara-makedb made.

// The condition on the city table, "(City = ?) AND (State = ?)" or the same on the keys: its
// first placeholder takes the city, its second the state.
QString CityStateCondition(bool nameKeys);
// What the condition's placeholders take for a city and a state code as typed.
QStringList CityStateValues(bool nameKeys, const QString &city, const QString &state);
