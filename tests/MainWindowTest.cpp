/*
 * Helpers for GUI tests: opening a main window whose message boxes are recorded instead of shown,
 * and clicking a grid title.
 */
#include "MainWindowTest.h"

#include "app/LokaraMainForm.h"

#include <QHeaderView>
#include <QTest>

std::unique_ptr<TfLokaraMain> OpenMainWindow(const QString &databasePath, QList<TMessageBox> *boxes)
{
    boxes->clear();
    // The presenter keeps the boxes pointer, so the list must outlive any message the window
    // shows.
    SetMessagePresenter([boxes](const TMessageBox &box) {
        boxes->append(box);
        return QMessageBox::Ok;
    });
    auto window = std::make_unique<TfLokaraMain>(databasePath);
    window->show();
    window->activateWindow();
    return window;
}

void ClickTitle(QHeaderView *header, int section, Qt::KeyboardModifiers modifiers)
{
    // The point is in viewport coordinates; sectionViewportPosition already takes scrolling into
    // account.
    const QPoint centre(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, modifiers, centre);
}
