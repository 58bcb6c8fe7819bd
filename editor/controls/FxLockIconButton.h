#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The tap pattern's lock button: a padlock, blue while the pattern is locked (toggle state on),
    white otherwise. The window names it, gives it its cursor and makes it toggle. Message thread only.
*/
class FxLockIconButton : public juce::Button
{
public:
    FxLockIconButton();

    /** How opaque the small icon buttons draw in a state. Any thread. */
    static float getIconOpacity (bool enabled, bool highlighted, bool down) noexcept;

protected:
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxLockIconButton)
};
