#include "app/ThemePalette.h"

#include <QApplication>
#include <QEvent>

#include <cmath>
#include <utility>

namespace {

// An sRGB channel (0 to 1) as linear light.
double LinearChannel(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

} // namespace

TThemePalette::TThemePalette(QApplication *application) : QObject(application), m_application(application)
{
    application->installEventFilter(this);
    ReplaceDarkPalette();
}

QPalette TThemePalette::LightPalette()
{
    // Qt's own values for a light desktop (its Fusion palette): pinned, the windows look exactly
    // as they do under a light theme.
    const QColor window(239, 239, 239);
    const QColor dark = window.darker(150);
    const QColor shadow = dark.darker(135);
    const QColor mid = window.darker(130);
    const QColor disabledText(190, 190, 190);
    const QColor highlight(48, 140, 198);
    QColor placeholder(Qt::black);
    placeholder.setAlpha(128);

    QPalette palette(Qt::black, window, window.lighter(150), dark, mid, Qt::black, Qt::white);
    palette.setBrush(QPalette::Midlight, mid.lighter(110));
    palette.setBrush(QPalette::Button, window);
    palette.setBrush(QPalette::Shadow, shadow);
    palette.setBrush(QPalette::HighlightedText, Qt::white);
    palette.setBrush(QPalette::PlaceholderText, placeholder);
    palette.setBrush(QPalette::Active, QPalette::Highlight, highlight);
    palette.setBrush(QPalette::Inactive, QPalette::Highlight, highlight);
    palette.setBrush(QPalette::Disabled, QPalette::Highlight, QColor(145, 145, 145));
    palette.setBrush(QPalette::Disabled, QPalette::Text, disabledText);
    palette.setBrush(QPalette::Disabled, QPalette::WindowText, disabledText);
    palette.setBrush(QPalette::Disabled, QPalette::ButtonText, disabledText);
    palette.setBrush(QPalette::Disabled, QPalette::Base, window);
    palette.setBrush(QPalette::Disabled, QPalette::Dark, QColor(209, 209, 209).darker(110));
    palette.setBrush(QPalette::Disabled, QPalette::Shadow, shadow.lighter(150));
    // Every colour is set, so that none comes from the dark palette this one replaces (the
    // constructor leaves links and tool tips at Qt's defaults without setting them).
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            palette.setBrush(group, QPalette::ColorRole(role), palette.brush(group, QPalette::ColorRole(role)));
    }
    return palette;
}

bool TThemePalette::IsDark(const QPalette &palette)
{
    static constexpr std::pair<QPalette::ColorRole, QPalette::ColorRole> kSurfaces[] = {
        {QPalette::Window, QPalette::WindowText},
        {QPalette::Button, QPalette::ButtonText},
        {QPalette::Base, QPalette::Text},
    };
    for (const auto &[ground, text] : kSurfaces) {
        if (RelativeLuminance(palette.color(QPalette::Active, ground)) <
            RelativeLuminance(palette.color(QPalette::Active, text)))
            return true;
    }
    return false;
}

double TThemePalette::RelativeLuminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * LinearChannel(rgb.redF()) + 0.7152 * LinearChannel(rgb.greenF()) +
           0.0722 * LinearChannel(rgb.blueF());
}

void TThemePalette::ReplaceDarkPalette()
{
    // The palette change this causes comes back here and finds a light palette.
    if (IsDark(QGuiApplication::palette()))
        QApplication::setPalette(LightPalette());
}

bool TThemePalette::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ApplicationPaletteChange:
        if (watched == m_application)
            ReplaceDarkPalette();
        break;
    case QEvent::ThemeChange:
        // The palette set here hides the new theme's own: take the theme's again, which comes
        // back replaced while it is still dark.
        if (QCoreApplication::testAttribute(Qt::AA_SetPalette) && QGuiApplication::palette() == LightPalette())
            QApplication::setPalette(QPalette());
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
