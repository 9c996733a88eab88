#include "grid/Column.h"

#include "data/DataSet.h"
#include "data/DataSource.h"
#include "grid/CDSGrid.h"

TField *TColumn::Field() const
{
    const TDataSource *source = m_grid->DataSource();
    TDataSet *set = source ? source->DataSet() : nullptr;
    return set && set->Active() ? set->FindField(m_fieldName) : nullptr;
}
