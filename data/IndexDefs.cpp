#include "data/IndexDefs.h"

#include "data/FieldList.h"
#include "data/RowOrders.h"

const TIndexDef *TIndexDefs::Find(const QString &name) const
{
    for (const TIndexDef &def : m_items) {
        if (SameFieldName(def.Name, name))
            return &def;
    }
    return nullptr;
}

void TIndexDefs::Update()
{
    if (!m_orders.IsOpen() || m_reported == m_orders.Generation())
        return;
    m_items = m_orders.Report();
    m_reported = m_orders.Generation();
}

void TIndexDefs::Drop(const QString &name)
{
    m_items.removeIf([&](const TIndexDef &def) { return SameFieldName(def.Name, name); });
}
