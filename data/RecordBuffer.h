#pragma once

#include "data/Field.h"
#include "data/RecordStore.h"

#include <QByteArray>
#include <QString>

#include <string_view>
#include <vector>

// The values of the one record being edited or inserted, typed as the store's columns,
// until they are posted into the store or dropped.
class TRecordBuffer
{
public:
    // All NULL, for a new record.
    void Clear(const TRecordStore &store);
    void Load(const TRecordStore &store, int row);
    void WriteTo(TRecordStore &store, int row) const;
    void AppendTo(TRecordStore &store) const;

    // Text in the user's number format. A numeric field takes only a finite number (or
    // nothing, for NULL); false when the text does not fit, and the field keeps its value.
    bool SetText(int field, const QString &text);
    QString Text(int field) const;
    TValueKind Kind(int field) const { return m_cells[size_t(field)].kind; }
    double Float(int field) const;
    qint64 Integer(int field) const;
    std::string_view Utf8(int field) const;

private:
    struct Cell
    {
        TFieldType type = TFieldType::ftString;
        TValueKind kind = TValueKind::Null;
        double number = 0;
        qint64 integer = 0;
        QByteArray utf8;
    };
    TValue ValueOf(int field) const;

    std::vector<Cell> m_cells;
};
