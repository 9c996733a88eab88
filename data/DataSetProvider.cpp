#include "data/DataSetProvider.h"

#include "data/Exception.h"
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

    const int columns = int(types.size());
    for (m_dataSet->First(); !m_dataSet->Eof(); m_dataSet->Next()) {
        for (int column = 0; column < columns; ++column) {
            if (m_dataSet->IsNullValue(column)) {
                store.AppendNull(column);
                continue;
            }
            switch (types[size_t(column)]) {
            case TFieldType::ftFloat:
                store.AppendFloat(column, m_dataSet->FloatValue(column));
                break;
            case TFieldType::ftLargeint:
                store.AppendInteger(column, m_dataSet->IntegerValue(column));
                break;
            case TFieldType::ftString:
                store.AppendText(column, m_dataSet->Utf8Value(column));
                break;
            }
        }
        store.EndRow();
    }
    return defs;
}
