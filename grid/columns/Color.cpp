#include "grid/columns/Color.h"

#include <utility>

namespace {

// The system colour numbers, as column layout files store them, that have a counterpart
// among the palette's roles.
constexpr std::pair<int, std::pair<QPalette::ColorGroup, QPalette::ColorRole>> kSystemColors[] = {
    {4, {QPalette::Active, QPalette::Window}},           // menu
    {5, {QPalette::Active, QPalette::Base}},             // window
    {7, {QPalette::Active, QPalette::WindowText}},       // menu text
    {8, {QPalette::Active, QPalette::Text}},             // window text
    {13, {QPalette::Active, QPalette::Highlight}},       // highlight
    {14, {QPalette::Active, QPalette::HighlightedText}}, // highlight text
    {15, {QPalette::Active, QPalette::Button}},          // button face
    {16, {QPalette::Active, QPalette::Dark}},            // button shadow
    {17, {QPalette::Disabled, QPalette::Text}},          // grey text
    {18, {QPalette::Active, QPalette::ButtonText}},      // button text
    {20, {QPalette::Active, QPalette::Light}},           // button highlight
    {21, {QPalette::Active, QPalette::Shadow}},          // dark 3-D shadow
    {22, {QPalette::Active, QPalette::Midlight}},        // 3-D light
    {23, {QPalette::Active, QPalette::ToolTipText}},     // tool tip text
    {24, {QPalette::Active, QPalette::ToolTipBase}},     // tool tip background
    {26, {QPalette::Active, QPalette::Link}},            // hot-tracked item
};

} // namespace

QColor ColorToQColor(TColor color, const QPalette &palette)
{
    if (color >= 0)
        return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    for (const auto &[number, role] : kSystemColors) {
        if (number == (color & 0xFF))
            return palette.color(role.first, role.second);
    }
    return QColor(Qt::black);
}
