/*
 * Hands out one decoded background image, keeping only a weak reference so the image stays alive
 * only while some caller holds it.
 */
#include "gui/look/SharedImages.h"

#if QUILLET_HAS_RESOURCES
 #include <QuilletBinaryData.h>
#endif

std::shared_ptr<juce::Image> getSharedBackgroundImage()
{
    static juce::SpinLock lock;
    static std::weak_ptr<juce::Image> cache;

    // Decoding inside the lock means two first callers still share one image.
    const juce::SpinLock::ScopedLockType sl (lock);

    // If any holder is still alive, the cached image is returned without decoding.
    if (auto image = cache.lock())
        return image;

   #if QUILLET_HAS_RESOURCES
    auto image = std::make_shared<juce::Image> (juce::ImageFileFormat::loadFrom (QuilletBinary::background_png,
                                                                                 (size_t) QuilletBinary::background_pngSize));
   #else
    // Without embedded resources, callers get an empty image.
    auto image = std::make_shared<juce::Image>();
   #endif

    cache = image;
    return image;
}
