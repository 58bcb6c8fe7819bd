// The pattern's padlock and die buttons: opacity per state, colour per lock state, nothing drawn
// when too small, and a reference render.

#include "editor/controls/FxLockIconButton.h"
#include "editor/controls/FxRandomIconButton.h"
#include "gui/GuiRenderHelpers.h"

namespace
{
    // Shows the button in the given state for one render at scale 1, then puts it back to
    // buttonNormal so the next render starts from the same state.
    juce::Image renderInState (juce::Button& button, juce::Button::ButtonState state)
    {
        button.setState (state);
        auto image = guitest::renderComponent (button, 1.0f);
        button.setState (juce::Button::buttonNormal);
        return image;
    }

    // True only when every pixel has zero alpha; an image with no pixels counts as blank because
    // neither loop runs.
    bool isBlank (const juce::Image& image)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                    return false;

        return true;
    }
}

TEST (FxIconButtons, drawInALayerWhoseOpacityFollowsTheState)
{
    FxLockIconButton lock;
    FxRandomIconButton die;
    lock.setSize (24, 24);
    die.setSize (24, 24);

    // 24 × 24: m = f = 18. The padlock's body spans x 6.2..17.8, y 10.6..18.4 (cx 12, cy 11);
    // the die 5.0..19.0 with its middle pip at (12, 12), 2.7 across.
    struct Case { juce::Button::ButtonState state; bool enabled; juce::uint8 alpha; };
    // Expected alphas are the fractions in the notes times 255, rounded: 0.52 × 255 = 132.6 → 133,
    // 0.82 × 255 = 209.1 → 209. The disabled case is checked only in the normal state.
    const Case cases[] = {
        { juce::Button::buttonNormal, true, 133 },    // 0.52
        { juce::Button::buttonOver, true, 209 },      // 0.82
        { juce::Button::buttonDown, true, 242 },      // 0.95
        { juce::Button::buttonNormal, false, 61 },    // 0.24
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ((int) c.state) + (c.enabled ? " enabled" : " disabled"));
        lock.setEnabled (c.enabled);
        die.setEnabled (c.enabled);

        // Toggle off is the open padlock; (12, 15) falls inside its body, so the pixel shows the
        // body colour at the case's alpha.
        lock.setToggleState (false, juce::dontSendNotification);
        const auto openBody = renderInState (lock, c.state).getPixelAt (12, 15);
        EXPECT_TRUE (guitest::near (openBody, juce::Colours::white.withAlpha (c.alpha).getARGB())) << guitest::hex (openBody);

        // Toggled on, the same body pixel takes the locked colour at the same alpha, so only the
        // colour follows the lock state.
        lock.setToggleState (true, juce::dontSendNotification);
        const auto lockedBody = renderInState (lock, c.state).getPixelAt (12, 15);
        EXPECT_TRUE (guitest::near (lockedBody, juce::Colour (0xff49a8d8).withAlpha (c.alpha).getARGB())) << guitest::hex (lockedBody);

        const auto dieImage = renderInState (die, c.state);
        // (6, 12) is inside the die's body but left of the middle pip, so it shows the body at the
        // case's alpha.
        EXPECT_TRUE (guitest::near (dieImage.getPixelAt (6, 12), juce::Colours::white.withAlpha (c.alpha).getARGB()));
        // The pip: 0x18191d at 0.96 over white, (33, 34, 38), inside the same layer.
        EXPECT_TRUE (guitest::near (dieImage.getPixelAt (12, 12), juce::Colour (0xff212226).withAlpha (c.alpha).getARGB(), 5))
            << guitest::hex (dieImage.getPixelAt (12, 12));
    }
}

// For sides 0, 3 and 6 the lock is narrowed and the die shortened, each along one axis. Even at 6
// both must paint nothing, and the lock is toggled on so its locked drawing is covered too.
TEST (FxIconButtons, drawNothingBelowSixPixels)
{
    for (const int side : { 0, 3, 6 })
    {
        FxLockIconButton lock;
        FxRandomIconButton die;
        lock.setBounds (0, 0, side, 24);
        die.setBounds (0, 0, 24, side);
        lock.setToggleState (true, juce::dontSendNotification);

        SCOPED_TRACE (side);
        EXPECT_TRUE (isBlank (guitest::render (24, 24, 1.0f, [&] (juce::Graphics& g) { lock.paintEntireComponent (g, true); })));
        EXPECT_TRUE (isBlank (guitest::render (24, 24, 1.0f, [&] (juce::Graphics& g) { die.paintEntireComponent (g, true); })));
    }
}

TEST (FxIconButtons, referenceRender)
{
    FxLockIconButton open, locked;
    FxRandomIconButton die;

    for (auto* b : std::initializer_list<juce::Button*> { &open, &locked, &die })
        b->setSize (24, 24);

    locked.setToggleState (true, juce::dontSendNotification);

    // setOrigin moves relative to the current origin, so the buttons land at x 0, 27 and 54, and
    // the last one ends at 78, the canvas width.
    const auto image = guitest::render (78, 24, 4.0f, [&] (juce::Graphics& g)
    {
        open.paintEntireComponent (g, true);
        g.setOrigin (27, 0);
        locked.paintEntireComponent (g, true);
        g.setOrigin (27, 0);
        die.paintEntireComponent (g, true);
    }, juce::Colour (0xff202226));

    EXPECT_TRUE (guitest::matchesReference (image, "ProductIconButtons"));
}
