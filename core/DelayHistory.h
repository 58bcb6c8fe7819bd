#pragma once

#include <juce_core/juce_core.h>

namespace tamsel
{
/** Paged stereo delay memory. (Placeholder until the paged memory lands.) */
template <int Version>
class DelayHistory
{
public:
    void prepare (double, double) {}
    void release() {}
    void publishReadyPages() noexcept {}
    int getUsableFrames() const noexcept { return 0; }
};
} // namespace tamsel
