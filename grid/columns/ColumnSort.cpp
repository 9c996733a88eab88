/*
 * Turns clicks on column titles into an index on the client data set behind the columns' data
 * source, and keeps the per-column sort marks in step. ToggleSortFields reads the current index
 * through GetSortIndexInfo, drops it and builds the new one from ToggleSortLists. RefreshSortMarks
 * then records each sort field with its signed position, and PlaceSortMarks maps those fields onto
 * the columns that show them now. Marks are placed again whenever the collection ends an update or
 * moves a column, and MarksChanged follows each placement.
 */
#include "grid/columns/ColumnSort.h"

#include "data/ClientDataSet.h"
#include "data/DataSource.h"
#include "data/Field.h"
#include "data/FieldList.h"
#include "grid/columns/DBGridColumns.h"
#include "grid/columns/SortToggle.h"

TColumnSort::TColumnSort(TDBGridColumns &columns, QObject *parent) : QObject(parent), m_columns(columns)
{
    // The marks stay with the fields of their columns however the columns are reordered or made anew.
    connect(&m_columns, &TDBGridColumns::UpdateEnded, this, &TColumnSort::PlaceSortMarks);
    connect(&m_columns, &TDBGridColumns::ItemMoved, this, &TColumnSort::PlaceSortMarks);
}

TColumnSort::TSortIndexInfo TColumnSort::GetSortIndexInfo(TDataSource *dataSource, const QString &indexName)
{
    TSortIndexInfo info;
    // Only a TClientDataSet is used. Any other data set, or no source, gives info with no data
    // set, which callers take as nothing to sort.
    auto *set = dataSource ? qobject_cast<TClientDataSet *>(dataSource->DataSet()) : nullptr;
    if (!set)
        return info;
    info.dataSet = set;
    const QString name = indexName.isEmpty() ? set->IndexName() : indexName;
    // A name not found in the defs falls back to the set's IndexFieldNames order, with no
    // descending fields.
    const TIndexDef *def = name.isEmpty() ? nullptr : set->IndexDefs().Find(name);
    if (def) {
        info.indexDef = *def;
        info.fields = def->Fields;
        info.descFields = def->DescFields;
        // A descending index with no explicit descending list has all its fields descending:
        // fields "A;B" give descFields "A;B".
        if (info.descFields.isEmpty() && (def->Options & ixDescending))
            info.descFields = info.fields;
    } else {
        info.fields = set->IndexFieldNames();
    }
    return info;
}

std::optional<QString> TColumnSort::SortFieldsOf(const TColumn *column)
{
    const TField *field = column ? column->Field() : nullptr;
    if (!field || !qobject_cast<TClientDataSet *>(field->DataSet()))
        return std::nullopt;
    // Lookup fields sort by their key fields; calculated and aggregate fields fall through to no
    // sort.
    switch (field->FieldKind()) {
    case TFieldKind::fkData:
    case TFieldKind::fkInternalCalc:
        return column->FieldName();
    case TFieldKind::fkLookup:
        return field->KeyFields();
    case TFieldKind::fkCalculated:
    case TFieldKind::fkAggregate:
        break;
    }
    return std::nullopt;
}

void TColumnSort::SortByColumn(TColumn *column, bool multi, const QString &indexName)
{
    if (const std::optional<QString> fields = SortFieldsOf(column))
        ToggleSortFields(*fields, multi, indexName);
}

void TColumnSort::ToggleSortFields(const QString &fieldNames, bool multi, const QString &indexName)
{
    const QStringList clicked = SplitFieldList(fieldNames);
    const TSortIndexInfo info = GetSortIndexInfo(m_columns.DataSource(), indexName);
    TClientDataSet *set = info.dataSet;
    if (!set)
        return;
    TIndexOptions options;
    // A plain click starts from empty options; with multi, the previous index's options carry
    // over.
    if (multi && info.indexDef)
        options = info.indexDef->Options;

    const std::optional<TIndexDef> previous = info.indexDef;
    // The old index is taken out of use before it is deleted, and the defs are refreshed, so
    // AddIndex below can reuse the name.
    if (previous) {
        set->SetIndexName(QString());
        set->DeleteIndex(indexName);
        set->IndexDefs().Update();
    }
    // Every index built here is case-insensitive.
    options |= ixCaseInsensitive;
    const TSortFields sort =
        ToggleSortLists(clicked, {SplitFieldList(info.fields), SplitFieldList(info.descFields)}, multi);

    try {
        set->AddIndex(indexName, JoinFieldList(sort.fields), options, JoinFieldList(sort.descFields));
        set->IndexDefs().Update();
        // Marks are rebuilt from the freshly updated defs before the index is made current.
        RefreshSortMarks(indexName);
        set->SetIndexName(indexName);
    } catch (...) {
        // The previous index is rebuilt only if it had fields; otherwise the marks are just
        // cleared. Either way the exception is rethrown.
        if (previous && !SplitFieldList(previous->Fields).isEmpty()) {
            // The refused index may exist already when a later step failed.
            if (set->IndexDefs().Update(), set->IndexDefs().Find(indexName)) {
                set->SetIndexName(QString());
                set->DeleteIndex(indexName);
            }
            set->AddIndex(indexName, previous->Fields, previous->Options, previous->DescFields);
            set->IndexDefs().Update();
            RefreshSortMarks(indexName);
            set->SetIndexName(indexName);
        } else {
            ClearSortMarks();
        }
        throw;
    }
}

void TColumnSort::RefreshSortMarks(const QString &indexName)
{
    ClearSortMarks();
    const TSortIndexInfo info = GetSortIndexInfo(m_columns.DataSource(), indexName);
    if (!info.dataSet)
        return;
    const QStringList names = SplitFieldList(info.fields);
    const QStringList descending = SplitFieldList(info.descFields);
    // Every sort field is kept, also one that no column shows (or the set lacks: a closed set
    // has no fields), which gets its mark once a column shows it.
    for (int p = 0; p < names.size(); ++p)
        m_sortFieldMarks.append({names.at(p), IndexOfFieldName(descending, names.at(p)) >= 0 ? -(p + 1) : p + 1});
    PlaceSortMarks();
}

void TColumnSort::ClearSortMarks()
{
    // One entry per column plus the indicator offset: 5 columns with an indicator give 6 entries,
    // with entry 0 for the indicator.
    const int count = m_titleColOffset + m_columns.Count();
    if (FSortMarks.size() != count)
        FSortMarks.resize(count);
    FSortMarks.fill(0);
    m_sortFieldMarks.clear();
}

void TColumnSort::PlaceSortMarks()
{
    // Zeroes the entries without resizing, so the size can lag the column count.
    FSortMarks.fill(0);
    const auto *set = qobject_cast<TClientDataSet *>(m_columns.DataSet());
    for (const TSortFieldMark &sortField : std::as_const(m_sortFieldMarks)) {
        // A name the set lacks, or a field no column shows, is skipped. IndexOfField gives the
        // first column showing the field, so a second column of that field stays unmarked.
        const int column = m_columns.IndexOfField(set ? set->FindField(sortField.fieldName) : nullptr);
        if (column < 0)
            continue;
        const int entry = column + m_titleColOffset;
        // Columns added since the last ClearSortMarks can make the list too short, so it grows to
        // fit.
        if (entry >= FSortMarks.size())
            FSortMarks.resize(entry + 1);
        SetSortMark(entry, sortField.mark);
    }
    emit MarksChanged();
}

int TColumnSort::GetSortMark(int index) const
{
    return index >= 0 && index < FSortMarks.size() ? FSortMarks.at(index) : 0;
}

void TColumnSort::SetSortMark(int index, int value)
{
    FSortMarks[index] = value;
}
