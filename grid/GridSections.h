#pragma once

#include <QObject>

class QAbstractItemView;
class QHeaderView;
class TColumn;
class TDBGridColumns;
class TGridColumnsModel;
class TPickListDelegate;

// Keeps a view's title row in step with its columns: the sections in the columns' order,
// with their widths and visibility and a pick-list editor where a column offers one. A
// section that the user drags or resizes moves or widens its column, and says so.
class TGridSections : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TGridSections)

public:
    // The columns, their model and the view showing that model through header (none owned).
    TGridSections(TDBGridColumns &columns, TGridColumnsModel *model, QAbstractItemView *view, QHeaderView *header);

    // The section showing the column at index, or -1.
    int SectionOfColumn(int index) const;

signals:
    // The user moved or resized a column by its section.
    void ColumnChangedByUser();

private:
    // Shows the sections in the columns' order, after the columns changed as a whole.
    void ShowColumnOrder();
    // Puts the columns' widths, visibility and editors on the view.
    void ShowColumnSettings();
    bool IsColumnShown(const TColumn *column) const;
    void OnSectionMoved(int logical, int oldVisual, int newVisual);
    void OnSectionResized(int logical, int oldSize, int newSize);
    void OnColumnMoved(int from, int to);

    TDBGridColumns &m_columns;
    TGridColumnsModel *m_model;
    QAbstractItemView *m_view;
    QHeaderView *m_header;
    TPickListDelegate *m_pickListDelegate;
    bool m_showingColumnSettings = false;
};
