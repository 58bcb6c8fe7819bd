/*
 * Turns the host's command-line arguments into a HostOptions and either a run, a help request or
 * one error message. parse looks each argument up in optionTable, refuses unknown and repeated
 * options, sets switches directly and hands each value to takeValue, which checks and stores it at
 * once. GivenTexts keeps the raw --rate and --seconds texts so later refusals can quote them and
 * tell a given value from a default. Once every argument is read, checkTogether checks the rules
 * between options, inspects the --input WAV, works out the signal length and checks the files to
 * read and write. usage prints the same table.
 */
#include "HostArguments.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <set>

namespace quillet::host
{
namespace
{
    // One row per command-line option; the same table drives lookup in parse, the value
    // descriptions quoted in refusals and the lines of usage.
    struct Option
    {
        const char* name;
        const char* placeholder;   // nullptr: a switch
        const char* takes;         // what the value is, for the usage and for errors
        const char* note;          // the default, or how it is used
        // Only rows that set this may appear more than once; parse tracks every other option in
        // its `given` set and refuses a second one.
        bool repeatable = false;
    };

    // Rows that leave out the last field are not repeatable; only --set and --set-text are. The
    // row order is the order usage prints them in.
    constexpr Option optionTable[] = {
        { "--plugin",    "PATH",       "the path of a VST3 module (.vst3)", "required" },
        { "--rate",      "HZ",         "a sample rate in Hz from 8000 to 384000", "default 48000, or the --input file's rate" },
        { "--block",     "SAMPLES",    "a block size, a whole number from 1 to 65536", "default 512" },
        { "--layout",    "NAME",       "one of stereo, mono, mono-stereo", "default stereo" },
        { "--tempo",     "BPM",        "a tempo in beats per minute from 1 to 999", "default 120" },
        { "--playing",   nullptr,      "runs the transport as playing", "stopped without it" },
        { "--state-in",  "FILE",       "a state file to restore, as --state-out writes it", "before the values are set" },
        { "--set",       "NAME=VALUE", "a parameter's name or ID and a normalised value from 0 to 1", "repeatable", true },
        { "--set-text",  "NAME=TEXT",  "a parameter's name or ID and a text its own parser takes", "repeatable", true },
        { "--list",      nullptr,      "prints every parameter with its value and default", "after the values are set" },
        { "--signal",    "NAME",       "one of demo, impulse, sine, noise", "the signal to render" },
        { "--input",     "FILE",       "a readable WAV file", "rendered whole, in place of --signal" },
        { "--seconds",   "SECONDS",    "the length of --signal in seconds, above 0", "default 2" },
        { "--output",    "FILE",       "a WAV file to write the render to", "32-bit float" },
        { "--state-out", "FILE",       "a file to save the plug-in's state to", "after the render" },
        { "--help",      nullptr,      "prints this and exits", "also -h" },
    };

    // Matched exactly and case-sensitively by StringArray::contains, so "Stereo" or "sine " are
    // refused.
    const juce::StringArray layoutNames { "stereo", "mono", "mono-stereo" };
    const juce::StringArray signalNames { "demo", "impulse", "sine", "noise" };

    // A linear, case-sensitive search; "-h" has no row and is recognised only by the help check at
    // the start of parse.
    const Option* findOption (const juce::String& name)
    {
        for (const auto& option : optionTable)
            if (name == option.name)
                return &option;

        return nullptr;
    }

    juce::String quoted (const juce::String& text) { return "\"" + text + "\""; }

    // The common refusal, e.g. --block with "0" gives: --block takes a block size, a whole number
    // from 1 to 65536, not "0".
    juce::String notThis (const Option& option, const juce::String& value)
    {
        return juce::String (option.name) + " takes " + option.takes + ", not " + quoted (value);
    }

    // Digits with an optional sign, point and exponent, and nothing else: "48k", "1,5", " 2",
    // "0x10", "nan" and "inf" are refused here rather than read as a prefix or a special value.
    std::optional<double> parseNumber (const juce::String& text)
    {
        const auto s = text.toStdString();
        size_t i = 0;
        auto digits = [&]
        {
            const auto start = i;
            while (i < s.size() && s[i] >= '0' && s[i] <= '9')
                ++i;
            return i - start;
        };

        // One optional leading sign; "+5" and "-5" pass the grammar, and range checks by the
        // callers decide the rest.
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;

        // The mantissa counts digits on both sides of the point, so ".5" and "5." are accepted but
        // "." or "-" alone are refused.
        auto mantissa = digits();

        if (i < s.size() && s[i] == '.')
        {
            ++i;
            mantissa += digits();
        }

        if (mantissa == 0)
            return std::nullopt;

        // An exponent needs at least one digit after its optional sign: "1e3" passes, "1e" and
        // "1e+" are refused.
        if (i < s.size() && (s[i] == 'e' || s[i] == 'E'))
        {
            ++i;

            if (i < s.size() && (s[i] == '+' || s[i] == '-'))
                ++i;

            if (digits() == 0)
                return std::nullopt;
        }

        // Anything left unread refuses the whole text, which is what stops "48k" or " 2" being
        // read as a prefix.
        if (i != s.size())
            return std::nullopt;

        // The grammar has been checked, so getDoubleValue reads the whole text; isfinite then
        // refuses an overflow such as "1e999".
        const auto value = text.getDoubleValue();
        return std::isfinite (value) ? std::optional<double> (value) : std::nullopt;
    }

    // Both bounds are inclusive: --rate 8000 and 384000 are taken, 7999.5 is not.
    std::optional<double> numberIn (const juce::String& text, double low, double high)
    {
        const auto value = parseNumber (text);
        return value.has_value() && *value >= low && *value <= high ? value : std::nullopt;
    }

    // Accepts one sign, then digits only and no point, so "1.0" and "0x10" are refused; at most 12
    // digits keeps getLargeIntValue within 64 bits, and the range is checked before the cast to
    // int, so "99999999999" is refused rather than wrapped.
    std::optional<int> wholeNumberIn (const juce::String& text, int low, int high)
    {
        const auto unsignedPart = text.startsWithChar ('-') || text.startsWithChar ('+') ? text.substring (1) : text;

        if (unsignedPart.isEmpty() || unsignedPart.length() > 12 || ! unsignedPart.containsOnly ("0123456789"))
            return std::nullopt;

        const auto value = text.getLargeIntValue();
        return value >= low && value <= high ? std::optional<int> ((int) value) : std::nullopt;
    }

    // Splits at the first '=', so the text may hold more of them: "Mix=a=b" gives the name "Mix"
    // and the text "a=b". The parts are stored untrimmed; they only have to hold something besides
    // spaces.
    std::optional<ParameterAssignment> splitAssignment (const juce::String& text)
    {
        if (! text.containsChar ('='))
            return std::nullopt;

        ParameterAssignment a;
        a.name = text.upToFirstOccurrenceOf ("=", false, false);
        a.text = text.fromFirstOccurrenceOf ("=", false, false);

        if (a.name.trim().isEmpty() || a.text.trim().isEmpty())
            return std::nullopt;

        return a;
    }

    juce::String fileName (const juce::File& f) { return quoted (f.getFullPathName()); }

    // A file the host will read: there, a file (not a folder), readable.
    juce::String readableFileError (const char* option, const juce::File& f)
    {
        // The folder test comes first, so a folder is reported as a folder rather than as a
        // missing file.
        if (f.isDirectory())
            return juce::String (option) + " takes a file, not the folder " + fileName (f);

        if (! f.existsAsFile())
            return juce::String (option) + ": no file at " + fileName (f);

        if (! f.hasReadAccess())
            return juce::String (option) + ": cannot read " + fileName (f);

        return {};
    }

    // A file the host will write: not a folder, and the nearest folder that exists above it
    // is a folder it may write in (the missing ones are made when it is written).
    juce::String writableFileError (const char* option, const juce::File& f)
    {
        if (f.isDirectory())
            return juce::String (option) + " takes a file, not the folder " + fileName (f);

        // Walks up to the nearest folder that exists; a root is its own parent, so the loop stops
        // there even when nothing above exists.
        auto parent = f.getParentDirectory();

        while (! parent.exists() && parent != parent.getParentDirectory())
            parent = parent.getParentDirectory();

        // If the nearest existing ancestor is a file, the path cannot be made. A file that already
        // exists needs its own write access; a new one needs write access to that ancestor.
        if (! parent.isDirectory() || ! (f.existsAsFile() ? f.hasWriteAccess() : parent.hasWriteAccess()))
            return juce::String (option) + ": cannot write " + fileName (f);

        return {};
    }

    juce::String channelsText (int channels) { return juce::String (channels) + (channels == 1 ? " channel" : " channels"); }

    juce::String samplesText (juce::int64 length, int channels) { return juce::String (length) + " samples on " + channelsText (channels); }

    juce::String capText()
    {
        return "a render holds at most " + juce::String (HostArguments::maxRenderSamples) + " samples over its channels";
    }

    struct InputFile
    {
        double sampleRate = 0.0;
        juce::int64 length = 0;
        int channels = 0;
    };

    // Checks the file can be read, then opens it as WAV only to read its rate, length and channel
    // count; the error, or empty with info filled in.
    juce::String inspectWav (const juce::File& f, InputFile& info)
    {
        if (auto error = readableFileError ("--input", f); error.isNotEmpty())
            return error;

        juce::WavAudioFormat wav;
        // The stream is released to the reader, which is asked to delete it if it cannot open the
        // file, so no stream outlives this call.
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (f.createInputStream().release(), true));

        if (reader == nullptr)
            return "--input takes a readable WAV file; " + fileName (f) + " is not one";

        info = { reader->sampleRate, reader->lengthInSamples, (int) reader->numChannels };

        // A header that opens but holds no samples or no channels is refused here rather than
        // rendering nothing.
        if (info.length <= 0 || info.channels <= 0)
            return "--input: " + fileName (f) + " holds no audio";

        return {};
    }

    // The texts a refusal quotes back.
    struct GivenTexts
    {
        // Empty means the option was not given; checkTogether relies on this to tell an explicit
        // --rate or --seconds from the defaults.
        juce::String rate, seconds;
    };

    // Checks one option's value and stores it; the error, or empty.
    juce::String takeValue (const Option& option, const juce::String& value, const juce::File& file, HostOptions& o,
                            GivenTexts& texts)
    {
        const juce::String name (option.name);

        if (name == "--plugin")
        {
            // exists() accepts a folder as well as a file, so a module given as a folder passes
            // this test; a missing path is reported before a wrong extension.
            if (! file.exists())
                return "--plugin: no VST3 module at " + fileName (file);

            if (! file.hasFileExtension (".vst3"))
                return notThis (option, value);

            o.plugin = file;
        }
        else if (name == "--rate")
        {
            const auto rate = numberIn (value, HostArguments::minSampleRate, HostArguments::maxSampleRate);

            if (! rate)
                return notThis (option, value);

            o.sampleRate = *rate;
            // The raw text is kept so a conflict with the --input file's rate can quote exactly
            // what was typed.
            texts.rate = value;
        }
        else if (name == "--block")
        {
            const auto block = wholeNumberIn (value, 1, HostArguments::maxBlockSize);

            if (! block)
                return notThis (option, value);

            o.blockSize = *block;
        }
        else if (name == "--layout")
        {
            if (! layoutNames.contains (value))
                return notThis (option, value);

            o.layout = value;
            // stereo gives 2 in and 2 out, mono 1 and 1, mono-stereo 1 in and 2 out.
            o.inputChannels = value == "stereo" ? 2 : 1;
            o.outputChannels = value == "mono" ? 1 : 2;
        }
        else if (name == "--tempo")
        {
            const auto tempo = numberIn (value, HostArguments::minTempo, HostArguments::maxTempo);

            if (! tempo)
                return notThis (option, value);

            o.tempo = *tempo;
        }
        else if (name == "--set")
        {
            auto assignment = splitAssignment (value);
            // Without an '=' there is no assignment and no number, and the refusal quotes the
            // whole value; with one, the part after it must be a number from 0 to 1.
            const auto number = assignment ? numberIn (assignment->text, 0.0, 1.0) : std::nullopt;

            if (! number)
                return notThis (option, value);

            assignment->value = (float) *number;
            o.values.push_back (*assignment);
        }
        else if (name == "--set-text")
        {
            const auto assignment = splitAssignment (value);

            if (! assignment)
                return notThis (option, value);

            o.texts.push_back (*assignment);
        }
        else if (name == "--signal")
        {
            if (! signalNames.contains (value))
                return notThis (option, value);

            o.signal = value;
        }
        else if (name == "--seconds")
        {
            // No upper bound here: the longest signal depends on the rate and the channels, which
            // checkTogether knows only once every option is read.
            const auto seconds = parseNumber (value);

            if (! seconds || *seconds <= 0.0)
                return notThis (option, value);

            o.seconds = *seconds;
            texts.seconds = value;
        }
        else if (name == "--state-in")
        {
            if (auto error = readableFileError ("--state-in", file); error.isNotEmpty())
                return error;

            // An empty file and one over maxStateBytes are refused before any restore is
            // attempted.
            if (file.getSize() == 0)
                return "--state-in: " + fileName (file) + " is empty";

            if (file.getSize() > HostArguments::maxStateBytes)
                return "--state-in: " + fileName (file) + " is " + juce::String (file.getSize()) + " bytes; a state file is at most "
                       + juce::String (HostArguments::maxStateBytes) + " bytes (16 MiB)";

            o.stateIn = file;
        }
        else if (name == "--input")  o.input = file;
        else if (name == "--output") o.output = file;
        else if (name == "--state-out") o.stateOut = file;

        return {};
    }

    // What depends on several options, and the files and memory a run needs; the error, or empty.
    juce::String checkTogether (HostOptions& o, const GivenTexts& texts)
    {
        // The order matters: a missing --plugin is reported first, then conflicts between options,
        // then the files, and the first failure is the one returned.
        if (o.plugin == juce::File())
            return "--plugin takes " + juce::String (findOption ("--plugin")->takes) + "; it is required";

        if (o.signal.isNotEmpty() && o.input != juce::File())
            return "--signal and --input both give the audio to render; give one";

        // Only an explicit --seconds is refused without --signal; the default length of 2 leaves
        // texts.seconds empty.
        if (texts.seconds.isNotEmpty() && o.signal.isEmpty())
            return "--seconds " + texts.seconds + " sets the length of --signal, which is not given"
                   + (o.input != juce::File() ? " (an --input file renders whole)" : "");

        if (! o.renders() && o.output != juce::File())
            return "--output needs --signal or --input to render";

        if (! o.renders() && ! o.list && o.stateOut == juce::File())
            return "nothing to do: give --signal or --input to render, --list to show the parameters"
                   " or --state-out to save the state";

        // The wider of the two buses decides how many channels a render holds.
        const auto channels = juce::jmax (o.inputChannels, o.outputChannels);

        if (o.input != juce::File())
        {
            InputFile info;

            if (auto error = inspectWav (o.input, info); error.isNotEmpty())
                return error;

            // The range test alone would pass a NaN rate, since every comparison with NaN is
            // false, so isfinite is checked as well.
            if (info.sampleRate < HostArguments::minSampleRate || info.sampleRate > HostArguments::maxSampleRate || ! std::isfinite (info.sampleRate))
                return "--input: " + fileName (o.input) + " is at " + juce::String (info.sampleRate) + " Hz; "
                       + findOption ("--rate")->takes + " can be rendered";

            // The host does not resample: a file renders at its own rate.
            if (texts.rate.isNotEmpty() && o.sampleRate != info.sampleRate)
                return "--rate " + texts.rate + " differs from the " + juce::String (info.sampleRate) + " Hz of --input "
                       + fileName (o.input) + " (the host does not resample)";

            // The file's rate replaces the default 48000 when --rate was not given.
            o.sampleRate = info.sampleRate;
            const auto widest = juce::jmax (info.channels, channels);

            // Dividing the cap by the channel count, instead of multiplying the length by it,
            // keeps the comparison from overflowing on a very long file.
            if (info.length > HostArguments::maxRenderSamples / widest)
                return "--input: " + fileName (o.input) + " holds " + samplesText (info.length, widest) + "; " + capText();
        }

        if (o.signal.isNotEmpty())
        {
            // Rounded to whole samples: 2 s at 48000 Hz gives 96000, while 0.00001 s gives round
            // (0.48) = 0 and is refused below.
            const auto length = std::round (o.seconds * o.sampleRate);

            if (length < 1.0)
                return "--seconds " + texts.seconds + " is shorter than one sample at " + juce::String (o.sampleRate) + " Hz";

            // The same cap as for --input; the message also gives the longest signal allowed here,
            // in whole seconds.
            if (length > (double) (HostArguments::maxRenderSamples / channels))
                return "--seconds " + texts.seconds + " is more than a render holds at " + juce::String (o.sampleRate) + " Hz on "
                       + channelsText (channels) + ": " + juce::String (HostArguments::maxRenderSamples)
                       + " samples over its channels, "
                       + juce::String ((juce::int64) ((double) (HostArguments::maxRenderSamples / channels) / o.sampleRate))
                       + " s here";

            // The cast follows the cap check, so the length is at most maxRenderSamples divided by
            // the channel count.
            o.signalLength = (int) length;
        }

        if (o.output != juce::File())
            if (auto error = writableFileError ("--output", o.output); error.isNotEmpty())
                return error;

        if (o.stateOut != juce::File())
            if (auto error = writableFileError ("--state-out", o.stateOut); error.isNotEmpty())
                return error;

        // A file written over one that is read, or over the other written file, loses it. The state
        // file alone may be saved over the one restored: that updates it.
        const std::pair<const char*, juce::File> read[] = { { "--plugin", o.plugin }, { "--input", o.input }, { "--state-in", o.stateIn } };

        for (const auto& [name, written] : { std::pair<const char*, juce::File> { "--output", o.output }, { "--state-out", o.stateOut } })
        {
            if (written == juce::File())
                continue;

            for (const auto& [readName, readFile] : read)
                if (written == readFile && ! (juce::String (name) == "--state-out" && juce::String (readName) == "--state-in"))
                    return juce::String (name) + " names the " + readName + " file " + fileName (written) + "; give another";
        }

        // The two written files are compared only when --output is given, so two absent files
        // never count as the same.
        if (o.output != juce::File() && o.output == o.stateOut)
            return "--output and --state-out name the same file " + fileName (o.output) + "; give two";

        return {};
    }
}

HostArguments::Result HostArguments::parse (const juce::StringArray& arguments, const juce::File& workingDirectory)
{
    Result result;
    auto& o = result.options;
    // Marks the result as an error and returns a copy of it, so each refusal below is a single
    // return.
    auto fail = [&result] (const juce::String& error)
    {
        result.outcome = Outcome::error;
        result.error = error;
        return result;
    };

    // Help wins wherever it appears, before any other argument is checked, so "--help --bogus"
    // prints the usage instead of an error.
    if (arguments.contains ("--help") || arguments.contains ("-h"))
    {
        result.outcome = Outcome::help;
        return result;
    }

    std::set<juce::String> given;
    GivenTexts texts;

    // Each value is checked as it comes; what depends on several comes after.
    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto arg = arguments[i];
        const auto* option = findOption (arg);

        if (option == nullptr)
            return fail ("unknown argument " + quoted (arg) + " (--help lists the options)");

        // given.insert reports false for a name already in the set, which catches a second --rate
        // or --plugin.
        if (! option->repeatable && ! given.insert (arg).second)
            return fail (arg + " is given twice");

        if (option->placeholder == nullptr)
        {
            if (arg == "--playing")   o.playing = true;
            else if (arg == "--list") o.list = true;
            continue;
        }

        // A value that is missing, empty or another option is no value.
        if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty() || arguments[i + 1].startsWith ("--"))
            return fail (arg + " takes " + option->takes + "; none given");

        const auto value = arguments[++i];

        // Every value is also offered as a file relative to workingDirectory; only the file
        // options use it.
        if (auto error = takeValue (*option, value, workingDirectory.getChildFile (value), o, texts); error.isNotEmpty())
            return fail (error);
    }

    // Runs only when every argument was read without error, so it sees the final values of all
    // options.
    if (auto error = checkTogether (o, texts); error.isNotEmpty())
        return fail (error);

    result.outcome = Outcome::run;
    return result;
}

// Built from optionTable, so a new row appears here without further changes; the names and
// placeholders are padded to 23 columns to line up the descriptions.
juce::String HostArguments::usage()
{
    juce::String text = "usage: quillet-host --plugin PATH [options]\n"
                        "Loads a VST3 module as a DAW does, sets its parameters, renders audio through it and saves its state.\n";

    for (const auto& option : optionTable)
    {
        auto left = juce::String (option.name) + (option.placeholder != nullptr ? juce::String (" ") + option.placeholder : juce::String());
        text << "  " << left.paddedRight (' ', 23) << option.takes << "; " << option.note << "\n";
    }

    text << "A run renders (--signal or --input), lists (--list) or saves a state (--state-out), or more than one.\n"
            "A render holds at most " << juce::String (maxRenderSamples) << " samples over its channels (11 minutes of stereo at 48 kHz).\n"
            "A render whose output holds samples that are not finite (NaN or infinite) says how many and where the first is,\n"
            "keeps its files and fails.\n"
            "Exit status: 0 done, 1 the module or a file failed (an output that is not finite included), 2 a bad argument.\n";
    return text;
}
} // namespace quillet::host
