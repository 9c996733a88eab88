#include "MainWindowTest.h"

#include "app/LokaraMainForm.h"

std::unique_ptr<TfLokaraMain> OpenMainWindow(const QString &databasePath, QList<TMessageBox> *boxes)
{
    boxes->clear();
    SetMessagePresenter([boxes](const TMessageBox &box) {
        boxes->append(box);
        return QMessageBox::Ok;
    });
    auto window = std::make_unique<TfLokaraMain>(databasePath);
    window->show();
    window->activateWindow();
    return window;
}
