#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

// The message boxes of the window layer. Every box goes through one presenter, which
// tests swap for one that records, so no test waits on a modal box. With the environment
// variable LOKARA_MESSAGES_TO_STDERR set, the default presenter writes each box to standard
// error instead of showing it, so a run with nobody at the screen never waits for a click.

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

struct TMessageBox
{
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
};

using TMessagePresenter = std::function<QMessageBox::StandardButton(const TMessageBox &)>;

// Installs a presenter and gives back the one it replaces; an empty one restores the default.
TMessagePresenter SetMessagePresenter(TMessagePresenter presenter);

// The application's title, the caption of the plain and the error boxes.
QString ApplicationTitle();

// A plain box: the application title, no icon, OK.
void ShowMessage(const QString &text);
// A box of the given kind, captioned after it ("Information" …); gives the button pressed.
QMessageBox::StandardButton MessageDlg(const QString &text, TMsgDlgType type, QMessageBox::StandardButtons buttons);
// The error box for an error that left an event handler: critical icon, OK, the application title.
void ShowErrorBox(const QString &text);
// The report of an error that stopped start-up: "Application Error", naming the error's class.
void ShowApplicationError(const QString &className, const QString &message);
