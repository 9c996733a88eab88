#pragma once

#include <cstdint>
#include <vector>

class TRecordStore;

struct TSortKey
{
    int field;
    bool descending;
    bool caseInsensitive;
};

// Where each row's value of a column stands among the column's values: 0 for NULL, then
// 1, 2, … in ascending order, equal values sharing a rank. Texts compare by code point
// (UTF-8 byte order), folded first when the key ignores case; numbers by value; a column of
// several kinds in SQLite's order: numbers, then texts, then blobs.
struct TColumnRanks
{
    std::vector<std::uint32_t> ranks;
    std::uint32_t highest = 0;
};
TColumnRanks RankColumn(const TRecordStore &store, int column, bool caseInsensitive);

// A sort key given by its column's ranks.
struct TRankKey
{
    const TColumnRanks *ranks;
    bool descending;
};
// The rows 0 … rows - 1 ordered by the keys, as a permutation of row numbers. Rows whose
// keys are equal keep their order. NULL sorts before every value.
std::vector<std::uint32_t> SortRows(std::uint32_t rows, const std::vector<TRankKey> &keys);

// The rows of a store ordered by the keys, as a permutation of row numbers. Rows that
// compare equal keep their order in the store. NULL sorts before every value.
std::vector<std::uint32_t> BuildSortOrder(const TRecordStore &store, const std::vector<TSortKey> &keys);
