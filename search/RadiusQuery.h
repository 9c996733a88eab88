#pragma once

#include <QString>

class TSqliteConnection;
class TSqliteQuery;
struct TRadiusSearchPlan;

// Runs a radius search on a query: puts the plan's statement in and opens it. SQLite sorts
// the rows whole, so one place in the box whose values together are longer than a row may be
// (TSqliteConnection::MaxValueBytes) stops the search: that raises EDatabaseError naming the
// place by its ZIP code and the database, instead of SQLite's "string or blob too big".
void OpenRadiusQuery(TSqliteQuery &query, const TRadiusSearchPlan &plan);

// Raises that EDatabaseError for a search of the places that meet a condition (a statement's
// WHERE clause of columns and numbers) after SQLite reported a row too big to sort.
[[noreturn]] void RaiseTooLongPlace(TSqliteConnection &connection, const QString &condition);
