/*
 * Keeps the orders over the record store's stored rows as permutations of row numbers: one per
 * named index, one for the field list and the statement's order, plus a flag per deleted row.
 * Every order comes from BuildOrder, which takes TSortKeys ranks, drops deleted rows and checks
 * unique indexes; m_keys keeps ranks between builds and is cleared whenever stored values may have
 * changed. A change that can fail builds all its new orders into locals first and assigns them
 * only once every build has succeeded. Show must run after each change so that m_shown points at
 * the current order, or is null for the plain statement order.
 */
#include "data/RowOrders.h"

#include "base/Exception.h"
#include "data/FieldList.h"
#include "data/RecordStore.h"
#include "data/SortOrder.h"

#include <algorithm>
#include <numeric>

namespace {

// The per-field flags of a definition, parallel to fields: descending[i] and caseInsensitive[i]
// belong to fields.at(i).
struct TKeyFlags
{
    QStringList fields;
    std::vector<bool> descending;
    std::vector<bool> caseInsensitive;
};

// Which fields of a definition are descending and which ignore case: the named ones, or
// every field when the list is empty and the option is set.
TKeyFlags KeyFlags(const TIndexDef &def)
{
    TKeyFlags flags;
    flags.fields = SplitFieldList(def.Fields);
    const QStringList desc = SplitFieldList(def.DescFields);
    const QStringList caseIns = SplitFieldList(def.CaseInsFields);
    for (const QString &field : flags.fields) {
        flags.descending.push_back(desc.isEmpty() ? bool(def.Options & ixDescending) : IndexOfFieldName(desc, field) >= 0);
        flags.caseInsensitive.push_back(caseIns.isEmpty() ? bool(def.Options & ixCaseInsensitive)
                                                          : IndexOfFieldName(caseIns, field) >= 0);
    }
    return flags;
}

// An unnamed definition over just this field list, with no options, so the field-list order is
// built by the same BuildOrder as a named index.
TIndexDef FieldNamesDef(const QString &fields)
{
    return {QString(), fields, QString(), QString(), {}};
}

// True when any of fieldNames is in the field list; decides whether an order depends on changed
// fields.
bool Uses(const QString &fields, const QStringList &fieldNames)
{
    const QStringList names = SplitFieldList(fields);
    return std::any_of(fieldNames.begin(), fieldNames.end(),
                       [&](const QString &name) { return IndexOfFieldName(names, name) >= 0; });
}

} // namespace

QStringList TRowOrders::Open(const TFieldResolver &fields)
{
    m_keys.Clear();
    m_open = true;
    // Every stored row is shown at first; with the base order and deleted flags empty, the
    // statement's order is the identity 0, 1, 2 …
    m_count = m_store.RowCount();
    m_baseOrder.clear();
    m_deleted.clear();
    QStringList dropped;
    // An index whose fields the new rows lack (the resolver raises) is dropped rather than failing
    // the open; a current name goes with it, and the generation moves so reported lists go stale.
    for (auto it = m_indexes.begin(); it != m_indexes.end();) {
        try {
            (*it)->order = BuildOrder((*it)->def, fields);
            ++it;
        } catch (const EDatabaseError &) {
            if (SameFieldName((*it)->def.Name, m_indexName))
                m_indexName.clear();
            dropped << (*it)->def.Name;
            it = m_indexes.erase(it);
            ++m_generation;
        }
    }
    // A field list that no longer resolves is cleared quietly; it is not among the returned names.
    if (!m_fieldNames.isEmpty()) {
        try {
            m_fieldNamesOrder = BuildOrder(FieldNamesDef(m_fieldNames), fields);
        } catch (const EDatabaseError &) {
            m_fieldNames.clear();
        }
    }
    Show();
    return dropped;
}

void TRowOrders::Close()
{
    m_keys.Clear();
    m_open = false;
    m_count = 0;
    m_shown = nullptr;
    // Swapping with an empty vector frees the memory, which clear() would keep.
    TOrder().swap(m_baseOrder);
    std::vector<std::uint8_t>().swap(m_deleted);
    for (const auto &index : m_indexes)
        TOrder().swap(index->order);
    TOrder().swap(m_fieldNamesOrder);
}

int TRowOrders::PositionOf(std::uint32_t row) const
{
    // With no table a row's position is its own number, valid while below the count.
    if (!m_shown)
        return row < std::uint32_t(m_count) ? int(row) : -1;
    // A linear search over the shown order, so the cost grows with the number of shown rows.
    const auto it = std::find(m_shown->begin(), m_shown->end(), row);
    return it == m_shown->end() ? -1 : int(it - m_shown->begin());
}

TRowOrders::TIndex *TRowOrders::FindIndex(const QString &name) const
{
    for (const auto &index : m_indexes) {
        if (SameFieldName(index->def.Name, name))
            return index.get();
    }
    return nullptr;
}

const TIndexDef *TRowOrders::Definition(const QString &name) const
{
    const TIndex *index = FindIndex(name);
    return index ? &index->def : nullptr;
}

TRowOrders::TOrder TRowOrders::BuildOrder(const TIndexDef &def, const TFieldResolver &fields)
{
    const TKeyFlags flags = KeyFlags(def);
    // Only descending names are checked against the index's fields; a case-insensitive name
    // outside them simply never matches a field.
    for (const QString &name : SplitFieldList(def.DescFields)) {
        if (IndexOfFieldName(flags.fields, name) < 0)
            throw EDatabaseError(QStringLiteral("Field '%1' is not a field of index '%2'").arg(name, def.Name));
    }
    std::vector<TSortKey> keys;
    for (int i = 0; i < flags.fields.size(); ++i)
        keys.push_back({fields(flags.fields.at(i)), flags.descending[size_t(i)], flags.caseInsensitive[size_t(i)]});
    // The ranks cover every stored row, deleted ones included, so those are removed afterwards.
    TOrder order = m_keys.Order(keys);
    if (!m_deleted.empty())
        std::erase_if(order, [&](std::uint32_t row) { return m_deleted[row] != 0; });

    // Duplicates sit next to each other in a sorted order, so comparing neighbours finds them; two
    // values match when their kinds are equal and their display texts compare equal under the
    // key's case rule. Two NULLs therefore match, both having the Null kind and empty text.
    if ((def.Options & ixUnique) && !keys.empty()) {
        const auto same = [&](std::uint32_t a, std::uint32_t b) {
            for (const TSortKey &key : keys) {
                const QString x = m_store.DisplayText(int(a), key.field), y = m_store.DisplayText(int(b), key.field);
                if (m_store.Kind(int(a), key.field) != m_store.Kind(int(b), key.field) ||
                    x.compare(y, key.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive) != 0)
                    return false;
            }
            return true;
        };
        for (size_t i = 1; i < order.size(); ++i) {
            if (same(order[i - 1], order[i]))
                throw EDatabaseError(QStringLiteral("Key violation: index '%1' is unique").arg(def.Name));
        }
    }
    return order;
}

void TRowOrders::AddIndex(const TIndexDef &def, const TFieldResolver &fields)
{
    if (def.Name.isEmpty())
        throw EDatabaseError(QStringLiteral("An index needs a name"));
    if (FindIndex(def.Name))
        throw EDatabaseError(QStringLiteral("Index '%1' already exists").arg(def.Name));
    // The order is built before the index is stored, so a key violation or an unknown field leaves
    // the list unchanged.
    auto index = std::make_unique<TIndex>(TIndex{def, BuildOrder(def, fields)});
    m_indexes.push_back(std::move(index));
    ++m_generation;
}

void TRowOrders::DeleteIndex(const QString &name)
{
    const TIndex *index = FindIndex(name);
    if (!index)
        throw EDatabaseError(QStringLiteral("Index '%1' not found").arg(name));
    // The current name is cleared first, since m_shown may point into this index's order, which
    // the erase frees.
    if (SameFieldName(index->def.Name, m_indexName))
        SetIndexName(QString());
    m_indexes.erase(std::find_if(m_indexes.begin(), m_indexes.end(),
                                 [&](const auto &candidate) { return candidate.get() == index; }));
    ++m_generation;
}

QList<TIndexDef> TRowOrders::Report() const
{
    QList<TIndexDef> reported;
    for (const auto &index : m_indexes) {
        const TKeyFlags flags = KeyFlags(index->def);
        TIndexDef def = index->def;
        // Both options are cleared and set again only when every field has the flag: an index over
        // two fields with both named descending is reported with ixDescending and an empty
        // descending list, while one of two named stays in the list.
        def.Options &= ~TIndexOptions(ixDescending | ixCaseInsensitive);
        QStringList desc, caseIns;
        for (int i = 0; i < flags.fields.size(); ++i) {
            if (flags.descending[size_t(i)])
                desc << flags.fields.at(i);
            if (flags.caseInsensitive[size_t(i)])
                caseIns << flags.fields.at(i);
        }
        // An index with no fields gets neither option; otherwise its empty flag lists would count
        // as all fields.
        const bool any = !flags.fields.isEmpty();
        if (any && desc.size() == flags.fields.size()) {
            def.Options |= ixDescending;
            desc.clear();
        }
        if (any && caseIns.size() == flags.fields.size()) {
            def.Options |= ixCaseInsensitive;
            caseIns.clear();
        }
        def.DescFields = JoinFieldList(desc);
        def.CaseInsFields = JoinFieldList(caseIns);
        reported << def;
    }
    return reported;
}

void TRowOrders::SetIndexName(const QString &name)
{
    QString canonical;
    if (!name.isEmpty()) {
        const TIndex *index = FindIndex(name);
        if (!index)
            throw EDatabaseError(QStringLiteral("Index '%1' not found").arg(name));
        // The name is kept as the definition spells it, not as asked.
        canonical = index->def.Name;
    }
    m_indexName = canonical;
    Show();
}

void TRowOrders::SetIndexFieldNames(const QString &fields, const TFieldResolver &resolver)
{
    TOrder order;
    // While closed only the list is kept, and Open builds its order; a failed build raises before
    // anything changes.
    if (m_open && !fields.isEmpty())
        order = BuildOrder(FieldNamesDef(fields), resolver);
    // A field list replaces any current named index.
    m_indexName.clear();
    m_fieldNames = fields;
    m_fieldNamesOrder = std::move(order);
    Show();
}

bool TRowOrders::ShownOrderUses(const QStringList &fieldNames) const
{
    if (!m_indexName.isEmpty()) {
        const TIndex *index = FindIndex(m_indexName);
        return index && Uses(index->def.Fields, fieldNames);
    }
    return Uses(m_fieldNames, fieldNames);
}

void TRowOrders::AddRow(std::uint32_t row, int basePosition, const TFieldResolver &fields)
{
    // Every order is built before any is replaced, so a refused row (a unique index) changes
    // nothing. The ranks are taken again with the new row; should the store take it back,
    // the others keep their order in them.
    m_keys.Clear();
    std::vector<TOrder> orders;
    orders.reserve(m_indexes.size());
    for (const auto &index : m_indexes)
        orders.push_back(BuildOrder(index->def, fields));
    TOrder fieldNamesOrder;
    if (!m_fieldNames.isEmpty())
        fieldNamesOrder = BuildOrder(FieldNamesDef(m_fieldNames), fields);
    // Appending at the end of an implicit identity keeps it implicit; any other position first
    // makes the table 0 … count−1. E.g. with count 3, row 3 at position 1 gives 0, 3, 1, 2.
    TOrder base = m_baseOrder;
    if (!base.empty() || basePosition != m_count) {
        if (base.empty()) {
            base.resize(size_t(m_count));
            std::iota(base.begin(), base.end(), 0u);
        }
        base.insert(base.begin() + basePosition, row);
    }
    std::vector<std::uint8_t> deleted = m_deleted;
    // Flags exist only once something was deleted; the new row gets one, unset.
    if (!deleted.empty())
        deleted.resize(size_t(row) + 1, 0);

    // Only now, with every build done, are the results moved in.
    for (size_t i = 0; i < m_indexes.size(); ++i)
        m_indexes[i]->order = std::move(orders[i]);
    m_fieldNamesOrder = std::move(fieldNamesOrder);
    m_baseOrder = std::move(base);
    m_deleted = std::move(deleted);
    ++m_count;
    Show();
}

void TRowOrders::RemoveRow(std::uint32_t row)
{
    // A removal breaks the identity, so the statement's order is made into a table before the row
    // is erased from it.
    if (m_baseOrder.empty()) {
        m_baseOrder.resize(size_t(m_count));
        std::iota(m_baseOrder.begin(), m_baseOrder.end(), 0u);
    }
    std::erase(m_baseOrder, row);
    for (const auto &index : m_indexes)
        std::erase(index->order, row);
    std::erase(m_fieldNamesOrder, row);
    // Sized by the store's row count, not the shown count, because it is indexed by stored row
    // number.
    if (m_deleted.empty())
        m_deleted.resize(size_t(m_store.RowCount()), 0);
    m_deleted[row] = 1;
    --m_count;
    // Needed because the base order may just have become a table that m_shown must point to.
    Show();
}

void TRowOrders::Refresh(const QStringList &fieldNames, const TFieldResolver &fields)
{
    // The record was written whole, so any column's ranks may be out of date; when the
    // orders are refused, the caller writes the old values back, and ranks taken with the
    // new ones go too.
    m_keys.Clear();
    std::vector<std::pair<TIndex *, TOrder>> orders;
    // Only orders over a changed field are rebuilt; the others keep their permutation.
    const bool fieldNamesChange = !m_fieldNames.isEmpty() && Uses(m_fieldNames, fieldNames);
    TOrder fieldNamesOrder;
    try {
        for (const auto &index : m_indexes) {
            if (Uses(index->def.Fields, fieldNames))
                orders.emplace_back(index.get(), BuildOrder(index->def, fields));
        }
        if (fieldNamesChange)
            fieldNamesOrder = BuildOrder(FieldNamesDef(m_fieldNames), fields);
    } catch (...) {
        // The ranks were taken with the new values, which the caller is about to write back, so
        // they are dropped before rethrowing.
        m_keys.Clear();
        throw;
    }
    for (auto &[index, order] : orders)
        index->order = std::move(order);
    if (fieldNamesChange)
        m_fieldNamesOrder = std::move(fieldNamesOrder);
    Show();
}

size_t TRowOrders::MemoryBytes() const
{
    // Counts capacities, the memory held, rather than sizes.
    size_t bytes = m_keys.MemoryBytes() + (m_baseOrder.capacity() + m_fieldNamesOrder.capacity()) * sizeof(std::uint32_t) +
                   m_deleted.capacity();
    for (const auto &index : m_indexes)
        bytes += sizeof(TIndex) + index->order.capacity() * sizeof(std::uint32_t);
    return bytes;
}

void TRowOrders::Show()
{
    // The current named index comes first, then the field list, then a statement order held as a
    // table; null means the identity. A current name with no such index also leaves it null.
    m_shown = nullptr;
    if (!m_indexName.isEmpty()) {
        if (const TIndex *index = FindIndex(m_indexName))
            m_shown = &index->order;
    } else if (!m_fieldNames.isEmpty()) {
        m_shown = &m_fieldNamesOrder;
    } else if (!m_baseOrder.empty()) {
        m_shown = &m_baseOrder;
    }
}
