#include "data/Field.h"

#include "data/DataSet.h"

TField::TField(TDataSet *dataSet, int fieldNo, const QString &fieldName, TFieldType dataType)
    : m_dataSet(dataSet), m_fieldNo(fieldNo), m_fieldName(fieldName), m_dataType(dataType)
{
}

TField::~TField() = default;

QString TField::FullName() const
{
    return m_parentField ? m_parentField->FullName() + QLatin1Char('.') + m_fieldName : m_fieldName;
}

TField *TField::AddSubField(const QString &fieldName, TFieldType dataType)
{
    auto field = std::make_unique<TField>(m_dataSet, -1, fieldName, dataType);
    field->m_parentField = this;
    m_subFields.push_back(std::move(field));
    return m_subFields.back().get();
}

bool TField::IsNull() const
{
    return m_fieldNo < 0 || !m_dataSet->HasCurrentRecord() || m_dataSet->IsNullValue(m_fieldNo);
}

QString TField::AsString() const
{
    // A data set writes NULL as empty text itself.
    return m_fieldNo < 0 || !m_dataSet->HasCurrentRecord() ? QString() : m_dataSet->TextValue(m_fieldNo);
}

double TField::AsFloat() const
{
    return IsNull() ? 0.0 : m_dataSet->FloatValue(m_fieldNo);
}
