#pragma once

#include <QByteArray>

// An Access city file of any size for measuring, grown from the 300-row test file big.mdb:
// `extraRows` more rows, each a copy of one of its rows with new values of the same lengths
// ("City 0A7", "County 0A7", a five-digit ZIP code, new coordinates), packed into new data
// pages. The table definition's row count is raised and its page map made a reference map
// (one map page), as Access does for a table of more pages than an inline map covers.
// Empty when the template does not look as expected.
QByteArray GrowAccessCityFile(const QByteArray &bigMdb, int extraRows);
