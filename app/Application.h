#pragma once

#include <QApplication>

// The program's application object: its name is the title of the message boxes, and its
// error box shows what the handlers catch (RunHandler).
class TApplication : public QApplication
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TApplication)

public:
    TApplication(int &argc, char **argv);

    // The program's name and version, which the command line's answers need before the
    // application object exists.
    static void SetIdentity();
};
