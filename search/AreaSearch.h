#pragma once

#include "search/GreatCircle.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class TRecordStore;
class TSqliteConnection;
class TSqliteStatement;

// An area of the city table: the places of a state, of a county of it, whose ZIP codes start
// with some digits, or any of these together. An empty part leaves the places unchosen by it.
struct TPlaceArea
{
    QString state;
    QString county;
    QString zipPrefix;

    bool IsEmpty() const { return state.isEmpty() && county.isEmpty() && zipPrefix.isEmpty(); }
};

// The places of an area, by city and ZIP code, into place rows (ResetPlaceRows), each with its
// great-circle distance from a centre when one is given. State and county compare without
// regard to letter case, as the lookups compare names; the ZIP code prefix is read through the
// ZIP code index.
class TAreaSearch
{
public:
    TAreaSearch(TSqliteConnection &connection, const TPlaceArea &area, double earthRadius);
    ~TAreaSearch();
    TAreaSearch(const TAreaSearch &) = delete;
    TAreaSearch &operator=(const TAreaSearch &) = delete;

    void Places(const std::optional<TGeoPoint> &centre, TRecordStore &rows);

private:
    TSqliteConnection &m_connection;
    TPlaceArea m_area;
    double m_radius;
    std::unique_ptr<TSqliteStatement> m_statement;
};

// The statement of an area: only the conditions of the parts it has, each value bound.
QString AreaStatement(const TPlaceArea &area);

// The states the city table holds places of: each code once, in capitals (the lookups take a
// state in any letter case), in alphabetical order, none empty.
QStringList HeldStateCodes(TSqliteConnection &connection);
