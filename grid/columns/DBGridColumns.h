#pragma once

#include "grid/columns/Column.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class TColumnDefaults;
class TDataSource;

// Automatic columns are made from the data set's visible fields and made anew at every open;
// customized ones are the grid's own and are kept, bound again by field name.
enum class TDBGridColumnsState { csDefault, csCustomized };

// The grid's columns in the order shown, hidden ones included, over the fields of a data
// source's data set. Every reset of the source (an open, a close, another data set) is one
// change of the columns as a whole, in which the automatic columns are made anew. A
// collection without a data source or defaults only holds settings (a layout being read).
class TDBGridColumns : public QObject, private TColumn::TOwner
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TDBGridColumns)

public:
    // defaults: what the columns take from the grid that shows them (not owned; it must
    // outlive the collection), or none.
    explicit TDBGridColumns(const TColumnDefaults *defaults = nullptr);
    ~TDBGridColumns() override;

    TDataSource *DataSource() const;
    // Binds the columns to a data source (not owned) and makes the automatic columns anew.
    void SetDataSource(TDataSource *dataSource);
    // The data source's data set, open or not; null without one.
    TDataSet *DataSet() const;
    const TColumnDefaults *Defaults() const override { return m_defaults; }

    int Count() const { return int(m_items.size()); }
    TColumn *Items(int index) const { return m_items.at(size_t(index)).get(); }
    int IndexOf(const TColumn *column) const override;
    // The first column whose field is the field, visible or not; -1 when there is none.
    int IndexOfField(const TField *field) const;
    TDBGridColumnsState State() const { return m_state; }

    // Appends a column with every setting at its default; the columns become the grid's own.
    TColumn *Add();
    // Replaces the columns by copies of another collection's: the grid's own columns, or the
    // automatic ones when the other has none.
    void Assign(const TDBGridColumns &source);
    // Makes the automatic columns: one per visible field of the open data set.
    void RebuildColumns();
    // Every column drops what was set on it (TColumn::RestoreDefaults).
    void RestoreDefaults();
    // Moves a column from one place to another; the others close up.
    void Move(int from, int to);

    // Changes between the two calls reach the grid once, at the end; pairs may nest.
    void BeginUpdate();
    void EndUpdate();

signals:
    // Around a change of the columns as a whole, and after a change of one column outside
    // such a change.
    void UpdateBegun();
    void UpdateEnded();
    void ItemChanged(TColumn *column);
    // After a column was moved, also inside a change of the columns as a whole.
    void ItemMoved(int from, int to);

private:
    const TDataSet *ColumnDataSet() const override { return DataSet(); }
    void ColumnChanged(TColumn *column) override;
    // Ends the change that the source's reset began.
    void SourceReset();

    const TColumnDefaults *m_defaults;
    QPointer<TDataSource> m_source;
    std::vector<std::unique_ptr<TColumn>> m_items;
    TDBGridColumnsState m_state = TDBGridColumnsState::csDefault;
    int m_updateCount = 0;
};

// BeginUpdate on construction and EndUpdate on destruction, so the two pair also when the
// change in between fails.
class TColumnsUpdate
{
public:
    explicit TColumnsUpdate(TDBGridColumns &columns) : m_columns(columns) { m_columns.BeginUpdate(); }
    ~TColumnsUpdate() { m_columns.EndUpdate(); }
    TColumnsUpdate(const TColumnsUpdate &) = delete;
    TColumnsUpdate &operator=(const TColumnsUpdate &) = delete;

private:
    TDBGridColumns &m_columns;
};
