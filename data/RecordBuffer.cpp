#include "data/RecordBuffer.h"

#include "base/NumberFormat.h"

#include <cmath>

void TRecordBuffer::Clear(const TRecordStore &store)
{
    m_cells.assign(size_t(store.ColumnCount()), Cell());
    for (int column = 0; column < store.ColumnCount(); ++column)
        m_cells[size_t(column)].type = store.ColumnType(column);
}

void TRecordBuffer::Load(const TRecordStore &store, int row)
{
    Clear(store);
    for (int column = 0; column < store.ColumnCount(); ++column) {
        const TValue value = store.Value(row, column);
        Cell &cell = m_cells[size_t(column)];
        cell.kind = value.kind;
        cell.integer = value.integer;
        cell.number = value.number;
        cell.utf8 = QByteArray(value.bytes.data(), qsizetype(value.bytes.size()));
    }
}

TValue TRecordBuffer::ValueOf(int field) const
{
    const Cell &cell = m_cells[size_t(field)];
    return {cell.kind, cell.integer, cell.number, Utf8(field)};
}

void TRecordBuffer::WriteTo(TRecordStore &store, int row) const
{
    for (int column = 0; column < int(m_cells.size()); ++column)
        store.SetValue(row, column, ValueOf(column));
}

void TRecordBuffer::AppendTo(TRecordStore &store) const
{
    for (int column = 0; column < int(m_cells.size()); ++column)
        store.AppendValue(column, ValueOf(column));
    store.EndRow();
}

bool TRecordBuffer::SetText(int field, const QString &text)
{
    Cell &cell = m_cells[size_t(field)];
    if (cell.type == TFieldType::ftString || cell.type == TFieldType::ftBlob || cell.type == TFieldType::ftVariant) {
        // Without a numeric affinity typed text is stored as text, as SQLite would store it.
        cell.utf8 = text.toUtf8();
        cell.kind = TValueKind::Text;
        return true;
    }
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        cell.kind = TValueKind::Null;
        return true;
    }
    bool ok = false;
    const QLocale locale = UserNumberLocale();
    if (cell.type == TFieldType::ftLargeint) {
        const qint64 value = locale.toLongLong(trimmed, &ok);
        if (ok) {
            cell.integer = value;
            cell.kind = TValueKind::Integer;
        }
        return ok;
    }
    if (cell.type == TFieldType::ftFMTBcd) {
        // A numeric column keeps a whole number as an integer.
        const qint64 value = locale.toLongLong(trimmed, &ok);
        if (ok) {
            cell.integer = value;
            cell.kind = TValueKind::Integer;
            return true;
        }
    }
    const double value = StrToFloatDef(trimmed, NAN, locale);
    if (std::isnan(value))
        return false;
    cell.number = value;
    cell.kind = TValueKind::Float;
    return true;
}

QString TRecordBuffer::Text(int field) const
{
    return DisplayText(ValueOf(field));
}

double TRecordBuffer::Float(int field) const
{
    const Cell &cell = m_cells[size_t(field)];
    switch (cell.kind) {
    case TValueKind::Integer:
        return double(cell.integer);
    case TValueKind::Float:
        return cell.number;
    default:
        return 0;
    }
}

qint64 TRecordBuffer::Integer(int field) const
{
    const Cell &cell = m_cells[size_t(field)];
    switch (cell.kind) {
    case TValueKind::Integer:
        return cell.integer;
    case TValueKind::Float:
        return std::isfinite(cell.number) && std::fabs(cell.number) < 9.2e18 ? qint64(cell.number) : 0;
    default:
        return 0;
    }
}

std::string_view TRecordBuffer::Utf8(int field) const
{
    const QByteArray &utf8 = m_cells[size_t(field)].utf8;
    return std::string_view(utf8.constData(), size_t(utf8.size()));
}
