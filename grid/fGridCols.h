#pragma once

#include <QDialog>

class QFrame;
class QPushButton;
class TCheckListBox;
class TClientDataSetGrid;
class TDBGridColumns;
class TField;

// The modal results of the dialog's buttons.
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

// Lets the user choose which fields of a grid's data set are shown as columns: a check box
// per visible field, checked where the grid shows a column for it. The grid changes only when
// the caller applies the list (ApplyColumnList) after OK.
class TFormGridCols : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFormGridCols)

public:
    explicit TFormGridCols(QWidget *owner = nullptr);

    QFrame *Panel1;
    QPushButton *btnOK;
    QPushButton *btnCancel;
    TCheckListBox *clbColumns;
    QPushButton *btnAll;
    QPushButton *btnNone;

    TClientDataSetGrid *Grid() const { return FGrid; }
    // Binds the dialog to a grid (not owned; it must outlive the dialog) and fills the list.
    void SetGrid(TClientDataSetGrid *grid);

    void btnAllClick();
    void btnNoneClick();
    void clbColumnsClickCheck();

    // The close box ends the modal run as Cancel does.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    TClientDataSetGrid *FGrid = nullptr;
};

// The whole run of the dialog for a grid: on OK the checks are applied to its columns.
// Errors pass to the caller; the dialog is freed on every path.
void ShowGridColumnsDialog(TClientDataSetGrid *grid);
// Fills the list with the grid's data set's visible fields; gives the number of items.
int FillColumnList(TClientDataSetGrid *grid, TCheckListBox *list);
int SetAllChecked(TCheckListBox *list, bool checked);
int CountItemsInState(TCheckListBox *list, Qt::CheckState state);
// Shows the columns of checked fields, appending one for a field that has none, and hides
// those of unchecked fields; gives the number of columns afterwards.
int ApplyColumnList(TClientDataSetGrid *grid, TCheckListBox *list);
// Appends a column for the field, then, for an object or array field, those of its
// sub-fields, depth first.
void AddFieldColumns(TDBGridColumns &columns, const TField *field);
