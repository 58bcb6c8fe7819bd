// quillet-host: a headless host for the built plug-in module.
//
//   quillet-host --plugin PATH [--rate 48000] [--block 512] [--layout stereo|mono|mono-stereo]
//                [--tempo 120] [--playing] [--state-in FILE]
//                [--set NAME=VALUE ...] [--set-text NAME=TEXT ...]
//                [--list] [--input FILE.wav | --signal demo|impulse|sine|noise] [--seconds 2]
//                [--output FILE.wav] [--state-out FILE]

#include "PluginHost.h"
#include "TestSignals.h"
#include "WavFiles.h"

namespace
{
    int fail (const juce::String& message)
    {
        std::cerr << "quillet-host: " << message << std::endl;
        return 1;
    }

    bool splitAssignment (const juce::String& arg, juce::String& name, juce::String& value)
    {
        if (! arg.contains ("="))
            return false;

        name = arg.upToFirstOccurrenceOf ("=", false, false);
        value = arg.fromFirstOccurrenceOf ("=", false, false);
        return true;
    }
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInit;

    juce::String pluginPath, layout = "stereo", inputPath, signalName, outputPath, stateIn, stateOut;
    double rate = 48000.0, tempo = 120.0, seconds = 2.0;
    int block = 512;
    bool playing = false, list = false;
    juce::StringArray sets, setTexts;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        auto next = [&] { return i + 1 < argc ? juce::String (argv[++i]) : juce::String(); };

        if (arg == "--plugin")         pluginPath = next();
        else if (arg == "--rate")      rate = next().getDoubleValue();
        else if (arg == "--block")     block = next().getIntValue();
        else if (arg == "--layout")    layout = next();
        else if (arg == "--tempo")     tempo = next().getDoubleValue();
        else if (arg == "--playing")   playing = true;
        else if (arg == "--list")      list = true;
        else if (arg == "--input")     inputPath = next();
        else if (arg == "--signal")    signalName = next();
        else if (arg == "--seconds")   seconds = next().getDoubleValue();
        else if (arg == "--output")    outputPath = next();
        else if (arg == "--state-in")  stateIn = next();
        else if (arg == "--state-out") stateOut = next();
        else if (arg == "--set")       sets.add (next());
        else if (arg == "--set-text")  setTexts.add (next());
        else return fail ("unknown argument " + arg);
    }

    if (pluginPath.isEmpty())
        return fail ("--plugin is required");

    quillet::host::PluginHost host;
    juce::String error;

    if (! host.load (pluginPath, error))
        return fail (error);

    const auto inputs = layout == "stereo" ? 2 : 1;
    const auto outputs = layout == "mono" ? 1 : 2;

    if (! host.prepare (rate, block, inputs, outputs))
        return fail ("the plug-in refused the layout " + layout);

    if (stateIn.isNotEmpty())
    {
        juce::MemoryBlock state;

        if (! juce::File (stateIn).loadFileAsData (state))
            return fail ("cannot read " + stateIn);

        host.setState (state);
    }

    for (auto& s : sets)
    {
        juce::String name, value;

        if (! splitAssignment (s, name, value) || ! host.setParameter (name, value.getFloatValue()))
            return fail ("cannot set " + s);
    }

    for (auto& s : setTexts)
    {
        juce::String name, value;

        if (! splitAssignment (s, name, value) || ! host.setParameterText (name, value))
            return fail ("cannot set " + s);
    }

    if (list)
        for (auto& p : host.listParameters())
            std::cout << p.index + 1 << "\t" << p.id << "\t" << p.name << "\t" << p.value << "\t" << p.text
                      << "\tdefault " << p.defaultValue << " (" << p.defaultText << ")" << std::endl;

    host.setTransport ({ tempo, playing });

    if (inputPath.isNotEmpty() || signalName.isNotEmpty())
    {
        juce::AudioBuffer<float> input;
        double inputRate = rate;

        if (inputPath.isNotEmpty())
        {
            if (! quillet::host::readWav (juce::File (inputPath), input, inputRate))
                return fail ("cannot read " + inputPath);
        }
        else
        {
            input = quillet::host::makeSignal (signalName, inputs, (int) (seconds * rate), rate);

            if (input.getNumChannels() == 0)
                return fail ("unknown signal " + signalName);
        }

        const auto output = host.render (input);

        if (outputPath.isNotEmpty() && ! quillet::host::writeWav (juce::File (outputPath), output, rate))
            return fail ("cannot write " + outputPath);

        std::cout << "rendered " << output.getNumSamples() << " samples, " << output.getNumChannels() << " channels, peak "
                  << output.getMagnitude (0, output.getNumSamples()) << std::endl;
    }

    if (stateOut.isNotEmpty())
    {
        const auto state = host.getState();

        if (! juce::File (stateOut).replaceWithData (state.getData(), state.getSize()))
            return fail ("cannot write " + stateOut);
    }

    host.release();
    return 0;
}
