#pragma once

#include "data/IndexDefs.h"
#include "data/SortKeys.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TRecordStore;

// Two numberings of the result set's rows, used by every unit of the store:
//  - a stored row (`row`, std::uint32_t): the row's number in the record store. Rows are
//    numbered in the statement's order when the set opens; a posted new record takes the
//    next number; a deleted row keeps its number and is only left out of every order.
//  - a position (`position`, int): a place in the order shown now, from 0. Here positions
//    count the stored rows shown; the result set adds the record being inserted at its own
//    position on top (TClientDataSet::StoredPosition).

// The orders over the stored rows of the result set: the statement's order, the named
// indexes with their definitions, the order by a field list, which of them is shown, and
// the rows deleted. Every change that can fail leaves all orders as they were.
class TRowOrders
{
public:
    // Finds a field's number by name; raises when the set has no such field.
    using TFieldResolver = std::function<int(const QString &name)>;

    explicit TRowOrders(const TRecordStore &store) : m_store(store), m_keys(store) {}

    // Fresh rows: every kept index is built again over them. Gives the names of the
    // indexes whose fields the new rows lack; they are dropped.
    QStringList Open(const TFieldResolver &fields);
    // Drops the rows from every order; definitions and the current index name stay.
    void Close();
    bool IsOpen() const { return m_open; }

    // The stored rows shown.
    int Count() const { return m_count; }
    std::uint32_t RowAt(int position) const
    {
        return m_shown ? (*m_shown)[size_t(position)] : std::uint32_t(position);
    }
    // -1 when the row is not shown (deleted, or not stored yet).
    int PositionOf(std::uint32_t row) const;

    const TIndexDef *Definition(const QString &name) const;
    // Builds a named index over the rows; it does not become current.
    void AddIndex(const TIndexDef &def, const TFieldResolver &fields);
    void DeleteIndex(const QString &name);
    // The definitions as the result set reports them: an index whose fields are all
    // descending (or all case-insensitive) has the option and an empty field list.
    QList<TIndexDef> Report() const;
    // Counts every change of the named indexes, so a reported list knows when it is stale.
    std::uint64_t Generation() const { return m_generation; }

    const QString &IndexName() const { return m_indexName; }
    void SetIndexName(const QString &name);
    // The order by a field list, when no named index is current.
    QString IndexFieldNames() const { return m_indexName.isEmpty() ? m_fieldNames : QString(); }
    void SetIndexFieldNames(const QString &fields, const TFieldResolver &resolver);
    // Whether the shown order is the statement's, where a new record keeps the place it was inserted at.
    bool ShowsStatementOrder() const { return m_indexName.isEmpty() && m_fieldNames.isEmpty(); }
    // Whether the shown order sorts by any of these fields.
    bool ShownOrderUses(const QStringList &fieldNames) const;

    // A row just appended to the store joins every order: in the statement's order at
    // basePosition, in every index at its sorted place.
    void AddRow(std::uint32_t row, int basePosition, const TFieldResolver &fields);
    void RemoveRow(std::uint32_t row);
    // Sorts again the orders over fields whose values changed.
    void Refresh(const QStringList &fieldNames, const TFieldResolver &fields);

    // Bytes held for the orders and the sort keys, for measuring.
    size_t MemoryBytes() const;

private:
    struct TIndex
    {
        TIndexDef def; // as asked
        std::vector<std::uint32_t> order;
    };
    using TOrder = std::vector<std::uint32_t>;

    TIndex *FindIndex(const QString &name) const;
    TOrder BuildOrder(const TIndexDef &def, const TFieldResolver &fields);
    void Show();

    const TRecordStore &m_store;
    // The ranks of the columns the last order was built on, for the next one.
    TSortKeys m_keys;
    bool m_open = false;
    int m_count = 0;
    // Held by pointer so that the shown order's address survives adding indexes.
    std::vector<std::unique_ptr<TIndex>> m_indexes;
    QString m_indexName;
    QString m_fieldNames;
    TOrder m_fieldNamesOrder;
    // The statement's order; empty while it is 0, 1, 2 … (nothing deleted or inserted in
    // between), which needs no table.
    TOrder m_baseOrder;
    // Rows deleted; empty until the first delete.
    std::vector<std::uint8_t> m_deleted;
    // Null for the statement's order while it needs no table.
    const TOrder *m_shown = nullptr;
    std::uint64_t m_generation = 0;
};
