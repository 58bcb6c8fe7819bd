// quillet-host: a headless host for the built plug-in module. `quillet-host --help` lists the
// options; every argument is checked (HostArguments) before the module is loaded.

#include "HostArguments.h"
#include "PluginHost.h"
#include "TestSignals.h"
#include "WavFiles.h"

#include <cmath>
#include <limits>

namespace
{
    using quillet::host::HostArguments;
    using quillet::host::HostOptions;

    // Exit statuses: 0 on success, 1 when the run fails, 2 for a bad argument, including one only
    // the loaded module can reject.
    constexpr int failed = 1, badArgument = 2;

    // Returns the status it is given so callers can write return fail (...).
    int fail (const juce::String& message, int status = failed)
    {
        std::cerr << "quillet-host: " << message << std::endl;
        return status;
    }

    juce::String quoted (const juce::String& text) { return "\"" + text + "\""; }

    /** What a render's output holds: its largest magnitude, and the samples that are not finite. */
    struct OutputSummary
    {
        float peak = 0.0f;        // NaN when a sample is NaN, infinite when one is and none is NaN
        int notFinite = 0;        // samples over every channel
        int firstFrame = -1;      // the first frame holding one
    };

    OutputSummary summarise (const juce::AudioBuffer<float>& output)
    {
        // juce::AudioBuffer::getMagnitude skips NaN: an output of nothing but NaN would read as peak 0.
        OutputSummary s;
        // A NaN anywhere overrides the peak at the end, whatever the other samples hold.
        bool sawNaN = false;

        for (int ch = 0; ch < output.getNumChannels(); ++ch)
            for (int i = 0; i < output.getNumSamples(); ++i)
            {
                const auto v = output.getSample (ch, i);

                if (! std::isfinite (v))
                {
                    ++s.notFinite;
                    // The smallest frame over all channels, e.g. a NaN at frame 900 on channel 0
                    // and an infinity at frame 300 on channel 1 give 300.
                    s.firstFrame = s.firstFrame < 0 ? i : juce::jmin (s.firstFrame, i);
                }

                // NaN is kept out of jmax; infinities go in, so the peak becomes infinite.
                if (std::isnan (v))
                    sawNaN = true;
                else
                    s.peak = juce::jmax (s.peak, std::abs (v));
            }

        if (sawNaN)
            s.peak = std::numeric_limits<float>::quiet_NaN();

        return s;
    }

    // What only the loaded module can answer: are the parameters there.
    juce::String unknownParameter (quillet::host::PluginHost& host, const HostOptions& options)
    {
        // --set names are checked before --set-text names, each in given order; only the first
        // missing one is reported.
        for (const auto* list : { &options.values, &options.texts })
            for (const auto& a : *list)
                if (host.findParameter (a.name) == nullptr)
                    return juce::String (list == &options.values ? "--set" : "--set-text") + ": the plug-in has no parameter "
                           + quoted (a.name) + " (--list shows the names)";

        return {};
    }

    int run (const HostOptions& options)
    {
        quillet::host::PluginHost host;
        juce::String error;
        int status = 0;

        // Load, check names, prepare, restore state, then apply values: the --set and --set-text
        // values come after the state, so they win over it.
        if (! host.load (options.plugin.getFullPathName(), error))
            return fail ("--plugin: " + error);

        if (auto unknown = unknownParameter (host, options); unknown.isNotEmpty())
            return fail (unknown, badArgument);

        if (! host.prepare (options.sampleRate, options.blockSize, options.inputChannels, options.outputChannels))
            return fail ("the plug-in refused the layout " + options.layout);

        if (options.stateIn != juce::File())
        {
            juce::MemoryBlock state;

            if (! options.stateIn.loadFileAsData (state))
                return fail ("cannot read " + options.stateIn.getFullPathName());

            host.setState (state);
        }

        for (const auto& a : options.values)
            host.setParameter (a.name, a.value);

        for (const auto& a : options.texts)
        {
            // Text that the plug-in's parser does not name is a bad argument (status 2); a named
            // value is applied as a normalised one.
            const auto value = host.valueForText (a.name, a.text);

            if (! value.has_value())
                return fail ("--set-text: the plug-in's " + quoted (a.name) + " takes no text " + quoted (a.text), badArgument);

            host.setParameter (a.name, *value);
        }

        // Listed after the values are applied, so it shows what the render uses; one tab-separated
        // line per parameter, numbered from 1.
        if (options.list)
            for (auto& p : host.listParameters())
                std::cout << p.index + 1 << "\t" << p.id << "\t" << p.name << "\t" << p.value << "\t" << p.text
                          << "\tdefault " << p.defaultValue << " (" << p.defaultText << ")" << std::endl;

        // Only tempo and playing are given; the play head and tempo are still provided by default.
        host.setTransport ({ options.tempo, options.playing });

        if (options.renders())
        {
            juce::AudioBuffer<float> input;
            double inputRate = options.sampleRate;

            if (options.input != juce::File())
            {
                if (! quillet::host::readWav (options.input, input, inputRate))
                    return fail ("cannot read " + options.input.getFullPathName());
            }
            else
            {
                // The generated signal has the layout's input channel count and signalLength
                // samples at the run's sample rate.
                input = quillet::host::makeSignal (options.signal, options.inputChannels, options.signalLength, options.sampleRate);
            }

            // Rendered in the prepared block size; the output is as long as the input.
            const auto output = host.render (input);

            // Written before the summary, so an output with non-finite samples is still saved.
            if (options.output != juce::File() && ! quillet::host::writeWav (options.output, output, options.sampleRate))
                return fail ("cannot write " + options.output.getFullPathName());

            const auto summary = summarise (output);
            std::cout << "rendered " << output.getNumSamples() << " samples, " << output.getNumChannels() << " channels, peak "
                      << summary.peak << std::endl;

            // The render and its files are kept to be looked at; the run still fails.
            if (summary.notFinite > 0)
                status = fail ("the output holds " + juce::String (summary.notFinite) + " samples that are not finite (NaN or infinite), "
                               "the first at frame " + juce::String (summary.firstFrame));
        }

        // Saved after the render, so it holds the plug-in's state after processing, and it is
        // written even when status marks the run failed.
        if (options.stateOut != juce::File())
        {
            const auto state = host.getState();
            options.stateOut.getParentDirectory().createDirectory();

            if (! options.stateOut.replaceWithData (state.getData(), state.getSize()))
                return fail ("cannot write " + options.stateOut.getFullPathName());
        }

        host.release();
        return status;
    }
}

int main (int argc, char** argv)
{
    juce::StringArray arguments;

    // Starts at 1 to skip the program name.
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    // Parsed before JUCE is initialised, so --help and argument errors exit without starting it.
    const auto parsed = HostArguments::parse (arguments, juce::File::getCurrentWorkingDirectory());

    if (parsed.outcome == HostArguments::Outcome::help)
    {
        std::cout << HostArguments::usage();
        return 0;
    }

    if (parsed.outcome == HostArguments::Outcome::error)
        return fail (parsed.error, badArgument);

    // The initialiser must outlive run, in which the host is created and destroyed.
    juce::ScopedJuceInitialiser_GUI juceInit;
    return run (parsed.options);
}
