#pragma once

#include "data/DataSet.h"
#include "data/IndexDefs.h"
#include "data/RecordBuffer.h"
#include "data/RecordStore.h"
#include "data/RowOrders.h"

#include <cstdint>
#include <optional>

class TDataSetProvider;

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// What a change does to the rows shown, as the views need to hear it: the same rows in
// another order, or one row inserted or removed at a position.
struct TRowsChange
{
    enum class TKind { Reorder, Insert, Remove };
    TKind kind;
    int position = -1;
};

// The in-memory result set: opening it has the provider named by ProviderName (a
// component of the same owner) copy every row of its data set. The rows are shown in
// the statement's order or in the order of the current index (see TRowOrders for the
// two numberings of rows). A record is edited or inserted in a buffer and posted into
// this copy only. Index definitions and the current index name outlive a close, and
// opening builds the indexes again over the fresh rows.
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
    int RecordCount() const { return m_orders.Count() + (m_state == TDataSetState::dsInsert ? 1 : 0); }
    // Position of the current record in the current order, from 0; -1 when there is none.
    int RecNo() const { return Eof() ? -1 : m_current; }
    void SetRecNo(int position);

    void First() override;
    void Next() override;
    bool Eof() const override { return m_current >= RecordCount(); }

    TValueKind ValueKind(int fieldNo) const override;
    QString TextValue(int fieldNo) const override;
    double FloatValue(int fieldNo) const override;
    qint64 IntegerValue(int fieldNo) const override;
    std::string_view Utf8Value(int fieldNo) const override;

    // The value at a position of the current order, as the grid shows it: empty for NULL.
    QString DisplayText(int position, int fieldNo) const;
    // Sets one value of the record at a position from text in the user's format, starting
    // an edit of that record when none is pending; false when the text does not fit the
    // field (not a finite number for a numeric field).
    bool SetDisplayText(int position, int fieldNo, const QString &text);

    TDataSetState State() const { return m_state; }
    // The position of the record being edited or inserted; -1 while browsing.
    int EditPosition() const { return m_state == TDataSetState::dsEdit || m_state == TDataSetState::dsInsert ? m_editPosition : -1; }
    bool Modified() const { return m_modified; }
    // True while a change of the rows is announced and not yet ended. Views hear of the
    // change then and must not change the set; Post and Cancel do nothing meanwhile.
    bool Changing() const { return m_changing > 0; }
    void Edit();
    // Starts a new record before the current one (Insert) or after the last (Append).
    void Insert();
    void Append();
    // Writes the pending record into the copy; the indexes take it in. When an index
    // refuses it, the set stays as it was, the record still pending.
    void Post();
    // Drops the pending edit, or the record being inserted.
    void Cancel();
    void Delete();

    const TRecordStore &Records() const { return m_records; }
    // Bytes held for the rows, their orders and sort keys, for measuring.
    size_t MemoryBytes() const { return m_records.MemoryBytes() + m_orders.MemoryBytes(); }
    // The stored row shown at a position of the current order; a record being inserted
    // answers the number it will get.
    int RecordAt(int position) const;
    // The position a stored row is shown at; -1 when it is not shown.
    int PositionOfRecord(int row) const;

    TIndexDefs &IndexDefs() { return m_indexDefs; }
    // Builds a named index over the current rows; it does not become current.
    void AddIndex(const QString &name, const QString &fields, TIndexOptions options,
                  const QString &descFields = QString(), const QString &caseInsFields = QString(),
                  int groupingLevel = 0);
    void DeleteIndex(const QString &name);
    // The definition of an index as it was asked for, not as reported; null when there is none.
    const TIndexDef *IndexDefinition(const QString &name) const { return m_orders.Definition(name); }
    const QString &IndexName() const { return m_orders.IndexName(); }
    // Orders the rows by the named index; empty for the statement's order (or IndexFieldNames).
    void SetIndexName(const QString &name);
    // The order by a field list, ascending, when no named index is current.
    QString IndexFieldNames() const { return m_orders.IndexFieldNames(); }
    void SetIndexFieldNames(const QString &fields);

signals:
    // Around every change of the rows shown, always as a pair, also when the change fails.
    void RowsAboutToChange(TRowsChange change);
    void RowsChanged(TRowsChange change);
    void ValueChanged(int position, int fieldNo);
    // The record being edited or inserted, or the edit state, changed.
    void StateChanged();

protected:
    void InternalOpen() override;
    void InternalClose() override;

private:
    class TChangeGuard;

    bool IsPending(int position) const { return EditPosition() >= 0 && position == m_editPosition; }
    // The position among the stored rows shown, the record being inserted left out.
    int StoredPosition(int position) const
    {
        return m_state == TDataSetState::dsInsert && position > m_editPosition ? position - 1 : position;
    }
    std::uint32_t StoredRowAt(int position) const { return m_orders.RowAt(StoredPosition(position)); }
    void InsertAt(int position);
    void EndPendingEdit();
    void CheckActive() const;
    TRowOrders::TFieldResolver FieldResolver() const;
    std::optional<std::uint32_t> CurrentStoredRow() const;
    // Puts the current record back on the given row, wherever the order now shows it.
    void FollowRow(std::optional<std::uint32_t> row);
    void PostEdit();
    void PostInsert();

    QString m_providerName;
    TRecordStore m_records;
    TRowOrders m_orders{m_records};
    TIndexDefs m_indexDefs{m_orders};
    int m_current = 0;
    TDataSetState m_state = TDataSetState::dsInactive;
    TRecordBuffer m_buffer;
    int m_editPosition = -1;
    bool m_modified = false;
    int m_changing = 0;
};
