/*
 * Owns the grid's columns and keeps them in step with the data source. In the default state, the
 * columns are rebuilt from the active set's visible fields whenever the source changes, resets or
 * is destroyed. Once a column is added, the collection counts as customized and keeps its columns.
 * BeginUpdate and EndUpdate nest through a counter, signalling only at the outermost level, and
 * per-column change signals are held back while an update is open.
 */
#include "grid/columns/DBGridColumns.h"

#include "data/DataSet.h"
#include "data/DataSource.h"

TDBGridColumns::TDBGridColumns(const TColumnDefaults *defaults) : m_defaults(defaults)
{
}

TDBGridColumns::~TDBGridColumns() = default;

TDataSource *TDBGridColumns::DataSource() const
{
    return m_source;
}

void TDBGridColumns::SetDataSource(TDataSource *dataSource)
{
    const TColumnsUpdate update(*this);
    // Drops only the old source's connections to this collection.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = dataSource;
    if (m_source) {
        // A reset brackets an update: modelAboutToBeReset opens it and SourceReset closes it, so
        // the counter balances.
        connect(m_source, &QAbstractItemModel::modelAboutToBeReset, this, &TDBGridColumns::BeginUpdate);
        connect(m_source, &QAbstractItemModel::modelReset, this, &TDBGridColumns::SourceReset);
        // A source that goes away leaves no fields; the QPointer is already empty when this runs.
        connect(m_source, &QObject::destroyed, this, [this] {
            BeginUpdate();
            SourceReset();
        });
    }
    if (m_state == TDBGridColumnsState::csDefault)
        RebuildColumns();
}

TDataSet *TDBGridColumns::DataSet() const
{
    return m_source ? m_source->DataSet() : nullptr;
}

void TDBGridColumns::SourceReset()
{
    // The change ends also when the columns cannot be made anew.
    struct TEnd
    {
        TDBGridColumns *columns;
        ~TEnd() { columns->EndUpdate(); }
    } end{this};
    if (m_state == TDBGridColumnsState::csDefault)
        RebuildColumns();
}

int TDBGridColumns::IndexOf(const TColumn *column) const
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].get() == column)
            return int(i);
    }
    return -1;
}

int TDBGridColumns::IndexOfField(const TField *field) const
{
    // A null field matches nothing, so columns without a field are never found.
    for (size_t i = 0; field && i < m_items.size(); ++i) {
        if (m_items[i]->Field() == field)
            return int(i);
    }
    return -1;
}

TColumn *TDBGridColumns::Add()
{
    const TColumnsUpdate update(*this);
    m_items.push_back(std::make_unique<TColumn>(static_cast<TColumn::TOwner *>(this)));
    // Adding even one column ends the default state, so later source resets no longer rebuild the
    // columns.
    m_state = TDBGridColumnsState::csCustomized;
    return m_items.back().get();
}

void TDBGridColumns::Assign(const TDBGridColumns &source)
{
    const TColumnsUpdate update(*this);
    m_items.clear();
    for (const auto &column : source.m_items)
        Add()->Assign(*column);
    // An empty source falls back to columns built from the data set, back in the default state.
    if (m_items.empty())
        RebuildColumns();
}

void TDBGridColumns::RebuildColumns()
{
    const TColumnsUpdate update(*this);
    m_items.clear();
    m_state = TDBGridColumnsState::csDefault;
    const TDataSet *set = DataSet();
    // A missing or inactive set leaves the collection empty but still in the default state, so the
    // next reset fills it.
    if (!set || !set->Active())
        return;
    for (int f = 0; f < set->FieldCount(); ++f) {
        const TField *field = set->Field(f);
        // Hidden fields get no column.
        if (!field->Visible())
            continue;
        m_items.push_back(std::make_unique<TColumn>(static_cast<TColumn::TOwner *>(this)));
        m_items.back()->SetField(field);
    }
}

void TDBGridColumns::RestoreDefaults()
{
    const TColumnsUpdate update(*this);
    for (const auto &column : m_items)
        column->RestoreDefaults();
}

void TDBGridColumns::Move(int from, int to)
{
    // Equal or out-of-range indices do nothing and emit nothing.
    if (from == to || from < 0 || to < 0 || from >= Count() || to >= Count())
        return;
    auto column = std::move(m_items[size_t(from)]);
    m_items.erase(m_items.begin() + from);
    // to is the position in the final list: Move(0, 2) on A,B,C gives B,C,A.
    m_items.insert(m_items.begin() + to, std::move(column));
    emit ItemMoved(from, to);
}

void TDBGridColumns::BeginUpdate()
{
    if (m_updateCount++ == 0)
        emit UpdateBegun();
}

void TDBGridColumns::EndUpdate()
{
    if (--m_updateCount == 0)
        emit UpdateEnded();
}

void TDBGridColumns::ColumnChanged(TColumn *column)
{
    // During an update ItemChanged is dropped, and UpdateEnded stands for the changes.
    if (m_updateCount == 0)
        emit ItemChanged(column);
}
