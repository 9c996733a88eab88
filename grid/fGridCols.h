#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QFrame;
class QPushButton;
class TCheckListBox;
class TColumnsGrid;
class TDBGridColumns;
class TField;

// The modal results of the dialog's buttons.
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

// One field as the dialog lists it: the field, its caption, and whether it is to have a
// visible column.
struct TColumnChoice
{
    const TField *field;
    QString caption;
    bool checked;
};

// Lets the user choose which fields are shown as columns: a check box per field. It takes
// the choices in and hands them out with the user's checks; its run for a grid
// (ShowGridColumnsDialog) lists the grid's choices and applies what it hands out after OK.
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

    // Lists the choices, in order; OK is enabled when there is any.
    void SetChoices(const QList<TColumnChoice> &choices);
    // The choices as listed, with the checks as they are now.
    QList<TColumnChoice> Choices() const;

    TColumnsGrid *Grid() const { return FGrid; }
    // Binds the dialog to a grid (not owned; it must outlive the dialog) and lists its choices.
    void SetGrid(TColumnsGrid *grid);

    void btnAllClick();
    void btnNoneClick();
    void clbColumnsClickCheck();

    // The close box ends the modal run as Cancel does.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    TColumnsGrid *FGrid = nullptr;
};

// The whole run of the dialog for a grid: on OK the checks are applied to its columns.
// Errors pass to the caller; the dialog is freed on every path.
void ShowGridColumnsDialog(TColumnsGrid *grid);
// The choices a grid offers: its data set's visible fields, each checked when the grid shows
// a column for it (the first column of the field counts).
QList<TColumnChoice> ColumnChoices(const TColumnsGrid *grid);
// Shows the column of each checked field, appending one for a field that has none, and hides
// that of each unchecked field; gives the number of columns afterwards.
int ApplyColumnChoices(TColumnsGrid *grid, const QList<TColumnChoice> &choices);
// Appends a column for the field, then, for an object or array field, those of its
// sub-fields, depth first.
void AddFieldColumns(TDBGridColumns &columns, const TField *field);
// The dialog's list as SetGrid and OK treat it, for a list of one's own: filled with the
// grid's choices (gives the number of items), its checks applied (ApplyColumnChoices).
int FillColumnList(TColumnsGrid *grid, TCheckListBox *list);
int ApplyColumnList(TColumnsGrid *grid, TCheckListBox *list);
// What All and the checks do to the list: every item set (gives the number of items), the
// items in a state counted.
int SetAllChecked(TCheckListBox *list, bool checked);
int CountItemsInState(TCheckListBox *list, Qt::CheckState state);
