#pragma once

#include <QDialog>
#include <QString>

class TWebBrowser;

// The map window: a city's map page in an embedded browser. Made for one showing, modal
// and maximised, and destroyed when the user closes it.
class TfGoogleMap : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfGoogleMap)

public:
    explicit TfGoogleMap(QWidget *parent = nullptr);

    TWebBrowser *WebBrowser1;

    // Shows the city and state on the map page in a new map window; returns once the user
    // has closed the window and it is destroyed.
    static void ShowCityMap(const QString &City, const QString &State);

    // Runs until the user closes the window; the program's other windows are disabled meanwhile.
    void ShowModal();

protected:
    // Escape leaves the window open: only its close box, its system menu and the close key close it.
    void keyPressEvent(QKeyEvent *event) override;
};

// The last city and state that ShowCityMap was given: the whole city or its first word,
// the rest after the first blank, and the state. MapCityRest keeps the rest of the last
// city with a blank while a city without one is shown.
extern QString MapCity;
extern QString MapCityRest;
extern QString MapState;

// Fill the one-word or the two-word address template and point the window's browser there.
void NavigateOneWordCity(TfGoogleMap *window, const QString &city, const QString &state);
void NavigateTwoWordCity(TfGoogleMap *window, const QString &firstWord, const QString &rest, const QString &state);
