#pragma once

class TSqliteConnection;

// Checks, once the connection is open, that the database holds the city table the searches
// read: uscitiesdata a table of its own (a view or a virtual table could compute rows
// without end) with the columns CITY, STATE, COUNTY, ZIPCODE, LATITUDE and LONGITUDE in
// any letter case, each one stored (not generated). Raises EDatabaseError
// naming the database and what is wrong.
void CheckCityTable(TSqliteConnection &connection);

// Whether the city table holds the keys of its cities and states (CityStateMatch.h) as the
// stored columns CITYKEY and STATEKEY; a generated column of that name does not count.
bool HasNameKeys(TSqliteConnection &connection);
