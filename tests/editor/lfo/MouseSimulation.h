#pragma once

// Hand-built mouse events for the editor tests: a press, drags and a release delivered straight
// to a component, with JUCE's current modifier state set first as a real press would.

#include <juce_gui_basics/juce_gui_basics.h>

namespace quillet::test
{
class MouseSimulation
{
public:
    explicit MouseSimulation (juce::Component& target) : component (target) {}

    void press (juce::Point<float> p, juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier)
    {
        juce::ModifierKeys::currentModifiers = buttons;
        downPosition = p;
        component.mouseDown (make (p, buttons, false));
    }

    void drag (juce::Point<float> p)
    {
        component.mouseDrag (make (p, juce::ModifierKeys::currentModifiers, true));
    }

    void release (juce::Point<float> p)
    {
        component.mouseUp (make (p, juce::ModifierKeys(), true));
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    }

    void move (juce::Point<float> p)
    {
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
        component.mouseMove (make (p, juce::ModifierKeys(), false));
    }

    /** A press, drags through the points in order, and a release at the last one. */
    void stroke (std::initializer_list<juce::Point<float>> points)
    {
        auto it = points.begin();
        press (*it);
        auto last = *it;

        for (++it; it != points.end(); ++it)
            drag (last = *it);

        release (last);
    }

    void click (juce::Point<float> p) { stroke ({ p }); }

private:
    juce::MouseEvent make (juce::Point<float> p, juce::ModifierKeys mods, bool dragged) const
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &component, &component, now, downPosition, now, 1, dragged);
    }

    juce::Component& component;
    juce::Point<float> downPosition;
};
} // namespace quillet::test
