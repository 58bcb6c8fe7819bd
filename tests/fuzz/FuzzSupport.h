#pragma once

// What every fuzz target needs: a private home folder, JUCE started once, and one
// processor built once and reused (construction reads settings and builds 155
// parameters, far too slow to repeat per input).

#include "processor/QuilletProcessor.h"

#include <juce_events/juce_events.h>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

namespace quillet::fuzz
{
/** Points HOME and the documents folder at a fresh temporary folder, so no input
    can read or write the real user's files. Returns that folder. */
inline juce::File makePrivateHome()
{
    char templ[] = "/tmp/quillet-fuzz-home-XXXXXX";
    const char* home = ::mkdtemp (templ);

    if (home == nullptr)
        std::abort();

    ::setenv ("HOME", home, 1);
    ::setenv ("XDG_DOCUMENTS_DIR", (std::string (home) + "/Documents").c_str(), 1);
    ::setenv ("XDG_CONFIG_HOME", (std::string (home) + "/.config").c_str(), 1);
    ::unsetenv ("DISPLAY");
    return juce::File (home);
}

/** The processor under test and the state every input starts from. Built once; kept
    for the life of the process on purpose (reachable, so not a leak). */
struct Target
{
    Target()
    {
        home = makePrivateHome();
        juce = new juce::ScopedJuceInitialiser_GUI();
        // Left unprepared: every restore resets the echo, and clearing seconds of delay
        // memory per input would leave little time for the reading under test.
        processor = new QuilletProcessor();
        // Without points the waveforms come back as sines: the same start, read faster.
        baseline = processor->createStateXml().release();

        for (int n = 1; n <= QuilletProcessor::numLfos; ++n)
            baseline->removeAttribute ("Lfo" + juce::String (n) + "Points");
    }

    /** Puts the processor back where every input starts, so a finding does not depend
        on the inputs before it. */
    void restoreBaseline()
    {
        processor->setStateFromXml (baseline, false);
        processor->setCurrentPresetName ("(Init)");
        processor->setLockedParameterText ("Echo Mix|LFO 2 Amount");
    }

    juce::File home;
    juce::ScopedJuceInitialiser_GUI* juce = nullptr;
    QuilletProcessor* processor = nullptr;
    juce::XmlElement* baseline = nullptr;
};

inline Target& target()
{
    static auto* t = new Target();
    return *t;
}

/** Largest input worth trying: far above any real state or preset. */
constexpr size_t maximumInputBytes = 1024 * 1024;

/** The processor, back at the baseline, for one input; null for an input too large to try. */
inline Target* beginInput (size_t size)
{
    if (size > maximumInputBytes)
        return nullptr;

    auto& t = target();
    t.restoreBaseline();
    return &t;
}
} // namespace quillet::fuzz

// Each fuzz target is one source file that includes this header once.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    quillet::fuzz::target();
    return 0;
}
