#pragma once

#include "data/SortOrder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class TRecordStore;

// The ranks of the columns that the last sort used, kept for the next sort of the same
// rows: clicking a title again, or adding a key with Shift, ranks no column twice. They
// hold while the rows and their values do; whoever changes those clears them.
class TSortKeys
{
public:
    explicit TSortKeys(const TRecordStore &store) : m_store(store) {}

    // The store's rows ordered by the keys, as BuildSortOrder orders them. The ranks of
    // columns that these keys do not use are let go.
    std::vector<std::uint32_t> Order(const std::vector<TSortKey> &keys);
    void Clear() { m_ranked.clear(); }

    // Bytes held, for measuring.
    size_t MemoryBytes() const;

private:
    struct TRanked
    {
        int column;
        bool caseInsensitive;
        TColumnRanks ranks;
    };

    const TRecordStore &m_store;
    std::vector<TRanked> m_ranked;
};
