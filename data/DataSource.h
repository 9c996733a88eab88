#pragma once

#include <QAbstractTableModel>
#include <QPointer>

class TDataSet;
class TClientDataSet;
struct TRowsChange;

// The table model over a data set's current rows, in its current order: one column per
// field. Only an in-memory result set has rows to show; edits change its copy alone.
class TDataSource : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TDataSource)

public:
    explicit TDataSource(QObject *owner = nullptr);

    TDataSet *DataSet() const;
    void SetDataSet(TDataSet *dataSet);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    TClientDataSet *ClientDataSet() const;
    void BeginRowsChange(const TRowsChange &change);
    void EndRowsChange(const TRowsChange &change);
    void SaveRecordsOfViews();
    void RestoreRecordsOfViews();

    QModelIndexList m_savedIndexes;
    QList<int> m_savedRecords;
    QPointer<TDataSet> m_dataSet;
};
