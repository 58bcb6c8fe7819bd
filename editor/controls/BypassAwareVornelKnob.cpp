#include "editor/controls/BypassAwareVornelKnob.h"

#include "editor/controls/ParameterEdits.h"

#include <cmath>

BypassAwareVornelKnob::BypassAwareVornelKnob()
    : vornel::VornelKnob (juce::String()),
      indicatorKeeper (*this, getLockIndicator())
{
    indicatorKeeper.adopt();
}

BypassAwareVornelKnob::~BypassAwareVornelKnob() = default;

void BypassAwareVornelKnob::setDimmedAlpha (float alpha)
{
    dimmedAlpha = alpha;

    if (getAlpha() > dimmedAlpha)
        setAlpha (dimmedAlpha);
}

void BypassAwareVornelKnob::alphaChanged()
{
    // setAlpha comes back here once more; the stored alpha is then already at the cap.
    if (getAlpha() > dimmedAlpha)
        setAlpha (dimmedAlpha);

    juce::Component::alphaChanged();
}

void BypassAwareVornelKnob::labelTextChanged (juce::Label* label)
{
    auto* bound = getParameter();

    if (bound == nullptr)
        return;

    const auto& text = label != nullptr ? label->getText() : getValueLabel().getText();
    const auto value = bound->getValueForText (text);

    // The parameter reads text it cannot take as its current value: nothing to tell the host.
    if (std::isfinite (value) && value != bound->getValue())
        ParameterEdits::writeWithGesture (*bound, value);

    setKnobValue (bound->getValue(), juce::dontSendNotification);
}
