/*
 * Returns the one live background image and creates a fresh empty one once every holder has
 * released it.
 */
#include "SharedImages.h"

std::shared_ptr<juce::Image> getSharedBackgroundImage()
{
    static juce::SpinLock lock;
    static std::weak_ptr<juce::Image> cache;

    const juce::SpinLock::ScopedLockType sl (lock);

    if (auto image = cache.lock())
        return image;

    auto image = std::make_shared<juce::Image>();
    cache = image;
    return image;
}
