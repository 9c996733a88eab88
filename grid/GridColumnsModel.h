#pragma once

#include "data/DataSource.h"

#include <QAbstractTableModel>
#include <QPersistentModelIndex>
#include <QPointer>

#include <vector>

class TColumn;
class TDBGridColumns;
class TField;

// What the grid's view shows: one column per grid column, in the collection's order at the
// last change of the columns as a whole, over the rows of the data source. Values come from
// the column's field, looks and titles from the column's settings; a column without a field
// (or with a field the source has no values for) is empty. The view may move columns on
// screen in between; the collection follows it, the model's column numbers stay. The model
// is reset with every change of the columns as a whole, a reset of the source among them.
class TGridColumnsModel : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TGridColumnsModel)

public:
    // The title's answer whether its column's field holds text (a bool): its cells are texts
    // to a spreadsheet even where they look like numbers.
    static constexpr int TextColumnRole = Qt::UserRole + 1;

    // palette: the widget whose palette turns system colours into paint colours.
    TGridColumnsModel(TDBGridColumns &columns, const QWidget *palette, QObject *parent = nullptr);

    TDataSource *SourceModel() const { return m_source; }
    // The source of the rows, the one the columns are bound to.
    void SetSourceModel(TDataSource *source);
    TColumn *ColumnAt(int section) const;
    int SectionOf(const TColumn *column) const;
    // The source's column of the field shown in a section; -1 when it has none.
    int SourceColumn(int section) const;
    // The data set's field whose values a section shows, or none.
    const TField *FieldAt(int section) const;

    // Around a change of the columns as a whole; nested pairs make one reset of the model.
    void BeginChange();
    void EndChange();
    // Between BeginChange and the reset at its end: the sections still show the columns before it.
    bool Changing() const { return m_changeDepth > 0; }
    // One column's field or look changed.
    void ColumnChanged(const TColumn *column);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QModelIndex SourceIndex(const QModelIndex &index) const;
    int FindSourceColumn(const TColumn *column) const;
    void SourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles);
    void SourceHeaderDataChanged(Qt::Orientation orientation, int first, int last);
    void SourceLayoutAboutToBeChanged(const QList<QPersistentModelIndex> &parents,
                                      QAbstractItemModel::LayoutChangeHint hint);
    void SourceLayoutChanged(const QList<QPersistentModelIndex> &parents, QAbstractItemModel::LayoutChangeHint hint);

    TDBGridColumns &m_columns;
    const QWidget *m_palette;
    QPointer<TDataSource> m_source;
    std::vector<TColumn *> m_sections;
    std::vector<int> m_sourceColumns;
    int m_changeDepth = 0;
    // The view's persistent cells across a re-ordering of the source's rows, with the
    // source rows they stood on.
    QModelIndexList m_layoutIndexes;
    QList<QPersistentModelIndex> m_layoutRows;
};
