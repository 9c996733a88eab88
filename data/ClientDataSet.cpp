#include "data/ClientDataSet.h"

#include "data/DataSetProvider.h"
#include "data/Exception.h"
#include "data/FieldList.h"
#include "data/NumberFormat.h"
#include "data/SortOrder.h"

#include <algorithm>
#include <numeric>

TClientDataSet::TClientDataSet(QObject *owner) : TDataSet(owner)
{
}

TClientDataSet::~TClientDataSet()
{
    Close();
}

void TClientDataSet::InternalOpen()
{
    TDataSetProvider *provider = nullptr;
    if (parent() && !m_providerName.isEmpty())
        provider = parent()->findChild<TDataSetProvider *>(m_providerName, Qt::FindDirectChildrenOnly);
    if (!provider)
        throw EDatabaseError(QStringLiteral("%1: Missing data provider or data packet").arg(objectName()));

    SetFields(provider->GetRecords(m_records));
    m_rowCount = m_records.RowCount();
    m_current = 0;
    m_baseOrder.clear();
    m_deleted.clear();
    m_state = TDataSetState::dsBrowse;
    m_modified = false;

    // The kept definitions order the fresh rows; one whose fields the new rows lack is dropped.
    for (auto it = m_indexes.begin(); it != m_indexes.end();) {
        try {
            (*it)->order = BuildOrder((*it)->def);
            ++it;
        } catch (const EDatabaseError &) {
            if ((*it)->def.Name.compare(m_indexName, Qt::CaseInsensitive) == 0)
                m_indexName.clear();
            it = m_indexes.erase(it);
        }
    }
    if (!m_indexFieldNames.isEmpty()) {
        try {
            m_fieldNamesOrder = BuildOrder({QString(), m_indexFieldNames, QString(), QString(), {}});
        } catch (const EDatabaseError &) {
            m_indexFieldNames.clear();
        }
    }
    m_indexDefs.m_upToDate = false;
    ApplyOrder(std::nullopt);
}

void TClientDataSet::InternalClose()
{
    // A pending edit is dropped with the rows.
    m_state = TDataSetState::dsInactive;
    m_modified = false;
    m_editPosition = -1;
    std::vector<std::uint32_t>().swap(m_baseOrder);
    std::vector<std::uint8_t>().swap(m_deleted);
    m_records.ClearRows();
    m_rowCount = 0;
    m_current = 0;
    m_activeOrder = nullptr;
    for (const auto &index : m_indexes)
        std::vector<std::uint32_t>().swap(index->order);
    std::vector<std::uint32_t>().swap(m_fieldNamesOrder);
    m_indexDefs.m_upToDate = false;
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

bool TClientDataSet::IsNullValue(int fieldNo) const
{
    if (IsPending(m_current))
        return m_buffer.IsNull(fieldNo);
    return m_records.IsNull(int(RowAt(StoredPosition(m_current))), fieldNo);
}

QString TClientDataSet::TextValue(int fieldNo) const
{
    return DisplayText(m_current, fieldNo);
}

double TClientDataSet::FloatValue(int fieldNo) const
{
    if (IsPending(m_current))
        return m_buffer.Float(fieldNo);
    const int row = int(RowAt(StoredPosition(m_current)));
    switch (m_records.ColumnType(fieldNo)) {
    case TFieldType::ftFloat:
        return m_records.Float(row, fieldNo);
    case TFieldType::ftLargeint:
        return double(m_records.Integer(row, fieldNo));
    case TFieldType::ftString:
        break;
    }
    return StrToFloatDef(m_records.Text(row, fieldNo), 0.0);
}

qint64 TClientDataSet::IntegerValue(int fieldNo) const
{
    if (IsPending(m_current))
        return m_buffer.Integer(fieldNo);
    const int row = int(RowAt(StoredPosition(m_current)));
    return m_records.ColumnType(fieldNo) == TFieldType::ftLargeint ? m_records.Integer(row, fieldNo)
                                                                    : qint64(FloatValue(fieldNo));
}

std::string_view TClientDataSet::Utf8Value(int fieldNo) const
{
    if (IsPending(m_current))
        return m_buffer.Utf8(fieldNo);
    return m_records.Utf8(int(RowAt(StoredPosition(m_current))), fieldNo);
}

int TClientDataSet::RecordAt(int position) const
{
    if (m_state == TDataSetState::dsInsert && position == m_editPosition)
        return m_records.RowCount();
    return int(RowAt(StoredPosition(position)));
}

QString TClientDataSet::FormatValue(std::uint32_t row, int fieldNo) const
{
    const int r = int(row);
    if (m_records.IsNull(r, fieldNo))
        return QString();
    switch (m_records.ColumnType(fieldNo)) {
    case TFieldType::ftFloat:
        return FloatToStr(m_records.Float(r, fieldNo));
    case TFieldType::ftLargeint:
        return QString::number(m_records.Integer(r, fieldNo));
    case TFieldType::ftString:
        break;
    }
    return m_records.Text(r, fieldNo);
}

QString TClientDataSet::DisplayText(int position, int fieldNo) const
{
    if (IsPending(position))
        return m_buffer.Text(fieldNo);
    return FormatValue(RowAt(StoredPosition(position)), fieldNo);
}

bool TClientDataSet::SetDisplayText(int position, int fieldNo, const QString &text)
{
    if (!Active() || position < 0 || position >= RecordCount() || fieldNo < 0 || fieldNo >= FieldCount())
        return false;
    if (!IsPending(position)) {
        EndPendingEdit();
        if (position >= RecordCount())
            return false;
        m_current = position;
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
    m_buffer.Load(m_records, int(RowAt(m_current)));
    m_editPosition = m_current;
    m_modified = false;
    m_state = TDataSetState::dsEdit;
    emit StateChanged();
}

void TClientDataSet::Insert()
{
    CheckActive();
    EndPendingEdit();
    InsertAt(qBound(0, m_current, m_rowCount));
}

void TClientDataSet::Append()
{
    CheckActive();
    EndPendingEdit();
    InsertAt(m_rowCount);
}

void TClientDataSet::InsertAt(int position)
{
    emit RowsAboutToBeInserted(position);
    m_buffer.Clear(m_records);
    m_editPosition = position;
    m_current = position;
    m_modified = false;
    m_state = TDataSetState::dsInsert;
    emit RowsInserted();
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
    if (m_state == TDataSetState::dsEdit) {
        const int row = int(RowAt(m_editPosition));
        QStringList changed;
        for (int f = 0; f < FieldCount(); ++f) {
            if (DisplayText(m_editPosition, f) != FormatValue(std::uint32_t(row), f))
                changed << Field(f)->FieldName();
        }
        m_buffer.WriteTo(m_records, row);
        m_state = TDataSetState::dsBrowse;
        m_modified = false;
        emit StateChanged();
        MaintainIndexes(changed);
        return;
    }
    if (m_state != TDataSetState::dsInsert)
        return;

    // The new record becomes a stored row and finds its place in every order.
    emit OrderAboutToChange();
    const std::uint32_t row = std::uint32_t(m_records.RowCount());
    m_buffer.AppendTo(m_records);
    if (!m_deleted.empty())
        m_deleted.push_back(0);
    const bool shownInStatementOrder = m_indexName.isEmpty() && m_indexFieldNames.isEmpty();
    const int basePosition = shownInStatementOrder ? m_editPosition : m_rowCount;
    if (!m_baseOrder.empty() || basePosition != m_rowCount) {
        MaterializeBaseOrder();
        m_baseOrder.insert(m_baseOrder.begin() + basePosition, row);
    }
    ++m_rowCount;
    m_state = TDataSetState::dsBrowse;
    m_modified = false;
    RebuildIndexOrders();
    ApplyOrder(row);
    emit OrderChanged();
    emit StateChanged();
}

void TClientDataSet::Cancel()
{
    if (m_state == TDataSetState::dsEdit) {
        m_state = TDataSetState::dsBrowse;
        m_modified = false;
        emit StateChanged();
        for (int f = 0; f < FieldCount(); ++f)
            emit ValueChanged(m_editPosition, f);
    } else if (m_state == TDataSetState::dsInsert) {
        emit RowsAboutToBeRemoved(m_editPosition);
        m_state = TDataSetState::dsBrowse;
        m_modified = false;
        m_current = qMin(m_editPosition, qMax(0, m_rowCount - 1));
        emit RowsRemoved();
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
    const std::uint32_t row = RowAt(position);
    emit RowsAboutToBeRemoved(position);
    MaterializeBaseOrder();
    std::erase(m_baseOrder, row);
    for (const auto &index : m_indexes)
        std::erase(index->order, row);
    std::erase(m_fieldNamesOrder, row);
    if (m_deleted.empty())
        m_deleted.resize(size_t(m_records.RowCount()), 0);
    m_deleted[row] = 1;
    --m_rowCount;
    ApplyOrder(std::nullopt);
    m_current = qMin(position, qMax(0, m_rowCount - 1));
    emit RowsRemoved();
}

void TClientDataSet::MaterializeBaseOrder()
{
    if (!m_baseOrder.empty() || m_rowCount == 0)
        return;
    m_baseOrder.resize(size_t(m_rowCount));
    std::iota(m_baseOrder.begin(), m_baseOrder.end(), 0u);
    if (!m_activeOrder)
        m_activeOrder = &m_baseOrder;
}

void TClientDataSet::RebuildIndexOrders()
{
    for (const auto &index : m_indexes)
        index->order = BuildOrder(index->def);
    if (!m_indexFieldNames.isEmpty())
        m_fieldNamesOrder = BuildOrder({QString(), m_indexFieldNames, QString(), QString(), {}});
}

void TClientDataSet::MaintainIndexes(const QStringList &fieldNames)
{
    const auto uses = [&](const QString &fields) {
        const QStringList names = SplitFieldList(fields);
        return std::any_of(fieldNames.begin(), fieldNames.end(),
                           [&](const QString &name) { return IndexOfFieldName(names, name) >= 0; });
    };
    bool activeChanges = false;
    for (const auto &index : m_indexes)
        activeChanges |= &index->order == m_activeOrder && uses(index->def.Fields);
    activeChanges |= m_activeOrder == &m_fieldNamesOrder && uses(m_indexFieldNames);

    const std::optional<std::uint32_t> current = CurrentStoredRow();
    if (activeChanges)
        emit OrderAboutToChange();
    for (const auto &index : m_indexes) {
        if (uses(index->def.Fields))
            index->order = BuildOrder(index->def);
    }
    if (!m_indexFieldNames.isEmpty() && uses(m_indexFieldNames))
        m_fieldNamesOrder = BuildOrder({QString(), m_indexFieldNames, QString(), QString(), {}});
    ApplyOrder(current);
    if (activeChanges)
        emit OrderChanged();
}

void TClientDataSet::CheckActive() const
{
    if (!Active())
        throw EDatabaseError(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(objectName()));
}

TClientDataSet::TIndex *TClientDataSet::FindIndex(const QString &name) const
{
    for (const auto &index : m_indexes) {
        if (index->def.Name.compare(name, Qt::CaseInsensitive) == 0)
            return index.get();
    }
    return nullptr;
}

namespace {

struct TKeyFlags
{
    QStringList fields;
    std::vector<bool> descending;
    std::vector<bool> caseInsensitive;
};

// Which fields of a definition are descending and which ignore case: the named ones, or
// every field when the list is empty and the option is set.
TKeyFlags KeyFlags(const TIndexDef &def)
{
    TKeyFlags flags;
    flags.fields = SplitFieldList(def.Fields);
    const QStringList desc = SplitFieldList(def.DescFields);
    const QStringList caseIns = SplitFieldList(def.CaseInsFields);
    for (const QString &field : flags.fields) {
        flags.descending.push_back(desc.isEmpty() ? bool(def.Options & ixDescending) : IndexOfFieldName(desc, field) >= 0);
        flags.caseInsensitive.push_back(caseIns.isEmpty() ? bool(def.Options & ixCaseInsensitive)
                                                          : IndexOfFieldName(caseIns, field) >= 0);
    }
    return flags;
}

} // namespace

std::vector<std::uint32_t> TClientDataSet::BuildOrder(const TIndexDef &def) const
{
    const TKeyFlags flags = KeyFlags(def);
    for (const QString &name : SplitFieldList(def.DescFields)) {
        if (IndexOfFieldName(flags.fields, name) < 0)
            throw EDatabaseError(QStringLiteral("Field '%1' is not a field of index '%2'").arg(name, def.Name));
    }
    std::vector<TSortKey> keys;
    for (int i = 0; i < flags.fields.size(); ++i)
        keys.push_back({FieldByName(flags.fields.at(i)).FieldNo(), flags.descending[size_t(i)],
                        flags.caseInsensitive[size_t(i)]});
    std::vector<std::uint32_t> order = BuildSortOrder(m_records, keys);
    if (!m_deleted.empty())
        std::erase_if(order, [&](std::uint32_t row) { return m_deleted[row] != 0; });

    if ((def.Options & ixUnique) && !keys.empty()) {
        const auto same = [&](std::uint32_t a, std::uint32_t b) {
            for (const TSortKey &key : keys) {
                const QString x = FormatValue(a, key.field), y = FormatValue(b, key.field);
                if (x.compare(y, key.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive) != 0)
                    return false;
            }
            return true;
        };
        for (size_t i = 1; i < order.size(); ++i) {
            if (same(order[i - 1], order[i]))
                throw EDatabaseError(QStringLiteral("Key violation: index '%1' is unique").arg(def.Name));
        }
    }
    return order;
}

void TClientDataSet::AddIndex(const QString &name, const QString &fields, TIndexOptions options,
                              const QString &descFields, const QString &caseInsFields, int groupingLevel)
{
    Q_UNUSED(groupingLevel);
    CheckActive();
    EndPendingEdit();
    if (name.isEmpty())
        throw EDatabaseError(QStringLiteral("An index needs a name"));
    if (FindIndex(name))
        throw EDatabaseError(QStringLiteral("Index '%1' already exists").arg(name));
    auto index = std::make_unique<TIndex>(TIndex{{name, fields, descFields, caseInsFields, options}, {}});
    index->order = BuildOrder(index->def);
    m_indexes.push_back(std::move(index));
    m_indexDefs.m_upToDate = false;
}

const TIndexDef *TClientDataSet::IndexDefinition(const QString &name) const
{
    const TIndex *index = FindIndex(name);
    return index ? &index->def : nullptr;
}

void TClientDataSet::DeleteIndex(const QString &name)
{
    EndPendingEdit();
    TIndex *index = FindIndex(name);
    if (!index)
        throw EDatabaseError(QStringLiteral("Index '%1' not found").arg(name));
    if (index->def.Name.compare(m_indexName, Qt::CaseInsensitive) == 0)
        SetIndexName(QString());
    m_indexes.erase(std::find_if(m_indexes.begin(), m_indexes.end(),
                                 [&](const auto &candidate) { return candidate.get() == index; }));
    m_indexDefs.m_upToDate = false;
}

void TClientDataSet::SetIndexName(const QString &name)
{
    QString canonical;
    if (!name.isEmpty()) {
        const TIndex *index = FindIndex(name);
        if (!index)
            throw EDatabaseError(QStringLiteral("Index '%1' not found").arg(name));
        canonical = index->def.Name;
    }
    if (canonical == m_indexName)
        return;
    EndPendingEdit();
    const std::optional<std::uint32_t> current = CurrentStoredRow();
    emit OrderAboutToChange();
    m_indexName = canonical;
    ApplyOrder(current);
    emit OrderChanged();
}

void TClientDataSet::SetIndexFieldNames(const QString &fields)
{
    EndPendingEdit();
    std::vector<std::uint32_t> order;
    if (Active() && !fields.isEmpty())
        order = BuildOrder({QString(), fields, QString(), QString(), {}});
    const std::optional<std::uint32_t> current = CurrentStoredRow();
    emit OrderAboutToChange();
    m_indexName.clear();
    m_indexFieldNames = fields;
    m_fieldNamesOrder = std::move(order);
    ApplyOrder(current);
    emit OrderChanged();
}

std::optional<std::uint32_t> TClientDataSet::CurrentStoredRow() const
{
    if (m_state == TDataSetState::dsInsert || m_current >= m_rowCount)
        return std::nullopt;
    return RowAt(m_current);
}

void TClientDataSet::ApplyOrder(std::optional<std::uint32_t> currentRow)
{
    m_activeOrder = nullptr;
    if (!m_indexName.isEmpty()) {
        if (TIndex *index = FindIndex(m_indexName))
            m_activeOrder = &index->order;
    } else if (!m_indexFieldNames.isEmpty()) {
        m_activeOrder = &m_fieldNamesOrder;
    } else if (!m_baseOrder.empty()) {
        m_activeOrder = &m_baseOrder;
    }
    if (!currentRow)
        return;
    m_current = m_activeOrder ? int(std::find(m_activeOrder->begin(), m_activeOrder->end(), *currentRow) -
                                    m_activeOrder->begin())
                              : int(*currentRow);
}

QList<TIndexDef> TClientDataSet::ReportIndexes() const
{
    QList<TIndexDef> reported;
    for (const auto &index : m_indexes) {
        const TKeyFlags flags = KeyFlags(index->def);
        TIndexDef def = index->def;
        def.Options &= ~TIndexOptions(ixDescending | ixCaseInsensitive);
        QStringList desc, caseIns;
        for (int i = 0; i < flags.fields.size(); ++i) {
            if (flags.descending[size_t(i)])
                desc << flags.fields.at(i);
            if (flags.caseInsensitive[size_t(i)])
                caseIns << flags.fields.at(i);
        }
        const bool any = !flags.fields.isEmpty();
        if (any && desc.size() == flags.fields.size()) {
            def.Options |= ixDescending;
            desc.clear();
        }
        if (any && caseIns.size() == flags.fields.size()) {
            def.Options |= ixCaseInsensitive;
            caseIns.clear();
        }
        def.DescFields = JoinFieldList(desc);
        def.CaseInsFields = JoinFieldList(caseIns);
        reported << def;
    }
    return reported;
}
