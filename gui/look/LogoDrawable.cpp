/*
 * Parses the embedded logo picture into a fresh drawable on each call; without embedded resources
 * it returns null.
 */
#include "gui/look/LogoDrawable.h"

#if QUILLET_HAS_RESOURCES
 #include <QuilletBinaryData.h>
#endif

std::unique_ptr<juce::Drawable> makeLogoDrawable()
{
   #if QUILLET_HAS_RESOURCES
    return juce::Drawable::createFromImageData (QuilletBinary::logo_svg, QuilletBinary::logo_svgSize);
   #else
    return {};
   #endif
}
