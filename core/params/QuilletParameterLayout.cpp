// The 155 host parameters, created in the fixed order hosts automate them in.

#include "processor/QuilletProcessor.h"

#include "params/LfoDestinations.h"
#include "params/QuilletParameterText.h"

namespace
{
    namespace text = quillet::parametertext;
    using vornel::VornelParameterBool;
    using vornel::VornelParameterChoice;
    using vornel::VornelParameterFloat;

    // Default levels for the taps in order; the loop below gives zero to any tap past the end of
    // this array.
    constexpr float tapDefaults[] = { 0.772727251f, 0.0f, 0.0f, 0.0f, 0.560606062f, 0.0f, 0.0f, 0.0f,
                                      0.348484874f, 0.0f, 0.0f, 0.0f, 0.227272749f };

    // JUCE places the given centre value at normalised 0.5, so with the echo time range 0.65 s
    // sits at the middle of the control's travel rather than near 2 s.
    juce::NormalisableRange<float> makeSkewedRange (float start, float end, float interval, float centre)
    {
        juce::NormalisableRange<float> range { start, end, interval };
        range.setSkewForCentre (centre);
        return range;
    }

    juce::NormalisableRange<float> makeLinearRange (float start, float end, float interval)
    {
        return { start, end, interval };
    }
}

// Hosts index the parameters in the order of the add calls below, so moving or inserting one
// shifts the index of every later parameter.
void QuilletProcessor::createParameters()
{
    // A generic lambda, so each concrete parameter type comes back as its own pointer type for the
    // typed members. The change counter is set here, before any thread can read the parameter, as
    // setChangeCounter requires.
    auto add = [this] (auto* parameter)
    {
        addParameter (parameter);
        parameter->setChangeCounter (&parameterChanges);
        return parameter;
    };

    // Both count parameters share a default of 1 and whole steps from 1 to numTaps; they differ
    // only in name and version hint.
    auto countParameter = [&] (const char* name, int version)
    {
        return add (new VornelParameterFloat ({ name, version }, 1.0f, makeLinearRange (1.0f, (float) quillet::numTaps, 1.0f),
                                              [] (float plain, float, int) { return text::countToText (plain); },
                                              [] (const juce::String& t) { return text::countFromText (t); }));
    };

    const auto timeRange = makeSkewedRange (0.001f, 4.0f, 0.001f, 0.65f);
    // The lambdas capture this and read echoSync only when they are called. During the next line's
    // construction echoSync may still be null, which the text functions treat as free time.
    echoTime = add (new VornelParameterFloat ({ "Echo Time", 1 }, 0.4f, timeRange,
                                              [this] (float plain, float normalised, int) { return text::echoTimeToText (plain, normalised, echoSync); },
                                              [this, timeRange] (const juce::String& t) { return text::echoTimeFromText (t, echoSync, timeRange); }));
    echoSync = add (new VornelParameterBool ({ "Echo Sync", 1 }, true, "FREE", "SYNC"));
    echoTone = add (new VornelParameterFloat ({ "Echo Tone", 1 }, 0.68f));
    echoMix = add (new VornelParameterFloat ({ "Echo Mix", 1 }, 0.36f));
    echoPingPong = add (new VornelParameterBool ({ "Echo Ping Pong", 1 }, false, "OFF", "PING PONG"));

    // Separate loops, so that every tap level comes before every pan flip in the parameter order.
    for (int t = 0; t < quillet::numTaps; ++t)
    {
        const auto level = t < (int) std::size (tapDefaults) ? tapDefaults[t] : 0.0f;
        tapLevels[t] = add (new VornelParameterFloat ({ "Echo Tap " + juce::String (t + 1), 1 }, level));
    }

    for (int t = 0; t < quillet::numTaps; ++t)
        panFlips[t] = add (new VornelParameterBool ({ "Echo Tap " + juce::String (t + 1) + " Pan Flip", 1 }, false, "NORMAL", "SWAPPED"));

    // The text shows the normalised position, so the top of this range, a plain 0.85, reads as
    // "100%".
    echoTail = add (new VornelParameterFloat ({ "Echo Tail", 1 }, 0.0f, makeLinearRange (0.0f, 0.85f, 0.001f),
                                              [] (float, float normalised, int) { return text::tailToText (normalised); },
                                              [] (const juce::String& t) { return text::tailFromText (t); }));
    echoSteps = countParameter ("Echo Steps", 1);
    echoPendulum = add (new VornelParameterBool ({ "Echo Pendulum", 1 }, false, "OFF", "ON"));
    // Separate-ID form: the ID is "Bypass", and the name is "DSPBypass".
    dspBypass = add (new VornelParameterBool ({ "Bypass", 1 }, "DSPBypass", true, "off", "on"));
    echoTapCount = countParameter ("Echo Tap Count", 2);
    echoSwing = add (new VornelParameterFloat ({ "Echo Swing", 3 }, 0.0f));
    echoDucking = add (new VornelParameterFloat ({ "Echo Ducking", 3 }, 0.0f));

    // Built once and copied into each LFO's choice parameter.
    const auto destinations = quillet::LfoDestinations::names();
    // An interval of 0 makes the rate continuous, and the skew puts 1 Hz at the middle of the
    // travel.
    const auto rateRange = makeSkewedRange (0.02f, 20.0f, 0.0f, 1.0f);

    for (int k = 0; k < numLfos; ++k)
    {
        // A reference into lfos, so the lambdas below read lfo.sync at call time. lfo.sync is
        // assigned after the rate, and a null sync counts as free.
        auto& lfo = lfos[k];
        const auto prefix = "LFO " + juce::String (k + 1) + " ";

        lfo.rate = add (new VornelParameterFloat ({ prefix + "Rate", 4 }, 0.5f, rateRange,
                                                  [&lfo] (float plain, float normalised, int) { return text::lfoRateToText (plain, normalised, lfo.sync); },
                                                  [&lfo, rateRange] (const juce::String& t) { return text::lfoRateFromText (t, lfo.sync, rateRange); }));
        lfo.sync = add (new VornelParameterBool ({ prefix + "Sync", 4 }, false, "FREE", "SYNC"));
        // Plain 0 to 1 shows as -100% to +100%, so the default of 0.5 reads as "0%".
        lfo.amount = add (new VornelParameterFloat ({ prefix + "Amount", 4 }, 0.5f, makeLinearRange (0.0f, 1.0f, 0.0f),
                                                    [] (float plain, float, int) { return text::amountToText (plain); },
                                                    [] (const juce::String& t) { return text::amountFromText (t); }));
        lfo.destination = add (new VornelParameterChoice ({ prefix + "Destination", 4 }, 0.0f, destinations));
        lfo.enabled = add (new VornelParameterBool ({ prefix + "Enabled", 4 }, true, "OFF", "ON"));

        lfo.waveform.generate (quillet::sine, k);
    }

    // Checks that the number of add calls above matches numParameters.
    jassert (getParameters().size() == numParameters);
}
