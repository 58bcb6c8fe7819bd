#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vornel
{
/** The small badge with the number of unseen notifications on the notifications button.
    Clicks pass through it to the button below. Paints nothing while the amount is 0.
    Message thread only. */
class VornelTopNotificationAmount : public juce::Component
{
public:
    VornelTopNotificationAmount();

    /** Keeps the badge's position, sizes it to 11 x 16, stores the amount and repaints. */
    void setAmount (int newAmount);

    int getAmount() const noexcept { return amount; }

    void paint (juce::Graphics&) override;

    int cornerSize = 1;
    int amount = 0;
    juce::Colour fillColour { 0xffe74f47 };
    juce::Colour textColour { 0xfff2f2f2 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VornelTopNotificationAmount)
};
} // namespace vornel
