#pragma once

#include "data/DataSet.h"

#include <QObject>

class TRecordStore;

// Copies every row of its data set into a record store, with the fields' names and types.
class TDataSetProvider : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TDataSetProvider)

public:
    explicit TDataSetProvider(QObject *owner = nullptr);

    TDataSet *DataSet() const { return m_dataSet; }
    void SetDataSet(TDataSet *dataSet) { m_dataSet = dataSet; }

    // Opens the data set when it is closed (and closes it again afterwards), reads it
    // from its first row to its end, and gives the field definitions.
    std::vector<TFieldDef> GetRecords(TRecordStore &store);

private:
    TDataSet *m_dataSet = nullptr;
};
