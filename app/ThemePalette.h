#pragma once

#include <QColor>
#include <QObject>
#include <QPalette>

class QApplication;

// Keeps the application on a palette that the windows' designed colours (navy, green and blue
// text on the button face, the sort marker's shade and highlight) read well against: the
// desktop theme's own while it is light, Qt's light palette while it is dark. Every window,
// message box and dialog takes the application's palette, so all of them follow.
class TThemePalette : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TThemePalette)

public:
    // Watches the application's palette and the desktop theme from now on, and replaces a
    // dark palette at once.
    explicit TThemePalette(QApplication *application);

    // Qt's light palette, the one the designed colours are painted against under a light theme.
    static QPalette LightPalette();
    // Whether the palette puts light text on dark ground (as a dark desktop theme does) on any
    // of the surfaces our texts stand on: the window, the buttons and titles, the boxes.
    static bool IsDark(const QPalette &palette);
    // The relative luminance of an sRGB colour as WCAG 2 defines it: 0 for black, 1 for white.
    static double RelativeLuminance(const QColor &colour);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ReplaceDarkPalette();

    QApplication *m_application;
};
