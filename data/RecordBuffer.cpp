#include "data/RecordBuffer.h"

#include "data/NumberFormat.h"
#include "data/RecordStore.h"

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
        Cell &cell = m_cells[size_t(column)];
        cell.null = store.IsNull(row, column);
        if (cell.null)
            continue;
        switch (cell.type) {
        case TFieldType::ftFloat:
            cell.number = store.Float(row, column);
            break;
        case TFieldType::ftLargeint:
            cell.integer = store.Integer(row, column);
            break;
        case TFieldType::ftString: {
            const std::string_view text = store.Utf8(row, column);
            cell.utf8 = QByteArray(text.data(), qsizetype(text.size()));
            break;
        }
        }
    }
}

void TRecordBuffer::WriteTo(TRecordStore &store, int row) const
{
    for (int column = 0; column < int(m_cells.size()); ++column) {
        const Cell &cell = m_cells[size_t(column)];
        if (cell.null) {
            store.SetNull(row, column);
            continue;
        }
        switch (cell.type) {
        case TFieldType::ftFloat:
            store.SetFloat(row, column, cell.number);
            break;
        case TFieldType::ftLargeint:
            store.SetInteger(row, column, cell.integer);
            break;
        case TFieldType::ftString:
            store.SetText(row, column, Utf8(column));
            break;
        }
    }
}

void TRecordBuffer::AppendTo(TRecordStore &store) const
{
    for (int column = 0; column < int(m_cells.size()); ++column) {
        const Cell &cell = m_cells[size_t(column)];
        if (cell.null) {
            store.AppendNull(column);
            continue;
        }
        switch (cell.type) {
        case TFieldType::ftFloat:
            store.AppendFloat(column, cell.number);
            break;
        case TFieldType::ftLargeint:
            store.AppendInteger(column, cell.integer);
            break;
        case TFieldType::ftString:
            store.AppendText(column, Utf8(column));
            break;
        }
    }
    store.EndRow();
}

bool TRecordBuffer::SetText(int field, const QString &text)
{
    Cell &cell = m_cells[size_t(field)];
    if (cell.type == TFieldType::ftString) {
        cell.utf8 = text.toUtf8();
        cell.null = false;
        return true;
    }
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        cell.null = true;
        return true;
    }
    bool ok = false;
    const QLocale locale = UserNumberLocale();
    if (cell.type == TFieldType::ftFloat) {
        // Infinity and NaN read as numbers, but no field holds them.
        const double value = locale.toDouble(trimmed, &ok);
        ok = ok && std::isfinite(value);
        if (ok)
            cell.number = value;
    } else {
        const qint64 value = locale.toLongLong(trimmed, &ok);
        if (ok)
            cell.integer = value;
    }
    if (ok)
        cell.null = false;
    return ok;
}

QString TRecordBuffer::Text(int field) const
{
    const Cell &cell = m_cells[size_t(field)];
    if (cell.null)
        return QString();
    switch (cell.type) {
    case TFieldType::ftFloat:
        return FloatToStr(cell.number);
    case TFieldType::ftLargeint:
        return QString::number(cell.integer);
    case TFieldType::ftString:
        break;
    }
    return QString::fromUtf8(cell.utf8);
}

double TRecordBuffer::Float(int field) const
{
    const Cell &cell = m_cells[size_t(field)];
    return cell.type == TFieldType::ftLargeint ? double(cell.integer) : cell.number;
}

qint64 TRecordBuffer::Integer(int field) const
{
    const Cell &cell = m_cells[size_t(field)];
    return cell.type == TFieldType::ftFloat ? qint64(cell.number) : cell.integer;
}

std::string_view TRecordBuffer::Utf8(int field) const
{
    const QByteArray &utf8 = m_cells[size_t(field)].utf8;
    return std::string_view(utf8.constData(), size_t(utf8.size()));
}
