/*
 * Supplies a data set that opens with fixed field definitions and no rows, and a nested field
 * layout for tests.
 */
#include "FieldsDataSet.h"

FieldsDataSet::FieldsDataSet(std::vector<TFieldDef> defs, QObject *owner) : TDataSet(owner), m_defs(std::move(defs))
{
}

std::vector<TFieldDef> ObjectFields()
{
    // Each third member is a sub-field list: ADDR nests GEO, which nests LAT and LON, so the
    // layout goes two levels deep.
    return {{QStringLiteral("ID"), TFieldType::ftString},
            {QStringLiteral("ADDR"),
             TFieldType::ftADT,
             {{QStringLiteral("STREET"), TFieldType::ftString},
              {QStringLiteral("GEO"),
               TFieldType::ftADT,
               {{QStringLiteral("LAT"), TFieldType::ftFloat}, {QStringLiteral("LON"), TFieldType::ftFloat}}}}},
            {QStringLiteral("TAGS"),
             TFieldType::ftArray,
             {{QStringLiteral("TAG1"), TFieldType::ftString}, {QStringLiteral("TAG2"), TFieldType::ftString}}}};
}
