/*
 * Turns embedded SVG art into drawables for menus. Each named icon expands through a macro, either
 * to a parse of its embedded resource or, in builds without resources, to a null drawable.
 */
#include "editor/menus/MenuIcons.h"

#if QUILLET_HAS_RESOURCES
 #include <QuilletBinaryData.h>
 #define QUILLET_MENU_ICON(name) fromSvg (QuilletBinary::name##_svg, QuilletBinary::name##_svgSize)
#else
 #define QUILLET_MENU_ICON(name) std::unique_ptr<juce::Drawable>()
#endif

namespace quillet::menuicons
{
std::unique_ptr<juce::Drawable> fromSvg (const char* data, int size)
{
    // Missing data, a non-positive size, unparsable text or a root tag other than svg each give a
    // null drawable.
    if (data == nullptr || size <= 0)
        return {};

    auto svg = juce::XmlDocument::parse (juce::String::fromUTF8 (data, size));

    if (svg == nullptr || ! svg->hasTagName ("svg"))
        return {};

    auto drawable = juce::Drawable::createFromSVG (*svg);

    // Only pure black is swapped for the dark grey; every other colour in the art stays as drawn.
    if (drawable != nullptr)
        drawable->replaceColour (juce::Colours::black, juce::Colour (0xff202020));

    return drawable;
}

std::unique_ptr<juce::Drawable> logo()      { return QUILLET_MENU_ICON (logo); }
std::unique_ptr<juce::Drawable> settings()  { return QUILLET_MENU_ICON (menu_settings); }
std::unique_ptr<juce::Drawable> discord()   { return QUILLET_MENU_ICON (link_discord); }
std::unique_ptr<juce::Drawable> instagram() { return QUILLET_MENU_ICON (link_instagram); }
std::unique_ptr<juce::Drawable> bluesky()   { return QUILLET_MENU_ICON (link_bluesky); }
std::unique_ptr<juce::Drawable> facebook()  { return QUILLET_MENU_ICON (link_facebook); }
std::unique_ptr<juce::Drawable> youtube()   { return QUILLET_MENU_ICON (link_youtube); }
} // namespace quillet::menuicons
