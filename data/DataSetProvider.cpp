#include "data/DataSetProvider.h"

#include "base/Exception.h"
#include "data/RecordStore.h"

TDataSetProvider::TDataSetProvider(QObject *owner) : QObject(owner)
{
}

std::vector<TFieldDef> TDataSetProvider::GetRecords(TRecordStore &store)
{
    if (!m_dataSet)
        throw EDatabaseError(QStringLiteral("%1: Missing data source").arg(objectName()));
    const bool openedHere = !m_dataSet->Active();
    m_dataSet->Open();
    struct CloseIfOpenedHere
    {
        TDataSet *set;
        bool close;
        ~CloseIfOpenedHere()
        {
            if (close)
                set->Close();
        }
    } guard{m_dataSet, openedHere};

    const std::vector<TFieldDef> defs = m_dataSet->FieldDefs();
    std::vector<TFieldType> types;
    types.reserve(defs.size());
    for (const TFieldDef &def : defs)
        types.push_back(def.type);
    store.Reset(types);

    for (m_dataSet->First(); !m_dataSet->Eof(); m_dataSet->Next())
        m_dataSet->AppendRecord(store);
    return defs;
}
