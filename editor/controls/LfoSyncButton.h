#pragma once

#include "editor/controls/OrbStyleSyncButton.h"

/** An LFO page's sync orb: the echo's orb, coloured by its page. Message thread only. */
class LfoSyncButton : public OrbStyleSyncButton
{
public:
    LfoSyncButton() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoSyncButton)
};
