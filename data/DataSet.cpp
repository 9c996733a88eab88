#include "data/DataSet.h"

#include "data/Exception.h"

TDataSet::TDataSet(QObject *owner) : QObject(owner)
{
}

TDataSet::~TDataSet() = default;

void TDataSet::Open()
{
    if (m_active)
        return;
    emit LayoutAboutToChange();
    try {
        InternalOpen();
        m_active = true;
    } catch (...) {
        InternalClose();
        m_fields.clear();
        emit LayoutChanged();
        throw;
    }
    emit LayoutChanged();
}

void TDataSet::Close()
{
    if (!m_active)
        return;
    emit LayoutAboutToChange();
    m_active = false;
    InternalClose();
    m_fields.clear();
    emit LayoutChanged();
}

void TDataSet::SetFields(const std::vector<TFieldDef> &defs)
{
    m_fields.clear();
    m_fields.reserve(defs.size());
    for (const TFieldDef &def : defs)
        m_fields.push_back(std::make_unique<TField>(this, int(m_fields.size()), def.name, def.type));
}

std::vector<TFieldDef> TDataSet::FieldDefs() const
{
    std::vector<TFieldDef> defs;
    defs.reserve(m_fields.size());
    for (const auto &field : m_fields)
        defs.push_back({field->FieldName(), field->DataType()});
    return defs;
}

TField *TDataSet::FindField(const QString &name) const
{
    for (const auto &field : m_fields) {
        if (field->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return field.get();
    }
    return nullptr;
}

TField &TDataSet::FieldByName(const QString &name) const
{
    if (TField *field = FindField(name))
        return *field;
    throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
}

void TDataSet::AppendRecord(TRecordStore &store) const
{
    for (int column = 0; column < FieldCount(); ++column)
        store.AppendValue(column, {ValueKind(column), IntegerValue(column), FloatValue(column), Utf8Value(column)});
    store.EndRow();
}
