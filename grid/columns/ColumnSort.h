#pragma once

#include "data/IndexDefs.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class TClientDataSet;
class TColumn;
class TDataSource;
class TDBGridColumns;

// The sort by column titles, kept in the result set of the columns' data source: a click on a
// column builds the named index anew from the column's fields (with Shift, from those and the
// sort so far), and the sort marks tell each column's place in it. When the result set refuses
// the new index, the previous sort is put back. The marks follow the columns when these move
// or are made anew: each sort field marks the first column that shows it.
class TColumnSort : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TColumnSort)

public:
    // columns: the columns whose titles are clicked (not owned; they must outlive the sort).
    explicit TColumnSort(TDBGridColumns &columns, QObject *parent = nullptr);

    // The sort mark of every grid column: 0 unsorted, k the k-th sort field ascending, -k
    // descending. Column i of the collection has entry i + TitleColOffset.
    QList<qint32> FSortMarks;
    // 1 when the grid shows its indicator column before the data columns, else 0.
    void SetTitleColOffset(int offset) { m_titleColOffset = offset; }

    // The current sort of a data source's result set.
    struct TSortIndexInfo
    {
        TClientDataSet *dataSet = nullptr;
        std::optional<TIndexDef> indexDef;
        QString fields;
        QString descFields;
    };
    // The index of that name (empty: the current index) as the result set last reported it,
    // with every field descending when it says so; without one, the current order by field
    // list, all ascending. No data set when the source leads to no client data set.
    static TSortIndexInfo GetSortIndexInfo(TDataSource *dataSource, const QString &indexName);
    // The fields a click on the column sorts by: its field's name, or a lookup field's key
    // fields. None when the column does not sort: no field, no client data set under it, a
    // calculated or aggregate field.
    static std::optional<QString> SortFieldsOf(const TColumn *column);

    void SortByColumn(TColumn *column, bool multi, const QString &indexName);
    // Builds the index anew with the clicked fields toggled (ToggleSortLists), rebuilds the
    // marks and makes the index current. Raises what the result set raises; when that is in
    // building the new index, the previous one is built again first.
    void ToggleSortFields(const QString &fieldNames, bool multi, const QString &indexName);
    // The marks of the index of that name (empty: the current index).
    void RefreshSortMarks(const QString &indexName);
    // One unmarked entry per grid column.
    void ClearSortMarks();
    // The entry at index, 0 outside the list.
    int GetSortMark(int index) const;
    void SetSortMark(int index, int value);

signals:
    // The marks were put on the columns anew.
    void MarksChanged();

private:
    // Puts the marks of the last rebuilt sort on the columns as they are now ordered. The list
    // keeps its size unless a mark needs more.
    void PlaceSortMarks();

    TDBGridColumns &m_columns;
    int m_titleColOffset = 0;
    // The sort fields with their marks, as the marks were last rebuilt.
    struct TSortFieldMark
    {
        QString fieldName;
        qint32 mark;
    };
    QList<TSortFieldMark> m_sortFieldMarks;
};
