// quillet-host's command line, read without any module: every value is checked before a
// load, and each refusal is one line that names the argument.

#include <gtest/gtest.h>

#include "HostArguments.h"
#include "support/OversizedWav.h"
#include "WavFiles.h"

#include <filesystem>

using quillet::host::HostArguments;
using Outcome = HostArguments::Outcome;

namespace
{
    // A folder to run in: a stand-in module (a folder named like a bundle, never loaded),
    // audio and state files, good and bad.
    struct HostCommandLine : ::testing::Test
    {
        // createTempFile gives a fresh path that does not exist yet; SetUp turns it into the
        // working folder, and TearDown deletes it with everything inside.
        juce::File dir = juce::File::createTempFile ("host-arguments");

        void SetUp() override
        {
            ASSERT_TRUE (dir.createDirectory());
            // A folder with the .vst3 ending passes the --plugin check, because these tests only
            // parse.
            ASSERT_TRUE (dir.getChildFile ("Fake.vst3").createDirectory());
            // This lets --input and --output point at a folder instead of a file.
            ASSERT_TRUE (dir.getChildFile ("folder").createDirectory());
            // The text file serves three cases: a non-WAV input, a --plugin without the .vst3
            // ending, and a parent that output paths cannot be created under.
            ASSERT_TRUE (dir.getChildFile ("notes.txt").replaceWithText ("not audio"));
            // An existing state file, used both to load from and to cause clashes with --output.
            ASSERT_TRUE (dir.getChildFile ("state.bin").replaceWithText ("<state/>"));
            // A zero-byte file, which --state-in refuses as empty.
            ASSERT_TRUE (dir.getChildFile ("empty.bin").create());

            juce::AudioBuffer<float> audio (2, 100);
            audio.clear();
            // 100 silent frames at 44100 Hz: a readable input whose rate differs from the 48000 Hz
            // default, so a --rate 48000 beside it is refused.
            ASSERT_TRUE (quillet::host::writeWav (dir.getChildFile ("in.wav"), audio, 44100.0));
            // A valid WAV with no frames, refused as holding no audio.
            ASSERT_TRUE (quillet::host::writeWav (dir.getChildFile ("silent.wav"), juce::AudioBuffer<float> (2, 0), 44100.0));

            // A WAV too large for the render cap; the end of the first test checks its refusal
            // message.
            ASSERT_TRUE (quillet::test::writeOversizedWav (dir.getChildFile ("huge.wav")));

            // Larger than any state: sparse, so it costs no disk.
            ASSERT_TRUE (dir.getChildFile ("big.bin").create());
            // 17u << 20 is 17825792 bytes, one MiB over the 16777216-byte state limit.
            std::filesystem::resize_file (dir.getChildFile ("big.bin").getFullPathName().toStdString(), 17u << 20);
        }

        void TearDown() override { dir.deleteRecursively(); }

        // Relative paths in the arguments resolve against dir, as they would against a working
        // folder.
        HostArguments::Result parse (const juce::StringArray& args) const { return HostArguments::parse (args, dir); }

        // A run that asks for everything except what a case changes.
        static juce::StringArray withPlugin (const juce::StringArray& rest)
        {
            // Every case begins with a --plugin that passes, so the parser reaches the argument
            // under test.
            juce::StringArray args { "--plugin", "Fake.vst3" };
            args.addArray (rest);
            return args;
        }
    };
}

TEST_F (HostCommandLine, refusesEveryBadValueWithOneLineNamingTheArgument)
{
    struct Case
    {
        juce::StringArray args;
        const char* error;
    };

    const juce::StringArray render { "--signal", "impulse" };
    // Unless a case already gives audio or asks for no render, the lambda adds --signal impulse.
    // That way each case fails on its own argument instead of on having nothing to do.
    auto with = [&] (juce::StringArray args, bool rendering = true)
    {
        if (rendering && ! args.contains ("--signal") && ! args.contains ("--input"))
            args.addArray (render);

        return withPlugin (args);
    };

    // Messages that go on to name a path end their expected text at the opening quote, because the
    // path is absolute under the temporary folder. The cap messages follow from 67108864 = 2^26
    // samples spread over the channels. At 48000 Hz on 2 channels that gives 2^25 / 48000 = 699 s;
    // at 384000 Hz it gives 87 s; on 1 channel it gives 1398 s. 1e400, beyond a double's range,
    // gets the format refusal rather than the cap refusal that 1e308 gets. An option in the
    // value's place counts as no value given.
    const Case cases[] = {
        { with ({ "--rate", "nan" }), "--rate takes a sample rate in Hz from 8000 to 384000, not \"nan\"" },
        { with ({ "--rate", "0" }), "--rate takes a sample rate in Hz from 8000 to 384000, not \"0\"" },
        { with ({ "--rate", "-48000" }), "--rate takes a sample rate in Hz from 8000 to 384000, not \"-48000\"" },
        { with ({ "--rate", "1e9" }), "--rate takes a sample rate in Hz from 8000 to 384000, not \"1e9\"" },
        { with ({ "--rate", "inf" }), "--rate takes a sample rate in Hz from 8000 to 384000, not \"inf\"" },
        { with ({ "--rate", "48k" }), "--rate takes a sample rate in Hz from 8000 to 384000, not \"48k\"" },
        { with ({ "--rate", "48000 " }), "--rate takes a sample rate in Hz from 8000 to 384000, not \"48000 \"" },
        { with ({ "--rate", "0x10000" }), "--rate takes a sample rate in Hz from 8000 to 384000, not \"0x10000\"" },
        { with ({ "--block", "0" }), "--block takes a block size, a whole number from 1 to 65536, not \"0\"" },
        { with ({ "--block", "65537" }), "--block takes a block size, a whole number from 1 to 65536, not \"65537\"" },
        { with ({ "--block", "-1" }), "--block takes a block size, a whole number from 1 to 65536, not \"-1\"" },
        { with ({ "--block", "12.5" }), "--block takes a block size, a whole number from 1 to 65536, not \"12.5\"" },
        { with ({ "--block", "99999999999999999999" }), "--block takes a block size, a whole number from 1 to 65536, not \"99999999999999999999\"" },
        { with ({ "--layout", "foo" }), "--layout takes one of stereo, mono, mono-stereo, not \"foo\"" },
        { with ({ "--tempo", "0" }), "--tempo takes a tempo in beats per minute from 1 to 999, not \"0\"" },
        { with ({ "--tempo", "nan" }), "--tempo takes a tempo in beats per minute from 1 to 999, not \"nan\"" },
        { with ({ "--signal", "foo" }), "--signal takes one of demo, impulse, sine, noise, not \"foo\"" },
        { with ({ "--seconds", "-1" }), "--seconds takes the length of --signal in seconds, above 0, not \"-1\"" },
        { with ({ "--seconds", "0" }), "--seconds takes the length of --signal in seconds, above 0, not \"0\"" },
        { with ({ "--seconds", "nan" }), "--seconds takes the length of --signal in seconds, above 0, not \"nan\"" },
        { with ({ "--seconds", "2s" }), "--seconds takes the length of --signal in seconds, above 0, not \"2s\"" },
        { with ({ "--seconds", "1e9" }), "--seconds 1e9 is more than a render holds at 48000 Hz on 2 channels: 67108864 samples over its channels, 699 s here" },
        { with ({ "--seconds", "1e308", "--rate", "384000" }), "--seconds 1e308 is more than a render holds at 384000 Hz on 2 channels: 67108864 samples over its channels, 87 s here" },
        { with ({ "--seconds", "1e400" }), "--seconds takes the length of --signal in seconds, above 0, not \"1e400\"" },
        { with ({ "--seconds", "4000", "--layout", "mono" }), "--seconds 4000 is more than a render holds at 48000 Hz on 1 channel: 67108864 samples over its channels, 1398 s here" },
        { with ({ "--seconds", "1e-9" }), "--seconds 1e-9 is shorter than one sample at 48000 Hz" },
        { with ({ "--set", "Echo Mix" }), "--set takes a parameter's name or ID and a normalised value from 0 to 1, not \"Echo Mix\"" },
        { with ({ "--set", "Echo Mix=" }), "--set takes a parameter's name or ID and a normalised value from 0 to 1, not \"Echo Mix=\"" },
        { with ({ "--set", "=0.5" }), "--set takes a parameter's name or ID and a normalised value from 0 to 1, not \"=0.5\"" },
        { with ({ "--set", "Echo Mix=50" }), "--set takes a parameter's name or ID and a normalised value from 0 to 1, not \"Echo Mix=50\"" },
        { with ({ "--set", "Echo Mix=0.5x" }), "--set takes a parameter's name or ID and a normalised value from 0 to 1, not \"Echo Mix=0.5x\"" },
        { with ({ "--set-text", "Echo Mix" }), "--set-text takes a parameter's name or ID and a text its own parser takes, not \"Echo Mix\"" },
        { with ({ "--rate" }), "--rate takes a sample rate in Hz from 8000 to 384000; none given" },
        { with ({ "--rate", "--block", "256" }), "--rate takes a sample rate in Hz from 8000 to 384000; none given" },
        { with ({ "--output", "" }), "--output takes a WAV file to write the render to; none given" },
        { with ({ "--frobnicate" }), "unknown argument \"--frobnicate\" (--help lists the options)" },
        { with ({ "48000" }), "unknown argument \"48000\" (--help lists the options)" },
        { with ({ "--rate", "48000", "--rate", "44100" }), "--rate is given twice" },
        { with ({ "--playing", "--playing" }), "--playing is given twice" },
        { { "--signal", "impulse" }, "--plugin takes the path of a VST3 module (.vst3); it is required" },
        { { "--plugin", "Missing.vst3", "--list" }, "--plugin: no VST3 module at \"" },
        { { "--plugin", "notes.txt", "--list" }, "--plugin takes the path of a VST3 module (.vst3), not \"notes.txt\"" },
        { with ({ "--tempo", "100", "--playing" }, false), "nothing to do: give --signal or --input to render, --list to show the parameters or --state-out to save the state" },
        { with ({ "--output", "out.wav" }, false), "--output needs --signal or --input to render" },
        { with ({ "--input", "in.wav", "--signal", "impulse" }), "--signal and --input both give the audio to render; give one" },
        { with ({ "--seconds", "3", "--list" }, false), "--seconds 3 sets the length of --signal, which is not given" },
        { with ({ "--input", "in.wav", "--seconds", "3" }), "--seconds 3 sets the length of --signal, which is not given (an --input file renders whole)" },
        { with ({ "--input", "missing.wav" }), "--input: no file at \"" },
        { with ({ "--input", "folder" }), "--input takes a file, not the folder \"" },
        { with ({ "--input", "notes.txt" }), "--input takes a readable WAV file; \"" },
        { with ({ "--input", "silent.wav" }), "--input: \"" },
        { with ({ "--input", "huge.wav" }), "--input: \"" },
        { with ({ "--input", "in.wav", "--rate", "48000" }), "--rate 48000 differs from the 44100 Hz of --input \"" },
        { with ({ "--state-in", "missing.bin" }), "--state-in: no file at \"" },
        { with ({ "--state-in", "empty.bin" }), "--state-in: \"" },
        { with ({ "--state-in", "big.bin" }), "--state-in: \"" },
        { with ({ "--output", "folder" }), "--output takes a file, not the folder \"" },
        { with ({ "--output", "notes.txt/out.wav" }), "--output: cannot write \"" },
        { with ({ "--state-out", "notes.txt/state.bin" }, false), "--state-out: cannot write \"" },
        { with ({ "--input", "in.wav", "--output", "in.wav" }), "--output names the --input file \"" },
        { with ({ "--state-in", "state.bin", "--output", "state.bin" }), "--output names the --state-in file \"" },
        { with ({ "--output", "same.wav", "--state-out", "same.wav" }), "--output and --state-out name the same file \"" },
    };

    for (const auto& c : cases)
    {
        const auto result = parse (c.args);
        const auto shown = c.args.joinIntoString (" ");

        // Every case must end in an error, not in help or a run.
        ASSERT_EQ (result.outcome, Outcome::error) << shown;
        EXPECT_TRUE (result.error.startsWith (c.error)) << shown << "\n  gave: " << result.error;
        // Neither a carriage return nor a newline may appear, which keeps each refusal to one
        // line.
        EXPECT_FALSE (result.error.containsAnyOf ("\r\n")) << shown;
    }

    // The files named in the refusals, and why.
    EXPECT_TRUE (parse (with ({ "--input", "silent.wav" })).error.endsWith ("silent.wav\" holds no audio"));
    // The reason after the path states the file's sample count against the 2^26 cap.
    EXPECT_TRUE (parse (with ({ "--input", "huge.wav" })).error.endsWith (
        "huge.wav\" holds 536870880 samples on 2 channels; a render holds at most 67108864 samples over its channels"));
    EXPECT_TRUE (parse (with ({ "--state-in", "empty.bin" })).error.endsWith ("empty.bin\" is empty"));
    // The size is reported in bytes against the limit, 16777216 = 16 << 20.
    EXPECT_TRUE (parse (with ({ "--state-in", "big.bin" })).error.endsWith ("big.bin\" is 17825792 bytes; a state file is at most 16777216 bytes (16 MiB)"));
}

TEST_F (HostCommandLine, takesAWholeRunWithPathsFromTheWorkingFolder)
{
    // One run with every option. --set-text splits at the first '=', so Echo Sync takes the text
    // a=b. --set accepts an ID such as EchoTail and a value with an exponent. --state-in and
    // --state-out may name the same file, unlike --output. --list may join a render.
    const auto result = parse (withPlugin ({ "--rate", "44100", "--block", "256", "--layout", "mono-stereo", "--tempo", "100.5",
                                             "--playing", "--set", "Echo Mix=0.5", "--set", "EchoTail=1e-1",
                                             "--set-text", "Echo Time=1/8", "--set-text", "Echo Sync=a=b", "--signal", "impulse",
                                             "--seconds", "3", "--output", "out/impulse.wav", "--state-out", "state.bin",
                                             "--state-in", "state.bin", "--list" }));
    ASSERT_EQ (result.outcome, Outcome::run) << result.error;

    const auto& o = result.options;
    EXPECT_EQ (o.plugin, dir.getChildFile ("Fake.vst3"));
    EXPECT_EQ (o.sampleRate, 44100.0);
    EXPECT_EQ (o.blockSize, 256);
    EXPECT_EQ (o.layout, "mono-stereo");
    EXPECT_EQ (o.inputChannels, 1);
    // mono-stereo gives one input channel and two output channels.
    EXPECT_EQ (o.outputChannels, 2);
    EXPECT_EQ (o.tempo, 100.5);
    EXPECT_TRUE (o.playing);
    EXPECT_TRUE (o.list);
    ASSERT_EQ (o.values.size(), 2u);
    EXPECT_EQ (o.values[0].name, "Echo Mix");
    EXPECT_EQ (o.values[0].value, 0.5f);
    EXPECT_EQ (o.values[1].name, "EchoTail");
    EXPECT_EQ (o.values[1].value, 0.1f);
    ASSERT_EQ (o.texts.size(), 2u);
    EXPECT_EQ (o.texts[0].name, "Echo Time");
    EXPECT_EQ (o.texts[0].text, "1/8");
    EXPECT_EQ (o.texts[1].name, "Echo Sync");
    EXPECT_EQ (o.texts[1].text, "a=b");
    EXPECT_EQ (o.signal, "impulse");
    // signalLength is counted in frames: 3 s at 44100 Hz is 132300.
    EXPECT_EQ (o.signalLength, 3 * 44100);
    // The out folder is not made in SetUp, so an output under a folder that does not exist yet is
    // accepted.
    EXPECT_EQ (o.output, dir.getChildFile ("out/impulse.wav"));
    EXPECT_EQ (o.stateIn, dir.getChildFile ("state.bin"));
    EXPECT_EQ (o.stateOut, o.stateIn);

    // The defaults, a list alone, a state saved alone, an absolute path.
    const auto listing = parse ({ "--plugin", dir.getChildFile ("Fake.vst3").getFullPathName(), "--list" });
    ASSERT_EQ (listing.outcome, Outcome::run) << listing.error;
    EXPECT_EQ (listing.options.sampleRate, 48000.0);
    EXPECT_EQ (listing.options.blockSize, 512);
    EXPECT_EQ (listing.options.layout, "stereo");
    EXPECT_EQ (listing.options.tempo, 120.0);
    // --list alone does not count as a render.
    EXPECT_FALSE (listing.options.renders());
    // --state-out alone makes a whole run, even under a folder not yet made.
    EXPECT_EQ (parse (withPlugin ({ "--state-out", "new/state.bin" })).outcome, Outcome::run);

    // A file renders at its own rate.
    const auto file = parse (withPlugin ({ "--input", "in.wav", "--output", "out.wav" }));
    ASSERT_EQ (file.outcome, Outcome::run) << file.error;
    // Without --rate, the input file's 44100 Hz replaces the 48000 Hz default; a --rate that
    // agrees with the file is accepted.
    EXPECT_EQ (file.options.sampleRate, 44100.0);
    EXPECT_EQ (parse (withPlugin ({ "--input", "in.wav", "--rate", "44100" })).outcome, Outcome::run);
}

TEST_F (HostCommandLine, aRenderMayHoldUpToTheCapAndNotOneSampleMore)
{
    // 2^26 samples: 2^25 on each of two channels, 1024 s at 32768 Hz.
    struct Case
    {
        juce::StringArray args;
        int length;   // 0: refused
    };

    // The cap counts samples over all channels. At 32768 Hz, 1024.0001 s adds about 3 frames per
    // channel beyond the cap and is refused. Mono doubles the time to 2048 s. mono-stereo is
    // refused at the same length as stereo, so its two output channels are what count. 8000 Hz ×
    // 0.0001 s = 0.8 frame still gives one frame, while the first test refuses 1e-9 s at 48000 Hz.
    const Case cases[] = {
        { { "--rate", "32768", "--seconds", "1024" }, 1 << 25 },
        { { "--rate", "32768", "--seconds", "1024.0001" }, 0 },
        { { "--rate", "32768", "--seconds", "2048", "--layout", "mono" }, 1 << 26 },
        { { "--rate", "32768", "--seconds", "1024.0001", "--layout", "mono-stereo" }, 0 },
        { { "--rate", "44100", "--seconds", "0.1" }, 4410 },
        { { "--rate", "8000", "--seconds", "0.0001" }, 1 },
    };

    for (const auto& c : cases)
    {
        auto args = withPlugin (c.args);
        // Each case asks for the noise signal so that --seconds applies.
        args.addArray ({ "--signal", "noise" });
        const auto result = parse (args);

        // A zero length marks a refused case; otherwise the frame count must match, and any parse
        // error is printed beside the mismatch.
        if (c.length == 0)
            EXPECT_EQ (result.outcome, Outcome::error) << args.joinIntoString (" ");
        else
            EXPECT_EQ (result.options.signalLength, c.length) << args.joinIntoString (" ") << ": " << result.error;
    }
}

TEST_F (HostCommandLine, helpWinsOverEverythingAndListsEveryOptionOnALineOfItsOwn)
{
    // An invalid --rate before -h does not turn the help request into an error, and -h works the
    // same as --help.
    EXPECT_EQ (parse ({ "--help" }).outcome, Outcome::help);
    EXPECT_EQ (parse ({ "--rate", "nan", "-h" }).outcome, Outcome::help);

    const auto lines = juce::StringArray::fromLines (HostArguments::usage());

    for (const auto* name : { "--plugin", "--rate", "--block", "--layout", "--tempo", "--playing", "--state-in", "--set",
                              "--set-text", "--list", "--signal", "--input", "--seconds", "--output", "--state-out", "--help" })
    {
        int found = 0;

        // A line counts for a name only when its first word after leading spaces is exactly that
        // name, so --set and --set-text are told apart.
        for (const auto& line : lines)
            found += line.trimStart().upToFirstOccurrenceOf (" ", false, false) == name ? 1 : 0;

        // Each option must appear on exactly one line, so a missing or repeated entry fails.
        EXPECT_EQ (found, 1) << name;
    }

    for (const auto& line : lines)
        EXPECT_LE (line.length(), 120) << line;
}
