#pragma once

#include "data/DataSet.h"
#include "data/RecordStore.h"

#include <cstdint>
#include <vector>

class TDataSetProvider;

// The in-memory result set: opening it has the provider named by ProviderName (a
// component of the same owner) copy every row of its data set. The rows are shown in
// an order that is a permutation of row numbers; edits change only this copy.
class TClientDataSet : public TDataSet
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TClientDataSet)

public:
    explicit TClientDataSet(QObject *owner = nullptr);
    ~TClientDataSet() override;

    const QString &ProviderName() const { return m_providerName; }
    void SetProviderName(const QString &name) { m_providerName = name; }

    int RecordCount() const { return int(m_order.size()); }
    // Position of the current record in the current order, from 0; -1 when there is none.
    int RecNo() const { return Eof() ? -1 : m_current; }
    void SetRecNo(int position);

    void First() override;
    void Next() override;
    bool Eof() const override { return m_current >= RecordCount(); }

    bool IsNullValue(int fieldNo) const override;
    QString TextValue(int fieldNo) const override;
    double FloatValue(int fieldNo) const override;
    qint64 IntegerValue(int fieldNo) const override;
    std::string_view Utf8Value(int fieldNo) const override;

    // The value at a position of the current order, as the grid shows it: empty for NULL.
    QString DisplayText(int position, int fieldNo) const;
    // Changes one value of the in-memory copy from text in the user's format; false when the
    // text does not fit the field (not a number for a numeric field).
    bool SetDisplayText(int position, int fieldNo, const QString &text);

    const TRecordStore &Records() const { return m_records; }

signals:
    void ValueChanged(int position, int fieldNo);

protected:
    void InternalOpen() override;
    void InternalClose() override;

private:
    std::uint32_t RowAt(int position) const { return m_order[size_t(position)]; }
    QString FormatValue(std::uint32_t row, int fieldNo) const;

    QString m_providerName;
    TRecordStore m_records;
    std::vector<std::uint32_t> m_order;
    int m_current = 0;
};
