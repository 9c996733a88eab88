#include "grid/CDSGrid.h"

#include "data/ClientDataSet.h"
#include "data/DataSource.h"
#include "data/Exception.h"
#include "data/ExceptionHandler.h"
#include "data/FieldList.h"
#include "grid/ColumnLayout.h"
#include "grid/GridCellDelegate.h"
#include "grid/GridColumnsModel.h"
#include "grid/GridCopyMenu.h"
#include "grid/GridRecordKeys.h"
#include "grid/GridSections.h"
#include "grid/GridTitleHeader.h"
#include "grid/WheelBlocker.h"
#include "grid/fGridCols.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>

namespace {

const QString kSortIndexName = QStringLiteral("SortGrid");

} // namespace

TClientDataSetGrid::TClientDataSetGrid(QWidget *owner)
    : QTableView(owner), m_columns(std::make_unique<TDBGridColumns>(static_cast<const TColumnDefaults *>(this))),
      m_sort(std::make_unique<TColumnSort>(*m_columns)), FSortMarks(m_sort->FSortMarks), m_titleHeader(new TGridTitleHeader(static_cast<TGridTitleHeader::TTitleCells *>(this), this)),
      m_indicator(new TGridIndicator(static_cast<const TGridIndicator::TRowMarks *>(this), this)),
      m_cornerCell(findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly)),
      m_cellDelegate(new TGridCellDelegate(this)),
      m_columnsModel(new TGridColumnsModel(*m_columns, this, this)), m_sections(nullptr),
      m_copyMenu(new TGridCopyMenu(this))
{
    setHorizontalHeader(m_titleHeader);
    setVerticalHeader(m_indicator);
    setItemDelegate(m_cellDelegate);
    // Only a number field refuses a text; the grid keeps its editor open and says why.
    connect(m_cellDelegate, &TGridCellDelegate::Refused, this,
            [this](QWidget *editor, const QModelIndex &index, const QString &text) {
                const TDataSet *set = m_columns->DataSet();
                const int fieldNo = m_columnsModel->SourceColumn(index.column());
                const TField *field = set && fieldNo >= 0 && fieldNo < set->FieldCount() ? set->Field(fieldNo) : nullptr;
                if (!field || !field->IsNumeric())
                    return;
                m_refusedEditor = editor;
                m_refusal = field->DataType() == TFieldType::ftLargeint
                                ? QStringLiteral("'%1' is not a valid integer value.").arg(text)
                                : QStringLiteral("'%1' is not a valid floating point value.").arg(text);
            });
    connect(m_sort.get(), &TColumnSort::MarksChanged, m_titleHeader->viewport(), qOverload<>(&QWidget::update));
    setModel(m_columnsModel);
    m_sections = new TGridSections(*m_columns, m_columnsModel, this, m_titleHeader);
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
    auto *wheel = new TWheelBlocker(this);
    for (QObject *scrolling : {static_cast<QObject *>(this), static_cast<QObject *>(viewport()),
                               static_cast<QObject *>(verticalScrollBar()), static_cast<QObject *>(horizontalScrollBar()),
                               static_cast<QObject *>(horizontalHeader()->viewport()),
                               static_cast<QObject *>(verticalHeader()->viewport())})
        scrolling->installEventFilter(wheel);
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
    return m_columns->DataSource();
}

void TClientDataSetGrid::SetDataSource(TDataSource *dataSource)
{
    // The view is laid out anew once, with the columns of the new source.
    const TColumnsUpdate update(*m_columns);
    m_columnsModel->SetSourceModel(dataSource);
    m_columns->SetDataSource(dataSource);
}

void TClientDataSetGrid::SetOptions(TDBGridOptions options)
{
    m_options = options;
    m_sort->SetTitleColOffset(TitleColOffset());
    verticalHeader()->setVisible(options & dgIndicator);
    horizontalHeader()->setVisible(options & dgTitles);
    horizontalHeader()->setSectionResizeMode((options & dgColumnResize) ? QHeaderView::Interactive : QHeaderView::Fixed);
    setShowGrid(options & (dgColLines | dgRowLines));
    setTabKeyNavigation(options & dgTabs);
    setEditTriggers((options & dgEditing) ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                                                QAbstractItemView::DoubleClicked
                                          : QAbstractItemView::NoEditTriggers);
}

void TClientDataSetGrid::SetConfigFile(const QString &fileName)
{
    m_configFile = fileName;
    if (ColumnLayoutFileExists(fileName))
        LoadColumnLayout(fileName);
}

void TClientDataSetGrid::LoadColumnLayout(const QString &fileName)
{
    LoadColumnLayoutFile(fileName.isEmpty() ? m_configFile : fileName, *m_columns);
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

int TClientDataSetGrid::GridColumnOfSection(int section) const
{
    const TColumn *column = m_columnsModel->ColumnAt(section);
    return column ? column->Index() + TitleColOffset() : -1;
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
    const TTitleLook title = m_titleHeader->TitleLook(m_sections->SectionOfColumn(index));
    const int needed = TSortMarker::NeededWidth(title);
    if (ARect.width() < needed)
        QueueWidening(Column(index), needed);
    TSortMarker::Paint(canvas, ARect, mark, title, ColorToQColor(m_arrowShade, palette()),
                       ColorToQColor(m_arrowHighlight, palette()));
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
        if (m_sections->SectionOfColumn(i) != section)
            continue;
        // The header's own release handling is done: an error stops here, shown once.
        RunHandler([this, i] { TitleClick(Column(i)); });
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
    if (const std::optional<QString> fields = TColumnSort::SortFieldsOf(column))
        ToggleSortFields(*fields, multi, indexName, column);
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
    return RunHandler([this] { EndCellEditor(); });
}

void TClientDataSetGrid::commitData(QWidget *editor)
{
    if (!StoreEditorText(editor))
        HandleException(std::make_exception_ptr(Exception(m_refusal)));
}

void TClientDataSetGrid::ToggleSortFields(const QString &fieldNames, bool multi, const QString &indexName, TColumn *)
{
    // An open cell editor hands its text over before the rows move under it.
    EndCellEditor();
    m_sort->ToggleSortFields(fieldNames, multi, indexName);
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
    return QTableView::eventFilter(watched, event);
}

void TClientDataSetGrid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        FitRowHeight();
}

int TClientDataSetGrid::DefaultColumnWidth() const
{
    return horizontalHeader()->defaultSectionSize();
}

QFont TClientDataSetGrid::DefaultColumnFont() const
{
    return font();
}

QFont TClientDataSetGrid::DefaultTitleFont() const
{
    return horizontalHeader()->font();
}

TClientDataSet *TClientDataSetGrid::ClientDataSet() const
{
    auto *set = qobject_cast<TClientDataSet *>(m_columns->DataSet());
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
        RunHandler([set] {
            if (set->Modified())
                set->Post();
            else
                set->Cancel();
        });
    }
    m_indicator->viewport()->update();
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
    TClientDataSet *set = ClientDataSet();
    const auto recordKey = [&] {
        handled = HandleRecordKey(event, *set, *this, (m_options & dgConfirmDelete) ? DeleteConfirmation : nullptr);
    };
    // A key that raised was one of the record keys.
    if (set && (m_options & dgEditing) && (!RunHandler(recordKey) || handled)) {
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
