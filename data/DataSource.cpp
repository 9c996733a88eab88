#include "data/DataSource.h"

#include "data/ClientDataSet.h"

TDataSource::TDataSource(QObject *owner) : QAbstractTableModel(owner)
{
}

TDataSet *TDataSource::DataSet() const
{
    return m_dataSet;
}

void TDataSource::SetDataSet(TDataSet *dataSet)
{
    if (dataSet == m_dataSet)
        return;
    beginResetModel();
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    if (m_dataSet) {
        connect(m_dataSet, &TDataSet::LayoutAboutToChange, this, &TDataSource::beginResetModel);
        connect(m_dataSet, &TDataSet::LayoutChanged, this, &TDataSource::endResetModel);
        connect(m_dataSet, &QObject::destroyed, this, [this] {
            beginResetModel();
            endResetModel();
        });
        if (auto *set = qobject_cast<TClientDataSet *>(m_dataSet.data())) {
            connect(set, &TClientDataSet::ValueChanged, this, [this](int position, int fieldNo) {
                const QModelIndex cell = index(position, fieldNo);
                emit dataChanged(cell, cell);
            });
            connect(set, &TClientDataSet::RowsAboutToChange, this, &TDataSource::BeginRowsChange);
            connect(set, &TClientDataSet::RowsChanged, this, &TDataSource::EndRowsChange);
            // The row titles (the grid's indicator column) show the edit state.
            connect(set, &TClientDataSet::StateChanged, this, [this] {
                if (const int rows = rowCount(); rows > 0)
                    emit headerDataChanged(Qt::Vertical, 0, rows - 1);
            });
        }
    }
    endResetModel();
}

TClientDataSet *TDataSource::ClientDataSet() const
{
    auto *set = qobject_cast<TClientDataSet *>(m_dataSet.data());
    return set && set->Active() ? set : nullptr;
}

int TDataSource::rowCount(const QModelIndex &parent) const
{
    const TClientDataSet *set = ClientDataSet();
    return parent.isValid() || !set ? 0 : set->RecordCount();
}

int TDataSource::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_dataSet || !m_dataSet->Active() ? 0 : m_dataSet->FieldCount();
}

QVariant TDataSource::data(const QModelIndex &index, int role) const
{
    const TClientDataSet *set = ClientDataSet();
    if (!set || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return set->DisplayText(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return set->Field(index.column())->IsNumeric() ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                        : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

bool TDataSource::setData(const QModelIndex &index, const QVariant &value, int role)
{
    TClientDataSet *set = ClientDataSet();
    if (!set || role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    return set->SetDisplayText(index.row(), index.column(), value.toString());
}

QVariant TDataSource::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Vertical)
        return QString();
    if (!m_dataSet || !m_dataSet->Active() || section < 0 || section >= m_dataSet->FieldCount())
        return QVariant();
    return m_dataSet->Field(section)->DisplayName();
}

Qt::ItemFlags TDataSource::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid())
        flags |= Qt::ItemIsEditable;
    return flags;
}

void TDataSource::BeginRowsChange(const TRowsChange &change)
{
    switch (change.kind) {
    case TRowsChange::TKind::Reorder:
        SaveRecordsOfViews();
        break;
    case TRowsChange::TKind::Insert:
        beginInsertRows(QModelIndex(), change.position, change.position);
        break;
    case TRowsChange::TKind::Remove:
        beginRemoveRows(QModelIndex(), change.position, change.position);
        break;
    }
}

void TDataSource::EndRowsChange(const TRowsChange &change)
{
    switch (change.kind) {
    case TRowsChange::TKind::Reorder:
        RestoreRecordsOfViews();
        break;
    case TRowsChange::TKind::Insert:
        endInsertRows();
        break;
    case TRowsChange::TKind::Remove:
        endRemoveRows();
        break;
    }
}

void TDataSource::SaveRecordsOfViews()
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    m_savedIndexes = persistentIndexList();
    m_savedRecords.clear();
    const TClientDataSet *set = ClientDataSet();
    for (const QModelIndex &saved : std::as_const(m_savedIndexes))
        m_savedRecords << (set && saved.row() < set->RecordCount() ? set->RecordAt(saved.row()) : -1);
}

void TDataSource::RestoreRecordsOfViews()
{
    // A view's current cell and selection follow their records to the new positions. A few
    // records are looked up one by one; for many, one table of every record's position is
    // cheaper than a search each.
    constexpr qsizetype kSearchedRecords = 16;
    const TClientDataSet *set = ClientDataSet();
    std::vector<int> positionOfRecord;
    if (set && m_savedIndexes.size() > kSearchedRecords) {
        // Stored rows run over every row ever stored, deleted ones and a record being inserted included.
        positionOfRecord.assign(size_t(set->Records().RowCount()) + 1, -1);
        for (int position = 0; position < set->RecordCount(); ++position)
            positionOfRecord[size_t(set->RecordAt(position))] = position;
    }
    const auto positionOf = [&](int record) {
        if (!set || record < 0)
            return -1;
        if (positionOfRecord.empty())
            return set->PositionOfRecord(record);
        return size_t(record) < positionOfRecord.size() ? positionOfRecord[size_t(record)] : -1;
    };
    QModelIndexList moved;
    for (qsizetype i = 0; i < m_savedIndexes.size(); ++i) {
        const int position = positionOf(m_savedRecords.at(i));
        moved << (position >= 0 ? index(position, m_savedIndexes.at(i).column()) : QModelIndex());
    }
    changePersistentIndexList(m_savedIndexes, moved);
    m_savedIndexes.clear();
    m_savedRecords.clear();
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
