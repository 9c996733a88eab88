#pragma once

#include "base/TableText.h"
#include "search/PlaceQuery.h"

#include <QString>
#include <QStringList>

// What the command line of lokara-lookup asks for.
struct TLookupArguments
{
    enum class TAction { Lookup, Help, Version, BadUsage };

    TAction action = TAction::BadUsage;
    // Why the command line is not usable, for BadUsage.
    QString problem;
    // A ZIP code, or a city and a state; it names a place for Lookup.
    TPlaceQuery place;
    // The radius item (0 to 4 for 10 to 50 miles), or -1 for the place alone.
    int radiusIndex = -1;
    TTableFormat format = TTableFormat::Tsv;
    // Empty for the database beside the program.
    QString databasePath;

    // arguments as the program got them, its own name first.
    static TLookupArguments Parse(const QStringList &arguments);
};

// The text of --help.
QString LookupUsage();
