#include "FieldsDataSet.h"

FieldsDataSet::FieldsDataSet(std::vector<TFieldDef> defs, QObject *owner) : TDataSet(owner), m_defs(std::move(defs))
{
}
