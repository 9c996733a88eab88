#include "data/Field.h"

#include "data/DataSet.h"

TField::TField(TDataSet *dataSet, int fieldNo, const QString &fieldName, TFieldType dataType)
    : m_dataSet(dataSet), m_fieldNo(fieldNo), m_fieldName(fieldName), m_dataType(dataType)
{
}

bool TField::IsNull() const
{
    return !m_dataSet->HasCurrentRecord() || m_dataSet->IsNullValue(m_fieldNo);
}

QString TField::AsString() const
{
    return IsNull() ? QString() : m_dataSet->TextValue(m_fieldNo);
}

double TField::AsFloat() const
{
    return IsNull() ? 0.0 : m_dataSet->FloatValue(m_fieldNo);
}
