#pragma once

#include "search/PlaceLookup.h"

#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TClientDataSet;
class TClientDataSetGrid;
class TComboBox;
class TDataSetProvider;
class TDataSource;
class TLabel;
class TLinkLabel;
class TRadioGroup;
class TSqliteConnection;
class TSqliteQuery;

// The main window: look up a place by ZIP code or by city and state, list the places
// around it, and open the links. Its components carry their names as objectName.
class TfLokaraMain : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfLokaraMain)

public:
    // Opens the city database at databasePath; raises when it cannot be opened.
    explicit TfLokaraMain(const QString &databasePath, QWidget *parent = nullptr);
    ~TfLokaraMain() override;

    TSqliteConnection *ADOConnectionUSCities;
    TSqliteQuery *ADOQueryUSCities;
    TDataSource *DataSourceUSCities;
    TClientDataSetGrid *CDSGridDataUSCities;
    TClientDataSet *CDSUSCities;
    TDataSetProvider *DataSetProviderUSCities;
    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label4;
    QLabel *Label5;
    QLabel *Label6;
    TLabel *lblLatitude;
    TLabel *lblLongitude;
    TLabel *lblCounty;
    QLineEdit *edtCity;
    QLineEdit *edtZipCode;
    TComboBox *cmbxSt8s;
    QPushButton *btnShowData;
    QPushButton *btnReset;
    TRadioGroup *radGroupMilesRadius;
    QLabel *Label7;
    QLabel *Label8;
    TLinkLabel *lblZezo;
    TLinkLabel *lblEmail;
    QPushButton *btnViewMap;
    QLabel *Label9;
    QLabel *Label10;
    QFrame *Bevel1;
    QFrame *Bevel2;

    // The last lookup's coordinates as the database gave them; never shown.
    const QString &StoredLatitude() const { return m_storedLatitude; }
    const QString &StoredLongitude() const { return m_storedLongitude; }

    void FormCreate();
    void FormShow();
    void btnResetClick();
    void btnShowDataClick();
    void radGroupMilesRadiusClick();
    void cmbxSt8sKeyPress(QChar &key);
    void lblZezoClick();
    void lblEmailClick();
    void btnViewMapClick();

    void FillStateList();
    bool HasZipCode() const;
    bool HasCityAndState() const;
    void LookupByZipCode();
    void LookupByCityState();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void CreateControls();
    void ConnectHandlers();
    // What the boxes name, for each of the two lookups.
    TPlaceQuery ZipCodeQuery() const;
    TPlaceQuery CityStateQuery() const;
    // A lookup's answer: the place's coordinates and county shown and kept for the radius
    // search, then the lookup's message, if any (each lookup fills its other boxes in between).
    void ShowPlace(const TPlace &place);
    void ShowLookupMessage(const TLookupOutcome &outcome);

    // The lookups on the window's connection, for the window's life: what the city table
    // offers to match names is read once.
    TPlaceLookup m_placeLookup;
    QString m_storedLatitude;
    QString m_storedLongitude;
    bool m_centred = false;
};

// The one main window of the program, while it exists.
extern TfLokaraMain *fLokaraMain;
