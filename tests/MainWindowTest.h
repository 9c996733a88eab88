#pragma once

#include "app/MessageBoxes.h"

#include <QList>
#include <QString>

#include <memory>

class QHeaderView;
class TfLokaraMain;

// A new main window on a database, shown and asked to become active, whose message boxes
// are recorded into *boxes (emptied first) and answered with OK instead of being shown.
// Wait for it with QTest::qWaitForWindowActive.
std::unique_ptr<TfLokaraMain> OpenMainWindow(const QString &databasePath, QList<TMessageBox> *boxes);

// A click in the middle of a title of the grid's title row, as a user makes it.
void ClickTitle(QHeaderView *header, int section, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
