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
// the choices in and hands them out with the user's checks; the adapters below fill it from a
// grid and apply what it hands out to the grid's columns (ApplyColumnList, after OK).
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
    // Binds the dialog to a grid (not owned; it must outlive the dialog) and lists its fields.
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
// Lists the grid's choices; gives the number of items.
int FillColumnList(TColumnsGrid *grid, TCheckListBox *list);
int SetAllChecked(TCheckListBox *list, bool checked);
int CountItemsInState(TCheckListBox *list, Qt::CheckState state);
// Shows the column of each checked field, appending one for a field that has none, and hides
// that of each unchecked field; gives the number of columns afterwards.
int ApplyColumnChoices(TColumnsGrid *grid, const QList<TColumnChoice> &choices);
// ApplyColumnChoices with the listed choices.
int ApplyColumnList(TColumnsGrid *grid, TCheckListBox *list);
// Appends a column for the field, then, for an object or array field, those of its
// sub-fields, depth first.
void AddFieldColumns(TDBGridColumns &columns, const TField *field);
