/*
 * Presents a collection of grid columns as a flat table model over the rows of a data source.
 * EndChange takes a snapshot of the columns as sections and maps each one to the source column of
 * its field. data and setData read and write through that mapping, while looks and titles come
 * from the column's own settings. Row, value and layout changes of the source are relayed section
 * by section, and a re-ordering of source rows carries the view's persistent cells along with
 * their records. BeginChange and EndChange must pair; between them the model holds no sections and
 * ColumnChanged does nothing.
 */
#include "grid/GridColumnsModel.h"

#include "data/DataSet.h"
#include "data/DataSource.h"
#include "data/Field.h"
#include "grid/columns/Color.h"
#include "grid/columns/DBGridColumns.h"

#include <QBrush>
#include <QFont>
#include <QWidget>

namespace {

// The roles a column and its title answer alike from their own settings: unset, the view's own.
template <typename Look>
QVariant LookData(const Look &look, int role, const QPalette &palette)
{
    // Alignment is always answered. Font, text colour and background are answered only when
    // assigned, and an empty QVariant lets the view use its own. The text colour goes with the
    // font, so an unassigned font leaves the colour to the view too.
    switch (role) {
    case Qt::TextAlignmentRole:
        return int(ToQtAlignment(look.Alignment()));
    case Qt::FontRole:
        return look.IsFontAssigned() ? QVariant(look.Font().ToQFont()) : QVariant();
    case Qt::ForegroundRole:
        return look.IsFontAssigned() ? QVariant(QBrush(ColorToQColor(look.Font().Color, palette))) : QVariant();
    case Qt::BackgroundRole:
        return look.IsColorAssigned() ? QVariant(QBrush(ColorToQColor(look.Color(), palette))) : QVariant();
    default:
        return QVariant();
    }
}

} // namespace

TGridColumnsModel::TGridColumnsModel(TDBGridColumns &columns, const QWidget *palette, QObject *parent)
    : QAbstractTableModel(parent), m_columns(columns), m_palette(palette)
{
}

void TGridColumnsModel::SetSourceModel(TDataSource *source)
{
    // Swapping the source is one reset, since rows, sections and their source columns all change;
    // inside an outer BeginChange it joins that reset.
    BeginChange();
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (m_source) {
        // Rows map one to one onto source rows, so insertions and removals are relayed with the
        // same numbers, each begin/end pair in the source's order.
        connect(m_source, &QAbstractItemModel::rowsAboutToBeInserted, this,
                [this](const QModelIndex &, int first, int last) { beginInsertRows(QModelIndex(), first, last); });
        connect(m_source, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
        connect(m_source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this](const QModelIndex &, int first, int last) { beginRemoveRows(QModelIndex(), first, last); });
        connect(m_source, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
        // Values, titles and layouts need translating between source columns and sections, so they
        // go through the handlers below.
        connect(m_source, &QAbstractItemModel::dataChanged, this, &TGridColumnsModel::SourceDataChanged);
        connect(m_source, &QAbstractItemModel::headerDataChanged, this, &TGridColumnsModel::SourceHeaderDataChanged);
        connect(m_source, &QAbstractItemModel::layoutAboutToBeChanged, this,
                &TGridColumnsModel::SourceLayoutAboutToBeChanged);
        connect(m_source, &QAbstractItemModel::layoutChanged, this, &TGridColumnsModel::SourceLayoutChanged);
    }
    EndChange();
}

void TGridColumnsModel::BeginChange()
{
    // Only the outermost call resets: Begin, Begin, End, End gives a single beginResetModel and
    // endResetModel.
    if (m_changeDepth++ > 0)
        return;
    beginResetModel();
    // The columns may go away during the change: nothing refers to them until its end.
    m_sections.clear();
    m_sourceColumns.clear();
}

void TGridColumnsModel::EndChange()
{
    // Only the call closing the outermost BeginChange rebuilds. With three columns, sections 0, 1
    // and 2 follow the collection's order, each paired with its field's source column or -1.
    if (--m_changeDepth > 0)
        return;
    for (int i = 0; i < m_columns.Count(); ++i) {
        m_sections.push_back(m_columns.Items(i));
        m_sourceColumns.push_back(FindSourceColumn(m_columns.Items(i)));
    }
    endResetModel();
}

void TGridColumnsModel::ColumnChanged(const TColumn *column)
{
    // A column not among the sections gives -1 and is ignored.
    const int section = m_changeDepth == 0 ? SectionOf(column) : -1;
    if (section < 0)
        return;
    // The column's field may have changed, so its source column is looked up again before its
    // title and cells are reported changed.
    m_sourceColumns[size_t(section)] = FindSourceColumn(column);
    emit headerDataChanged(Qt::Horizontal, section, section);
    // With no rows, index(0, section) would be invalid, so only the title is reported.
    if (const int rows = rowCount(); rows > 0)
        emit dataChanged(index(0, section), index(rows - 1, section));
}

TColumn *TGridColumnsModel::ColumnAt(int section) const
{
    // Out of range gives null, as does any section during a change, when there are none.
    return section >= 0 && size_t(section) < m_sections.size() ? m_sections[size_t(section)] : nullptr;
}

int TGridColumnsModel::SectionOf(const TColumn *column) const
{
    for (size_t s = 0; s < m_sections.size(); ++s) {
        // Matched by pointer; the first match wins.
        if (m_sections[s] == column)
            return int(s);
    }
    return -1;
}

int TGridColumnsModel::SourceColumn(int section) const
{
    return section >= 0 && size_t(section) < m_sourceColumns.size() ? m_sourceColumns[size_t(section)] : -1;
}

const TField *TGridColumnsModel::FieldAt(int section) const
{
    // The field number found in the source is looked up in the columns' data set, so a section the
    // source has no column for gives null.
    const TDataSet *set = m_columns.DataSet();
    const int fieldNo = SourceColumn(section);
    return set && fieldNo >= 0 && fieldNo < set->FieldCount() ? set->Field(fieldNo) : nullptr;
}

int TGridColumnsModel::FindSourceColumn(const TColumn *column) const
{
    const TField *field = column->Field();
    // A column with no field, no source, or a field of a data set other than the source's gets -1.
    if (!field || !m_source || field->DataSet() != m_source->DataSet())
        return -1;
    // Sub-fields have no values of their own among the source's columns.
    return field->FieldNo() >= 0 && field->FieldNo() < m_source->columnCount() ? field->FieldNo() : -1;
}

QModelIndex TGridColumnsModel::SourceIndex(const QModelIndex &index) const
{
    const int column = SourceColumn(index.column());
    return column >= 0 && m_source ? m_source->index(index.row(), column) : QModelIndex();
}

int TGridColumnsModel::rowCount(const QModelIndex &parent) const
{
    // Any valid parent has no children, and without a source there are no rows.
    return parent.isValid() || !m_source ? 0 : m_source->rowCount();
}

int TGridColumnsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_sections.size());
}

QVariant TGridColumnsModel::data(const QModelIndex &index, int role) const
{
    // checkIndex also rejects indexes of other models and columns beyond the sections, so
    // m_sections can be indexed below.
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        const QModelIndex source = SourceIndex(index);
        // A section without a source column shows nothing.
        return source.isValid() ? source.data(role) : QVariant();
    }
    // Every other role comes from the column's look, with its colours resolved against the palette
    // widget.
    return LookData(*m_sections[size_t(index.column())], role, m_palette->palette());
}

bool TGridColumnsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // A read-only column refuses the edit before the source is asked.
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) ||
        m_sections[size_t(index.column())]->ReadOnly())
        return false;
    const QModelIndex source = SourceIndex(index);
    return source.isValid() && m_source->setData(source, value, role);
}

QVariant TGridColumnsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row titles are the source's, for the rows it has.
    if (orientation == Qt::Vertical) {
        return m_source && section >= 0 && section < m_source->rowCount()
                   ? m_source->headerData(section, orientation, role)
                   : QVariant();
    }
    const TColumn *column = ColumnAt(section);
    if (!column)
        return QVariant();
    // Column titles come from the column's title settings, not from the source.
    if (role == Qt::DisplayRole)
        return column->Title()->Caption();
    if (role == TextColumnRole) {
        const TField *field = column->Field();
        // A column without a field answers false.
        return field && field->HoldsText();
    }
    return LookData(*column->Title(), role, m_palette->palette());
}

Qt::ItemFlags TGridColumnsModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QAbstractTableModel::flags(index);
    const QModelIndex source = SourceIndex(index);
    // A cell without a source column gets only the base flags, which do not include editing.
    Qt::ItemFlags flags = source.isValid() ? m_source->flags(source) : QAbstractTableModel::flags(index);
    // ReadOnly removes editing whatever the source allows.
    if (m_sections[size_t(index.column())]->ReadOnly())
        flags &= ~Qt::ItemIsEditable;
    return flags;
}

void TGridColumnsModel::SourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                          const QList<int> &roles)
{
    // Several sections may show one source column, and each one is reported. Example: sections
    // mapped to source columns [3, -1, 2] and a change over source columns 2 to 3 give two
    // signals, for sections 0 and 2.
    for (size_t s = 0; s < m_sourceColumns.size(); ++s) {
        const int column = m_sourceColumns[s];
        if (column >= topLeft.column() && column <= bottomRight.column())
            emit dataChanged(index(topLeft.row(), int(s)), index(bottomRight.row(), int(s)), roles);
    }
}

void TGridColumnsModel::SourceHeaderDataChanged(Qt::Orientation orientation, int first, int last)
{
    // Row titles map one to one. No reverse mapping of source columns is kept, so a horizontal
    // change is reported for every section.
    if (orientation == Qt::Vertical)
        emit headerDataChanged(orientation, first, last);
    else if (!m_sections.empty())
        emit headerDataChanged(orientation, 0, int(m_sections.size()) - 1);
}

void TGridColumnsModel::SourceLayoutAboutToBeChanged(const QList<QPersistentModelIndex> &,
                                                     QAbstractItemModel::LayoutChangeHint hint)
{
    // Emitted first, so the views create their persistent cells before the list of them is taken.
    emit layoutAboutToBeChanged({}, hint);
    // Each cell is kept by the source row it stands on; the source moves those with their records.
    m_layoutIndexes = persistentIndexList();
    m_layoutRows.clear();
    for (const QModelIndex &cell : std::as_const(m_layoutIndexes))
        m_layoutRows << QPersistentModelIndex(m_source->index(cell.row(), 0));
}

void TGridColumnsModel::SourceLayoutChanged(const QList<QPersistentModelIndex> &,
                                            QAbstractItemModel::LayoutChangeHint hint)
{
    QModelIndexList moved;
    // Each saved cell moves to the row its record now stands on, in the same section. Example: a
    // cell at (5, 2) whose record the source sorted to row 1 becomes (1, 2); a record removed
    // meanwhile gives an invalid index, which drops the cell.
    for (qsizetype i = 0; i < m_layoutIndexes.size(); ++i) {
        const QPersistentModelIndex &row = m_layoutRows.at(i);
        moved << (row.isValid() ? index(row.row(), m_layoutIndexes.at(i).column()) : QModelIndex());
    }
    changePersistentIndexList(m_layoutIndexes, moved);
    // The saved lists serve only this one change.
    m_layoutIndexes.clear();
    m_layoutRows.clear();
    emit layoutChanged({}, hint);
}
