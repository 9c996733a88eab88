/*
 * Turns what a table view shows into a text table, then into clipboard data or a CSV file, both
 * formatted by TableText.
 */
#include "grid/GridExport.h"

#include "base/AtomicFileWriter.h"
#include "base/Exception.h"
#include "grid/GridColumnsModel.h"

#include <QDir>
#include <QHeaderView>
#include <QMimeData>
#include <QTableView>

TTextTable ShownRows(const QTableView &view)
{
    // What the view shows: its sections in the order on screen, hidden ones left out, and its
    // rows in the current sort order, a pending edit included.
    TTextTable table;
    const QAbstractItemModel *model = view.model();
    const QHeaderView *header = view.horizontalHeader();
    if (!model)
        return table;
    QList<int> sections;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int section = header->logicalIndex(visual);
        // A position without a section, or a hidden section, is left out of titles, flags and
        // cells alike, so all of them stay the same length.
        if (section < 0 || header->isSectionHidden(section))
            continue;
        sections << section;
        table.titles << model->headerData(section, Qt::Horizontal).toString();
        // A model that does not answer this role gives an invalid value, which reads as false.
        table.textColumns << model->headerData(section, Qt::Horizontal, TGridColumnsModel::TextColumnRole).toBool();
    }
    const int rows = model->rowCount();
    table.rows.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        QStringList cells;
        cells.reserve(sections.size());
        for (const int section : sections)
            cells << model->index(row, section).data(Qt::DisplayRole).toString();
        table.rows << cells;
    }
    return table;
}

QMimeData *RowsMimeData(const TTextTable &rows)
{
    // The caller owns the returned object.
    auto *data = new QMimeData;
    data->setText(QString::fromUtf8(TableText(rows, TTableFormat::Tsv)));
    data->setData(QStringLiteral("text/csv"), TableText(rows, TTableFormat::Csv));
    return data;
}

void SaveCsvFile(const TTextTable &rows, const QString &fileName)
{
    // The text is built before the file is opened.
    const QByteArray content = TableText(rows, TTableFormat::Csv);
    try {
        TAtomicFileWriter file(fileName);
        file.Write(content);
        file.Commit();
    } catch (const EWriteError &error) {
        // Only write errors are recast, with the path in the system's separators; other exceptions
        // pass on unchanged.
        throw Exception(QStringLiteral("Cannot save \"%1\": %2").arg(QDir::toNativeSeparators(fileName), error.Message()));
    }
}
