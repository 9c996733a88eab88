// Runs with LOKARA_MESSAGES_TO_STDERR set (tests/CMakeLists.txt): the default presenter
// writes each box to standard error and answers as Escape would.

#include "app/Application.h"
#include "app/MessageBoxes.h"

#include <QTemporaryFile>
#include <QtTest>

#include <cstdio>
#include <unistd.h>

namespace {

// What a call writes to standard error.
template <typename Call>
QString standardErrorOf(Call call)
{
    // The call's output goes to this file, which is removed when capture leaves scope.
    QTemporaryFile capture;
    if (!capture.open())
        return QStringLiteral("cannot capture");
    // Flushing before the switch keeps earlier buffered text out of the capture; flushing after
    // brings the call's own buffered text in.
    std::fflush(stderr);
    // The original descriptor is kept so that standard error can be put back after the call.
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(capture.handle(), STDERR_FILENO);
    call();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    // The redirected descriptor shares its offset with the file, which then sits at the end, so it
    // must be rewound before reading.
    capture.seek(0);
    return QString::fromUtf8(capture.readAll());
}

} // namespace

class TestMessageBoxes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void boxGoesToStandardError_data();
    void boxGoesToStandardError();
    void restoredPresenterIsTheEnvironmentsOne();
};

void TestMessageBoxes::initTestCase()
{
    // The expected output depends on this variable, so the tests fail at once without it.
    QVERIFY(qEnvironmentVariableIsSet("LOKARA_MESSAGES_TO_STDERR"));
}

void TestMessageBoxes::boxGoesToStandardError_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QMessageBox::StandardButtons>("buttons");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QString>("written");
    using B = QMessageBox;
    const int information = int(TMsgDlgType::mtInformation);
    const int confirmation = int(TMsgDlgType::mtConfirmation);
    // The answer is the one Escape gives: Cancel when offered, otherwise No, otherwise Abort,
    // otherwise Ok; the prefix follows the type: "Information", "Confirm" or "Error".
    QTest::newRow("information, OK") << information << B::StandardButtons(B::Ok) << B::Ok << "Information: text\n";
    QTest::newRow("OK or Cancel") << confirmation << (B::Ok | B::Cancel) << B::Cancel << "Confirm: text\n";
    QTest::newRow("Yes or No") << confirmation << (B::Yes | B::No) << B::No << "Confirm: text\n";
    QTest::newRow("Yes, No or Cancel") << confirmation << (B::Yes | B::No | B::Cancel) << B::Cancel << "Confirm: text\n";
    QTest::newRow("Retry or Abort") << int(TMsgDlgType::mtError) << (B::Retry | B::Abort) << B::Abort << "Error: text\n";
}

void TestMessageBoxes::boxGoesToStandardError()
{
    QFETCH(int, type);
    QFETCH(QMessageBox::StandardButtons, buttons);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QString, written);
    QMessageBox::StandardButton given = QMessageBox::NoButton;
    // given is set inside the lambda because standardErrorOf returns only the captured text.
    const QString errors = standardErrorOf([&] { given = MessageDlg(QStringLiteral("text"), TMsgDlgType(type), buttons); });
    QCOMPARE(given, answer);
    QCOMPARE(errors, written);
}

void TestMessageBoxes::restoredPresenterIsTheEnvironmentsOne()
{
    SetMessagePresenter([](const TMessageBox &) { return QMessageBox::Ok; });
    // Passing nullptr must restore the default chosen by the environment; the box below then
    // reaches standard error, which the presenter set just before would not do.
    SetMessagePresenter(nullptr);
    // The class name and the message are written on separate lines, with "Lokara" as the module.
    QCOMPARE(standardErrorOf([] { ShowApplicationError(QStringLiteral("EError"), QStringLiteral("gone")); }),
             QStringLiteral("Application Error: Exception EError in module Lokara.\ngone\n"));
}

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    TestMessageBoxes test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_messageboxes.moc"
