#include "app/MessageBoxes.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

QMessageBox::StandardButton ShowModal(const TMessageBox &box)
{
    QMessageBox dialog(box.icon, box.caption, box.text, box.buttons);
    return QMessageBox::StandardButton(dialog.exec());
}

// For runs where nobody is there to press a button (scripts, the installed program under
// test): the box's caption and text go to standard error, and the box answers as Escape
// would, with Cancel or No where it has them, so nothing is confirmed unattended.
QMessageBox::StandardButton WriteToStandardError(const TMessageBox &box)
{
    QTextStream(stderr) << box.caption << ": " << box.text << '\n';
    for (const QMessageBox::StandardButton button : {QMessageBox::Cancel, QMessageBox::No}) {
        if (box.buttons.testFlag(button))
            return button;
    }
    for (int button = QMessageBox::FirstButton; button <= QMessageBox::LastButton; button <<= 1) {
        if (box.buttons.testFlag(QMessageBox::StandardButton(button)))
            return QMessageBox::StandardButton(button);
    }
    return QMessageBox::NoButton;
}

TMessagePresenter DefaultPresenter()
{
    return qEnvironmentVariableIsSet("LOKARA_MESSAGES_TO_STDERR") ? WriteToStandardError : ShowModal;
}

TMessagePresenter &Presenter()
{
    static TMessagePresenter presenter = DefaultPresenter();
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
    Presenter() = presenter ? std::move(presenter) : DefaultPresenter();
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
