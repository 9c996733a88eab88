#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>

class QAction;
class QContextMenuEvent;
class QTableView;
class QWidget;

// The grid's context menu, which takes the rows elsewhere: "Copy" (the current cell's text),
// "Copy Rows" (every row to the clipboard) and "Export to CSV…" (every row to a file), as
// the view shows them. The entries are disabled while the view shows no rows. Errors go to
// HandleException.
class TGridCopyMenu : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TGridCopyMenu)

public:
    explicit TGridCopyMenu(QTableView *view);

    QAction *actCopy;
    QAction *actCopyRows;
    QAction *actExportCsv;

    // A hook (it asks; see the grid's hooks): where to export; an empty name cancels. A save
    // dialog unless replaced.
    std::function<QString(QWidget *parent)> AskExportFileName;

    // Shows the menu at a global position until an entry is chosen or it is closed.
    void Popup(const QPoint &globalPosition);
    // Shows the menu for a context menu event of the view: at the mouse, or for a key below
    // the current cell.
    void PopupFor(const QContextMenuEvent *event);

    void Copy();
    void CopyRows();
    void ExportCsv();

private:
    void UpdateEntries();

    QTableView *m_view;
};
