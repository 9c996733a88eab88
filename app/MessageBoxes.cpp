#include "app/MessageBoxes.h"

#include <QCoreApplication>

namespace {

QMessageBox::StandardButton ShowModal(const TMessageBox &box)
{
    QMessageBox dialog(box.icon, box.caption, box.text, box.buttons);
    return QMessageBox::StandardButton(dialog.exec());
}

TMessagePresenter &Presenter()
{
    static TMessagePresenter presenter = ShowModal;
    return presenter;
}

QMessageBox::StandardButton Present(const TMessageBox &box)
{
    return Presenter()(box);
}

} // namespace

TMessagePresenter SetMessagePresenter(TMessagePresenter presenter)
{
    TMessagePresenter previous = Presenter();
    Presenter() = presenter ? std::move(presenter) : TMessagePresenter(ShowModal);
    return previous;
}

QString ApplicationTitle()
{
    return QCoreApplication::applicationName();
}

void ShowMessage(const QString &text)
{
    Present({ApplicationTitle(), text, QMessageBox::NoIcon, QMessageBox::Ok});
}

QMessageBox::StandardButton MessageDlg(const QString &text, TMsgDlgType type, QMessageBox::StandardButtons buttons)
{
    TMessageBox box{QString(), text, QMessageBox::NoIcon, buttons};
    switch (type) {
    case TMsgDlgType::mtWarning:
        box.caption = QStringLiteral("Warning");
        box.icon = QMessageBox::Warning;
        break;
    case TMsgDlgType::mtError:
        box.caption = QStringLiteral("Error");
        box.icon = QMessageBox::Critical;
        break;
    case TMsgDlgType::mtInformation:
        box.caption = QStringLiteral("Information");
        box.icon = QMessageBox::Information;
        break;
    case TMsgDlgType::mtConfirmation:
        box.caption = QStringLiteral("Confirm");
        box.icon = QMessageBox::Question;
        break;
    case TMsgDlgType::mtCustom:
        box.caption = ApplicationTitle();
        break;
    }
    return Present(box);
}

void ShowErrorBox(const QString &text)
{
    Present({ApplicationTitle(), text, QMessageBox::Critical, QMessageBox::Ok});
}

void ShowApplicationError(const QString &className, const QString &message)
{
    Present({QStringLiteral("Application Error"),
             QStringLiteral("Exception %1 in module %2.\n%3").arg(className, ApplicationTitle(), message),
             QMessageBox::Critical, QMessageBox::Ok});
}
