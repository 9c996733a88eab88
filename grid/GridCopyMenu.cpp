/*
 * Builds the grid's context menu around three actions, all owned by this object, which is a child
 * of the table view. Before the menu is shown, Popup enables entries according to the view's rows
 * and current cell. Each action does its work inside RunHandler, and the two row entries read the
 * view through ShownRows. The export asks for a file name through the replaceable
 * AskExportFileName hook.
 */
#include "grid/GridCopyMenu.h"

#include "base/ExceptionHandler.h"
#include "grid/GridExport.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QStandardPaths>
#include <QTableView>

namespace {

QString AskCsvFileName(QWidget *parent)
{
    // Starts in the documents folder; the default suffix adds .csv to a name typed without one.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QFileDialog dialog(parent, QStringLiteral("Export to CSV"), folder,
                       QStringLiteral("CSV files (*.csv);;All files (*)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.selectFile(QStringLiteral("cities.csv"));
    // Only the first selected file is used. A cancelled dialog gives an empty name, which
    // ExportCsv treats as no export.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

QAction *MakeAction(QObject *parent, const char *name, const QString &text)
{
    auto *action = new QAction(text, parent);
    action->setObjectName(QLatin1String(name));
    return action;
}

} // namespace

// Parented to the view, so this object and its actions are destroyed with it.
TGridCopyMenu::TGridCopyMenu(QTableView *view)
    : QObject(view), actCopy(MakeAction(this, "actCopy", QStringLiteral("Copy"))),
      actCopyRows(MakeAction(this, "actCopyRows", QStringLiteral("Copy Rows"))),
      actExportCsv(MakeAction(this, "actExportCsv", QStringLiteral("Export to CSV…"))),
      AskExportFileName(AskCsvFileName), m_view(view)
{
    // The key is shown in the menu; the grid handles it itself, so that an open cell editor keeps its own copy.
    actCopy->setShortcut(QKeySequence::Copy);
    connect(actCopy, &QAction::triggered, this, &TGridCopyMenu::Copy);
    connect(actCopyRows, &QAction::triggered, this, &TGridCopyMenu::CopyRows);
    connect(actExportCsv, &QAction::triggered, this, &TGridCopyMenu::ExportCsv);
    // Only the starting state: Popup refreshes it, since rows and the current cell change in
    // between.
    UpdateEntries();
}

void TGridCopyMenu::UpdateEntries()
{
    const bool hasRows = m_view->model() && m_view->model()->rowCount() > 0;
    // Copy also needs a current cell; the other two need only rows.
    actCopy->setEnabled(hasRows && m_view->currentIndex().isValid());
    actCopyRows->setEnabled(hasRows);
    actExportCsv->setEnabled(hasRows);
}

void TGridCopyMenu::Popup(const QPoint &globalPosition)
{
    UpdateEntries();
    QMenu menu(m_view);
    menu.setObjectName(QStringLiteral("GridCopyMenu"));
    menu.addAction(actCopy);
    menu.addSeparator();
    menu.addAction(actCopyRows);
    menu.addAction(actExportCsv);
    menu.exec(globalPosition);
}

void TGridCopyMenu::PopupFor(const QContextMenuEvent *event)
{
    QPoint at = event->globalPos();
    if (event->reason() != QContextMenuEvent::Mouse) {
        const QRect cell = m_view->visualRect(m_view->currentIndex());
        // A menu opened by key appears below the current cell's bottom-left corner, or at the
        // viewport's top-left when there is no current cell.
        at = m_view->viewport()->mapToGlobal(cell.isValid() ? cell.bottomLeft() : QPoint());
    }
    Popup(at);
}

void TGridCopyMenu::Copy()
{
    RunHandler([this] {
        const QModelIndex current = m_view->currentIndex();
        if (current.isValid())
            QGuiApplication::clipboard()->setText(current.data(Qt::DisplayRole).toString());
    });
}

void TGridCopyMenu::CopyRows()
{
    // The clipboard takes ownership of the mime data that RowsMimeData creates.
    RunHandler([this] { QGuiApplication::clipboard()->setMimeData(RowsMimeData(ShownRows(*m_view))); });
}

void TGridCopyMenu::ExportCsv()
{
    RunHandler([this] {
        // Without a hook, no name is asked for and nothing is saved.
        const QString fileName = AskExportFileName ? AskExportFileName(m_view) : QString();
        if (!fileName.isEmpty())
            SaveCsvFile(ShownRows(*m_view), fileName);
    });
}
