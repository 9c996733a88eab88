/*
 * Orders a store's rows by sort keys and keeps each key column's ranks for the next call. Ranks
 * already held are reused, missing ones are computed, and any the keys no longer use are dropped.
 * The keys then become rank keys that point into the kept ranks, and SortRows orders the rows.
 */
#include "data/SortKeys.h"

#include "data/RecordStore.h"

#include <algorithm>

std::vector<std::uint32_t> TSortKeys::Order(const std::vector<TSortKey> &keys)
{
    std::vector<TRanked> kept;
    kept.reserve(keys.size());
    try {
        for (const TSortKey &key : keys) {
            const auto same = [&](const TRanked &ranked) {
                return ranked.column == key.field && ranked.caseInsensitive == key.caseInsensitive;
            };
            // When the same column and case setting appear twice in the keys, the column is ranked
            // only once.
            if (std::any_of(kept.begin(), kept.end(), same))
                continue;
            const auto cached = std::find_if(m_ranked.begin(), m_ranked.end(), same);
            if (cached != m_ranked.end())
                kept.push_back(std::move(*cached));
            else
                kept.push_back({key.field, key.caseInsensitive, RankColumn(m_store, key.field, key.caseInsensitive)});
        }
    } catch (...) {
        // Some ranks may have moved out already.
        Clear();
        throw;
    }
    // The rank keys built below point into m_ranked, so they are valid only until the next Order
    // or Clear.
    m_ranked = std::move(kept);

    std::vector<TRankKey> rankKeys;
    rankKeys.reserve(keys.size());
    for (const TSortKey &key : keys) {
        const auto ranked = std::find_if(m_ranked.begin(), m_ranked.end(), [&](const TRanked &candidate) {
            return candidate.column == key.field && candidate.caseInsensitive == key.caseInsensitive;
        });
        // This find_if always succeeds, because every key's pair was kept above.
        rankKeys.push_back({&ranked->ranks, key.descending});
    }
    return SortRows(std::uint32_t(m_store.RowCount()), rankKeys);
}

size_t TSortKeys::MemoryBytes() const
{
    // Counts capacity rather than size, since reserved memory is held as well.
    size_t bytes = m_ranked.capacity() * sizeof(TRanked);
    for (const TRanked &ranked : m_ranked)
        bytes += ranked.ranks.ranks.capacity() * sizeof(std::uint32_t);
    return bytes;
}
