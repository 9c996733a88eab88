#pragma once

#include "data/Field.h"
#include "data/RecordStore.h"

#include <QObject>
#include <QString>

#include <memory>
#include <string_view>
#include <vector>

struct TFieldDef
{
    QString name;
    TFieldType type;
    // The sub-fields of an object or array field.
    std::vector<TFieldDef> subFields = {};
};

// The base of the query and the in-memory result set: open and close, the fields,
// and a forward walk over the rows.
class TDataSet : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TDataSet)

public:
    explicit TDataSet(QObject *owner = nullptr);
    ~TDataSet() override;

    // Opening an open set and closing a closed one do nothing.
    void Open();
    void Close();
    bool Active() const { return m_active; }

    int FieldCount() const { return int(m_fields.size()); }
    TField *Field(int index) const { return m_fields.at(size_t(index)).get(); }
    // Finds a field without regard to letter case; null when there is none.
    TField *FindField(const QString &name) const;
    // As FindField, but raises "Field '%s' not found".
    TField &FieldByName(const QString &name) const;
    // Finds a field or sub-field by its full name ("ADDRESS.CITY"), without regard to letter
    // case; null when there is none.
    TField *FindFieldByFullName(const QString &fullName) const;
    std::vector<TFieldDef> FieldDefs() const;

    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool Eof() const = 0;
    bool HasCurrentRecord() const { return m_active && !Eof(); }

    // Values of the current record, for fields and for the provider; the record must exist.
    virtual TValueKind ValueKind(int fieldNo) const = 0;
    bool IsNullValue(int fieldNo) const { return ValueKind(fieldNo) == TValueKind::Null; }
    // The value as the user sees it; NULL as empty text.
    virtual QString TextValue(int fieldNo) const = 0;
    virtual double FloatValue(int fieldNo) const = 0;
    virtual qint64 IntegerValue(int fieldNo) const = 0;
    // UTF-8 of a text value (the bytes of a blob), valid until the record changes.
    virtual std::string_view Utf8Value(int fieldNo) const = 0;
    // Appends the current record to a store, each value with its own kind.
    virtual void AppendRecord(TRecordStore &store) const;

signals:
    // Around every change of the rows or fields as a whole (open, close, re-order).
    void LayoutAboutToChange();
    void LayoutChanged();

protected:
    // Builds the fields with SetFields and positions on the first record.
    virtual void InternalOpen() = 0;
    virtual void InternalClose() = 0;
    void SetFields(const std::vector<TFieldDef> &defs);

private:
    std::vector<std::unique_ptr<TField>> m_fields;
    bool m_active = false;
};
