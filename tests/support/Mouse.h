#pragma once

// Hand-built mouse events delivered straight to a component, as a host's window would deliver
// them: JUCE's current modifier state is set first, as a real press sets it.

#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>
#include <optional>

namespace quillet::test
{
inline constexpr int left = juce::ModifierKeys::leftButtonModifier;
inline constexpr int right = juce::ModifierKeys::rightButtonModifier;
inline constexpr int middle = juce::ModifierKeys::middleButtonModifier;
inline constexpr int alt = juce::ModifierKeys::altModifier;
inline constexpr int shift = juce::ModifierKeys::shiftModifier;
inline constexpr int ctrl = juce::ModifierKeys::ctrlModifier;

/** One event from the main mouse source for target, at a position in its coordinates.
    originator is the component the event landed on: the target itself unless given. */
inline juce::MouseEvent makeMouseEvent (juce::Component& target, juce::Point<float> at, juce::ModifierKeys mods,
                                        int clicks = 1, bool dragged = false,
                                        std::optional<juce::Point<float>> downAt = {},
                                        juce::Component* originator = nullptr)
{
    auto* landedOn = originator != nullptr ? originator : &target;
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &target, landedOn, now, downAt.value_or (at), now,
                             clicks, dragged);
}

/** The centre of a component, in its own coordinates. */
inline juce::Point<float> centreOf (const juce::Component& c)
{
    return { (float) c.getWidth() * 0.5f, (float) c.getHeight() * 0.5f };
}

/** An event at the centre of c (for wheel, exit and double-click calls made by hand); given a
    child, the event is that child's, as when the pointer is over it. */
inline juce::MouseEvent makeEvent (juce::Component& c, juce::ModifierKeys mods, juce::Component* child = nullptr)
{
    return makeMouseEvent (child != nullptr ? *child : c, centreOf (c), mods);
}

/** A left-button press event at a point of target, with the current modifiers set to match. */
inline juce::MouseEvent pressEvent (juce::Component& target, juce::Point<int> position, juce::Component* originator = nullptr)
{
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (left);
    return makeMouseEvent (target, position.toFloat(), juce::ModifierKeys::currentModifiers, 1, false, {}, originator);
}

/** A pointer on one component: presses, drags, releases, clicks and moves. A press sets JUCE's
    current modifiers to its buttons and keys; a release clears the buttons first and, as JUCE
    does, still carries the released buttons in its event. */
class Mouse
{
public:
    explicit Mouse (juce::Component& target) : component (target) {}

    void press (juce::Point<float> at, juce::ModifierKeys mods = left, int clicks = 1)
    {
        juce::ModifierKeys::currentModifiers = mods;
        downAt = at;
        dragged = false;
        component.mouseDown (makeMouseEvent (component, at, mods, clicks, false, downAt));
    }

    void press (float x, float y, juce::ModifierKeys mods = left, int clicks = 1) { press ({ x, y }, mods, clicks); }

    void drag (juce::Point<float> at)
    {
        dragged = true;
        component.mouseDrag (makeMouseEvent (component, at, juce::ModifierKeys::currentModifiers, 1, true, downAt));
    }

    void drag (float x, float y) { drag ({ x, y }); }

    void release (juce::Point<float> at)
    {
        const auto held = juce::ModifierKeys::currentModifiers;
        juce::ModifierKeys::currentModifiers = held.withoutMouseButtons();
        component.mouseUp (makeMouseEvent (component, at, held, 1, dragged, downAt.value_or (at)));
    }

    void release (float x, float y) { release ({ x, y }); }

    void click (juce::Point<float> at, juce::ModifierKeys mods = left) { press (at, mods); release (at); }
    void click (float x, float y, juce::ModifierKeys mods = left) { click ({ x, y }, mods); }

    /** The two presses of a double click, then the double click itself after the second release. */
    void doubleClick (float x, float y)
    {
        click (x, y);
        press (x, y, left, 2);
        release (x, y);
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
        component.mouseDoubleClick (makeMouseEvent (component, { x, y }, juce::ModifierKeys(), 2));
    }

    void move (juce::Point<float> at)
    {
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
        component.mouseMove (makeMouseEvent (component, at, juce::ModifierKeys()));
    }

    void move (float x, float y) { move ({ x, y }); }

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

private:
    juce::Component& component;
    std::optional<juce::Point<float>> downAt;
    bool dragged = false;
};

/** A press at the centre of c, as JUCE delivers it: the current modifiers are set first. */
inline void press (juce::Component& c, juce::ModifierKeys mods) { Mouse (c).press (centreOf (c), mods); }

/** The release of whatever buttons are held, at the centre of c. */
inline void release (juce::Component& c) { Mouse (c).release (centreOf (c)); }
} // namespace quillet::test
