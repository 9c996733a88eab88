#include "data/SortOrder.h"

#include "data/RecordStore.h"
#include "data/SortKeys.h"

#include <QString>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <numeric>
#include <string>
#include <string_view>

namespace {

// Numbers become unsigned integers whose order is the numbers' order, so that they sort
// as integers. 0 stands for NULL, below every value.

std::uint64_t FloatOrdinal(double value)
{
    const auto bits = std::bit_cast<std::uint64_t>(value == 0 ? 0.0 : value);
    const std::uint64_t ordered = (bits >> 63) ? ~bits : bits | (std::uint64_t(1) << 63);
    return std::max<std::uint64_t>(ordered, 1);
}

std::uint64_t IntegerOrdinal(qint64 value)
{
    return std::max<std::uint64_t>(std::uint64_t(value) ^ (std::uint64_t(1) << 63), 1);
}

// Sorts items by key(item), an unsigned number below 2^bits, a digit at a time from the
// lowest (a least-significant-digit radix sort): linear in the items, and stable. Digits are
// at most 11 bits wide, so that their counters stay in the first-level cache, or one digit
// of up to 16 bits when there are no more counters than items. A digit that all items share
// takes no pass. There are fewer than 2^32 items: they are rows, or texts of rows.
template <typename T, typename Key>
void RadixSort(T *items, size_t n, Key key, int bits)
{
    if (n < 2 || bits == 0)
        return;
    int passes = (bits + 10) / 11;
    if (bits <= 16 && (size_t(1) << bits) <= n)
        passes = 1;
    const int width = (bits + passes - 1) / passes;
    const std::uint64_t mask = (std::uint64_t(1) << width) - 1;
    std::vector<std::uint32_t> counts(size_t(mask) + 1);
    const auto scratch = std::make_unique_for_overwrite<T[]>(n);
    T *from = items;
    T *to = scratch.get();
    for (int pass = 0; pass < passes; ++pass) {
        const int shift = pass * width;
        std::fill(counts.begin(), counts.end(), 0);
        for (size_t i = 0; i < n; ++i)
            ++counts[(key(from[i]) >> shift) & mask];
        if (counts[(key(from[0]) >> shift) & mask] == n)
            continue;
        std::uint32_t position = 0;
        for (std::uint32_t &count : counts) {
            const std::uint32_t here = count;
            count = position;
            position += here;
        }
        for (size_t i = 0; i < n; ++i)
            to[counts[(key(from[i]) >> shift) & mask]++] = from[i];
        std::swap(from, to);
    }
    if (from != items)
        std::copy(from, from + n, items);
}

void AppendFolded(std::string &pool, std::string_view text)
{
    // ASCII folds byte by byte; any other text through Unicode's case folding.
    const size_t start = pool.size();
    pool.resize(start + text.size());
    char *folded = pool.data() + start;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (static_cast<unsigned char>(c) >= 0x80) {
            pool.resize(start);
            const QByteArray unicode = QString::fromUtf8(text.data(), qsizetype(text.size())).toCaseFolded().toUtf8();
            pool.append(unicode.constData(), size_t(unicode.size()));
            return;
        }
        folded[i] = c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
    }
}

// Up to eight bytes read as a number, with loads of fixed size (overlapping for some
// lengths): any function of the bytes serves a hash.
std::uint64_t ShortWord(const char *bytes, size_t size)
{
    if (size >= 4) {
        std::uint32_t first, last;
        std::memcpy(&first, bytes, 4);
        std::memcpy(&last, bytes + size - 4, 4);
        return std::uint64_t(last) << 32 | first;
    }
    if (size == 0)
        return 0;
    const auto byte = [&](size_t i) { return std::uint64_t(static_cast<unsigned char>(bytes[i])); };
    return byte(0) | byte(size / 2) << 8 | byte(size - 1) << 16;
}

std::uint64_t HashBytes(std::string_view text)
{
    // Eight bytes at a time, each mixed by a multiplication (the constants of splitmix64).
    std::uint64_t hash = text.size() * 0x9E3779B97F4A7C15u;
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        hash = (hash ^ word) * 0xBF58476D1CE4E5B9u;
        hash ^= hash >> 31;
    }
    if (i < text.size())
        hash = (hash ^ ShortWord(text.data() + i, text.size() - i)) * 0xBF58476D1CE4E5B9u;
    hash ^= hash >> 29;
    hash *= 0x94D049BB133111EBu;
    return hash ^ (hash >> 32);
}

// The first eight bytes of a text as a big-endian number (zeros past its end): when two
// texts' prefixes differ, the prefixes order them as their bytes do.
std::uint64_t Prefix(std::string_view text)
{
    unsigned char bytes[8] = {};
    std::memcpy(bytes, text.data(), std::min<size_t>(text.size(), 8));
    std::uint64_t prefix = 0;
    for (const unsigned char byte : bytes)
        prefix = prefix << 8 | byte;
    return prefix;
}

constexpr std::uint32_t kNoText = ~std::uint32_t(0);

// Texts by code point, folded first when the key ignores case. Each distinct text is
// found once (by hashing its bytes), folded once and ranked once; the rows take the rank
// of their text.
TColumnRanks TextRanks(const TRecordStore &store, int column, bool caseInsensitive)
{
    const auto rows = std::uint32_t(store.RowCount());
    std::vector<std::string_view> distinct;
    std::vector<std::uint64_t> hashes;
    const auto idOfRow = std::make_unique_for_overwrite<std::uint32_t[]>(rows);
    // Open addressing: a slot holds a distinct text's number plus one, 0 when free; the
    // table is at most half full.
    std::vector<std::uint32_t> table(1024);
    std::string_view previous;
    for (std::uint32_t row = 0; row < rows; ++row) {
        if (store.Kind(int(row), column) != TValueKind::Text) {
            idOfRow[row] = kNoText;
            continue;
        }
        const std::string_view text = store.Utf8(int(row), column);
        // The store keeps a text that repeats the row before once, and hands out the same bytes.
        if (row > 0 && idOfRow[row - 1] != kNoText && text.data() == previous.data() && text.size() == previous.size()) {
            idOfRow[row] = idOfRow[row - 1];
            continue;
        }
        previous = text;
        const std::uint64_t hash = HashBytes(text);
        const size_t mask = table.size() - 1;
        size_t slot = hash & mask;
        for (; table[slot]; slot = (slot + 1) & mask) {
            const std::uint32_t id = table[slot] - 1;
            if (hashes[id] == hash && distinct[id] == text)
                break;
        }
        if (table[slot]) {
            idOfRow[row] = table[slot] - 1;
            continue;
        }
        idOfRow[row] = std::uint32_t(distinct.size());
        table[slot] = std::uint32_t(distinct.size()) + 1;
        distinct.push_back(text);
        hashes.push_back(hash);
        if (2 * distinct.size() > table.size()) {
            std::vector<std::uint32_t> grown(2 * table.size());
            const size_t grownMask = grown.size() - 1;
            for (std::uint32_t id = 0; id < distinct.size(); ++id) {
                size_t at = hashes[id] & grownMask;
                while (grown[at])
                    at = (at + 1) & grownMask;
                grown[at] = id + 1;
            }
            table.swap(grown);
        }
    }

    // The texts that are compared: the folded ones when the key ignores case.
    std::vector<std::string_view> compared = distinct;
    std::string pool;
    if (caseInsensitive) {
        size_t bytes = 0;
        for (const std::string_view text : distinct)
            bytes += text.size();
        pool.reserve(bytes);
        std::vector<size_t> ends(distinct.size());
        for (size_t id = 0; id < distinct.size(); ++id) {
            AppendFolded(pool, distinct[id]);
            ends[id] = pool.size();
        }
        size_t start = 0;
        for (size_t id = 0; id < distinct.size(); ++id) {
            compared[id] = std::string_view(pool.data() + start, ends[id] - start);
            start = ends[id];
        }
    }
    // Sorted by their first eight bytes as a number, then each run of the same first bytes
    // by the whole text.
    struct TPrefixed
    {
        std::uint64_t prefix;
        std::uint32_t id;
    };
    std::vector<TPrefixed> byText(distinct.size());
    for (std::uint32_t id = 0; id < distinct.size(); ++id)
        byText[id] = {Prefix(compared[id]), id};
    RadixSort(byText.data(), byText.size(), [](const TPrefixed &text) { return text.prefix; }, 64);
    for (size_t start = 0; start < byText.size();) {
        size_t end = start + 1;
        while (end < byText.size() && byText[end].prefix == byText[start].prefix)
            ++end;
        if (end - start > 1)
            std::sort(byText.begin() + std::ptrdiff_t(start), byText.begin() + std::ptrdiff_t(end),
                      [&](const TPrefixed &a, const TPrefixed &b) { return compared[a.id] < compared[b.id]; });
        start = end;
    }
    std::vector<std::uint32_t> rankOfId(distinct.size());
    std::uint32_t rank = 0;
    for (size_t i = 0; i < byText.size(); ++i) {
        if (i == 0 || compared[byText[i - 1].id] != compared[byText[i].id])
            ++rank;
        rankOfId[byText[i].id] = rank;
    }

    TColumnRanks ranks;
    ranks.highest = rank;
    ranks.ranks.resize(rows);
    for (std::uint32_t row = 0; row < rows; ++row)
        ranks.ranks[row] = idOfRow[row] == kNoText ? 0 : rankOfId[idOfRow[row]];
    return ranks;
}

// Numbers of one kind, by value: sorted as integers once, then ranked in that order.
TColumnRanks NumberRanks(const TRecordStore &store, int column)
{
    const auto rows = std::uint32_t(store.RowCount());
    struct TItem
    {
        std::uint64_t ordinal;
        std::uint32_t row;
    };
    std::vector<TItem> items;
    items.reserve(rows);
    for (std::uint32_t row = 0; row < rows; ++row) {
        switch (store.Kind(int(row), column)) {
        case TValueKind::Integer:
            items.push_back({IntegerOrdinal(store.Integer(int(row), column)), row});
            break;
        case TValueKind::Float:
            items.push_back({FloatOrdinal(store.Float(int(row), column)), row});
            break;
        default:
            break;
        }
    }
    RadixSort(items.data(), items.size(), [](const TItem &item) { return item.ordinal; }, 64);
    TColumnRanks ranks;
    ranks.ranks.assign(rows, 0);
    std::uint32_t rank = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i == 0 || items[i - 1].ordinal != items[i].ordinal)
            ++rank;
        ranks.ranks[items[i].row] = rank;
    }
    ranks.highest = rank;
    return ranks;
}

// Ranks for a column whose values are of several kinds, in SQLite's order: numbers
// (integers and doubles compared by value), then texts, then blobs. Rare, so plainly sorted.
TColumnRanks MixedRanks(const TRecordStore &store, int column, bool caseInsensitive)
{
    const int rows = store.RowCount();
    std::vector<std::string> folded(static_cast<size_t>(rows));
    std::vector<std::uint32_t> present;
    for (int row = 0; row < rows; ++row) {
        const TValueKind kind = store.Kind(row, column);
        if (kind == TValueKind::Null)
            continue;
        present.push_back(std::uint32_t(row));
        if (kind == TValueKind::Text && caseInsensitive)
            AppendFolded(folded[size_t(row)], store.Utf8(row, column));
    }
    const auto classOf = [&](std::uint32_t row) {
        const TValueKind kind = store.Kind(int(row), column);
        return kind == TValueKind::Integer || kind == TValueKind::Float ? 0 : kind == TValueKind::Text ? 1 : 2;
    };
    // long double holds every 64-bit integer and every double exactly.
    const auto number = [&](std::uint32_t row) {
        return store.Kind(int(row), column) == TValueKind::Integer ? (long double)store.Integer(int(row), column)
                                                                     : (long double)store.Float(int(row), column);
    };
    const auto text = [&](std::uint32_t row) {
        return store.Kind(int(row), column) == TValueKind::Text && caseInsensitive ? std::string_view(folded[row])
                                                                                     : store.Utf8(int(row), column);
    };
    const auto compare = [&](std::uint32_t a, std::uint32_t b) {
        const int ca = classOf(a), cb = classOf(b);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0) {
            const long double x = number(a), y = number(b);
            return x < y ? -1 : y < x ? 1 : 0;
        }
        const int c = text(a).compare(text(b));
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    };
    std::sort(present.begin(), present.end(), [&](std::uint32_t a, std::uint32_t b) { return compare(a, b) < 0; });
    TColumnRanks ranks;
    ranks.ranks.assign(size_t(rows), 0);
    std::uint32_t rank = 0;
    for (size_t i = 0; i < present.size(); ++i) {
        if (i == 0 || compare(present[i - 1], present[i]) != 0)
            ++rank;
        ranks.ranks[present[i]] = rank;
    }
    ranks.highest = rank;
    return ranks;
}

} // namespace

TColumnRanks RankColumn(const TRecordStore &store, int column, bool caseInsensitive)
{
    const int rows = store.RowCount();
    bool integers = false, floats = false, texts = false, blobs = false;
    for (int row = 0; row < rows; ++row) {
        switch (store.Kind(row, column)) {
        case TValueKind::Null:
            break;
        case TValueKind::Integer:
            integers = true;
            break;
        case TValueKind::Float:
            floats = true;
            break;
        case TValueKind::Text:
            texts = true;
            break;
        case TValueKind::Blob:
            blobs = true;
            break;
        }
    }
    if (int(integers) + int(floats) + int(texts) + int(blobs) > 1 || blobs)
        return MixedRanks(store, column, caseInsensitive);
    if (texts)
        return TextRanks(store, column, caseInsensitive);
    return NumberRanks(store, column);
}

std::vector<std::uint32_t> SortRows(std::uint32_t rows, const std::vector<TRankKey> &keys)
{
    std::vector<std::uint32_t> order(rows);
    std::iota(order.begin(), order.end(), 0u);
    if (keys.empty() || rows < 2)
        return order;

    // Each key's rank as the sort sees it: descending turns the ranks round, and NULL (rank
    // 0) then sorts after every value. Ranks run from 0 to highest + 1.
    struct TKeyRanks
    {
        const std::uint32_t *ranks;
        std::uint64_t range;
        std::uint32_t turn;
    };
    std::vector<TKeyRanks> sorted;
    for (const TRankKey &key : keys)
        sorted.push_back({key.ranks->ranks.data(), std::uint64_t(key.ranks->highest) + 2,
                          key.descending ? key.ranks->highest + 1 : 0});
    const auto rankOf = [](const TKeyRanks &key, std::uint32_t row) {
        return key.turn ? key.turn - key.ranks[row] : key.ranks[row];
    };

    // Keys are combined into one number while their ranges fit in 32 bits; a number and the
    // row's place in the order so far make one 64-bit item, sorted by the number. Groups of
    // keys are sorted from the last to the first, each pass stable, so the first group
    // decides and each later one breaks the ties of those before it.
    constexpr std::uint64_t kGroupRange = std::uint64_t(1) << 32;
    const auto items = std::make_unique_for_overwrite<std::uint64_t[]>(rows);
    bool identity = true;
    for (size_t end = sorted.size(); end > 0;) {
        size_t begin = end - 1;
        std::uint64_t groupRange = sorted[begin].range;
        while (begin > 0 && groupRange * sorted[begin - 1].range <= kGroupRange) {
            --begin;
            groupRange *= sorted[begin].range;
        }
        if (end - begin == 1) {
            const TKeyRanks &key = sorted[begin];
            for (std::uint32_t place = 0; place < rows; ++place)
                items[place] = std::uint64_t(rankOf(key, identity ? place : order[place])) << 32 | place;
        } else {
            for (std::uint32_t place = 0; place < rows; ++place) {
                const std::uint32_t row = identity ? place : order[place];
                std::uint64_t combined = 0;
                for (size_t k = begin; k < end; ++k)
                    combined = combined * sorted[k].range + rankOf(sorted[k], row);
                items[place] = combined << 32 | place;
            }
        }
        RadixSort(items.get(), rows, [](std::uint64_t item) { return item >> 32; }, std::bit_width(groupRange - 1));
        if (identity) {
            for (std::uint32_t place = 0; place < rows; ++place)
                order[place] = std::uint32_t(items[place]);
        } else {
            const auto before = std::make_unique_for_overwrite<std::uint32_t[]>(rows);
            std::copy(order.begin(), order.end(), before.get());
            for (std::uint32_t place = 0; place < rows; ++place)
                order[place] = before[std::uint32_t(items[place])];
        }
        identity = false;
        end = begin;
    }
    return order;
}

std::vector<std::uint32_t> BuildSortOrder(const TRecordStore &store, const std::vector<TSortKey> &keys)
{
    return TSortKeys(store).Order(keys);
}
