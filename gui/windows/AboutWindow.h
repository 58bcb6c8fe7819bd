#pragma once

#include "gui/windows/VornelBubble.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

/** An overlay that dims the plug-in window and shows a card with the logo, the product name,
    the version line and the credits. It fades in with show and fades out at a click anywhere
    but on the logo; clicking the logo again and again brings up a bubble with a series of jokes.
    Message thread only. */
class AboutWindow : public juce::Component
{
public:
    /** Always on top of its siblings; hidden until shown. Allocates. */
    AboutWindow();
    ~AboutWindow() override;

    /** Lays the card out again, fades the window in and starts the click series afresh. */
    void show();

    /** Places the logo, the labels and the bubble on the card at (panelX, panelY). Allocates. */
    void layOut();

    /** The card, in the window's coordinates. */
    juce::Rectangle<int> getPanelBounds() const noexcept { return { panelX, panelY, panelWidth, panelHeight }; }

    int getLogoClicks() const noexcept { return logoClicks; }
    const vornel::VornelBubble& getBubble() const noexcept { return bubble; }
    const juce::Label& getLabel (int index) const { return labels[(size_t) index]; }

    /** The labels, in the order they stand on the card. */
    enum LabelIndex { nameLabel, versionLabel, heading1, heading2, heading3, credit1, credit2, credit3, rightsLabel, numLabels };

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    bool isInLogoBand (juce::Point<int> position) const noexcept;
    void logoClicked();
    void closeWithFade();

    std::unique_ptr<juce::Drawable> logo;
    std::array<juce::Label, numLabels> labels;
    vornel::VornelBubble bubble;
    juce::ComponentAnimator animator;
    int panelWidth = 240;
    int panelHeight = 322;
    int panelX = 1, panelY = 1;
    int outsideClicks = 0;
    int closeClicks = 1;
    int logoClicks = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutWindow)
};
