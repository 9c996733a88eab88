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

// The rows of a store ordered by the keys, as a permutation of row numbers. Rows that
// compare equal keep their order in the store. NULL sorts before every value.
std::vector<std::uint32_t> BuildSortOrder(const TRecordStore &store, const std::vector<TSortKey> &keys);
