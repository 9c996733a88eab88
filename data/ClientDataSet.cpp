#include "data/ClientDataSet.h"

#include "data/DataSetProvider.h"
#include "data/Exception.h"
#include "data/FieldList.h"
#include "data/NumberFormat.h"
#include "data/SortOrder.h"

#include <algorithm>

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
    ApplyOrder(false);
}

void TClientDataSet::InternalClose()
{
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
    return m_records.IsNull(int(RowAt(m_current)), fieldNo);
}

QString TClientDataSet::TextValue(int fieldNo) const
{
    return FormatValue(RowAt(m_current), fieldNo);
}

double TClientDataSet::FloatValue(int fieldNo) const
{
    const int row = int(RowAt(m_current));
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
    const int row = int(RowAt(m_current));
    return m_records.ColumnType(fieldNo) == TFieldType::ftLargeint ? m_records.Integer(row, fieldNo)
                                                                    : qint64(FloatValue(fieldNo));
}

std::string_view TClientDataSet::Utf8Value(int fieldNo) const
{
    return m_records.Utf8(int(RowAt(m_current)), fieldNo);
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
    return FormatValue(RowAt(position), fieldNo);
}

bool TClientDataSet::SetDisplayText(int position, int fieldNo, const QString &text)
{
    if (!Active() || position < 0 || position >= RecordCount() || fieldNo < 0 || fieldNo >= FieldCount())
        return false;
    const int row = int(RowAt(position));
    const QLocale locale = UserNumberLocale();
    switch (m_records.ColumnType(fieldNo)) {
    case TFieldType::ftString:
    {
        const QByteArray utf8 = text.toUtf8();
        m_records.SetText(row, fieldNo, std::string_view(utf8.constData(), size_t(utf8.size())));
        break;
    }
    case TFieldType::ftFloat:
    case TFieldType::ftLargeint: {
        if (text.trimmed().isEmpty()) {
            m_records.SetNull(row, fieldNo);
            break;
        }
        bool ok = false;
        if (m_records.ColumnType(fieldNo) == TFieldType::ftFloat) {
            const double value = locale.toDouble(text.trimmed(), &ok);
            if (ok)
                m_records.SetFloat(row, fieldNo, value);
        } else {
            const qint64 value = locale.toLongLong(text.trimmed(), &ok);
            if (ok)
                m_records.SetInteger(row, fieldNo, value);
        }
        if (!ok)
            return false;
        break;
    }
    }
    emit ValueChanged(position, fieldNo);
    MaintainIndexes(Field(fieldNo)->FieldName());
    return true;
}

void TClientDataSet::MaintainIndexes(const QString &fieldName)
{
    const auto uses = [&](const QString &fields) { return IndexOfFieldName(SplitFieldList(fields), fieldName) >= 0; };
    bool activeChanges = false;
    for (const auto &index : m_indexes)
        activeChanges |= &index->order == m_activeOrder && uses(index->def.Fields);
    activeChanges |= m_activeOrder == &m_fieldNamesOrder && uses(m_indexFieldNames);

    if (activeChanges)
        emit OrderAboutToChange();
    for (const auto &index : m_indexes) {
        if (uses(index->def.Fields))
            index->order = BuildOrder(index->def);
    }
    if (!m_indexFieldNames.isEmpty() && uses(m_indexFieldNames))
        m_fieldNamesOrder = BuildOrder({QString(), m_indexFieldNames, QString(), QString(), {}});
    ApplyOrder(false);
    if (activeChanges)
        emit OrderChanged();
}

void TClientDataSet::CheckActive() const
{
    if (!Active())
        throw EDatabaseError(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(objectName()));
}

TClientDataSet::TIndex *TClientDataSet::FindIndex(const QString &name)
{
    const TIndexDef *def = IndexDefinition(name);
    for (const auto &index : m_indexes) {
        if (&index->def == def)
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
    for (const auto &index : m_indexes) {
        if (index->def.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &index->def;
    }
    return nullptr;
}

void TClientDataSet::DeleteIndex(const QString &name)
{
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
    emit OrderAboutToChange();
    m_indexName = canonical;
    ApplyOrder(false);
    emit OrderChanged();
}

void TClientDataSet::SetIndexFieldNames(const QString &fields)
{
    std::vector<std::uint32_t> order;
    if (Active() && !fields.isEmpty())
        order = BuildOrder({QString(), fields, QString(), QString(), {}});
    emit OrderAboutToChange();
    m_indexName.clear();
    m_indexFieldNames = fields;
    m_fieldNamesOrder = std::move(order);
    ApplyOrder(false);
    emit OrderChanged();
}

void TClientDataSet::ApplyOrder(bool notify)
{
    const std::vector<std::uint32_t> *next = nullptr;
    if (Active() || m_rowCount > 0) {
        if (!m_indexName.isEmpty()) {
            if (TIndex *index = FindIndex(m_indexName))
                next = &index->order;
        } else if (!m_indexFieldNames.isEmpty()) {
            next = &m_fieldNamesOrder;
        }
    }
    if (notify)
        emit OrderAboutToChange();
    // The current record stays the same record in the new order.
    const bool hasCurrent = m_current < m_rowCount;
    const std::uint32_t row = hasCurrent ? RowAt(m_current) : 0;
    m_activeOrder = next;
    if (hasCurrent && next) {
        m_current = int(std::find(next->begin(), next->end(), row) - next->begin());
    } else if (hasCurrent) {
        m_current = int(row);
    }
    if (notify)
        emit OrderChanged();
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
