#pragma once

#include "data/Field.h"

#include <QByteArray>
#include <QString>

#include <string_view>
#include <vector>

class TRecordStore;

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

    // Text in the user's number format; false when it does not fit the field (not a finite
    // number for a numeric one), which keeps its value.
    bool SetText(int field, const QString &text);
    QString Text(int field) const;
    bool IsNull(int field) const { return m_cells[size_t(field)].null; }
    double Float(int field) const;
    qint64 Integer(int field) const;
    std::string_view Utf8(int field) const;

private:
    struct Cell
    {
        TFieldType type = TFieldType::ftString;
        bool null = true;
        double number = 0;
        qint64 integer = 0;
        QByteArray utf8;
    };

    std::vector<Cell> m_cells;
};
