#include "data/DataSet.h"

#include "base/Exception.h"
#include "data/FieldList.h"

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

namespace {

void AddSubFields(TField &field, const std::vector<TFieldDef> &defs)
{
    for (const TFieldDef &def : defs)
        AddSubFields(*field.AddSubField(def.name, def.type), def.subFields);
}

TFieldDef DefOf(const TField &field)
{
    TFieldDef def{field.FieldName(), field.DataType()};
    for (int i = 0; i < field.SubFieldCount(); ++i)
        def.subFields.push_back(DefOf(*field.SubField(i)));
    return def;
}

// The field itself, or the sub-field that the rest of the name leads to.
TField *FindByFullName(TField &field, QStringView fullName)
{
    const QString &name = field.FieldName();
    if (!fullName.startsWith(name, Qt::CaseInsensitive))
        return nullptr;
    if (fullName.size() == name.size())
        return &field;
    if (fullName.at(name.size()) != QLatin1Char('.'))
        return nullptr;
    for (int i = 0; i < field.SubFieldCount(); ++i) {
        if (TField *found = FindByFullName(*field.SubField(i), fullName.mid(name.size() + 1)))
            return found;
    }
    return nullptr;
}

} // namespace

void TDataSet::SetFields(const std::vector<TFieldDef> &defs)
{
    m_fields.clear();
    m_fields.reserve(defs.size());
    for (const TFieldDef &def : defs) {
        m_fields.push_back(std::make_unique<TField>(this, int(m_fields.size()), def.name, def.type));
        AddSubFields(*m_fields.back(), def.subFields);
    }
}

std::vector<TFieldDef> TDataSet::FieldDefs() const
{
    std::vector<TFieldDef> defs;
    defs.reserve(m_fields.size());
    for (const auto &field : m_fields)
        defs.push_back(DefOf(*field));
    return defs;
}

TField *TDataSet::FindField(const QString &name) const
{
    for (const auto &field : m_fields) {
        if (SameFieldName(field->FieldName(), name))
            return field.get();
    }
    return nullptr;
}

TField *TDataSet::FindFieldByFullName(const QString &fullName) const
{
    for (const auto &field : m_fields) {
        if (TField *found = FindByFullName(*field, fullName))
            return found;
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
