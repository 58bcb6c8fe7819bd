#pragma once

// Shared pieces of the control tests: a processor holding real parameters, listeners that
// record what the controls report, and a stand-in for the context menu that captures what
// would be shown. Presses, the pump and the menu text come from the tests' support.

#include <gtest/gtest.h>

#include "support/MenuText.h"
#include "support/MessagePump.h"
#include "support/Mouse.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include "gui/controls/ControlMenu.h"
#include "params/VornelParameterBool.h"
#include "params/VornelParameterChoice.h"
#include "params/VornelParameterFloat.h"

#include <cmath>

namespace controltest
{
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
} // namespace controltest
