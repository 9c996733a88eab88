#include "grid/CDSGrid.h"

#include "data/ClientDataSet.h"
#include "data/DataSource.h"
#include "base/Exception.h"
#include "base/ExceptionHandler.h"
#include "data/FieldList.h"
#include "grid/ColumnLayout.h"
#include "grid/GridCellDelegate.h"
#include "grid/GridColumnsModel.h"
#include "grid/GridCopyMenu.h"
#include "grid/GridTitleHeader.h"
#include "grid/PickListDelegate.h"
#include "grid/SortToggle.h"
#include "grid/fGridCols.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWheelEvent>

namespace {

const QString kSortIndexName = QStringLiteral("SortGrid");

// The keys that leave the current cell or act on its record.
bool LeavesTheCell(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Insert:
    case Qt::Key_Delete:
        return true;
    default:
        return false;
    }
}

} // namespace

TClientDataSetGrid::TClientDataSetGrid(QWidget *owner)
    : QTableView(owner), m_titleHeader(new TGridTitleHeader(this)), m_indicator(new TGridIndicator(this, this)),
      m_cornerCell(findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly)),
      m_cellDelegate(new TGridCellDelegate(this)), m_columns(std::make_unique<TDBGridColumns>(this)),
      m_columnsModel(new TGridColumnsModel(*m_columns, this, this)),
      m_pickListDelegate(new TPickListDelegate(m_columnsModel, this)), m_copyMenu(new TGridCopyMenu(this))
{
    setHorizontalHeader(m_titleHeader);
    setVerticalHeader(m_indicator);
    setItemDelegate(m_cellDelegate);
    // Only a number field refuses a text; the grid keeps its editor open and says why.
    connect(m_cellDelegate, &TGridCellDelegate::Refused, this,
            [this](QWidget *editor, const QModelIndex &index, const QString &text) {
                const TDataSet *set = m_dataSource ? m_dataSource->DataSet() : nullptr;
                const int fieldNo = m_columnsModel->SourceColumn(index.column());
                const TField *field = set && fieldNo >= 0 && fieldNo < set->FieldCount() ? set->Field(fieldNo) : nullptr;
                if (!field || !field->IsNumeric())
                    return;
                m_refusedEditor = editor;
                m_refusal = field->DataType() == TFieldType::ftLargeint
                                ? QStringLiteral("'%1' is not a valid integer value.").arg(text)
                                : QStringLiteral("'%1' is not a valid floating point value.").arg(text);
            });
    connect(m_columns.get(), &TDBGridColumns::UpdateBegun, m_columnsModel, &TGridColumnsModel::BeginChange);
    connect(m_columns.get(), &TDBGridColumns::UpdateEnded, m_columnsModel, &TGridColumnsModel::EndChange);
    connect(m_columns.get(), &TDBGridColumns::ItemChanged, this, [this](TColumn *column) {
        m_columnsModel->ColumnChanged(column);
        ShowColumnSettings();
    });
    // The marks stay with the fields of their columns however the columns are reordered or made anew.
    connect(m_columns.get(), &TDBGridColumns::UpdateEnded, this, &TClientDataSetGrid::PlaceSortMarks);
    connect(m_columns.get(), &TDBGridColumns::ItemMoved, this, &TClientDataSetGrid::OnColumnMoved);
    connect(m_columnsModel, &TGridColumnsModel::SourceResetting, this, &TClientDataSetGrid::RebuildColumns);
    setModel(m_columnsModel);
    connect(m_columnsModel, &QAbstractItemModel::modelReset, this, [this] {
        ShowColumnOrder();
        ShowColumnSettings();
    });
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(true);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    verticalHeader()->setMinimumWidth(11);
    FitRowHeight();
    SetOptions(m_options);

    connect(m_titleHeader, &TGridTitleHeader::TitlePressed, this,
            [this](Qt::MouseButton button, TShiftState shift, QPoint position) {
                MouseDown(button, shift, position.x(), position.y());
            });
    connect(m_titleHeader, &TGridTitleHeader::TitleClicked, this, &TClientDataSetGrid::OnTitleClicked);
    connect(m_titleHeader, &QHeaderView::sectionMoved, this, &TClientDataSetGrid::OnSectionMoved);
    connect(m_titleHeader, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // The user's resizing sets the width; the grid putting the columns' widths on the view does not.
        TColumn *column = m_columnsModel->ColumnAt(logical);
        if (column && !m_showingColumnSettings && column->Width() != size)
            column->SetWidth(size);
    });
    for (QWidget *scrolling : {static_cast<QWidget *>(verticalScrollBar()), static_cast<QWidget *>(horizontalScrollBar()),
                               horizontalHeader()->viewport(), verticalHeader()->viewport()})
        scrolling->installEventFilter(this);
    // The corner is the indicator column's title cell: it is painted through DrawCell as well.
    if (m_cornerCell)
        m_cornerCell->installEventFilter(this);
}

TClientDataSetGrid::~TClientDataSetGrid()
{
    // The result set may be gone by now: the layout comes from the columns' own names and settings.
    if (!m_configFile.isEmpty()) {
        try {
            SaveColumnLayout(m_configFile);
        } catch (const std::exception &error) {
            qWarning("%s", error.what());
        }
    }
    // The model refers to the columns: it goes first, and the view lets go of it.
    delete m_columnsModel;
}

TDataSource *TClientDataSetGrid::DataSource() const
{
    return m_dataSource;
}

void TClientDataSetGrid::SetDataSource(TDataSource *dataSource)
{
    m_dataSource = dataSource;
    m_columnsModel->SetSourceModel(dataSource);
}

void TClientDataSetGrid::SetOptions(TDBGridOptions options)
{
    m_options = options;
    verticalHeader()->setVisible(options & dgIndicator);
    horizontalHeader()->setVisible(options & dgTitles);
    horizontalHeader()->setSectionResizeMode((options & dgColumnResize) ? QHeaderView::Interactive : QHeaderView::Fixed);
    setShowGrid(options & (dgColLines | dgRowLines));
    setTabKeyNavigation(options & dgTabs);
    setEditTriggers((options & dgEditing) ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                                                QAbstractItemView::DoubleClicked
                                          : QAbstractItemView::NoEditTriggers);
}

void TClientDataSetGrid::RebuildColumns()
{
    // Automatic columns are made anew at every open; the grid's own stay, bound again by name.
    if (m_columns->State() == TDBGridColumnsState::csDefault)
        m_columns->RebuildColumns();
}

bool TClientDataSetGrid::IsColumnShown(const TColumn *column) const
{
    if (!column->Visible())
        return false;
    // The column of a sub-field shows while the column of its object field is expanded.
    const TField *field = column->Field();
    for (const TField *parent = field ? field->ParentField() : nullptr; parent; parent = parent->ParentField()) {
        const int index = ColumnIndexOfField(parent);
        if (index >= 0 && !Column(index)->Expanded())
            return false;
    }
    return true;
}

void TClientDataSetGrid::ShowColumnOrder()
{
    // The model's sections are in the columns' order again, but the header keeps the places it
    // showed them in as long as their number stays: a column dragged before would move twice.
    for (int visual = 0; visual < m_titleHeader->count(); ++visual) {
        if (m_titleHeader->logicalIndex(visual) != visual)
            m_titleHeader->moveSection(m_titleHeader->visualIndex(visual), visual);
    }
}

void TClientDataSetGrid::ShowColumnSettings()
{
    const QScopedValueRollback showing(m_showingColumnSettings, true);
    for (int section = 0; section < m_columnsModel->columnCount(); ++section) {
        const TColumn *column = m_columnsModel->ColumnAt(section);
        m_titleHeader->resizeSection(section, column->Width());
        m_titleHeader->setSectionHidden(section, !IsColumnShown(column));
        const bool pickList = !column->PickList().isEmpty() && column->ButtonStyle() == TColumnButtonStyle::cbsAuto;
        setItemDelegateForColumn(section, pickList ? m_pickListDelegate : nullptr);
    }
}

void TClientDataSetGrid::SetConfigFile(const QString &fileName)
{
    m_configFile = fileName;
    if (ColumnLayoutFileExists(fileName))
        LoadColumnLayout(fileName);
}

void TClientDataSetGrid::LoadColumnLayout(const QString &fileName)
{
    const QString name = fileName.isEmpty() ? m_configFile : fileName;
    if (!ColumnLayoutFileExists(name)) {
        m_columns->RestoreDefaults();
        return;
    }
    // The grid's columns change only once the whole file has been read.
    TDBGridColumns read(nullptr);
    ReadColumnLayoutFile(name, read);
    m_columns->Assign(read);
}

void TClientDataSetGrid::SaveColumnLayout(const QString &fileName)
{
    const QString name = fileName.isEmpty() ? m_configFile : fileName;
    if (!name.isEmpty())
        WriteColumnLayoutFile(*m_columns, name);
}

void TClientDataSetGrid::ShowColumnsDialog()
{
    ShowGridColumnsDialog(this);
}

int TClientDataSetGrid::SectionOfColumn(int index) const
{
    return m_columnsModel->SectionOf(Column(index));
}

int TClientDataSetGrid::ColumnWidth(int index) const
{
    return Column(index)->Width();
}

void TClientDataSetGrid::SetColumnWidth(int index, int width)
{
    Column(index)->SetWidth(width);
}

void TClientDataSetGrid::OnSectionMoved(int logical, int oldVisual, int newVisual)
{
    // The columns keep the order the header shows their sections in: every column has a section.
    // When the columns were moved by code, the header follows them and they are already there.
    if (m_columns->IndexOf(m_columnsModel->ColumnAt(logical)) != newVisual)
        m_columns->Move(oldVisual, newVisual);
}

void TClientDataSetGrid::OnColumnMoved(int, int to)
{
    PlaceSortMarks();
    // A move made by code: the title row follows it. Within a change of the columns as a whole
    // the column has no section yet; the view is laid out anew at the end of the change.
    const int section = m_columnsModel->SectionOf(Column(to));
    if (section >= 0 && m_titleHeader->visualIndex(section) != to)
        m_titleHeader->moveSection(m_titleHeader->visualIndex(section), to);
}

int TClientDataSetGrid::ColumnIndexOfField(const TField *field) const
{
    for (int i = 0; i < ColumnCount(); ++i) {
        if (field && Column(i)->Field() == field)
            return i;
    }
    return -1;
}

int TClientDataSetGrid::GetSortMark(int index) const
{
    return index >= 0 && index < FSortMarks.size() ? FSortMarks.at(index) : 0;
}

void TClientDataSetGrid::SetSortMark(int index, int value)
{
    FSortMarks[index] = value;
}

int TClientDataSetGrid::GridColumnOfSection(int section) const
{
    const TColumn *column = m_columnsModel->ColumnAt(section);
    return column ? column->Index() + TitleColOffset() : -1;
}

QFont TClientDataSetGrid::SortNumberFont(const QFont &titleFont)
{
    // The classic face, the raster "Small Fonts" at 5 points, is not here (Wine's copy starts at
    // 7 points). Liberation Sans at 5 points has the same 5-pixel digits; unsmoothed, as a raster
    // face is drawn. Style and weight stay those of the title.
    QFont font(titleFont);
    font.setFamily(QStringLiteral("Liberation Sans"));
    font.setPointSize(5);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

void TClientDataSetGrid::DrawCell(QPainter *canvas, int ACol, int, const QRect &ARect, TGridDrawState AState)
{
    if (!m_titleSort || !AState.testFlag(gdFixed) || FSortMarks.isEmpty())
        return;
    const int mark = GetSortMark(ACol);
    const int index = ACol - TitleColOffset();
    if (mark == 0 || index < 0 || index >= ColumnCount())
        return;

    // The title's own font, colour and background where its column has them, as the header drew it.
    const QHeaderView *header = horizontalHeader();
    const int section = SectionOfColumn(index);
    const auto title = [&](Qt::ItemDataRole role) {
        return section >= 0 ? m_columnsModel->headerData(section, Qt::Horizontal, role) : QVariant();
    };
    const QVariant ownFont = title(Qt::FontRole);
    const QFont titleFont = ownFont.canConvert<QFont>() ? ownFont.value<QFont>().resolve(header->font()) : header->font();
    const QVariant ownText = title(Qt::ForegroundRole);
    const QColor titleText = ownText.canConvert<QBrush>() ? ownText.value<QBrush>().color()
                                                          : header->palette().color(QPalette::ButtonText);
    const QVariant ownBack = title(Qt::BackgroundRole);
    const QColor titleBack = ownBack.canConvert<QBrush>() ? ownBack.value<QBrush>().color()
                                                          : header->palette().color(QPalette::Button);

    const int needed = QFontMetrics(titleFont).horizontalAdvance(title(Qt::DisplayRole).toString()) + 16;
    if (ARect.width() < needed)
        QueueWidening(Column(index), needed);

    // The classic canvas's edges: Right and Bottom lie just outside the cell.
    const int right = ARect.x() + ARect.width();
    const int top = ARect.y();
    const int bottom = ARect.y() + ARect.height();
    const bool ascending = mark > 0;

    const QPen callerPen = canvas->pen();
    canvas->save();
    canvas->setRenderHint(QPainter::Antialiasing, false);

    // The position in the sort, on a box of the title's background as the classic canvas fills
    // it behind text; the point given is the box's top-left corner, not the baseline.
    const QFont numberFont = SortNumberFont(titleFont);
    const QFontMetrics numberMetrics(numberFont);
    const QString number = QString::number(qAbs(qint64(mark)));
    const QPoint numberAt(right - 12, ascending ? top + 6 : top + 4);
    canvas->fillRect(QRect(numberAt, QSize(numberMetrics.horizontalAdvance(number), numberMetrics.height())),
                     titleBack);
    canvas->setFont(numberFont);
    canvas->setPen(titleText);
    canvas->drawText(numberAt + QPoint(0, numberMetrics.ascent()), number);

    // The triangle over it, with the caller's pen in the marker colours: the edge from P1 to
    // the tip shaded, the other two highlighted.
    const QPoint p1(right - 16, ascending ? bottom - 4 : top + 4);
    const QPoint p2(right - 10, ascending ? top + 4 : bottom - 4);
    const QPoint p3(right - 4, p1.y());
    QPen pen = callerPen;
    pen.setColor(ColorToQColor(m_arrowShade, palette()));
    canvas->setPen(pen);
    canvas->drawLine(p1, p2);
    pen.setColor(ColorToQColor(m_arrowHighlight, palette()));
    canvas->setPen(pen);
    canvas->drawLine(p2, p3);
    // Qt draws a line's last pixel where the classic canvas leaves it out: the closing base
    // stops one pixel short, so P1 keeps the shade. The tip is redrawn by the highlighted edge.
    canvas->drawLine(p3, p1 + QPoint(1, 0));
    canvas->restore();
}

void TClientDataSetGrid::QueueWidening(const TColumn *column, int width)
{
    // Painting must not change the header's geometry: widen once this paint is over, and the
    // header paints the wider section again. The column may be gone by then; a new column made
    // at its address counts only when it shows the same field.
    QMetaObject::invokeMethod(
        this,
        [this, column, fieldName = column->FieldName(), width] {
            const int index = m_columns->IndexOf(column);
            if (index >= 0 && Column(index)->FieldName() == fieldName && ColumnWidth(index) < width)
                SetColumnWidth(index, width);
        },
        Qt::QueuedConnection);
}

void TClientDataSetGrid::ClearSortMarks()
{
    const int count = TitleColOffset() + ColumnCount();
    if (FSortMarks.size() != count)
        FSortMarks.resize(count);
    FSortMarks.fill(0);
    m_sortFieldMarks.clear();
}

void TClientDataSetGrid::PlaceSortMarks()
{
    FSortMarks.fill(0);
    const auto *set = m_dataSource ? qobject_cast<TClientDataSet *>(m_dataSource->DataSet()) : nullptr;
    for (const TSortFieldMark &sortField : std::as_const(m_sortFieldMarks)) {
        const int column = ColumnIndexOfField(set ? set->FindField(sortField.fieldName) : nullptr);
        if (column < 0)
            continue;
        const int entry = column + TitleColOffset();
        if (entry >= FSortMarks.size())
            FSortMarks.resize(entry + 1);
        SetSortMark(entry, sortField.mark);
    }
    m_titleHeader->viewport()->update();
}

QStringList TClientDataSetGrid::SplitFieldList(const QString &fields)
{
    return ::SplitFieldList(fields);
}

QString TClientDataSetGrid::JoinFieldList(const QStringList &names)
{
    return ::JoinFieldList(names);
}

void TClientDataSetGrid::SetTitleSort(bool titleSort)
{
    if (titleSort == m_titleSort)
        return;
    m_titleSort = titleSort;
    // Only the marks change: the rows keep the order they have.
    if (titleSort)
        RefreshSortMarks(QString());
    else
        ClearSortMarks();
    viewport()->update();
    horizontalHeader()->viewport()->update();
}

TClientDataSetGrid::TSortIndexInfo TClientDataSetGrid::GetSortIndexInfo(TDataSource *dataSource,
                                                                        const QString &indexName) const
{
    TSortIndexInfo info;
    auto *set = dataSource ? qobject_cast<TClientDataSet *>(dataSource->DataSet()) : nullptr;
    if (!set)
        return info;
    info.dataSet = set;
    const QString name = indexName.isEmpty() ? set->IndexName() : indexName;
    const TIndexDef *def = name.isEmpty() ? nullptr : set->IndexDefs().Find(name);
    if (def) {
        info.indexDef = *def;
        info.fields = def->Fields;
        info.descFields = def->DescFields;
        if (info.descFields.isEmpty() && (def->Options & ixDescending))
            info.descFields = info.fields;
    } else {
        info.fields = set->IndexFieldNames();
    }
    return info;
}

void TClientDataSetGrid::RefreshSortMarks(const QString &indexName)
{
    ClearSortMarks();
    const TSortIndexInfo info = GetSortIndexInfo(m_dataSource, indexName);
    if (!info.dataSet)
        return;
    const QStringList names = SplitFieldList(info.fields);
    const QStringList descending = SplitFieldList(info.descFields);
    // Every sort field is kept, also one that no column shows (or the set lacks: a closed set
    // has no fields), which gets its mark once a column shows it.
    for (int p = 0; p < names.size(); ++p)
        m_sortFieldMarks.append({names.at(p), IndexOfFieldName(descending, names.at(p)) >= 0 ? -(p + 1) : p + 1});
    PlaceSortMarks();
}

void TClientDataSetGrid::MouseDown(Qt::MouseButton, TShiftState shift, int, int)
{
    FMouseShift = shift;
}

void TClientDataSetGrid::mousePressEvent(QMouseEvent *event)
{
    // A click on another cell first posts the open editor, and goes no further when its text is refused.
    if (!TryEndCellEditor()) {
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
    MouseDown(event->button(), ShiftStateOf(event), int(event->position().x()), int(event->position().y()));
}

void TClientDataSetGrid::OnTitleClicked(int section)
{
    for (int i = 0; i < ColumnCount(); ++i) {
        if (SectionOfColumn(i) != section)
            continue;
        // The header's own release handling is done: an error stops here, shown once.
        try {
            TitleClick(Column(i));
        } catch (...) {
            HandleException(std::current_exception());
        }
        return;
    }
}

void TClientDataSetGrid::TitleClick(TColumn *column)
{
    if (m_titleSort)
        SortByColumn(column, FMouseShift.testFlag(ssShift), kSortIndexName);
    if (OnTitleClick)
        OnTitleClick(column);
}

void TClientDataSetGrid::SortByColumn(TColumn *column, bool multi, const QString &indexName)
{
    TField *field = column ? column->Field() : nullptr;
    if (!field || !qobject_cast<TClientDataSet *>(field->DataSet()))
        return;
    QString fields;
    switch (field->FieldKind()) {
    case TFieldKind::fkData:
    case TFieldKind::fkInternalCalc:
        fields = column->FieldName();
        break;
    case TFieldKind::fkLookup:
        fields = field->KeyFields();
        break;
    case TFieldKind::fkCalculated:
    case TFieldKind::fkAggregate:
        return;
    }
    ToggleSortFields(fields, multi, indexName, column);
}

bool TClientDataSetGrid::StoreEditorText(QWidget *editor)
{
    m_refusedEditor = nullptr;
    QTableView::commitData(editor);
    return m_refusedEditor != editor;
}

void TClientDataSetGrid::EndCellEditor()
{
    // An open cell editor hands its text over before the rows move under it. Cells are
    // edited at the current one only.
    QWidget *editor = indexWidget(currentIndex());
    if (state() != QAbstractItemView::EditingState || !editor)
        return;
    if (!StoreEditorText(editor)) {
        editor->setFocus();
        throw Exception(m_refusal);
    }
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool TClientDataSetGrid::TryEndCellEditor()
{
    try {
        EndCellEditor();
        return true;
    } catch (...) {
        HandleException(std::current_exception());
        return false;
    }
}

void TClientDataSetGrid::commitData(QWidget *editor)
{
    if (!StoreEditorText(editor))
        HandleException(std::make_exception_ptr(Exception(m_refusal)));
}

void TClientDataSetGrid::ToggleSortFields(const QString &fieldNames, bool multi, const QString &indexName,
                                          TColumn *column)
{
    column->Grid()->EndCellEditor();
    const QStringList clicked = SplitFieldList(fieldNames);
    const TSortIndexInfo info = GetSortIndexInfo(column->Grid()->DataSource(), indexName);
    TClientDataSet *set = info.dataSet;
    if (!set)
        return;
    TIndexOptions options;
    if (multi && info.indexDef)
        options = info.indexDef->Options;

    const std::optional<TIndexDef> previous = info.indexDef;
    if (previous) {
        set->SetIndexName(QString());
        set->DeleteIndex(indexName);
        set->IndexDefs().Update();
    }
    options |= ixCaseInsensitive;
    const TSortFields sort =
        ToggleSortLists(clicked, {SplitFieldList(info.fields), SplitFieldList(info.descFields)}, multi);

    try {
        set->AddIndex(indexName, JoinFieldList(sort.fields), options, JoinFieldList(sort.descFields));
        set->IndexDefs().Update();
        RefreshSortMarks(indexName);
        set->SetIndexName(indexName);
    } catch (...) {
        if (previous && !SplitFieldList(previous->Fields).isEmpty()) {
            // The refused index may exist already when a later step failed.
            if (set->IndexDefs().Update(), set->IndexDefs().Find(indexName)) {
                set->SetIndexName(QString());
                set->DeleteIndex(indexName);
            }
            set->AddIndex(indexName, previous->Fields, previous->Options, previous->DescFields);
            set->IndexDefs().Update();
            RefreshSortMarks(indexName);
            set->SetIndexName(indexName);
        } else {
            ClearSortMarks();
        }
        throw;
    }
}

void TClientDataSetGrid::wheelEvent(QWheelEvent *event)
{
    // The wheel neither scrolls the grid nor moves its current row.
    event->accept();
}

bool TClientDataSetGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_cornerCell && event->type() == QEvent::Paint && TitleColOffset() > 0) {
        // The corner's own look first, then ours on top.
        static_cast<QObject *>(m_cornerCell)->event(event);
        QPainter canvas(m_cornerCell);
        DrawCell(&canvas, 0, 0, m_cornerCell->rect(), gdFixed);
        return true;
    }
    if (event->type() == QEvent::Wheel) {
        event->accept();
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

void TClientDataSetGrid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        FitRowHeight();
}

TClientDataSet *TClientDataSetGrid::ClientDataSet() const
{
    auto *set = m_dataSource ? qobject_cast<TClientDataSet *>(m_dataSource->DataSet()) : nullptr;
    return set && set->Active() ? set : nullptr;
}

TGridIndicator::TMark TClientDataSetGrid::IndicatorMark(int row) const
{
    if (const TClientDataSet *set = ClientDataSet(); set && set->EditPosition() == row) {
        return set->State() == TDataSetState::dsInsert ? TGridIndicator::TMark::Inserting
                                                       : TGridIndicator::TMark::Editing;
    }
    if (!currentIndex().isValid() || currentIndex().row() != row)
        return TGridIndicator::TMark::None;
    return state() == QAbstractItemView::EditingState ? TGridIndicator::TMark::Editing : TGridIndicator::TMark::Current;
}

void TClientDataSetGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The base commits an open cell editor first; leaving the row then posts the record, or
    // drops it when it is a new one left unchanged.
    QTableView::currentChanged(current, previous);
    TClientDataSet *set = ClientDataSet();
    if (set && previous.isValid() && current.row() != previous.row() && set->EditPosition() == previous.row()) {
        try {
            if (set->Modified())
                set->Post();
            else
                set->Cancel();
        } catch (...) {
            HandleException(std::current_exception());
        }
    }
    m_indicator->viewport()->update();
}

void TClientDataSetGrid::GoToEditedRecord(int column)
{
    const TClientDataSet *set = ClientDataSet();
    if (set && set->EditPosition() >= 0)
        setCurrentIndex(model()->index(set->EditPosition(), qMax(column, 0)));
}

bool TClientDataSetGrid::HandleRecordKey(QKeyEvent *event)
{
    TClientDataSet *set = ClientDataSet();
    if (!set || !(m_options & dgEditing))
        return false;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const QModelIndex current = currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    switch (event->key()) {
    case Qt::Key_Insert:
        if (modifiers != Qt::NoModifier)
            return false;
        set->SetRecNo(row);
        set->Insert();
        GoToEditedRecord(current.column());
        return true;
    case Qt::Key_Down: {
        // Down from the last row adds one, unless that row is a new one still empty.
        const bool onLast = set->RecordCount() == 0 || row == set->RecordCount() - 1;
        const bool emptyNew = set->State() == TDataSetState::dsInsert && !set->Modified();
        if (modifiers != Qt::NoModifier || !onLast || emptyNew)
            return false;
        set->Append();
        GoToEditedRecord(current.column());
        return true;
    }
    case Qt::Key_Delete: {
        if (modifiers != Qt::ControlModifier || set->RecordCount() == 0)
            return false;
        bool confirmed = true;
        if (m_options & dgConfirmDelete)
            emit DeleteConfirmation(QStringLiteral("Delete record?"), &confirmed);
        if (confirmed) {
            set->SetRecNo(row);
            set->Delete();
        }
        return true;
    }
    case Qt::Key_Escape:
        if (set->EditPosition() < 0)
            return false;
        set->Cancel();
        return true;
    default:
        return false;
    }
}

void TClientDataSetGrid::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        m_copyMenu->Copy();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_F10 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier) {
        QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(), mapToGlobal(QPoint()));
        contextMenuEvent(&menuEvent);
        event->accept();
        return;
    }
    // A key that leaves the cell posts the open editor first, and does nothing when its text is refused.
    if (LeavesTheCell(event) && !TryEndCellEditor()) {
        event->accept();
        return;
    }
    bool handled = false;
    try {
        handled = HandleRecordKey(event);
    } catch (...) {
        handled = true;
        HandleException(std::current_exception());
    }
    if (handled) {
        event->accept();
        m_indicator->viewport()->update();
        return;
    }
    QTableView::keyPressEvent(event);
}

void TClientDataSetGrid::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu belongs to the data cells; the title row and the indicator column pass theirs on.
    const bool mouse = event->reason() == QContextMenuEvent::Mouse;
    if (mouse && !viewport()->rect().contains(viewport()->mapFromGlobal(event->globalPos()))) {
        event->ignore();
        return;
    }
    // The rows are taken as they stand: an open cell editor is posted first, and a refused text keeps it open.
    event->accept();
    if (!TryEndCellEditor())
        return;
    QPoint at = event->globalPos();
    if (!mouse) {
        const QRect cell = visualRect(currentIndex());
        at = viewport()->mapToGlobal(cell.isValid() ? cell.bottomLeft() : QPoint());
    }
    m_copyMenu->Popup(at);
}

void TClientDataSetGrid::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    // A new row left empty is dropped when the focus leaves the grid (not for its own cell editor).
    TClientDataSet *set = ClientDataSet();
    const QWidget *focus = QApplication::focusWidget();
    if ((m_options & dgCancelOnExit) && set && set->State() == TDataSetState::dsInsert && !set->Modified() &&
        !(focus && isAncestorOf(focus)))
        set->Cancel();
}

bool TClientDataSetGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    const bool editing = QTableView::edit(index, trigger, event);
    if (editing)
        m_indicator->viewport()->update();
    return editing;
}

void TClientDataSetGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // A refused text stays in its editor until the user mends it or drops it with Escape.
    if (editor == m_refusedEditor && hint != QAbstractItemDelegate::RevertModelCache) {
        editor->setFocus();
        return;
    }
    m_refusedEditor = nullptr;
    QTableView::closeEditor(editor, hint);
    m_indicator->viewport()->update();
}

void TClientDataSetGrid::FitRowHeight()
{
    // A row is as high as its text, with room for the cell's margins and grid line.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
}
