#pragma once

// Shared pieces of the control tests: a processor holding real parameters, simulated presses
// that set JUCE's current modifier keys first, a message pump, listeners that record what
// the controls report, and a stand-in for the context menu that captures what would be shown.

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "gui/controls/ControlMenu.h"
#include "params/VornelParameterBool.h"
#include "params/VornelParameterChoice.h"
#include "params/VornelParameterFloat.h"

#include <cmath>

namespace juce
{
// JUCE's own step of the message loop (the plug-in's CLAP event loop uses it too).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace controltest
{
/** Dispatches messages until the condition holds or the time runs out; true when it held. */
inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 3000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }

    return true;
}

/** Dispatches every message already waiting. */
inline void pumpPending()
{
    while (juce::dispatchNextMessageOnSystemQueue (true)) {}
}

/** A parameter whose text reading gives no finite number. */
inline juce::AudioParameterFloat* makeNonFiniteTextParameter()
{
    return new juce::AudioParameterFloat (juce::ParameterID { "Odd", 1 }, "Odd", juce::NormalisableRange<float> (0.0f, 1.0f), 0.25f,
                                          juce::AudioParameterFloatAttributes().withStringFromValueFunction (
                                              [] (float v, int) { return juce::String (v, 2); })
                                              .withValueFromStringFunction ([] (const juce::String&) { return std::nanf (""); }));
}

struct TestProcessor : juce::AudioProcessor
{
    TestProcessor()
    {
        addParameter (mix = new vornel::VornelParameterFloat ({ "Test Mix", 1 }, 0.36f));
        addParameter (sync = new vornel::VornelParameterBool ({ "Test Sync", 1 }, false, "FREE", "SYNC"));
        addParameter (destination = new vornel::VornelParameterChoice ({ "Test Destination", 1 }, 0.0f,
                                                                       { "Off", "Time", "Mix", "Tone" }));
        addParameter (odd = makeNonFiniteTextParameter());
    }

    const juce::String getName() const override { return "Test"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    vornel::VornelParameterFloat* mix = nullptr;
    vornel::VornelParameterBool* sync = nullptr;
    vornel::VornelParameterChoice* destination = nullptr;
    juce::AudioParameterFloat* odd = nullptr;
};

//==============================================================================
inline juce::MouseEvent makeEvent (juce::Component& c, juce::ModifierKeys mods, juce::Component* eventComponent = nullptr)
{
    const juce::Point<float> pos (c.getWidth() * 0.5f, c.getHeight() * 0.5f);
    const auto now = juce::Time::getCurrentTime();
    auto* target = eventComponent != nullptr ? eventComponent : &c;
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                             target, target, now, pos, now, 1, false);
}

/** A press as JUCE delivers it: the current modifiers are set first, and the event carries them. */
inline void press (juce::Component& c, juce::ModifierKeys mods)
{
    juce::ModifierKeys::currentModifiers = mods;
    c.mouseDown (makeEvent (c, mods));
}

inline void release (juce::Component& c)
{
    const auto mods = juce::ModifierKeys::currentModifiers;
    juce::ModifierKeys::currentModifiers = mods.withoutMouseButtons();
    c.mouseUp (makeEvent (c, mods));
}

inline constexpr int left = juce::ModifierKeys::leftButtonModifier;
inline constexpr int right = juce::ModifierKeys::rightButtonModifier;
inline constexpr int middle = juce::ModifierKeys::middleButtonModifier;
inline constexpr int alt = juce::ModifierKeys::altModifier;
inline constexpr int shift = juce::ModifierKeys::shiftModifier;
inline constexpr int ctrl = juce::ModifierKeys::ctrlModifier;

//==============================================================================
/** Captures control menus instead of showing them; restores the real menus when destroyed. */
struct MenuCapture
{
    MenuCapture()
    {
        vornel::setControlMenuShowerForTesting ([this] (juce::Component&, juce::PopupMenu& menu, vornel::MenuResultHandler onResult)
        {
            ++shown;
            lastMenu = menu;
            answer = std::move (onResult);
        });
    }

    ~MenuCapture() { vornel::setControlMenuShowerForTesting ({}); }

    int shown = 0;
    juce::PopupMenu lastMenu;
    vornel::MenuResultHandler answer;
};

/** Records lock messages. */
struct MessageRecorder : juce::ActionListener
{
    void actionListenerCallback (const juce::String& message) override { messages.add (message); }
    juce::StringArray messages;
};

/** Stands in for the window: turns the knob's drag notifications into one parameter gesture
    and records the order of what it heard. */
struct WindowStandIn : juce::Slider::Listener
{
    explicit WindowStandIn (juce::AudioProcessorParameter& p) : parameter (p) {}

    void sliderDragStarted (juce::Slider*) override { events.add ("start"); parameter.beginChangeGesture(); }
    void sliderDragEnded (juce::Slider*) override { events.add ("end"); parameter.endChangeGesture(); }
    void sliderValueChanged (juce::Slider* s) override
    {
        events.add ("value " + juce::String (s->getValue(), 3));
        parameter.setValueNotifyingHost ((float) s->getValue());
    }

    juce::AudioProcessorParameter& parameter;
    juce::StringArray events;
};

/** One line per menu entry; a submenu's entries follow in brackets. Icons show as "(icon)". */
inline juce::String describeMenu (const juce::PopupMenu& menu)
{
    juce::StringArray lines;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.isSeparator)
            lines.add ("-");
        else if (item.subMenu != nullptr)
            lines.add (item.text + " [" + describeMenu (*item.subMenu) + "]");
        else
            lines.add (juce::String (item.itemID) + " " + item.text + (item.image != nullptr ? " (icon)" : "")
                       + (item.isEnabled ? "" : " disabled") + (item.isTicked ? " ticked" : ""));
    }

    return lines.joinIntoString (", ");
}
} // namespace controltest
