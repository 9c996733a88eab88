#include "data/IndexDefs.h"

#include "data/ClientDataSet.h"

const TIndexDef *TIndexDefs::Find(const QString &name) const
{
    for (const TIndexDef &def : m_items) {
        if (def.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &def;
    }
    return nullptr;
}

void TIndexDefs::Update()
{
    if (m_upToDate || !m_owner->Active())
        return;
    m_items = m_owner->ReportIndexes();
    m_upToDate = true;
}
