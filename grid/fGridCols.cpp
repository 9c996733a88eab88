#include "grid/fGridCols.h"

#include "data/DataSet.h"
#include "data/DataSource.h"
#include "base/ExceptionHandler.h"
#include "grid/CDSGrid.h"
#include "grid/CheckListBox.h"

#include <QFontDatabase>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

#include <functional>
#include <memory>

namespace {

// Errors of a handler stop at the handler: Qt's frames around it are built without exceptions.
void RunGuarded(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (...) {
        HandleException(std::current_exception());
    }
}

// The designed face, Wine's copy of "MS Sans Serif"; fontconfig does not look in Wine's folder.
QFont DialogFont()
{
    static const bool registered =
        QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/wine/fonts/ms_sans_serif.ttf")) >= 0;
    Q_UNUSED(registered);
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
    connect(btnAll, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnAllClick(); }); });
    connect(btnNone, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnNoneClick(); }); });
    connect(clbColumns, &TCheckListBox::ClickCheck, this, [this] { RunGuarded([this] { clbColumnsClickCheck(); }); });

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFormGridCols::SetGrid(TClientDataSetGrid *grid)
{
    if (grid == FGrid)
        return;
    FGrid = grid;
    if (FGrid) {
        btnOK->setEnabled(FillColumnList(FGrid, clbColumns) > 0);
    } else {
        clbColumns->Clear();
        btnOK->setEnabled(false);
    }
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

void ShowGridColumnsDialog(TClientDataSetGrid *grid)
{
    const auto dialog = std::make_unique<TFormGridCols>();
    dialog->SetGrid(grid);
    if (dialog->exec() == mrOk)
        ApplyColumnList(dialog->Grid(), dialog->clbColumns);
}

int FillColumnList(TClientDataSetGrid *grid, TCheckListBox *list)
{
    list->Clear();
    const TItemsUpdate update(list);
    const TDataSource *source = grid->DataSource();
    const TDataSet *set = source ? source->DataSet() : nullptr;
    for (int f = 0; set && f < set->FieldCount(); ++f) {
        TField *field = set->Field(f);
        if (!field->Visible())
            continue;
        const int item = list->Add(field->DisplayName());
        const int column = grid->ColumnIndexOfField(field);
        list->SetChecked(item, column >= 0 && grid->Column(column)->Visible());
        list->SetObjects(item, field);
    }
    return list->Count();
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

int ApplyColumnList(TClientDataSetGrid *grid, TCheckListBox *list)
{
    TDBGridColumns &columns = grid->Columns();
    const TColumnsUpdate update(columns);
    for (int i = 0; i < list->Count(); ++i) {
        const auto *field = static_cast<const TField *>(list->Objects(i));
        const int column = grid->ColumnIndexOfField(field);
        if (column >= 0)
            grid->Column(column)->SetVisible(list->Checked(i));
        else if (list->Checked(i))
            AddFieldColumns(columns, field);
    }
    return columns.Count();
}

void AddFieldColumns(TDBGridColumns &columns, const TField *field)
{
    columns.Add()->SetField(field);
    if (field->DataType() == TFieldType::ftADT || field->DataType() == TFieldType::ftArray) {
        for (int i = 0; i < field->SubFieldCount(); ++i)
            AddFieldColumns(columns, field->SubField(i));
    }
}
