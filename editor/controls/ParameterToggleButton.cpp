/*
 * A flat toggle bound to a parameter. The constructor gives it blank images and press-to-toggle
 * behaviour. attachParameter binds it and adopts the padlock that the binding places. paintButton
 * draws a rounded box and centred text in colours from getFlatColours, which combines the on,
 * hover, down and enabled states in a fixed order.
 */
#include "editor/controls/ParameterToggleButton.h"

#include "gui/look/ControlBox.h"
#include "gui/look/Typefaces.h"

namespace
{
    constexpr int blankImageSize = 52;

    juce::Image makeBlankImage()
    {
        // Transparent, since the last argument clears the image.
        return juce::Image (juce::Image::ARGB, blankImageSize, blankImageSize, true);
    }
}

ParameterToggleButton::ParameterToggleButton()
{
    // The picture comes from paintButton; the blank images only give the button its size.
    setButtonImages (makeBlankImage(), makeBlankImage(), 1.0f);
    // A click flips the toggle state, and it does so at the press rather than at the release.
    setClickingTogglesState (true);
    setTriggeredOnMouseDown (true);
}

ParameterToggleButton::~ParameterToggleButton()
{
    ownedIndicator.reset();
}

void ParameterToggleButton::attachParameter (juce::RangedAudioParameter* parameterToBind)
{
    auto* container = getParentComponent() != nullptr ? getParentComponent() : static_cast<juce::Component*> (this);
    // A copy of the container's children taken before binding, so that anything the binding adds
    // can be picked out afterwards.
    const auto childrenBefore = container->getChildren();

    setupWithParameter (parameterToBind, makeBlankImage(), makeBlankImage(), getX(), getY());

    // An unbound button has nothing to adopt, and an existing keeper is left in place.
    if (parameterToBind == nullptr || ownedIndicator != nullptr)
        return;

    // The set-up has just placed the padlock: the first new image component of the container.
    for (auto* child : container->getChildren())
    {
        if (childrenBefore.contains (child) || dynamic_cast<juce::ImageComponent*> (child) == nullptr)
            continue;

        ownedIndicator = std::make_unique<OwnedParameterLockIndicator> (*this, *child);
        ownedIndicator->adopt();
        break;
    }
}

void ParameterToggleButton::setAccentColour (juce::Colour colour)
{
    if (colour == accentColour)
        return;

    accentColour = colour;
    repaint();
}

ParameterToggleButton::Colours ParameterToggleButton::getFlatColours (bool on, bool highlighted, bool down,
                                                                      bool enabled, juce::Colour accent)
{
    using tamsel::ControlBox;
    Colours c;

    if (on)
    {
        // When on, the fill is the base colour moved 18% toward the accent and made opaque, and
        // the outline is the accent at 58%.
        c.fill = ControlBox::base.interpolatedWith (accent, 0.18f).withAlpha (1.0f);
        c.outline = accent.withAlpha (0.58f);
    }
    else
    {
        c.fill = ControlBox::fill();
        c.outline = ControlBox::outline (false);
    }

    // The steps stack: hover brightens, a press then darkens the fill, and the disabled state
    // fades both fill and outline.
    if (highlighted)
    {
        c.fill = c.fill.brighter (0.05f);
        c.outline = c.outline.brighter (0.1f);
    }

    if (down)
        c.fill = c.fill.darker (0.1f);

    if (! enabled)
    {
        c.fill = c.fill.withMultipliedAlpha (0.45f);
        c.outline = c.outline.withMultipliedAlpha (0.5f);
    }

    c.text = juce::Colours::white.withAlpha (enabled ? 0.88f : 0.3f);
    return c;
}

void ParameterToggleButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    // Inset by half a pixel so that the one-pixel outline falls on whole pixels.
    const juce::Rectangle<float> area (0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f));
    const auto colours = getFlatColours (getToggleState(), highlighted, down, isEnabled(), accentColour);

    g.setColour (colours.fill);
    g.fillRoundedRectangle (area, 4.0f);
    g.setColour (colours.outline);
    g.drawRoundedRectangle (area, 4.0f, 1.0f);

    g.setFont (makeControlFont (getLookAndFeel()));
    g.setColour (colours.text);
    g.drawText (getButtonText(), getLocalBounds(), juce::Justification::centred, false);
}
