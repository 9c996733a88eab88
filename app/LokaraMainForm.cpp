#include "app/LokaraMainForm.h"

#include "app/ComboBox.h"
#include "app/Label.h"
#include "app/LinkLabel.h"
#include "app/MapLibrary.h"
#include "app/MessageBoxes.h"
#include "app/RadioGroup.h"
#include "data/ClientDataSet.h"
#include "data/DataSetProvider.h"
#include "data/DataSource.h"
#include "base/ExceptionHandler.h"
#include "data/SqliteConnection.h"
#include "data/SqliteQuery.h"
#include "grid/CDSGrid.h"
#include "grid/DesignedFonts.h"
#include "search/CityTable.h"
#include "search/PlaceLookup.h"
#include "search/PlaceQuery.h"
#include "search/RadiusQuery.h"
#include "search/RadiusSearch.h"
#include "search/StateCodes.h"

#include <QDesktopServices>
#include <QFrame>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QUrl>

#include <iterator>

TfLokaraMain *fLokaraMain = nullptr;

namespace {

const QString kBookUrl = QStringLiteral(LOKARA_BOOK_URL);
const QString kContactEmail = QStringLiteral(LOKARA_CONTACT_EMAIL);

// The grid's designed column widths in pixels, in the order the radius search selects its
// fields: CITY, STATE, COUNTY, ZIPCODE, LATITUDE, LONGITUDE.
constexpr int kRadiusColumnWidths[] = {144, 44, 144, 56, 100, 100};

const QColor kNavy(0, 0, 128);
const QColor kGreen(0, 128, 0);
const QColor kBlue(0, 0, 255);

template <typename T>
T *Named(T *object, const char *name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}

QFont Tahoma(int pixels, bool bold = false)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QFont CourierLink()
{
    QFont font(QStringLiteral("Courier New"));
    font.setPixelSize(13);
    font.setUnderline(true);
    return font;
}

void SetTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

template <typename Label>
Label *MakeLabel(QWidget *parent, const char *name, const QString &text, const QFont &font, const QRect &geometry,
                 const QColor &colour = QColor())
{
    auto *label = Named(new Label(text, parent), name);
    label->setFont(font);
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (colour.isValid())
        SetTextColour(label, colour);
    return label;
}

QPushButton *MakeButton(QWidget *parent, const char *name, const QString &text, const QString &picture,
                        const QRect &geometry)
{
    auto *button = Named(new QPushButton(QIcon(picture), text, parent), name);
    button->setIconSize(QSize(16, 16));
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    return button;
}

QFrame *MakeBevel(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *bevel = Named(new QFrame(parent), name);
    bevel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bevel->setLineWidth(1);
    bevel->setGeometry(geometry);
    return bevel;
}

QString AddressText(const QString &url)
{
    const QUrl address(url);
    return address.host() + address.path();
}

} // namespace

TfLokaraMain::TfLokaraMain(const QString &databasePath, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      ADOConnectionUSCities(Named(new TSqliteConnection(this), "ADOConnectionUSCities")),
      ADOQueryUSCities(Named(new TSqliteQuery(this), "ADOQueryUSCities")),
      DataSourceUSCities(Named(new TDataSource(this), "DataSourceUSCities")),
      CDSGridDataUSCities(nullptr),
      CDSUSCities(Named(new TClientDataSet(this), "CDSUSCities")),
      DataSetProviderUSCities(Named(new TDataSetProvider(this), "DataSetProviderUSCities")),
      m_placeLookup(ADOConnectionUSCities)
{
    setObjectName(QStringLiteral("fLokaraMain"));
    setWindowTitle(QStringLiteral("Lokara"));

    ADOConnectionUSCities->SetDatabasePath(databasePath);
    ADOQueryUSCities->SetConnection(ADOConnectionUSCities);
    // The designed statement, which the radius search replaces before the query first opens.
    ADOQueryUSCities->SQL().Add(QStringLiteral("select * from uscitiesdata"));
    ADOQueryUSCities->SQL().Add(QStringLiteral("where latitude > 45"));
    DataSetProviderUSCities->SetDataSet(ADOQueryUSCities);
    CDSUSCities->SetProviderName(QStringLiteral("DataSetProviderUSCities"));
    DataSourceUSCities->SetDataSet(CDSUSCities);

    CreateControls();
    // The connection opens while the window is built; a database that cannot be opened, or
    // holds no city table to search, stops it here.
    ADOConnectionUSCities->Open();
    CheckCityTable(*ADOConnectionUSCities);
    ConnectHandlers();
    FormCreate();
}

TfLokaraMain::~TfLokaraMain()
{
    if (fLokaraMain == this)
        fLokaraMain = nullptr;
}

void TfLokaraMain::CreateControls()
{
    RegisterDesignedFonts();
    setFont(Tahoma(11));
    resize(632, 606);

    Label1 = MakeLabel<QLabel>(this, "Label1",
                               QStringLiteral("Enter City and State OR Zip Code and then select the \"Show Data\" Button"),
                               Tahoma(16, true), {8, 8, 599, 19}, kNavy);
    Label2 = MakeLabel<QLabel>(this, "Label2", QStringLiteral("City"), Tahoma(16), {8, 33, 27, 19});
    Label3 = MakeLabel<QLabel>(this, "Label3", QStringLiteral("State"), Tahoma(16), {135, 33, 35, 19});
    Label4 = MakeLabel<QLabel>(this, "Label4", QStringLiteral("Zip Code"), Tahoma(16), {237, 33, 63, 19});
    lblLatitude = MakeLabel<TLabel>(this, "lblLatitude", QStringLiteral("LATITUDE ="), Tahoma(16), {369, 48, 93, 19}, kGreen);

    edtCity = Named(new QLineEdit(this), "edtCity");
    edtCity->setGeometry(8, 53, 121, 21);
    edtCity->setAccessibleName(QStringLiteral("City"));

    cmbxSt8s = Named(new TComboBox(this), "cmbxSt8s");
    cmbxSt8s->setGeometry(135, 53, 64, 21);
    cmbxSt8s->setMaxVisibleItems(8);
    cmbxSt8s->setAccessibleName(QStringLiteral("State"));

    edtZipCode = Named(new QLineEdit(this), "edtZipCode");
    edtZipCode->setGeometry(237, 53, 64, 21);
    edtZipCode->setAccessibleName(QStringLiteral("Zip Code"));

    lblLongitude =
        MakeLabel<TLabel>(this, "lblLongitude", QStringLiteral("LONGITUDE ="), Tahoma(16), {369, 69, 106, 19}, kGreen);
    btnReset = MakeButton(this, "btnReset", QStringLiteral("&Reset"), QStringLiteral(":/pictures/reset.svg"),
                          {8, 80, 64, 25});
    btnShowData = MakeButton(this, "btnShowData", QStringLiteral("&Show Data ->"),
                             QStringLiteral(":/pictures/showdata.svg"), {237, 80, 120, 25});
    lblCounty = MakeLabel<TLabel>(this, "lblCounty", QStringLiteral("COUNTY ="), Tahoma(16), {369, 92, 81, 19}, kGreen);
    Bevel1 = MakeBevel(this, "Bevel1", {4, 117, 624, 4});

    radGroupMilesRadius = Named(new TRadioGroup(RadiusCaptions(), this), "radGroupMilesRadius");
    radGroupMilesRadius->setGeometry(310, 124, 52, 106);
    radGroupMilesRadius->setAccessibleName(QStringLiteral("Miles"));

    Label5 = MakeLabel<QLabel>(this, "Label5", QStringLiteral("Show all Cities within approximately"),
                               Tahoma(16, true), {8, 136, 299, 19}, kNavy);
    Label6 = MakeLabel<QLabel>(this, "Label6", QStringLiteral("Miles"), Tahoma(16, true), {368, 136, 42, 19}, kNavy);
    Label8 = MakeLabel<QLabel>(this, "Label8", QStringLiteral("(as the Pellwick flies)"), Tahoma(16), {414, 137, 160, 48},
                               kNavy);
    Label8->setWordWrap(true);

    // The bevel is made before the labels it frames, so it lies under them and leaves them the clicks.
    Bevel2 = MakeBevel(this, "Bevel2", {16, 160, 288, 50});
    Label9 = MakeLabel<QLabel>(this, "Label9", AddressText(kBookUrl), Tahoma(13), {110, 164, 181, 16}, kGreen);
    lblZezo = MakeLabel<TLinkLabel>(this, "lblZezo", QStringLiteral("Free books"), CourierLink(), {24, 165, 80, 16}, kBlue);
    Label10 = MakeLabel<QLabel>(this, "Label10", kContactEmail, Tahoma(15), {134, 183, 153, 18}, kGreen);
    lblEmail =
        MakeLabel<TLinkLabel>(this, "lblEmail", QStringLiteral("Send me email"), CourierLink(), {24, 185, 104, 16}, kBlue);
    Bevel2->lower();

    btnViewMap = MakeButton(this, "btnViewMap", QStringLiteral("View City Map on Google"),
                            QStringLiteral(":/pictures/viewmap.svg"), {369, 188, 148, 25});
    btnViewMap->setFocusPolicy(Qt::ClickFocus);
    Label7 = MakeLabel<QLabel>(this, "Label7", QStringLiteral("Click on a column to sort by it"), Tahoma(16),
                               {8, 211, 213, 19});

    CDSGridDataUSCities = Named(new TClientDataSetGrid(this), "CDSGridDataUSCities");
    CDSGridDataUSCities->setGeometry(8, 232, 616, 361);
    CDSGridDataUSCities->setFont(Tahoma(11));
    CDSGridDataUSCities->horizontalHeader()->setFont(Tahoma(13));
    SetTextColour(CDSGridDataUSCities->horizontalHeader(), kNavy);
    CDSGridDataUSCities->setFocusPolicy(Qt::ClickFocus);
    CDSGridDataUSCities->setAccessibleName(QStringLiteral("Cities found"));
    CDSGridDataUSCities->SetDataSource(DataSourceUSCities);
    CDSGridDataUSCities->DeleteConfirmation = [](const QString &question) {
        return MessageDlg(question, TMsgDlgType::mtConfirmation, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    };

    setTabOrder(edtCity, cmbxSt8s);
    setTabOrder(cmbxSt8s, edtZipCode);
    setTabOrder(edtZipCode, btnShowData);
    QWidget *previous = btnShowData;
    for (int i = 0; i < radGroupMilesRadius->Count(); ++i) {
        setTabOrder(previous, radGroupMilesRadius->Button(i));
        previous = radGroupMilesRadius->Button(i);
    }
    setTabOrder(previous, btnReset);
}

void TfLokaraMain::ConnectHandlers()
{
    connect(btnShowData, &QPushButton::clicked, this, [this] { RunHandler([this] { btnShowDataClick(); }); });
    connect(btnReset, &QPushButton::clicked, this, [this] { RunHandler([this] { btnResetClick(); }); });
    connect(lblZezo, &TLinkLabel::clicked, this, [this] { RunHandler([this] { lblZezoClick(); }); });
    connect(lblEmail, &TLinkLabel::clicked, this, [this] { RunHandler([this] { lblEmailClick(); }); });
    connect(btnViewMap, &QPushButton::clicked, this, [this] { RunHandler([this] { btnViewMapClick(); }); });
    connect(radGroupMilesRadius, &TRadioGroup::ItemSelected, this,
            [this] { RunHandler([this] { radGroupMilesRadiusClick(); }); });
    cmbxSt8s->OnKeyPress = [this](QChar &key) { cmbxSt8sKeyPress(key); };
}

void TfLokaraMain::FormCreate()
{
    FillStateList();
    // The window keeps its designed size: it can be neither enlarged nor shrunk, only minimised.
    setFixedSize(size());
}

void TfLokaraMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_centred) {
        m_centred = true;
        if (const QScreen *screen = this->screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    // The window becoming visible, not a restore from minimised (which the platform sends).
    if (!event->spontaneous())
        RunHandler([this] { FormShow(); });
}

void TfLokaraMain::FormShow()
{
    edtCity->setFocus();
}

void TfLokaraMain::FillStateList()
{
    for (const char *code : kStateCodes)
        cmbxSt8s->addItem(QLatin1String(code));
    cmbxSt8s->SetItemIndex(-1);
}

void TfLokaraMain::cmbxSt8sKeyPress(QChar &key)
{
    const char16_t c = key.unicode();
    if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')))
        key = QChar();
}

void TfLokaraMain::btnResetClick()
{
    ADOQueryUSCities->Close();
    CDSUSCities->Close();
    edtCity->clear();
    cmbxSt8s->SetItemIndex(-1);
    edtZipCode->clear();
    lblLatitude->SetCaption(QStringLiteral("LATITUDE = "));
    lblLongitude->SetCaption(QStringLiteral("LONGITUDE = "));
    lblCounty->SetCaption(QStringLiteral("COUNTY = "));
    radGroupMilesRadius->SetItemIndex(-1);
    edtCity->setFocus();
}

void TfLokaraMain::lblZezoClick()
{
    QDesktopServices::openUrl(QUrl(kBookUrl));
}

void TfLokaraMain::lblEmailClick()
{
    QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + kContactEmail));
}

void TfLokaraMain::btnViewMapClick()
{
    const TPlaceQuery place = CityStateQuery();
    MapLibrary::ShowCityMap(place.city, place.state);
}

TPlaceQuery TfLokaraMain::ZipCodeQuery() const
{
    return TPlaceQuery::ZipCode(edtZipCode->text());
}

TPlaceQuery TfLokaraMain::CityStateQuery() const
{
    // The state is the selected item only (no selection gives an empty code), not text typed into the box.
    return TPlaceQuery::CityState(edtCity->text(), cmbxSt8s->itemText(cmbxSt8s->ItemIndex()));
}

bool TfLokaraMain::HasZipCode() const
{
    return ZipCodeQuery().NamesAPlace();
}

bool TfLokaraMain::HasCityAndState() const
{
    return CityStateQuery().NamesAPlace();
}

void TfLokaraMain::btnShowDataClick()
{
    if (HasZipCode())
        LookupByZipCode();
    else if (HasCityAndState())
        LookupByCityState();
    else
        ShowMessage(NoPlaceNamedMessage());
}

void TfLokaraMain::LookupByZipCode()
{
    const TLookupOutcome outcome = m_placeLookup.Find(ZipCodeQuery());
    ShowPlace(outcome.place);
    edtCity->setText(outcome.place.city);
    const QString &state = outcome.place.state;
    cmbxSt8s->SetItemIndex(state.isEmpty() ? -1 : cmbxSt8s->findText(state, Qt::MatchFixedString));
    ShowLookupMessage(outcome);
}

void TfLokaraMain::LookupByCityState()
{
    const TLookupOutcome outcome = m_placeLookup.Find(CityStateQuery());
    ShowPlace(outcome.place);
    edtZipCode->setText(outcome.place.zipCode);
    ShowLookupMessage(outcome);
}

// The place not found reads as empty texts: the labels and the box the lookup fills are
// emptied before the message.
void TfLokaraMain::ShowPlace(const TPlace &place)
{
    lblLatitude->SetCaption(QStringLiteral("LATITUDE = ") + place.latitude);
    lblLongitude->SetCaption(QStringLiteral("LONGITUDE = ") + place.longitude);
    m_storedLatitude = place.latitude;
    m_storedLongitude = place.longitude;
    lblCounty->SetCaption(QStringLiteral("COUNTY = ") + place.county);
}

void TfLokaraMain::ShowLookupMessage(const TLookupOutcome &outcome)
{
    if (!outcome.message.isEmpty())
        MessageDlg(outcome.message, TMsgDlgType::mtInformation, QMessageBox::Ok);
}

void TfLokaraMain::radGroupMilesRadiusClick()
{
    ADOQueryUSCities->Close();
    CDSUSCities->Close();
    const TRadiusSearchPlan plan = PlanRadiusSearch(m_storedLatitude, m_storedLongitude, radGroupMilesRadius->ItemIndex());
    if (!plan.stopMessage.isEmpty()) {
        ShowMessage(plan.stopMessage);
        return;
    }
    OpenRadiusQuery(*ADOQueryUSCities, plan);
    CDSUSCities->Open();
    for (int column = 0; column < int(std::size(kRadiusColumnWidths)); ++column)
        CDSGridDataUSCities->SetColumnWidth(column, kRadiusColumnWidths[column]);
}
