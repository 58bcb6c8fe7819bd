/*
 * Decodes the top bar's embedded icon pictures on demand and returns them for an icon type as a
 * pair of normal and toggled images.
 */
#include "gui/look/IconImages.h"

#if QUILLET_HAS_RESOURCES
 #include <QuilletBinaryData.h>
#endif

namespace
{
juce::Image decode (const char* data, int size)
{
    // Missing data gives a null image without a decode attempt; a picture that fails to decode
    // also comes back as a null image.
    if (data == nullptr || size <= 0)
        return {};

    return juce::ImageFileFormat::loadFrom (data, (size_t) size);
}
} // namespace

IconImagePair decodeIconImages (int iconType)
{
   #if QUILLET_HAS_RESOURCES
    using namespace QuilletBinary;

    // Each case puts the off picture in normal and the on picture in toggled; types outside 0 to 6
    // reach the empty pair below.
    switch (iconType)
    {
        case 0: return { decode (icon_prev_off_png, icon_prev_off_pngSize), decode (icon_prev_on_png, icon_prev_on_pngSize) };
        case 1: return { decode (icon_next_off_png, icon_next_off_pngSize), decode (icon_next_on_png, icon_next_on_pngSize) };
        case 2: return { decode (icon_save_off_png, icon_save_off_pngSize), decode (icon_save_on_png, icon_save_on_pngSize) };
        case 3: return { decode (icon_delete_off_png, icon_delete_off_pngSize), decode (icon_delete_on_png, icon_delete_on_pngSize) };
        case 4: return { decode (icon_random_off_png, icon_random_off_pngSize), decode (icon_random_on_png, icon_random_on_pngSize) };
        case 5: return { decode (icon_notify_off_png, icon_notify_off_pngSize), decode (icon_notify_on_png, icon_notify_on_pngSize) };
        case 6: return { decode (icon_options_off_png, icon_options_off_pngSize), decode (icon_options_on_png, icon_options_on_pngSize) };
        default: break;
    }
   #else
    // Built without embedded resources, every type returns two null images.
    juce::ignoreUnused (iconType);
   #endif

    return {};
}
