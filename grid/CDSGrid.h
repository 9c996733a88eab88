#pragma once

#include <QTableView>

class TDataSource;

// The data grid over a data source: a title row, an indicator column, cells that
// edit the in-memory result set.
class TClientDataSetGrid : public QTableView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TClientDataSetGrid)

public:
    explicit TClientDataSetGrid(QWidget *owner = nullptr);

    TDataSource *DataSource() const { return m_dataSource; }
    void SetDataSource(TDataSource *dataSource);

    // Width in pixels of the data column at index (0 is the first field's column).
    int ColumnWidth(int index) const { return columnWidth(index); }
    void SetColumnWidth(int index, int width) { setColumnWidth(index, width); }

protected:
    void changeEvent(QEvent *event) override;

private:
    void FitRowHeight();

    TDataSource *m_dataSource = nullptr;
};
