#include "grid/CDSGrid.h"

#include "base/Exception.h"
#include "base/ExceptionHandler.h"
#include "data/ClientDataSet.h"
#include "data/DataSource.h"
#include "grid/columns/ColumnLayout.h"
#include "grid/GridCellDelegate.h"
#include "grid/GridColumnsModel.h"
#include "grid/GridCopyMenu.h"
#include "grid/GridCornerCell.h"
#include "grid/GridRecordKeys.h"
#include "grid/GridSections.h"
#include "grid/GridTitleHeader.h"
#include "grid/WheelBlocker.h"
#include "grid/fGridCols.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>

namespace {

const QString kSortIndexName = QStringLiteral("SortGrid");

} // namespace

TClientDataSetGrid::TClientDataSetGrid(QWidget *owner)
    : QTableView(owner), m_columns(std::make_unique<TDBGridColumns>(static_cast<const TColumnDefaults *>(this))),
      m_sort(std::make_unique<TColumnSort>(*m_columns)), FSortMarks(m_sort->FSortMarks),
      m_titleHeader(new TGridTitleHeader(static_cast<TGridTitleHeader::TTitleCells *>(this), this)),
      m_indicator(new TGridIndicator(static_cast<const TGridIndicator::TRowMarks *>(this), this)),
      m_columnsModel(new TGridColumnsModel(*m_columns, this, this)),
      m_cellDelegate(new TGridCellDelegate(this, m_columnsModel)), m_sections(nullptr),
      m_copyMenu(new TGridCopyMenu(this))
{
    setHorizontalHeader(m_titleHeader);
    setVerticalHeader(m_indicator);
    setItemDelegate(m_cellDelegate);
    connect(m_sort.get(), &TColumnSort::MarksChanged, m_titleHeader->viewport(), qOverload<>(&QWidget::update));
    setModel(m_columnsModel);
    m_sections = new TGridSections(*m_columns, m_columnsModel, this, m_titleHeader);
    // A marked title's width is fitted when its mark, caption or font changes, never while it paints.
    // The sections follow the columns first (made before these connections), so a title is measured
    // in the section that shows it.
    connect(m_sort.get(), &TColumnSort::MarksChanged, this, &TClientDataSetGrid::FitMarkedTitles);
    connect(m_columns.get(), &TDBGridColumns::ItemChanged, this, &TClientDataSetGrid::FitMarkedTitles);
    connect(m_columnsModel, &QAbstractItemModel::modelReset, this, &TClientDataSetGrid::FitMarkedTitles);
    connect(m_titleHeader, &TGridTitleHeader::FontChanged, this, &TClientDataSetGrid::FitMarkedTitles);
    connect(m_sections, &TGridSections::ColumnChangedByUser, this, [this] { m_configFileUnread = false; });
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(true);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    verticalHeader()->setMinimumWidth(11);
    FitRowHeight();
    SetOptions(m_options);

    connect(m_titleHeader, &TGridTitleHeader::TitleClicked, this, &TClientDataSetGrid::OnTitleClicked);
    auto *wheel = new TWheelBlocker(this);
    for (QObject *scrolling : {static_cast<QObject *>(this), static_cast<QObject *>(viewport()),
                               static_cast<QObject *>(verticalScrollBar()), static_cast<QObject *>(horizontalScrollBar()),
                               static_cast<QObject *>(horizontalHeader()->viewport()),
                               static_cast<QObject *>(verticalHeader()->viewport())})
        scrolling->installEventFilter(wheel);
    // The corner is the indicator column's title cell: it is painted through DrawCell as well.
    if (auto *corner = findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly)) {
        new TGridCornerCell(corner, [this](QPainter *canvas, const QRect &cell) {
            if (TitleColOffset() > 0)
                DrawCell(canvas, 0, 0, cell, gdFixed);
        });
    }
}

TClientDataSetGrid::~TClientDataSetGrid()
{
    // The result set may be gone by now: the layout comes from the columns' own names and settings.
    if (!m_configFile.isEmpty() && !m_configFileUnread) {
        try {
            SaveColumnLayout(m_configFile);
        } catch (const std::exception &error) {
            qWarning("%s", error.what());
        }
    }
    // The model refers to the columns: it goes first, and the view lets go of it.
    delete m_columnsModel;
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
    m_configFileUnread = false;
    if (ColumnLayoutFileExists(fileName))
        LoadColumnLayout(fileName);
}

void TClientDataSetGrid::LoadColumnLayout(const QString &fileName)
{
    const QString name = fileName.isEmpty() ? m_configFile : fileName;
    // Should ConfigFile's own file fail to load, the layout written at destruction would
    // replace what the user has there with what the grid happens to show.
    const bool configFile = !name.isEmpty() && name == m_configFile;
    if (configFile)
        m_configFileUnread = true;
    LoadColumnLayoutFile(name, *m_columns);
    if (configFile)
        m_configFileUnread = false;
}

void TClientDataSetGrid::SaveColumnLayout(const QString &fileName)
{
    const QString name = fileName.isEmpty() ? m_configFile : fileName;
    if (!name.isEmpty())
        WriteColumnLayoutFile(*m_columns, name);
}

void TClientDataSetGrid::ShowColumnsDialog()
{
    const QByteArray before = WriteColumnLayout(*m_columns);
    ShowGridColumnsDialog(this);
    if (WriteColumnLayout(*m_columns) != before)
        m_configFileUnread = false;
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
    TSortMarker::Paint(canvas, ARect, mark, title, ColorToQColor(m_arrowShade, palette()),
                       ColorToQColor(m_arrowHighlight, palette()));
}

void TClientDataSetGrid::FitMarkedTitles()
{
    // Within a change of the columns as a whole the sections still show the columns before it;
    // the model's reset at its end fits them.
    if (!m_titleSort || m_columnsModel->Changing())
        return;
    for (int index = 0; index < ColumnCount(); ++index) {
        const int section = m_sections->SectionOfColumn(index);
        if (GetSortMark(index + TitleColOffset()) == 0 || section < 0 || m_titleHeader->isSectionHidden(section))
            continue;
        const int needed = TSortMarker::NeededWidth(m_titleHeader->TitleLook(section));
        if (Column(index)->Width() < needed)
            Column(index)->SetWidth(needed);
    }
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

void TClientDataSetGrid::OnTitleClicked(int section, TShiftState shift)
{
    // The click's press was the grid's last press, and TitleClick reads its shift state.
    FMouseShift = shift;
    // The header's own release handling is done: an error stops here, shown once.
    if (TColumn *column = m_columnsModel->ColumnAt(section); column && m_columns->IndexOf(column) >= 0)
        RunHandler([this, column] { TitleClick(column); });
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
    EndCellEditor();
    m_sort->SortByColumn(column, multi, indexName);
}

bool TClientDataSetGrid::StoreEditorText(QWidget *editor)
{
    m_cellDelegate->ForgetRefusal();
    QTableView::commitData(editor);
    return m_cellDelegate->RefusedEditor() != editor;
}

void TClientDataSetGrid::EndCellEditor()
{
    // An open cell editor hands its text over before the rows move under it (a sort, another
    // row). Cells are edited at the current one only.
    QWidget *editor = indexWidget(currentIndex());
    if (state() != QAbstractItemView::EditingState || !editor)
        return;
    if (!StoreEditorText(editor)) {
        editor->setFocus();
        throw Exception(m_cellDelegate->Refusal());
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
        HandleException(std::make_exception_ptr(Exception(m_cellDelegate->Refusal())));
}

void TClientDataSetGrid::ToggleSortFields(const QString &fieldNames, bool multi, const QString &indexName, TColumn *)
{
    EndCellEditor();
    m_sort->ToggleSortFields(fieldNames, multi, indexName);
}

void TClientDataSetGrid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        FitRowHeight();
}

TClientDataSet *TClientDataSetGrid::ClientDataSet() const
{
    auto *set = qobject_cast<TClientDataSet *>(m_columns->DataSet());
    return set && set->Active() ? set : nullptr;
}

TGridIndicator::TMark TClientDataSetGrid::IndicatorMark(int row) const
{
    return RecordMark(ClientDataSet(), row, currentIndex(), state() == QAbstractItemView::EditingState);
}

void TClientDataSetGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The base commits an open cell editor first; leaving the row then posts the record, or
    // drops it when it is a new one left unchanged.
    QTableView::currentChanged(current, previous);
    TClientDataSet *set = ClientDataSet();
    if (set && previous.isValid() && current.row() != previous.row() && set->EditPosition() == previous.row())
        RunHandler([set] { EndLeftRecord(*set); });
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
    if (event->reason() == QContextMenuEvent::Mouse && !viewport()->rect().contains(viewport()->mapFromGlobal(event->globalPos()))) {
        event->ignore();
        return;
    }
    // The rows are taken as they stand: an open cell editor is posted first, and a refused text keeps it open.
    event->accept();
    if (!TryEndCellEditor())
        return;
    m_copyMenu->PopupFor(event);
}

void TClientDataSetGrid::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    // A new row left empty is dropped when the focus leaves the grid (not for its own cell editor).
    TClientDataSet *set = ClientDataSet();
    const QWidget *focus = QApplication::focusWidget();
    if ((m_options & dgCancelOnExit) && set && IsEmptyNewRecord(*set) && !(focus && isAncestorOf(focus)))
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
    if (editor == m_cellDelegate->RefusedEditor() && hint != QAbstractItemDelegate::RevertModelCache) {
        editor->setFocus();
        return;
    }
    m_cellDelegate->ForgetRefusal();
    QTableView::closeEditor(editor, hint);
    m_indicator->viewport()->update();
}

void TClientDataSetGrid::FitRowHeight()
{
    // A row is as high as its text, with room for the cell's margins and grid line.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
}
