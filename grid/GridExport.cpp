#include "grid/GridExport.h"

#include "data/ClientDataSet.h"
#include "data/DataSource.h"
#include "data/Exception.h"
#include "grid/CDSGrid.h"

#include <QDir>
#include <QMimeData>
#include <QSaveFile>

TTextTable ShownRows(const TClientDataSetGrid &grid)
{
    TTextTable table;
    const TDataSource *source = grid.DataSource();
    const auto *set = source ? qobject_cast<const TClientDataSet *>(source->DataSet()) : nullptr;
    if (!set || !set->Active())
        return table;
    QList<int> fieldNos;
    for (int i = 0; i < grid.ColumnCount(); ++i) {
        const TField *field = grid.Column(i)->Field();
        if (!field || grid.isColumnHidden(field->FieldNo()))
            continue;
        fieldNos << field->FieldNo();
        table.titles << source->headerData(field->FieldNo(), Qt::Horizontal).toString();
    }
    table.rows.reserve(set->RecordCount());
    for (int position = 0; position < set->RecordCount(); ++position) {
        QStringList row;
        row.reserve(fieldNos.size());
        for (const int fieldNo : fieldNos)
            row << set->DisplayText(position, fieldNo);
        table.rows << row;
    }
    return table;
}

QMimeData *RowsMimeData(const TTextTable &rows)
{
    auto *data = new QMimeData;
    data->setText(QString::fromUtf8(TableText(rows, TTableFormat::Tsv)));
    data->setData(QStringLiteral("text/csv"), TableText(rows, TTableFormat::Csv));
    return data;
}

void SaveCsvFile(const TTextTable &rows, const QString &fileName)
{
    QSaveFile file(fileName);
    const auto fail = [&] {
        throw Exception(QStringLiteral("Cannot save \"%1\": %2").arg(QDir::toNativeSeparators(fileName), file.errorString()));
    };
    if (!file.open(QIODevice::WriteOnly))
        fail();
    const QByteArray content = TableText(rows, TTableFormat::Csv);
    if (file.write(content) != content.size())
        fail();
    if (!file.commit())
        fail();
}
