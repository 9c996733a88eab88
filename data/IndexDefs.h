#pragma once

#include <QFlags>
#include <QList>
#include <QString>

#include <cstdint>

class TRowOrders;

enum TIndexOption : unsigned {
    ixPrimary = 0x01,
    ixUnique = 0x02,
    ixDescending = 0x04,
    ixCaseInsensitive = 0x08,
    ixExpression = 0x10,
    ixNonMaintained = 0x20,
};
Q_DECLARE_FLAGS(TIndexOptions, TIndexOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TIndexOptions)

// A named index of the in-memory result set: its fields in order (a ";" list), the
// descending and the case-insensitive ones among them, and its options.
struct TIndexDef
{
    QString Name;
    QString Fields;
    QString DescFields;
    QString CaseInsFields;
    TIndexOptions Options;
};

// The index definitions as the result set last reported them. Looking one up never
// brings the list up to date; Update does.
class TIndexDefs
{
public:
    explicit TIndexDefs(const TRowOrders &orders) : m_orders(orders) {}

    int Count() const { return int(m_items.size()); }
    const TIndexDef &Items(int index) const { return m_items.at(index); }
    // Finds a definition by name without regard to case; null when there is none.
    const TIndexDef *Find(const QString &name) const;
    // Reports the indexes the result set has now; nothing while it is closed or when
    // the list is up to date already.
    void Update();
    // Forgets the definition of an index that is gone (dropped when the set reopened
    // without its fields), so that nothing goes on looking for it.
    void Drop(const QString &name);

private:
    const TRowOrders &m_orders;
    QList<TIndexDef> m_items;
    // The orders' generation the list was reported at; none before the first report.
    std::uint64_t m_reported = ~std::uint64_t(0);
};
