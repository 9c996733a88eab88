#pragma once

#include "data/DataSet.h"
#include "data/IndexDefs.h"
#include "data/RecordBuffer.h"
#include "data/RecordStore.h"

#include <QList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class TDataSetProvider;

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// The in-memory result set: opening it has the provider named by ProviderName (a
// component of the same owner) copy every row of its data set. The rows are shown in
// the statement's order or in the order of the current index, a permutation of row
// numbers. A record is edited or inserted in a buffer and posted into this copy only.
// Index definitions and the current index name outlive a close, and opening builds the
// indexes again over the fresh rows.
class TClientDataSet : public TDataSet
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TClientDataSet)

public:
    explicit TClientDataSet(QObject *owner = nullptr);
    ~TClientDataSet() override;

    const QString &ProviderName() const { return m_providerName; }
    void SetProviderName(const QString &name) { m_providerName = name; }

    // The records shown, a record being inserted included.
    int RecordCount() const { return m_rowCount + (m_state == TDataSetState::dsInsert ? 1 : 0); }
    // Position of the current record in the current order, from 0; -1 when there is none.
    int RecNo() const { return Eof() ? -1 : m_current; }
    void SetRecNo(int position);

    void First() override;
    void Next() override;
    bool Eof() const override { return m_current >= RecordCount(); }

    bool IsNullValue(int fieldNo) const override;
    QString TextValue(int fieldNo) const override;
    double FloatValue(int fieldNo) const override;
    qint64 IntegerValue(int fieldNo) const override;
    std::string_view Utf8Value(int fieldNo) const override;

    // The value at a position of the current order, as the grid shows it: empty for NULL.
    QString DisplayText(int position, int fieldNo) const;
    // Sets one value of the record at a position from text in the user's format, starting
    // an edit of that record when none is pending; false when the text does not fit the
    // field (not a number for a numeric field).
    bool SetDisplayText(int position, int fieldNo, const QString &text);

    TDataSetState State() const { return m_state; }
    // The position of the record being edited or inserted; -1 while browsing.
    int EditPosition() const { return m_state == TDataSetState::dsEdit || m_state == TDataSetState::dsInsert ? m_editPosition : -1; }
    bool Modified() const { return m_modified; }
    void Edit();
    // Starts a new record before the current one (Insert) or after the last (Append).
    void Insert();
    void Append();
    // Writes the pending record into the copy; the indexes take it in.
    void Post();
    // Drops the pending edit, or the record being inserted.
    void Cancel();
    void Delete();

    const TRecordStore &Records() const { return m_records; }
    // The row number shown at a position of the current order; a record being inserted
    // answers the number it will get.
    int RecordAt(int position) const;

    TIndexDefs &IndexDefs() { return m_indexDefs; }
    // Builds a named index over the current rows; it does not become current.
    void AddIndex(const QString &name, const QString &fields, TIndexOptions options,
                  const QString &descFields = QString(), const QString &caseInsFields = QString(),
                  int groupingLevel = 0);
    void DeleteIndex(const QString &name);
    // The definition of an index as it was asked for, not as reported; null when there is none.
    const TIndexDef *IndexDefinition(const QString &name) const;
    const QString &IndexName() const { return m_indexName; }
    // Orders the rows by the named index; empty for the statement's order (or IndexFieldNames).
    void SetIndexName(const QString &name);
    // The order by a field list, ascending, when no named index is current.
    QString IndexFieldNames() const { return m_indexName.isEmpty() ? m_indexFieldNames : QString(); }
    void SetIndexFieldNames(const QString &fields);

signals:
    void ValueChanged(int position, int fieldNo);
    void StateChanged();
    void RowsAboutToBeInserted(int position);
    void RowsInserted();
    void RowsAboutToBeRemoved(int position);
    void RowsRemoved();
    // Around a re-ordering of the same rows.
    void OrderAboutToChange();
    void OrderChanged();

protected:
    void InternalOpen() override;
    void InternalClose() override;

private:
    friend class TIndexDefs;

    struct TIndex
    {
        TIndexDef def; // as asked
        std::vector<std::uint32_t> order;
    };

    // The stored row at a position among the stored rows (the record being inserted left out).
    std::uint32_t RowAt(int position) const
    {
        return m_activeOrder ? (*m_activeOrder)[size_t(position)] : std::uint32_t(position);
    }
    bool IsPending(int position) const { return EditPosition() >= 0 && position == m_editPosition; }
    int StoredPosition(int position) const
    {
        return m_state == TDataSetState::dsInsert && position > m_editPosition ? position - 1 : position;
    }
    void InsertAt(int position);
    void EndPendingEdit();
    void MaterializeBaseOrder();
    void RebuildIndexOrders();
    std::optional<std::uint32_t> CurrentStoredRow() const;
    QString FormatValue(std::uint32_t row, int fieldNo) const;
    void CheckActive() const;
    TIndex *FindIndex(const QString &name) const;
    std::vector<std::uint32_t> BuildOrder(const TIndexDef &def) const;
    QList<TIndexDef> ReportIndexes() const;
    // Shows the order of the current index (or of IndexFieldNames, or the statement's) and
    // keeps the given row the current record.
    void ApplyOrder(std::optional<std::uint32_t> currentRow);
    // Re-sorts the indexes over fields whose values were edited.
    void MaintainIndexes(const QStringList &fieldNames);

    QString m_providerName;
    TRecordStore m_records;
    int m_rowCount = 0;
    int m_current = 0;
    // Held by pointer so that the shown order's address survives adding indexes.
    std::vector<std::unique_ptr<TIndex>> m_indexes;
    TIndexDefs m_indexDefs{this};
    QString m_indexName;
    QString m_indexFieldNames;
    std::vector<std::uint32_t> m_fieldNamesOrder;
    // The statement's order; empty while it is 0, 1, 2 … (no record deleted or inserted
    // in between), which needs no table.
    std::vector<std::uint32_t> m_baseOrder;
    // Null for the statement's order while it needs no table.
    const std::vector<std::uint32_t> *m_activeOrder = nullptr;
    // Rows deleted from the copy; empty until the first delete.
    std::vector<std::uint8_t> m_deleted;
    TDataSetState m_state = TDataSetState::dsInactive;
    TRecordBuffer m_buffer;
    int m_editPosition = -1;
    bool m_modified = false;
};
