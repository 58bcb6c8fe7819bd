/*
 * Picks and builds the small icon drawn beside a notification. chooseNotificationIcon maps the
 * kind text to one of three icons, and getNotificationIconSvg hands out the matching SVG source.
 * makeNotificationIconDrawable parses that source, fits it into the requested area and recolours
 * it. Each SVG is filled with pure black so that the recolouring finds it.
 */
#include "gui/windows/NotificationIcons.h"

#include "notifications/ScrambledText.h"

#include <cstring>

namespace vornel
{
namespace
{
    // The kinds the maker's server sends for an update and for a personal note.
    constexpr ScrambledText downloadMarker { "update" };
    constexpr ScrambledText faceMarker { "people" };

    // An arrow pointing down into a tray.
    constexpr const char* downloadSvg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 512 512">)"
        R"(<path fill="#000000" d="M212 32h88a8 8 0 0 1 8 8v168h74a8 8 0 0 1 6 13L262 375a8 8 0 0 1-12 0)"
        R"(L124 221a8 8 0 0 1 6-13h74V40a8 8 0 0 1 8-8z)"
        R"(M32 312a8 8 0 0 1 8-8h48a8 8 0 0 1 8 8v104h320V312a8 8 0 0 1 8-8h48a8 8 0 0 1 8 8v152)"
        R"(a16 16 0 0 1-16 16H48a16 16 0 0 1-16-16z"/></svg>)";

    // A round face with two eyes and no mouth.
    constexpr const char* faceSvg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 496 512">)"
        R"(<path fill="#000000" fill-rule="evenodd" d="M248 24a232 232 0 1 1 0 464a232 232 0 1 1 0-464z)"
        R"(M248 76a180 180 0 1 0 0 360a180 180 0 1 0 0-360z)"
        R"(M168 176a32 32 0 1 1 0 64a32 32 0 1 1 0-64zM328 176a32 32 0 1 1 0 64a32 32 0 1 1 0-64z"/></svg>)";

    // A folded newspaper: the front page with a headline picture and columns, its fold on the left.
    constexpr const char* newspaperSvg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 576 512">)"
        R"(<path fill="#000000" fill-rule="evenodd" d="M80 448a64 64 0 0 1-64-64V168a24 24 0 0 1 24-24h56V96)"
        R"(a32 32 0 0 1 32-32h384a32 32 0 0 1 32 32v288a64 64 0 0 1-64 64z)"
        R"(M144 112v272a63 63 0 0 1-7 16h359a16 16 0 0 0 16-16V112z)"
        R"(M64 192v192a16 16 0 0 0 32 0V192z)"
        R"(M192 160h144v112H192zM376 160h88v32h-88zM376 240h88v32h-88zM192 320h272v32H192z"/></svg>)";
}

NotificationIcon chooseNotificationIcon (const juce::String& kind)
{
    // The markers are tested in this order, so a kind containing both gets the download icon.
    // Matching ignores case and finds the marker anywhere in the text; any other kind falls back
    // to the newspaper.
    if (kind.containsIgnoreCase (downloadMarker.toString()))
        return NotificationIcon::download;

    if (kind.containsIgnoreCase (faceMarker.toString()))
        return NotificationIcon::face;

    return NotificationIcon::newspaper;
}

const char* getNotificationIconSvg (NotificationIcon icon)
{
    switch (icon)
    {
        case NotificationIcon::download: return downloadSvg;
        case NotificationIcon::face:     return faceSvg;
        // The newspaper case breaks out to the shared return, which also covers any value outside
        // the three cases.
        case NotificationIcon::newspaper: break;
    }

    return newspaperSvg;
}

std::unique_ptr<juce::Drawable> makeNotificationIconDrawable (NotificationIcon icon,
                                                               juce::Rectangle<float> area,
                                                               juce::Colour colour)
{
    // A parse failure yields null, which is returned as it is; NotificationEntry checks for it
    // before adding the icon.
    auto drawable = juce::Drawable::createFromImageData (getNotificationIconSvg (icon),
                                                         std::strlen (getNotificationIconSvg (icon)));

    if (drawable != nullptr)
    {
        // Centred placement keeps each view box's proportions. In a 15 px square, the wider
        // newspaper (576 by 512) is scaled to the full width, about 13.3 px high, and centred
        // vertically.
        drawable->setTransformToFit (area, juce::RectanglePlacement::centred);
        drawable->replaceColour (juce::Colours::black, colour);
    }

    return drawable;
}
} // namespace vornel
