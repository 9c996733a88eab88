#pragma once

#include <QString>

#include <cstdint>

class TDataSet;

// A field's type, from the affinity of the column's declared type: TEXT, INTEGER, REAL,
// NUMERIC (ftFMTBcd), BLOB; ftVariant for a column without a declared type, whose values
// keep whatever kind they come with.
enum class TFieldType { ftString, ftLargeint, ftFloat, ftFMTBcd, ftBlob, ftVariant };
// The kind of one stored value, as SQLite's storage classes. A value keeps its kind
// whatever its field's type: an INTEGER column may hold 1.5 or 'abc'.
enum class TValueKind : std::uint8_t { Null, Integer, Float, Text, Blob };
enum class TFieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc, fkAggregate };

// One column of a data set; its value is the data set's current row.
class TField
{
public:
    TField(TDataSet *dataSet, int fieldNo, const QString &fieldName, TFieldType dataType);

    TDataSet *DataSet() const { return m_dataSet; }
    // Position among the data set's fields, from 0.
    int FieldNo() const { return m_fieldNo; }
    const QString &FieldName() const { return m_fieldName; }
    TFieldType DataType() const { return m_dataType; }
    bool IsNumeric() const
    {
        return m_dataType == TFieldType::ftLargeint || m_dataType == TFieldType::ftFloat ||
               m_dataType == TFieldType::ftFMTBcd;
    }

    TFieldKind FieldKind() const { return m_fieldKind; }
    void SetFieldKind(TFieldKind kind) { m_fieldKind = kind; }
    // For a lookup field: the data set's own fields it is keyed on, as a ";" list.
    const QString &KeyFields() const { return m_keyFields; }
    void SetKeyFields(const QString &keyFields) { m_keyFields = keyFields; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    // The column title.
    const QString &DisplayName() const { return m_fieldName; }

    bool IsNull() const;
    // Text as stored; numbers in the user's general number format; empty for NULL or no row.
    QString AsString() const;
    double AsFloat() const;

private:
    TDataSet *m_dataSet;
    int m_fieldNo;
    QString m_fieldName;
    TFieldType m_dataType;
    TFieldKind m_fieldKind = TFieldKind::fkData;
    QString m_keyFields;
    bool m_visible = true;
};
