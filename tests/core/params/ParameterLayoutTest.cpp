// The fixed host order of the 155 parameters: names, IDs, version hints and defaults.

#include <gtest/gtest.h>

#include "processor/QuilletProcessor.h"

namespace
{
    // Every parameter must derive from AudioProcessorParameterWithID, because the cast result is
    // used without a check.
    juce::String idOf (juce::AudioProcessorParameter* p) { return dynamic_cast<juce::AudioProcessorParameterWithID*> (p)->paramID; }
    int versionOf (juce::AudioProcessorParameter* p) { return p->getVersionHint(); }

    // Builds the 155 names in host order: 5 echo controls, 64 tap levels (indices 5 to 68), 64 pan
    // flips (69 to 132), 7 later additions (133 to 139) and 15 LFO parameters (140 to 154).
    juce::StringArray expectedNames()
    {
        juce::StringArray names { "Echo Time", "Echo Sync", "Echo Tone", "Echo Mix", "Echo Ping Pong" };

        for (int t = 1; t <= 64; ++t) names.add ("Echo Tap " + juce::String (t));
        for (int t = 1; t <= 64; ++t) names.add ("Echo Tap " + juce::String (t) + " Pan Flip");

        names.addArray (juce::StringArray { "Echo Tail", "Echo Steps", "Echo Pendulum", "DSPBypass", "Echo Tap Count", "Echo Swing", "Echo Ducking" });

        // Number outside, suffix inside, so each LFO's five parameters sit together, e.g. LFO 1 at
        // 140 to 144 in the order Rate, Sync, Amount, Destination, Enabled.
        for (int n = 1; n <= 3; ++n)
            for (auto* suffix : { "Rate", "Sync", "Amount", "Destination", "Enabled" })
                names.add ("LFO " + juce::String (n) + " " + suffix);

        return names;
    }
}

TEST (ParameterLayout, hostOrderNamesAndIds)
{
    QuilletProcessor processor;
    const auto& params = processor.getParameters();
    const auto names = expectedNames();

    // Both sizes are asserted first so the loop below can index either array without running off
    // its end.
    ASSERT_EQ (params.size(), 155);
    ASSERT_EQ (names.size(), 155);

    for (int i = 0; i < params.size(); ++i)
    {
        EXPECT_EQ (params[i]->getName (1024), names[i]) << "index " << i + 1;
        // An ID is the name with its spaces removed, e.g. "Echo Tap 64 Pan Flip" becomes
        // "EchoTap64PanFlip"; DSPBypass is the only exception, with the ID "Bypass".
        const auto expectedId = names[i] == "DSPBypass" ? juce::String ("Bypass") : names[i].removeCharacters (" ");
        EXPECT_EQ (idOf (params[i]), expectedId) << names[i];
    }

    EXPECT_EQ (idOf (params[132]), "EchoTap64PanFlip");
    EXPECT_EQ (params[136]->getName (1024), "DSPBypass");
    EXPECT_EQ (idOf (params[136]), "Bypass");
    // A parameter carries the ID "Bypass", yet the processor must not report it to the host as its
    // bypass parameter.
    EXPECT_EQ (processor.getBypassParameter(), nullptr);
}

TEST (ParameterLayout, versionHintsAndDefaults)
{
    QuilletProcessor processor;
    const auto& params = processor.getParameters();

    // Hints rise with each group: 1 up to index 136, 2 for the tap count, 3 for swing and ducking,
    // and 4 for all 15 LFO parameters.
    EXPECT_EQ (versionOf (params[0]), 1);
    EXPECT_EQ (versionOf (params[136]), 1);
    EXPECT_EQ (versionOf (params[137]), 2);   // Echo Tap Count
    EXPECT_EQ (versionOf (params[138]), 3);   // Echo Swing
    EXPECT_EQ (versionOf (params[139]), 3);   // Echo Ducking
    for (int i = 140; i < 155; ++i)
        EXPECT_EQ (versionOf (params[i]), 4) << params[i]->getName (100);

    struct Default { int index; float normalised; const char* text; };
    // Tap levels fall from tap 1 to tap 13, and tap 2 (index 6) is 0%. Index 140 has no text check
    // because its rate lands near 1 Hz only after rounding. LFO 1's amount of 0.5 reads "0%"
    // because the amount range runs both ways.
    const Default defaults[] = {
        { 0, 0.39982f, "1/4" },      // 0.362 s, read back through the skewed range
        { 1, 1.0f, "SYNC" },
        { 2, 0.68f, "68%" },
        { 3, 0.36f, "36%" },
        { 4, 0.0f, "OFF" },
        { 5, 0.772727251f, "77%" },  // tap 1
        { 9, 0.560606062f, "56%" },  // tap 5
        { 13, 0.348484874f, "34%" }, // tap 9
        { 17, 0.227272749f, "22%" }, // tap 13
        { 6, 0.0f, "0%" },
        { 69, 0.0f, "NORMAL" },
        { 133, 0.0f, "0%" },         // tail
        { 134, 1.0f, "64" },         // steps
        { 135, 0.0f, "OFF" },
        { 136, 1.0f, "on" },
        { 137, 1.0f, "64" },
        { 138, 0.0f, "0%" },
        { 139, 0.0f, "0%" },
        { 140, 0.5f, nullptr },      // 1 Hz, give or take the skewed range's rounding
        { 141, 0.0f, "FREE" },
        { 142, 0.5f, "0%" },
        { 143, 0.0f, "Echo Time" },
        { 144, 1.0f, "ON" },
    };

    for (const auto& d : defaults)
    {
        auto* p = params[d.index];
        // A new processor must already sit at its defaults, so the default and the current value
        // are both checked.
        EXPECT_NEAR (p->getDefaultValue(), d.normalised, 2.0e-5f) << p->getName (100);
        EXPECT_NEAR (p->getValue(), d.normalised, 2.0e-5f) << p->getName (100);
        if (d.text != nullptr)
        {
            EXPECT_EQ (p->getCurrentValueAsText(), d.text) << p->getName (100);
        }
    }

    // The float class also exposes the plain value, here in seconds: 0.362 s is the value that
    // reads back as 0.39982 through the skewed range.
    auto* time = dynamic_cast<vornel::VornelParameterFloat*> (params[0]);
    EXPECT_NEAR (time->getPlainValue(), 0.362f, 1.0e-6f);
    EXPECT_EQ (processor.getTapCount(), 64);
}

TEST (ParameterLayout, continuousParametersReportTheRangesNormalisedFormOfTheirPlainValue)
{
    QuilletProcessor processor;
    juce::Random random (155);

    for (auto* parameter : processor.getParameters())
    {
        auto* p = dynamic_cast<vornel::VornelParameterFloat*> (parameter);

        if (p == nullptr)
            continue;

        SCOPED_TRACE (p->getName (100).toStdString());
        const auto& range = p->getNormalisableRange();

        // The two ends, the midpoint, points just inside each end and two random values. The fixed
        // seed makes every run use the same values.
        for (auto normalised : { 0.0f, 1.0f, 0.5f, 1.0e-7f, 0.9999999f, 0.123456f, random.nextFloat(), random.nextFloat() })
        {
            p->setValue (normalised);
            // The expectation repeats the parameter's own path, conversion and then snapping. This
            // lets exact float equality hold.
            const auto plain = range.snapToLegalValue (range.convertFrom0to1 (normalised));
            EXPECT_EQ (p->getPlainValue(), plain) << normalised;
            // getValue reports the normalised form of the snapped plain value, not the number
            // passed in, so on a stepped range the two can differ.
            EXPECT_EQ (p->getValue(), range.convertTo0to1 (range.snapToLegalValue (plain))) << normalised;

            // A value that is no number keeps both forms.
            p->setValue (std::numeric_limits<float>::quiet_NaN());
            // After the NaN, both forms still hold what the previous setValue left.
            EXPECT_EQ (p->getPlainValue(), plain);
            EXPECT_EQ (p->getValue(), range.convertTo0to1 (range.snapToLegalValue (plain)));
        }
    }
}
