#include "data/SortOrder.h"

#include "data/RecordStore.h"

#include <QString>

#include <algorithm>
#include <bit>
#include <numeric>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

// Every key becomes one unsigned number per row whose order is the key's order, so the
// sort itself compares integers only. 0 stands for NULL, below every value.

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

void AppendFolded(std::string &pool, std::string_view text)
{
    const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return (unsigned char)c < 0x80; });
    if (ascii) {
        for (char c : text)
            pool += (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
        return;
    }
    const QByteArray folded = QString::fromUtf8(text.data(), qsizetype(text.size())).toCaseFolded().toUtf8();
    pool.append(folded.constData(), size_t(folded.size()));
}

// Text by code point (UTF-8 byte order), folded first when the key ignores case. Equal
// texts share one rank, found once per distinct text.
std::vector<std::uint64_t> TextOrdinals(const TRecordStore &store, const TSortKey &key)
{
    const int rows = store.RowCount();
    std::vector<std::string_view> texts(static_cast<size_t>(rows));
    std::string pool;
    if (key.caseInsensitive) {
        std::vector<std::uint32_t> ends(static_cast<size_t>(rows));
        for (int row = 0; row < rows; ++row) {
            if (!store.IsNull(row, key.field))
                AppendFolded(pool, store.Utf8(row, key.field));
            ends[size_t(row)] = std::uint32_t(pool.size());
        }
        std::uint32_t start = 0;
        for (int row = 0; row < rows; ++row) {
            texts[size_t(row)] = std::string_view(pool.data() + start, ends[size_t(row)] - start);
            start = ends[size_t(row)];
        }
    } else {
        for (int row = 0; row < rows; ++row)
            texts[size_t(row)] = store.Utf8(row, key.field);
    }

    std::unordered_map<std::string_view, std::uint32_t> ids;
    std::vector<std::string_view> distinct;
    std::vector<std::uint32_t> idOfRow(static_cast<size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        const auto [it, added] = ids.try_emplace(texts[size_t(row)], std::uint32_t(distinct.size()));
        if (added)
            distinct.push_back(texts[size_t(row)]);
        idOfRow[size_t(row)] = it->second;
    }
    std::vector<std::uint32_t> byText(distinct.size());
    std::iota(byText.begin(), byText.end(), 0u);
    std::sort(byText.begin(), byText.end(), [&](std::uint32_t a, std::uint32_t b) { return distinct[a] < distinct[b]; });
    std::vector<std::uint64_t> rankOfId(distinct.size());
    for (size_t rank = 0; rank < byText.size(); ++rank)
        rankOfId[byText[rank]] = rank + 1;

    std::vector<std::uint64_t> ordinals(static_cast<size_t>(rows));
    for (int row = 0; row < rows; ++row)
        ordinals[size_t(row)] = store.IsNull(row, key.field) ? 0 : rankOfId[idOfRow[size_t(row)]];
    return ordinals;
}

// Ranks for a column whose values are of several kinds, in SQLite's order: numbers
// (integers and doubles compared by value), then texts, then blobs. Rare, so plainly sorted.
std::vector<std::uint64_t> MixedOrdinals(const TRecordStore &store, const TSortKey &key)
{
    const int rows = store.RowCount();
    std::vector<std::string> folded(static_cast<size_t>(rows));
    std::vector<std::uint32_t> present;
    for (int row = 0; row < rows; ++row) {
        const TValueKind kind = store.Kind(row, key.field);
        if (kind == TValueKind::Null)
            continue;
        present.push_back(std::uint32_t(row));
        if (kind == TValueKind::Text && key.caseInsensitive)
            AppendFolded(folded[size_t(row)], store.Utf8(row, key.field));
    }
    const auto classOf = [&](std::uint32_t row) {
        const TValueKind kind = store.Kind(int(row), key.field);
        return kind == TValueKind::Integer || kind == TValueKind::Float ? 0 : kind == TValueKind::Text ? 1 : 2;
    };
    // long double holds every 64-bit integer and every double exactly.
    const auto number = [&](std::uint32_t row) {
        return store.Kind(int(row), key.field) == TValueKind::Integer ? (long double)store.Integer(int(row), key.field)
                                                                        : (long double)store.Float(int(row), key.field);
    };
    const auto text = [&](std::uint32_t row) {
        return store.Kind(int(row), key.field) == TValueKind::Text && key.caseInsensitive
                   ? std::string_view(folded[row])
                   : store.Utf8(int(row), key.field);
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
    std::vector<std::uint64_t> ordinals(static_cast<size_t>(rows), 0);
    std::uint64_t rank = 0;
    for (size_t i = 0; i < present.size(); ++i) {
        if (i == 0 || compare(present[i - 1], present[i]) != 0)
            ++rank;
        ordinals[present[i]] = rank;
    }
    return ordinals;
}

std::vector<std::uint64_t> Ordinals(const TRecordStore &store, const TSortKey &key)
{
    const int rows = store.RowCount();
    bool integers = false, floats = false, texts = false, blobs = false;
    for (int row = 0; row < rows; ++row) {
        switch (store.Kind(row, key.field)) {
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
    std::vector<std::uint64_t> ordinals;
    if (int(integers) + int(floats) + int(texts) + int(blobs) > 1 || blobs) {
        ordinals = MixedOrdinals(store, key);
    } else if (texts) {
        ordinals = TextOrdinals(store, key);
    } else {
        ordinals.resize(size_t(rows));
        for (int row = 0; row < rows; ++row) {
            switch (store.Kind(row, key.field)) {
            case TValueKind::Integer:
                ordinals[size_t(row)] = IntegerOrdinal(store.Integer(row, key.field));
                break;
            case TValueKind::Float:
                ordinals[size_t(row)] = FloatOrdinal(store.Float(row, key.field));
                break;
            default:
                ordinals[size_t(row)] = 0;
                break;
            }
        }
    }
    if (key.descending) {
        for (std::uint64_t &ordinal : ordinals)
            ordinal = ~ordinal;
    }
    return ordinals;
}

} // namespace

std::vector<std::uint32_t> BuildSortOrder(const TRecordStore &store, const std::vector<TSortKey> &keys)
{
    std::vector<std::uint32_t> order(static_cast<size_t>(store.RowCount()));
    std::iota(order.begin(), order.end(), 0u);
    if (keys.empty())
        return order;

    std::vector<std::vector<std::uint64_t>> ordinals;
    ordinals.reserve(keys.size());
    for (const TSortKey &key : keys)
        ordinals.push_back(Ordinals(store, key));

    if (ordinals.size() == 1) {
        const std::vector<std::uint64_t> &first = ordinals.front();
        std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return first[a] < first[b]; });
    } else {
        std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
            for (const std::vector<std::uint64_t> &key : ordinals) {
                if (key[a] != key[b])
                    return key[a] < key[b];
            }
            return false;
        });
    }
    return order;
}
