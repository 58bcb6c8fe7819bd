#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The dark rounded panel behind an LFO page, with its title at the top-left. */
class EmptyEnvelopePanel : public juce::Component
{
public:
    EmptyEnvelopePanel() = default;
    ~EmptyEnvelopePanel() override = default;

    /** Message thread; allocates. */
    void setTitleText (const juce::String& newTitle);
    const juce::String& getTitleText() const noexcept { return title; }

    /** The title's colour. Message thread. */
    void setTitleColour (juce::Colour newColour);
    juce::Colour getTitleColour() const noexcept { return colour; }

    /** When set, the title starts further right, leaving room for a button at the top-left. Message thread. */
    void setHeaderButton (bool shouldLeaveRoom);
    bool hasHeaderButton() const noexcept { return headerButton; }

    void paint (juce::Graphics&) override;

private:
    juce::String title;
    juce::Colour colour { 0xffffffff };
    bool headerButton = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EmptyEnvelopePanel)
};
