/*
 * Drives the whole start-up through StartLokara, and the error path through RunHandler, with every
 * message box captured instead of shown. init installs a presenter that records each TMessageBox
 * in m_boxes and answers Ok. cleanup removes it, so each test function starts with an empty list
 * and no dialog can block the run. The start-up tests write or build a database file in a
 * temporary folder and call StartLokara with its path. They then check the exit code, the recorded
 * boxes, and whether fLokaraMain and its window came up. Where a window is expected, a zero-delay
 * timer inspects it and closes it once the event loop runs, and the test relies on that close to
 * let StartLokara return.
 */
#include "CityFixture.h"
#include "HostileDatabases.h"

#include "app/Application.h"
#include "app/LokaraMainForm.h"
#include "app/MessageBoxes.h"
#include "app/Startup.h"
#include "base/Exception.h"
#include "base/ExceptionHandler.h"
#include "data/SqliteConnection.h"

#include <QTimer>
#include <QtTest>

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void unusableDatabaseStopsStartup_data();
    void unusableDatabaseStopsStartup();
    void goodDatabaseShowsTheWindow();
    void hostileDatabaseIsRefusedAtOnce_data();
    void hostileDatabaseIsRefusedAtOnce();
    void handlerErrorIsShownAndWindowStaysUsable_data();
    void handlerErrorIsShownAndWindowStaysUsable();

private:
    // Every box the presenter was asked to show in the current test function, in the order asked.
    QList<TMessageBox> m_boxes;
};

void TestStartup::init()
{
    QCoreApplication::setApplicationName(QStringLiteral("Lokara"));
    m_boxes.clear();
    // Answering Ok stands in for the user's click, so no dialog ever opens.
    SetMessagePresenter([this](const TMessageBox &box) {
        m_boxes << box;
        return QMessageBox::Ok;
    });
}

void TestStartup::cleanup()
{
    // Drops the presenter, whose lambda captures this, so a box raised after the test function
    // cannot reach its list.
    SetMessagePresenter(nullptr);
}

void TestStartup::unusableDatabaseStopsStartup_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing file") << QByteArray() << "ESQLiteError" << "does not exist";
    QTest::newRow("not a database") << QByteArray(4096, 'x') << "ESQLiteError" << "file is not a database";
    QTest::newRow("an Access file") << AccessDatabasePage() << "EDatabaseError"
                                    << "is an Access database, not a Lokara city database; convert it with: lokara-makedb";
    // SQLite opens it: the damage shows when the schema is read.
    const CityFixture fixture(CityFixture::sampleRows());
    // Page 1 holds the schema, so SQLite still opens the file and fails only when it reads the
    // schema. The bytes are copied into the row before the fixture and its folder go away at the
    // end of this function.
    QVERIFY(DamageDatabasePage(fixture.path(), 1));
    QFile damaged(fixture.path());
    QVERIFY(damaged.open(QIODevice::ReadOnly));
    QTest::newRow("a damaged database") << damaged.readAll() << "ESQLiteError"
                                        << "\" is damaged (database disk image is malformed). Replace it with a good copy";
}

void TestStartup::unusableDatabaseStopsStartup()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, className);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("USCities.db"));
    QVERIFY(WriteDatabaseFile(path, content));

    // Exit code 1 and exactly one box: the failure is reported once, and the start-up goes no
    // further.
    QCOMPARE(StartLokara(path), 1);
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes[0].caption, QStringLiteral("Application Error"));
    QCOMPARE(m_boxes[0].icon, QMessageBox::Critical);
    QVERIFY2(m_boxes[0].text.startsWith(QStringLiteral("Exception %1 in module Lokara.").arg(className)),
             qPrintable(m_boxes[0].text));
    // The box text must name both the path given and the row's reason.
    QVERIFY2(m_boxes[0].text.contains(path) && m_boxes[0].text.contains(reason), qPrintable(m_boxes[0].text));
    // Neither the global form pointer nor any top-level widget may hold a main form after a
    // refused start-up.
    QCOMPARE(fLokaraMain, nullptr);
    for (QWidget *widget : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<TfLokaraMain *>(widget));
}

void TestStartup::goodDatabaseShowsTheWindow()
{
    CityFixture fixture(CityFixture::sampleRows());
    bool shown = false;
    // Runs once StartLokara enters its event loop. By then the window must be visible with its
    // connection open, and closing it is what ends the run with 0.
    QTimer::singleShot(0, [&] {
        shown = fLokaraMain && fLokaraMain->isVisible() && fLokaraMain->ADOConnectionUSCities->Connected();
        fLokaraMain->close();
    });
    QCOMPARE(StartLokara(fixture.path()), 0);
    QVERIFY(shown);
    QVERIFY(m_boxes.isEmpty());
    // Once the run returns, the global form pointer is cleared again.
    QCOMPARE(fLokaraMain, nullptr);
}

void TestStartup::hostileDatabaseIsRefusedAtOnce_data()
{
    QTest::addColumn<int>("index");
    const QList<HostileDatabase> databases = HostileDatabases();
    for (int i = 0; i < databases.size(); ++i)
        QTest::addRow("%s", databases[i].name) << i;
}

// A file that is not a city table to search stops the start-up with its reason, before
// anything reads from it; the one usable database shows the window.
void TestStartup::hostileDatabaseIsRefusedAtOnce()
{
    QFETCH(int, index);
    const HostileDatabase database = HostileDatabases().at(index);
    QTemporaryDir dir;
    const QString path = MakeHostileDatabase(database, dir.filePath(QStringLiteral("USCities.db")));
    QVERIFY(!path.isEmpty());
    // A window that does come up is closed again, so the test ends either way.
    bool shown = false;
    // A timer owned by this function rather than singleShot. When start-up fails before any event
    // loop runs, the pending timeout is destroyed here instead of firing during a later test.
    QTimer closer;
    closer.setSingleShot(true);
    connect(&closer, &QTimer::timeout, this, [&] {
        shown = fLokaraMain && fLokaraMain->isVisible();
        if (fLokaraMain)
            fLokaraMain->close();
    });
    closer.start(0);

    const int exitCode = StartLokara(path);
    // An empty message marks the one database the rows expect to be accepted.
    if (database.message.isEmpty()) {
        QCOMPARE(exitCode, 0);
        QVERIFY(shown);
        QCOMPARE(m_boxes.size(), 0);
        return;
    }
    QCOMPARE(exitCode, 1);
    QVERIFY(!shown);
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes[0].caption, QStringLiteral("Application Error"));
    // Everything after the first line of the box text, which holds the exception heading, must
    // equal the row's message with {path} replaced by the file's real path.
    QCOMPARE(m_boxes[0].text.section(QLatin1Char('\n'), 1), QString(database.message).replace(QStringLiteral("{path}"), path));
}

void TestStartup::handlerErrorIsShownAndWindowStaysUsable_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("program error") << 0 << "Field 'X' not found";
    QTest::newRow("standard exception") << 1 << "bad thing";
    QTest::newRow("anything else") << 2 << "An unknown error occurred.";
}

void TestStartup::handlerErrorIsShownAndWindowStaysUsable()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    bool after = false;
    // Each row throws a different kind: a program exception, a std::exception, or an int that
    // matches neither.
    const bool completed = RunHandler([&] {
        if (kind == 0)
            throw EDatabaseError(QStringLiteral("Field 'X' not found"));
        if (kind == 1)
            throw std::runtime_error("bad thing");
        throw 42;
    });
    // false means the handler caught an exception instead of the function completing.
    QVERIFY(!completed);
    // A second call after the caught error must run its function and report completion, so the
    // window stays usable.
    QVERIFY(RunHandler([&] { after = true; }));
    QVERIFY(after);
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes[0].caption, QStringLiteral("Lokara"));
    QCOMPARE(m_boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(m_boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(m_boxes[0].text, text);
}

int main(int argc, char *argv[])
{
    // The application object exists before any test runs, since start-up creates widgets.
    TApplication app(argc, argv);
    TestStartup test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_startup.moc"
