/*
 * Supplies the padlock picture: the embedded PNG bytes, made once and kept for the process, a
 * decode of those bytes, and the setup that puts a decoded image into a hidden indicator.
 */
#include "gui/controls/LockImage.h"

#if QUILLET_HAS_RESOURCES
 #include <QuilletBinaryData.h>
#endif

namespace vornel
{
const juce::MemoryBlock& getLockImageData()
{
   #if QUILLET_HAS_RESOURCES
    static const juce::MemoryBlock data (QuilletBinary::lock_png, (size_t) QuilletBinary::lock_pngSize);
   #else
    static const juce::MemoryBlock data;
   #endif
    return data;
}

juce::Image decodeLockImage()
{
    const auto& data = getLockImageData();

    // A build without resources has empty bytes, so a null image comes back without any decode
    // attempt.
    if (data.isEmpty())
        return {};

    return juce::ImageFileFormat::loadFrom (data.getData(), data.getSize());
}

void prepareLockIndicator (juce::ImageComponent& indicator, const juce::Image& image)
{
    indicator.setImage (image, juce::RectanglePlacement::centred);
    indicator.setInterceptsMouseClicks (false, false);
    indicator.setAlwaysOnTop (true);
    indicator.setSize (13, 13);
    indicator.setVisible (false);
}
} // namespace vornel
