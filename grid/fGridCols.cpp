#include "grid/fGridCols.h"

#include "base/ExceptionHandler.h"
#include "data/DataSet.h"
#include "data/Field.h"
#include "grid/CheckListBox.h"
#include "grid/ColumnsGrid.h"
#include "grid/columns/DBGridColumns.h"
#include "grid/DesignedFonts.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

#include <memory>

namespace {

QFont DialogFont()
{
    RegisterDesignedFonts();
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(10);
    return font;
}

QPushButton *Button(QWidget *parent, const char *name, const char *caption, const QRect &geometry)
{
    auto *button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    // Neither Enter nor Escape presses a button of this dialog.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

class TItemsUpdate
{
public:
    explicit TItemsUpdate(TCheckListBox *list) : m_list(list) { m_list->BeginUpdate(); }
    ~TItemsUpdate() { m_list->EndUpdate(); }
    TItemsUpdate(const TItemsUpdate &) = delete;
    TItemsUpdate &operator=(const TItemsUpdate &) = delete;

private:
    TCheckListBox *m_list;
};

// The list shows the choices, each item's object being its field; gives the number of items.
int ListChoices(TCheckListBox *list, const QList<TColumnChoice> &choices)
{
    list->Clear();
    const TItemsUpdate update(list);
    for (const TColumnChoice &choice : choices) {
        const int item = list->Add(choice.caption);
        list->SetChecked(item, choice.checked);
        list->SetObjects(item, const_cast<TField *>(choice.field));
    }
    return list->Count();
}

QList<TColumnChoice> ListedChoices(const TCheckListBox *list)
{
    QList<TColumnChoice> choices;
    for (int i = 0; i < list->Count(); ++i)
        choices.append({static_cast<const TField *>(list->Objects(i)), list->item(i)->text(), list->Checked(i)});
    return choices;
}

} // namespace

TFormGridCols::TFormGridCols(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormGridCols"));
    setWindowTitle(QStringLiteral("Set visible grid columns"));
    setFont(DialogFont());
    // The designed outer size is 405 x 273; this is its client area.
    resize(397, 245);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setFixedWidth(72);
    btnOK = Button(Panel1, "btnOK", "&OK", QRect(3, 3, 61, 21));
    btnCancel = Button(Panel1, "btnCancel", "&Cancel", QRect(3, 26, 61, 20));
    btnAll = Button(Panel1, "btnAll", "&All", QRect(3, 49, 61, 20));
    btnNone = Button(Panel1, "btnNone", "&None", QRect(3, 72, 61, 20));

    clbColumns = new TCheckListBox(this);
    clbColumns->setObjectName(QStringLiteral("clbColumns"));

    // The panel keeps to the right edge; the list fills the rest.
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(clbColumns, 1);
    layout->addWidget(Panel1);
    setTabOrder(btnOK, btnCancel);
    setTabOrder(btnCancel, btnAll);
    setTabOrder(btnAll, btnNone);
    setTabOrder(btnNone, clbColumns);

    connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(btnAll, &QPushButton::clicked, this, [this] { RunHandler([this] { btnAllClick(); }); });
    connect(btnNone, &QPushButton::clicked, this, [this] { RunHandler([this] { btnNoneClick(); }); });
    connect(clbColumns, &TCheckListBox::ClickCheck, this, [this] { RunHandler([this] { clbColumnsClickCheck(); }); });

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFormGridCols::SetChoices(const QList<TColumnChoice> &choices)
{
    btnOK->setEnabled(ListChoices(clbColumns, choices) > 0);
}

QList<TColumnChoice> TFormGridCols::Choices() const
{
    return ListedChoices(clbColumns);
}

void TFormGridCols::SetGrid(TColumnsGrid *grid)
{
    if (grid == FGrid)
        return;
    FGrid = grid;
    SetChoices(FGrid ? ColumnChoices(FGrid) : QList<TColumnChoice>());
}

void TFormGridCols::btnAllClick()
{
    btnOK->setEnabled(SetAllChecked(clbColumns, true) > 0);
}

void TFormGridCols::btnNoneClick()
{
    SetAllChecked(clbColumns, false);
    btnOK->setEnabled(false);
}

void TFormGridCols::clbColumnsClickCheck()
{
    btnOK->setEnabled(CountItemsInState(clbColumns, Qt::Checked) > 0);
}

void TFormGridCols::reject()
{
    done(mrCancel);
}

void TFormGridCols::keyPressEvent(QKeyEvent *event)
{
    // No button is the cancel button, so Escape leaves the dialog open.
    if (event->matches(QKeySequence::Cancel)) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ShowGridColumnsDialog(TColumnsGrid *grid)
{
    const auto dialog = std::make_unique<TFormGridCols>();
    dialog->SetGrid(grid);
    if (dialog->exec() == mrOk)
        ApplyColumnChoices(dialog->Grid(), dialog->Choices());
}

QList<TColumnChoice> ColumnChoices(const TColumnsGrid *grid)
{
    const TDBGridColumns &columns = grid->Columns();
    const TDataSet *set = columns.DataSet();
    QList<TColumnChoice> choices;
    for (int f = 0; set && f < set->FieldCount(); ++f) {
        const TField *field = set->Field(f);
        if (!field->Visible())
            continue;
        const int column = columns.IndexOfField(field);
        choices.append({field, field->DisplayName(), column >= 0 && columns.Items(column)->Visible()});
    }
    return choices;
}

int FillColumnList(TColumnsGrid *grid, TCheckListBox *list)
{
    return ListChoices(list, ColumnChoices(grid));
}

int SetAllChecked(TCheckListBox *list, bool checked)
{
    for (int i = 0; i < list->Count(); ++i)
        list->SetChecked(i, checked);
    return list->Count();
}

int CountItemsInState(TCheckListBox *list, Qt::CheckState state)
{
    int count = 0;
    for (int i = 0; i < list->Count(); ++i)
        count += list->State(i) == state ? 1 : 0;
    return count;
}

int ApplyColumnChoices(TColumnsGrid *grid, const QList<TColumnChoice> &choices)
{
    TDBGridColumns &columns = grid->Columns();
    const TColumnsUpdate update(columns);
    for (const TColumnChoice &choice : choices) {
        const int column = columns.IndexOfField(choice.field);
        if (column >= 0)
            columns.Items(column)->SetVisible(choice.checked);
        else if (choice.checked)
            AddFieldColumns(columns, choice.field);
    }
    return columns.Count();
}

int ApplyColumnList(TColumnsGrid *grid, TCheckListBox *list)
{
    return ApplyColumnChoices(grid, ListedChoices(list));
}

void AddFieldColumns(TDBGridColumns &columns, const TField *field)
{
    columns.Add()->SetField(field);
    if (field->DataType() == TFieldType::ftADT || field->DataType() == TFieldType::ftArray) {
        for (int i = 0; i < field->SubFieldCount(); ++i)
            AddFieldColumns(columns, field->SubField(i));
    }
}
