#include "data/ClientDataSet.h"

#include "data/DataSetProvider.h"
#include "data/Exception.h"
#include "data/NumberFormat.h"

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
    m_order.resize(size_t(m_records.RowCount()));
    std::iota(m_order.begin(), m_order.end(), 0u);
    m_current = 0;
}

void TClientDataSet::InternalClose()
{
    m_records.ClearRows();
    m_order.clear();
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
    return true;
}
