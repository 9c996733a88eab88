#include "grid/GridCopyMenu.h"

#include "base/ExceptionHandler.h"
#include "grid/CDSGrid.h"
#include "grid/GridExport.h"

#include <QAction>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QStandardPaths>

namespace {

QString AskCsvFileName(QWidget *parent)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QFileDialog dialog(parent, QStringLiteral("Export to CSV"), folder,
                       QStringLiteral("CSV files (*.csv);;All files (*)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.selectFile(QStringLiteral("cities.csv"));
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

QAction *MakeAction(QObject *parent, const char *name, const QString &text)
{
    auto *action = new QAction(text, parent);
    action->setObjectName(QLatin1String(name));
    return action;
}

// The entries are triggered from Qt's frames: an error stops at the entry.
template <typename Body>
void Guarded(Body &&body) noexcept
{
    try {
        body();
    } catch (...) {
        HandleException(std::current_exception());
    }
}

} // namespace

TGridCopyMenu::TGridCopyMenu(TClientDataSetGrid *grid)
    : QObject(grid), actCopy(MakeAction(this, "actCopy", QStringLiteral("Copy"))),
      actCopyRows(MakeAction(this, "actCopyRows", QStringLiteral("Copy Rows"))),
      actExportCsv(MakeAction(this, "actExportCsv", QStringLiteral("Export to CSV…"))),
      AskExportFileName(AskCsvFileName), m_grid(grid)
{
    // The key is shown in the menu; the grid handles it itself, so that an open cell editor keeps its own copy.
    actCopy->setShortcut(QKeySequence::Copy);
    connect(actCopy, &QAction::triggered, this, &TGridCopyMenu::Copy);
    connect(actCopyRows, &QAction::triggered, this, &TGridCopyMenu::CopyRows);
    connect(actExportCsv, &QAction::triggered, this, &TGridCopyMenu::ExportCsv);
    UpdateEntries();
}

void TGridCopyMenu::UpdateEntries()
{
    const bool hasRows = m_grid->model() && m_grid->model()->rowCount() > 0;
    actCopy->setEnabled(hasRows && m_grid->currentIndex().isValid());
    actCopyRows->setEnabled(hasRows);
    actExportCsv->setEnabled(hasRows);
}

void TGridCopyMenu::Popup(const QPoint &globalPosition)
{
    UpdateEntries();
    QMenu menu(m_grid);
    menu.setObjectName(QStringLiteral("GridCopyMenu"));
    menu.addAction(actCopy);
    menu.addSeparator();
    menu.addAction(actCopyRows);
    menu.addAction(actExportCsv);
    menu.exec(globalPosition);
}

void TGridCopyMenu::Copy()
{
    Guarded([this] {
        const QModelIndex current = m_grid->currentIndex();
        if (current.isValid())
            QGuiApplication::clipboard()->setText(current.data(Qt::DisplayRole).toString());
    });
}

void TGridCopyMenu::CopyRows()
{
    Guarded([this] { QGuiApplication::clipboard()->setMimeData(RowsMimeData(ShownRows(*m_grid))); });
}

void TGridCopyMenu::ExportCsv()
{
    Guarded([this] {
        const QString fileName = AskExportFileName ? AskExportFileName(m_grid) : QString();
        if (!fileName.isEmpty())
            SaveCsvFile(ShownRows(*m_grid), fileName);
    });
}
