#pragma once

#include "data/DataSet.h"

#include <vector>

// A data set with the given fields and no rows: object and array fields with sub-fields,
// which an SQLite query never gives, or no fields at all.
class FieldsDataSet : public TDataSet
{
public:
    explicit FieldsDataSet(std::vector<TFieldDef> defs, QObject *owner = nullptr);

    void First() override {}
    void Next() override {}
    bool Eof() const override { return true; }
    TValueKind ValueKind(int) const override { return TValueKind::Null; }
    QString TextValue(int) const override { return QString(); }
    double FloatValue(int) const override { return 0.0; }
    qint64 IntegerValue(int) const override { return 0; }
    std::string_view Utf8Value(int) const override { return {}; }

protected:
    void InternalOpen() override { SetFields(m_defs); }
    void InternalClose() override {}

private:
    std::vector<TFieldDef> m_defs;
};

// Object and array fields, which only a data set of another kind than SQLite's gives: ID,
// ADDR (STREET, GEO (LAT, LON)), TAGS (TAG1, TAG2).
std::vector<TFieldDef> ObjectFields();
