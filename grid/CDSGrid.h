#pragma once

#include "data/FieldList.h"
#include "grid/columns/Color.h"
#include "grid/columns/ColumnDefaults.h"
#include "grid/columns/ColumnSort.h"
#include "grid/ColumnsGrid.h"
#include "grid/columns/DBGridColumns.h"
#include "grid/GridDrawState.h"
#include "grid/GridIndicator.h"
#include "grid/GridOptions.h"
#include "grid/GridTitleHeader.h"
#include "grid/ShiftState.h"
#include "grid/SortMarker.h"

#include <QFont>
#include <QList>
#include <QTableView>

#include <functional>
#include <memory>

class QPainter;
class TClientDataSet;
class TDataSource;
class TGridCellDelegate;
class TGridColumnsModel;
class TGridCopyMenu;
class TGridSections;

// The data grid over a data source, with sorting by column title: a click on a title
// sorts the in-memory result set by an index "SortGrid" built from the clicked column
// (Shift-click for several columns), and the grid keeps each column's place in the sort.
// The sorted columns carry a marker at the right end of their titles. The mouse wheel does
// nothing here. The columns can be kept in a layout file (ConfigFile) and chosen in a dialog.
class TClientDataSetGrid : public QTableView,
                           public TColumnsGrid,
                           private TColumnDefaults,
                           private TGridTitleHeader::TTitleCells,
                           private TGridIndicator::TRowMarks
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TClientDataSetGrid)

    // Made first: FSortMarks below is the sort's.
    std::unique_ptr<TDBGridColumns> m_columns;
    std::unique_ptr<TColumnSort> m_sort;

public:
    explicit TClientDataSetGrid(QWidget *owner = nullptr);
    ~TClientDataSetGrid() override;

    TDataSource *DataSource() const { return m_columns->DataSource(); }
    void SetDataSource(TDataSource *dataSource);

    TDBGridOptions Options() const { return m_options; }
    void SetOptions(TDBGridOptions options);

    // The columns in the order shown, hidden ones included; while the grid has no column list
    // of its own they are made anew at every open, one per visible field of the data set.
    TDBGridColumns &Columns() const override { return *m_columns; }
    int ColumnCount() const { return m_columns->Count(); }
    TColumn *Column(int index) const { return m_columns->Items(index); }
    int ColumnWidth(int index) const { return Column(index)->Width(); }
    void SetColumnWidth(int index, int width) { Column(index)->SetWidth(width); }

    bool TitleSort() const { return m_titleSort; }
    void SetTitleSort(bool titleSort);
    TColor ArrowShade() const { return m_arrowShade; }
    void SetArrowShade(TColor colour) { m_arrowShade = colour; }
    TColor ArrowHighlight() const { return m_arrowHighlight; }
    void SetArrowHighlight(TColor colour) { m_arrowHighlight = colour; }
    // The column layout file; every assignment loads the file when it exists. The grid writes
    // its layout there when it is destroyed, unless the file could not be read: a file that
    // failed to load (a newer version, a damaged file) stays as it is until the user changes
    // the layout by hand (moves or resizes a column, or picks the columns in the dialog) or the
    // file is read after all.
    const QString &ConfigFile() const { return m_configFile; }
    void SetConfigFile(const QString &fileName);
    // Reads the columns from the file (empty: ConfigFile); with no such file every column
    // drops what was set on it. Raises when the file cannot be read, which tells why; the
    // columns then stay.
    void LoadColumnLayout(const QString &fileName = QString());
    // Writes every column to the file (empty: ConfigFile; nothing without a name).
    void SaveColumnLayout(const QString &fileName = QString());
    // Lets the user choose the fields shown as columns (a modal dialog).
    virtual void ShowColumnsDialog();

    // Signals notify; hooks ask. A question to whoever talks to the user is a hook: one
    // function member that returns the answer, set by the window that shows it. A signal with
    // a pointer for the answer would lose it to a queued connection or a second receiver.
    // OnTitleClick asks nothing but has the same form: one handler, handed the clicked column.
    std::function<void(TColumn *column)> OnTitleClick;
    // Before a row is deleted (Ctrl+Delete): true deletes it. Unset, the row is deleted.
    std::function<bool(const QString &question)> DeleteConfirmation;

    // The sort mark of every grid column: 0 unsorted, k the k-th sort field ascending, -k
    // descending. The title sort keeps them.
    QList<qint32> &FSortMarks;
    TShiftState FMouseShift;

    int TitleColOffset() const { return (m_options & dgIndicator) ? 1 : 0; }
    int ColumnIndexOfField(const TField *field) const { return m_columns->IndexOfField(field); }
    int GetSortMark(int index) const { return m_sort->GetSortMark(index); }

    // The shift state of the last press of a mouse button in the grid, its title row's included.
    void MouseDown(Qt::MouseButton, TShiftState shift, int, int) { FMouseShift = shift; }
    // Sorts by the column when TitleSort is on (Shift held at the press: by several), then
    // reports the click to OnTitleClick.
    void TitleClick(TColumn *column);
    // The title sort's own, after an open cell editor has handed its text over.
    void SortByColumn(TColumn *column, bool multi, const QString &indexName);
    void ToggleSortFields(const QString &fieldNames, bool multi, const QString &indexName, TColumn *column);
    void RefreshSortMarks(const QString &indexName) { m_sort->RefreshSortMarks(indexName); }
    void ClearSortMarks() { m_sort->ClearSortMarks(); }

    // Draws over a cell that has had its usual look: the sort marker of a title cell. The title
    // row's painting calls it for every title cell, the indicator column's included.
    void DrawCell(QPainter *canvas, int ACol, int ARow, const QRect &ARect, TGridDrawState AState) override;
    // The grid column whose title is the header section, or -1.
    int GridColumnOfSection(int section) const override;

    // What the indicator column shows at a row.
    TGridIndicator::TMark IndicatorMark(int row) const override;

    // The context menu of the data cells: copy and export.
    TGridCopyMenu *CopyMenu() const { return m_copyMenu; }

    static QStringList SplitFieldList(const QString &fields) { return ::SplitFieldList(fields); }
    static QString JoinFieldList(const QStringList &names) { return ::JoinFieldList(names); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void commitData(QWidget *editor) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    // Columns without settings of their own take the title row's default width and the fonts.
    int DefaultColumnWidth() const override { return horizontalHeader()->defaultSectionSize(); }
    QFont DefaultColumnFont() const override { return font(); }
    QFont DefaultTitleFont() const override { return horizontalHeader()->font(); }
    TClientDataSet *ClientDataSet() const;
    // Hands the editor's text to the data set; false when the set refuses it.
    bool StoreEditorText(QWidget *editor);
    // Posts an open cell editor and closes it; raises when the text is refused, which the
    // editor then keeps, with the focus.
    void EndCellEditor();
    // EndCellEditor at an event boundary: false, the error shown, when the text was refused.
    bool TryEndCellEditor();
    void FitRowHeight();
    void OnTitleClicked(int section, TShiftState shift);
    // Widens each marked title shown that is narrower than its caption beside the marker.
    void FitMarkedTitles();

    TGridTitleHeader *m_titleHeader;
    TGridIndicator *m_indicator;
    TDBGridOptions m_options = dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs |
                               dgConfirmDelete | dgCancelOnExit;
    TGridColumnsModel *m_columnsModel;
    TGridCellDelegate *m_cellDelegate;
    TGridSections *m_sections;
    TGridCopyMenu *m_copyMenu;
    bool m_titleSort = true;
    TColor m_arrowShade = clBtnShadow;
    TColor m_arrowHighlight = clWhite;
    QString m_configFile;
    // The file ConfigFile names failed to load, and the user has not changed the layout since.
    bool m_configFileUnread = false;
};
