#include "data/ClientDataSet.h"

#include "data/DataSetProvider.h"
#include "base/Exception.h"
#include "data/FieldList.h"

// Announces a change of the rows to the views on construction and its end on
// destruction, so the two always pair, whether the change succeeds or fails.
class TClientDataSet::TChangeGuard
{
public:
    TChangeGuard(TClientDataSet &set, TRowsChange change) : m_set(set), m_change(change)
    {
        ++m_set.m_changing;
        emit m_set.RowsAboutToChange(m_change);
    }
    ~TChangeGuard()
    {
        --m_set.m_changing;
        emit m_set.RowsChanged(m_change);
    }
    TChangeGuard(const TChangeGuard &) = delete;
    TChangeGuard &operator=(const TChangeGuard &) = delete;

private:
    TClientDataSet &m_set;
    TRowsChange m_change;
};

namespace {

constexpr TRowsChange kReorder{TRowsChange::TKind::Reorder};

} // namespace

TClientDataSet::TClientDataSet(QObject *owner) : TDataSet(owner)
{
}

TClientDataSet::~TClientDataSet()
{
    Close();
}

TRowOrders::TFieldResolver TClientDataSet::FieldResolver() const
{
    return [this](const QString &name) { return FieldByName(name).FieldNo(); };
}

void TClientDataSet::InternalOpen()
{
    TDataSetProvider *provider = nullptr;
    if (parent() && !m_providerName.isEmpty())
        provider = parent()->findChild<TDataSetProvider *>(m_providerName, Qt::FindDirectChildrenOnly);
    if (!provider)
        throw EDatabaseError(QStringLiteral("%1: Missing data provider or data packet").arg(objectName()));

    SetFields(provider->GetRecords(m_records));
    m_current = 0;
    m_state = TDataSetState::dsBrowse;
    m_modified = false;
    // The kept definitions order the fresh rows; one whose fields the new rows lack is gone for good.
    for (const QString &dropped : m_orders.Open(FieldResolver()))
        m_indexDefs.Drop(dropped);
}

void TClientDataSet::InternalClose()
{
    // A pending edit is dropped with the rows.
    m_state = TDataSetState::dsInactive;
    m_modified = false;
    m_editPosition = -1;
    m_records.ClearRows();
    m_orders.Close();
    m_current = 0;
}

void TClientDataSet::SetRecNo(int position)
{
    m_current = qBound(0, position, RecordCount());
}

void TClientDataSet::First()
{
    m_current = 0;
}

void TClientDataSet::Next()
{
    if (!Eof())
        ++m_current;
}

TValueKind TClientDataSet::ValueKind(int fieldNo) const
{
    if (IsPending(m_current))
        return m_buffer.Kind(fieldNo);
    return m_records.Kind(int(StoredRowAt(m_current)), fieldNo);
}

QString TClientDataSet::TextValue(int fieldNo) const
{
    return DisplayText(m_current, fieldNo);
}

double TClientDataSet::FloatValue(int fieldNo) const
{
    if (IsPending(m_current))
        return m_buffer.Float(fieldNo);
    return m_records.Float(int(StoredRowAt(m_current)), fieldNo);
}

qint64 TClientDataSet::IntegerValue(int fieldNo) const
{
    if (IsPending(m_current))
        return m_buffer.Integer(fieldNo);
    return m_records.Integer(int(StoredRowAt(m_current)), fieldNo);
}

std::string_view TClientDataSet::Utf8Value(int fieldNo) const
{
    if (IsPending(m_current))
        return m_buffer.Utf8(fieldNo);
    return m_records.Utf8(int(StoredRowAt(m_current)), fieldNo);
}

int TClientDataSet::RecordAt(int position) const
{
    if (m_state == TDataSetState::dsInsert && position == m_editPosition)
        return m_records.RowCount();
    return int(StoredRowAt(position));
}

int TClientDataSet::PositionOfRecord(int row) const
{
    if (m_state == TDataSetState::dsInsert && row == m_records.RowCount())
        return m_editPosition;
    const int position = m_orders.PositionOf(std::uint32_t(row));
    return position >= 0 && m_state == TDataSetState::dsInsert && position >= m_editPosition ? position + 1 : position;
}

QString TClientDataSet::DisplayText(int position, int fieldNo) const
{
    if (IsPending(position))
        return m_buffer.Text(fieldNo);
    return m_records.DisplayText(int(StoredRowAt(position)), fieldNo);
}

bool TClientDataSet::SetDisplayText(int position, int fieldNo, const QString &text)
{
    if (!Active() || position < 0 || position >= RecordCount() || fieldNo < 0 || fieldNo >= FieldCount())
        return false;
    if (!IsPending(position)) {
        // Ending the pending edit may re-sort the rows or take a new one away: the value
        // goes to the record that was asked for, wherever it stands afterwards.
        const int row = RecordAt(position);
        EndPendingEdit();
        const int now = PositionOfRecord(row);
        if (now < 0)
            return false;
        m_current = now;
        Edit();
    }
    if (!m_buffer.SetText(fieldNo, text))
        return false;
    m_modified = true;
    emit ValueChanged(m_editPosition, fieldNo);
    return true;
}

void TClientDataSet::Edit()
{
    CheckActive();
    if (m_state != TDataSetState::dsBrowse)
        return;
    if (Eof()) {
        Append();
        return;
    }
    m_buffer.Load(m_records, int(StoredRowAt(m_current)));
    m_editPosition = m_current;
    m_modified = false;
    m_state = TDataSetState::dsEdit;
    emit StateChanged();
}

void TClientDataSet::Insert()
{
    CheckActive();
    EndPendingEdit();
    InsertAt(qBound(0, m_current, m_orders.Count()));
}

void TClientDataSet::Append()
{
    CheckActive();
    EndPendingEdit();
    InsertAt(m_orders.Count());
}

void TClientDataSet::InsertAt(int position)
{
    {
        const TChangeGuard guard(*this, {TRowsChange::TKind::Insert, position});
        m_buffer.Clear(m_records);
        m_editPosition = position;
        m_current = position;
        m_modified = false;
        m_state = TDataSetState::dsInsert;
    }
    emit StateChanged();
}

void TClientDataSet::EndPendingEdit()
{
    if (EditPosition() < 0)
        return;
    if (m_modified)
        Post();
    else
        Cancel();
}

void TClientDataSet::Post()
{
    if (Changing())
        return;
    if (m_state == TDataSetState::dsEdit)
        PostEdit();
    else if (m_state == TDataSetState::dsInsert)
        PostInsert();
}

void TClientDataSet::PostEdit()
{
    const int row = int(StoredRowAt(m_editPosition));
    QStringList changed;
    for (int f = 0; f < FieldCount(); ++f) {
        if (m_buffer.Kind(f) != m_records.Kind(row, f) || m_buffer.Text(f) != m_records.DisplayText(row, f))
            changed << Field(f)->FieldName();
    }
    TRecordBuffer old;
    old.Load(m_records, row);
    {
        std::optional<TChangeGuard> guard;
        if (m_orders.ShownOrderUses(changed))
            guard.emplace(*this, kReorder);
        m_buffer.WriteTo(m_records, row);
        try {
            m_orders.Refresh(changed, FieldResolver());
        } catch (...) {
            old.WriteTo(m_records, row);
            throw;
        }
        m_state = TDataSetState::dsBrowse;
        m_modified = false;
        FollowRow(std::uint32_t(row));
    }
    emit StateChanged();
}

void TClientDataSet::PostInsert()
{
    // The new record becomes a stored row and finds its place in every order.
    {
        const TChangeGuard guard(*this, kReorder);
        const auto row = std::uint32_t(m_records.RowCount());
        m_buffer.AppendTo(m_records);
        const int basePosition = m_orders.ShowsStatementOrder() ? m_editPosition : m_orders.Count();
        try {
            m_orders.AddRow(row, basePosition, FieldResolver());
        } catch (...) {
            m_records.RemoveLastRow();
            throw;
        }
        m_state = TDataSetState::dsBrowse;
        m_modified = false;
        FollowRow(row);
    }
    emit StateChanged();
}

void TClientDataSet::Cancel()
{
    if (Changing())
        return;
    if (m_state == TDataSetState::dsEdit) {
        m_state = TDataSetState::dsBrowse;
        m_modified = false;
        emit StateChanged();
        for (int f = 0; f < FieldCount(); ++f)
            emit ValueChanged(m_editPosition, f);
    } else if (m_state == TDataSetState::dsInsert) {
        {
            const TChangeGuard guard(*this, {TRowsChange::TKind::Remove, m_editPosition});
            m_state = TDataSetState::dsBrowse;
            m_modified = false;
            // The record the new one was inserted before, or the last.
            m_current = qMin(m_editPosition, qMax(0, m_orders.Count() - 1));
        }
        emit StateChanged();
    }
}

void TClientDataSet::Delete()
{
    CheckActive();
    if (m_state == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    Cancel();
    if (Eof())
        throw EDatabaseError(QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(objectName()));
    const int position = m_current;
    {
        const TChangeGuard guard(*this, {TRowsChange::TKind::Remove, position});
        m_orders.RemoveRow(StoredRowAt(position));
        m_current = qMin(position, qMax(0, m_orders.Count() - 1));
    }
}

void TClientDataSet::CheckActive() const
{
    if (!Active())
        throw EDatabaseError(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(objectName()));
}

void TClientDataSet::AddIndex(const QString &name, const QString &fields, TIndexOptions options,
                              const QString &descFields, const QString &caseInsFields, int groupingLevel)
{
    Q_UNUSED(groupingLevel);
    CheckActive();
    EndPendingEdit();
    m_orders.AddIndex({name, fields, descFields, caseInsFields, options}, FieldResolver());
}

void TClientDataSet::DeleteIndex(const QString &name)
{
    EndPendingEdit();
    if (const TIndexDef *def = m_orders.Definition(name); def && SameFieldName(def->Name, IndexName()))
        SetIndexName(QString());
    m_orders.DeleteIndex(name);
}

void TClientDataSet::SetIndexName(const QString &name)
{
    if (!name.isEmpty() && !m_orders.Definition(name))
        throw EDatabaseError(QStringLiteral("Index '%1' not found").arg(name));
    const QString canonical = name.isEmpty() ? QString() : m_orders.Definition(name)->Name;
    if (canonical == IndexName())
        return;
    EndPendingEdit();
    const std::optional<std::uint32_t> current = CurrentStoredRow();
    const TChangeGuard guard(*this, kReorder);
    m_orders.SetIndexName(canonical);
    FollowRow(current);
}

void TClientDataSet::SetIndexFieldNames(const QString &fields)
{
    EndPendingEdit();
    const std::optional<std::uint32_t> current = CurrentStoredRow();
    const TChangeGuard guard(*this, kReorder);
    m_orders.SetIndexFieldNames(fields, FieldResolver());
    FollowRow(current);
}

std::optional<std::uint32_t> TClientDataSet::CurrentStoredRow() const
{
    if (m_state == TDataSetState::dsInsert || m_current >= m_orders.Count())
        return std::nullopt;
    return m_orders.RowAt(m_current);
}

void TClientDataSet::FollowRow(std::optional<std::uint32_t> row)
{
    if (!row)
        return;
    const int position = m_orders.PositionOf(*row);
    if (position >= 0)
        m_current = position;
}
