// The randomizer button: every unlocked knob gets a new value written inside its own gesture
// and shown at once, without a second write; locked knobs and everything that is not a knob
// keep their values.

#include <gtest/gtest.h>

#include "support/EditorFixture.h"
#include "support/TestHome.h"

#include "editor/menus/KnobRandomiser.h"
#include "gui/controls/VornelKnob.h"
#include "gui/look/KnobStyle.h"

namespace
{
struct WriteCounter : juce::Slider::Listener
{
    void sliderValueChanged (juce::Slider*) override { ++changes; }
    int changes = 0;
};
} // namespace

TEST (KnobRandomiser, ChangesEveryUnlockedKnobInItsOwnGesture)
{
    quillet::test::clearMakerFolder();
    auto processor = quillet::test::makeProcessor();

    juce::Array<juce::AudioProcessorParameter*> parameters { processor->echoTime, processor->echoSwing, processor->echoTail,
                                                             processor->echoTone, processor->echoDucking, processor->echoMix };
    juce::OwnedArray<vornel::VornelKnob> knobs;
    juce::Array<vornel::VornelKnob*> knobList;
    WriteCounter listener;

    for (auto* parameter : parameters)
    {
        auto* knob = knobs.add (new vornel::VornelKnob (parameter->getName (50)));
        knob->configure (parameter, makeKnobStyle (40, juce::Colours::orange, false, 0.0f, 0.0f), 0, 0);
        knob->syncFromParameter();
        knob->addListener (&listener);
        knobList.add (knob);
    }

    knobList.add (nullptr);   // a slot without a knob is skipped

    // TAIL locked on the knob, MIX locked only in the processor's list (the knob learns at the next tick).
    knobs[2]->setLocked (true);
    processor->setLockedParameterNames ({ "Echo Mix" });

    juce::Array<float> before, otherBefore;

    for (auto* parameter : parameters)
        before.add (parameter->getValue());

    for (auto* parameter : processor->getParameters())
        if (! parameters.contains (parameter))
            otherBefore.add (parameter->getValue());

    quillet::test::HostRecorder log (*processor);
    juce::Random random (1234);
    quillet::knobrandomiser::randomize (*processor, knobList, random);

    EXPECT_TRUE (log.gesturesWereExactly ({ "Echo Time", "Echo Swing", "Echo Tone", "Echo Ducking" }));
    EXPECT_EQ (listener.changes, 0) << "the knobs must not write again through the window";

    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto* parameter = parameters[i];
        const auto locked = i == 2 || i == 5;
        SCOPED_TRACE (parameter->getName (50).toStdString());

        if (locked)
            EXPECT_EQ (parameter->getValue(), before[i]);
        else
            EXPECT_NE (parameter->getValue(), before[i]);

        EXPECT_GE (parameter->getValue(), 0.0f);
        EXPECT_LE (parameter->getValue(), 1.0f);

        // The knob already shows its parameter, so the refresh tick has nothing to undo.
        EXPECT_NEAR (knobs[i]->getValue(), parameter->getValue(), 1.0e-6);
    }

    // Toggles, tap levels, pan flips and the LFO destinations are not knobs.
    int k = 0;

    for (auto* parameter : processor->getParameters())
    {
        if (! parameters.contains (parameter))
        {
            EXPECT_EQ (parameter->getValue(), otherBefore[k++]) << parameter->getName (50);
        }
    }

    for (auto* knob : knobs)
        knob->removeListener (&listener);

}
