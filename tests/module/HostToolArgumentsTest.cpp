// The built quillet-host run as a user runs it, with the real module: a bad argument ends in
// one line that names it and a non-zero status, before anything is written; an output that is
// not finite is counted and fails the run.

#include <gtest/gtest.h>

#include "support/OversizedWav.h"
#include "support/ToolRun.h"
#include "WavFiles.h"

#include <cmath>
#include <limits>

namespace
{
    // Runs the built tool with the given arguments placed after the tool's own path; the result
    // holds the exit status and the captured output that the tests below check.
    quillet::test::ToolRun runTool (const juce::StringArray& args)
    {
        juce::StringArray command { QUILLET_HOST_TOOL };
        command.addArray (args);
        return quillet::test::runTool (command);
    }

    // Puts "--plugin" and the built module's path ahead of the rest, so every case that should
    // reach the module names it first; the case that must fail for lack of a module passes its
    // arguments without this.
    juce::StringArray withModule (const juce::StringArray& rest)
    {
        juce::StringArray args { "--plugin", QUILLET_VST3_PATH };
        args.addArray (rest);
        return args;
    }
}

TEST (HostToolArguments, refusesBadArgumentsWithOneLineAndWritesNothing)
{
    // The temporary name is made into a directory so that every file this test creates sits in one
    // place and goes with a single deleteRecursively at the end.
    const auto dir = juce::File::createTempFile ("host-tool");
    ASSERT_TRUE (dir.createDirectory());
    const auto out = dir.getChildFile ("out.wav").getFullPathName();
    const auto state = dir.getChildFile ("state.bin").getFullPathName();

    // The oversized WAV is meant to be refused as --input, and the empty directory is named like a
    // module but holds no plug-in, for the case that ends with status 1.
    const auto huge = dir.getChildFile ("huge.wav");
    ASSERT_TRUE (quillet::test::writeOversizedWav (huge));
    const auto fake = dir.getChildFile ("Fake.vst3");
    ASSERT_TRUE (fake.createDirectory());

    // One refusal to check: the command, the start of its single line of output, and the exit
    // status it must end with.
    struct Case
    {
        juce::StringArray args;
        const char* line;        // how the one line of output begins, after "quillet-host: "
        juce::uint32 status = 2; // 2: a bad argument; 1: the module or a file failed
    };

    // Every rendering case asks for both an output and a state file, and the loop checks that
    // neither exists afterwards, so each refusal must happen before anything is written.
    const juce::StringArray writes { "--output", out, "--state-out", state };
    // Builds a complete render command: the case's bad arguments, then an impulse signal and both
    // outputs, with the module path ahead of all of them.
    auto rendering = [&] (juce::StringArray args)
    {
        args.addArray ({ "--signal", "impulse" });
        args.addArray (writes);
        return withModule (args);
    };

    // No --rate is given, so the "--seconds 1e9" case is judged at 48000 Hz, where it lies far
    // beyond the 67108864-sample limit named in the message; the --input case fixes only the start
    // of the line, since the rest names the file's path.
    const Case cases[] = {
        { rendering ({ "--seconds", "-1" }), "--seconds takes the length of --signal in seconds, above 0, not \"-1\"" },
        { rendering ({ "--seconds", "1e9" }), "--seconds 1e9 is more than a render holds at 48000 Hz on 2 channels: 67108864 samples" },
        { rendering ({ "--rate", "nan" }), "--rate takes a sample rate in Hz from 8000 to 384000, not \"nan\"" },
        { rendering ({ "--rate", "0" }), "--rate takes a sample rate in Hz from 8000 to 384000, not \"0\"" },
        { rendering ({ "--layout", "foo" }), "--layout takes one of stereo, mono, mono-stereo, not \"foo\"" },
        { rendering ({ "--block", "1k" }), "--block takes a block size, a whole number from 1 to 65536, not \"1k\"" },
        { withModule ({ "--tempo", "120", "--playing" }), "nothing to do: give --signal or --input to render" },
        { withModule ({ "--input", huge.getFullPathName(), "--output", out }), "--input: \"" },
        { { "--signal", "impulse", "--output", out }, "--plugin takes the path of a VST3 module (.vst3); it is required" },
        // Known only once the module is loaded; still refused before anything is written.
        { rendering ({ "--set", "Echo Nothing=0.5" }), "--set: the plug-in has no parameter \"Echo Nothing\" (--list shows the names)" },
        { rendering ({ "--set-text", "Echo Nothing=40" }), "--set-text: the plug-in has no parameter \"Echo Nothing\"" },
        { rendering ({ "--set-text", "Echo Mix=lots" }), "--set-text: the plug-in's \"Echo Mix\" takes no text \"lots\"" },
        { rendering ({ "--set-text", "Echo Sync=MAYBE" }), "--set-text: the plug-in's \"Echo Sync\" takes no text \"MAYBE\"" },
        { { "--plugin", fake.getFullPathName(), "--signal", "impulse", "--output", out }, "--plugin: No plug-in found in ", 1 },
    };

    for (const auto& c : cases)
    {
        // The joined command is printed with every failure, so the failing case can be told apart
        // from the others.
        const auto shown = c.args.joinIntoString (" ");
        const auto run = runTool (c.args);
        // The trailing newline is trimmed first, so a single line of output counts as exactly one
        // line.
        const auto lines = juce::StringArray::fromLines (run.output.trimEnd());

        EXPECT_EQ (run.status, c.status) << shown << "\n" << run.output;
        EXPECT_EQ (lines.size(), 1) << shown << "\n" << run.output;
        // Only the start of the line is compared, so the message may go on past the part each case
        // fixes.
        EXPECT_TRUE (run.output.startsWith (juce::String ("quillet-host: ") + c.line)) << shown << "\n" << run.output;
        // Checked after every case, including those refused only once the module is loaded.
        EXPECT_FALSE (juce::File (out).exists()) << shown;
        EXPECT_FALSE (juce::File (state).exists()) << shown;
    }

    dir.deleteRecursively();
}

// A --help request that also names the module must exit with status 0 and print the usage line
// first.
TEST (HostToolArguments, helpPrintsEveryOptionAndSucceeds)
{
    const auto run = runTool ({ "--plugin", QUILLET_VST3_PATH, "--help" });

    EXPECT_EQ (run.status, 0u);
    EXPECT_TRUE (run.output.startsWith ("usage: quillet-host --plugin PATH [options]")) << run.output;

    // Each option must start its own line, indented by two spaces and followed by a space, so a
    // mention of the option inside another option's description does not count.
    for (const auto* option : { "--plugin PATH", "--rate HZ", "--block SAMPLES", "--layout NAME", "--tempo BPM", "--playing",
                                "--state-in FILE", "--set NAME=VALUE", "--set-text NAME=TEXT", "--list", "--signal NAME",
                                "--input FILE", "--seconds SECONDS", "--output FILE", "--state-out FILE", "--help" })
        EXPECT_TRUE (run.output.contains ("\n  " + juce::String (option) + " ")) << option;
}

TEST (HostToolArguments, textsThatNameTheValueHeldAreTakenAndListed)
{
    // "SYNC" and "NORMAL" are what the parameters already hold: taken, not mistaken for texts the parser refused.
    const auto run = runTool (withModule ({ "--set-text", "Echo Sync=SYNC", "--set-text", "Echo Tap 1 Pan Flip=NORMAL",
                                            "--set-text", "Echo Mix=40", "--set", "Echo Ping Pong=1", "--list" }));
    // Status 0 means that every --set-text and --set in the command was taken.
    ASSERT_EQ (run.status, 0u) << run.output;

    const auto lines = juce::StringArray::fromLines (run.output);
    // --list prints tab-separated fields, with the parameter name third and its text fifth; a name
    // that matches no line gives "(not listed)", so a failure shows a readable value.
    auto textOf = [&] (const juce::String& name)
    {
        for (const auto& line : lines)
        {
            const auto fields = juce::StringArray::fromTokens (line, "\t", "");

            if (fields.size() > 4 && fields[2] == name)
                return fields[4];
        }

        return juce::String ("(not listed)");
    };

    EXPECT_EQ (textOf ("Echo Sync"), "SYNC");
    EXPECT_EQ (textOf ("Echo Tap 1 Pan Flip"), "NORMAL");
    // "Echo Mix=40", given as text, is read as 40 percent and shown as "40%"; "--set Echo Ping
    // Pong=1" puts the value at the top of its range, which reads "PING PONG".
    EXPECT_EQ (textOf ("Echo Mix"), "40%");
    EXPECT_EQ (textOf ("Echo Ping Pong"), "PING PONG");
}

TEST (HostToolArguments, rendersAnInputFileWholeAtItsOwnRate)
{
    const auto dir = juce::File::createTempFile ("host-tool");
    ASSERT_TRUE (dir.createDirectory());
    const auto in = dir.getChildFile ("in.wav");
    const auto out = dir.getChildFile ("out.wav");

    // One channel of 4410 samples, which is 0.1 s at 44100 Hz, holding a single unit impulse; the
    // mono-stereo layout turns it into two output channels.
    juce::AudioBuffer<float> impulse (1, 4410);
    impulse.clear();
    impulse.setSample (0, 0, 1.0f);
    ASSERT_TRUE (quillet::host::writeWav (in, impulse, 44100.0));

    const auto run = runTool (withModule ({ "--layout", "mono-stereo", "--input", in.getFullPathName(), "--output",
                                            out.getFullPathName() }));
    ASSERT_EQ (run.status, 0u) << run.output;
    // No --rate is given, so the render runs at the file's 44100 Hz and covers the whole file:
    // 4410 samples in and 4410 out.
    EXPECT_TRUE (run.output.startsWith ("rendered 4410 samples, 2 channels, peak ")) << run.output;

    juce::AudioBuffer<float> rendered;
    double rate = 0.0;
    ASSERT_TRUE (quillet::host::readWav (out, rendered, rate));
    EXPECT_EQ (rate, 44100.0);
    EXPECT_EQ (rendered.getNumSamples(), 4410);

    // The host does not resample: a rate the file is not at is refused.
    const auto other = runTool (withModule ({ "--rate", "48000", "--input", in.getFullPathName() }));
    // Status 2: a rate that differs from the file's counts as a bad argument, not as a failure of
    // the module.
    EXPECT_EQ (other.status, 2u);
    EXPECT_TRUE (other.output.contains ("--rate 48000 differs from the 44100 Hz of --input")) << other.output;

    dir.deleteRecursively();
}

TEST (HostToolArguments, anOutputThatIsNotFiniteIsCountedAndFailsTheRun)
{
    const auto dir = juce::File::createTempFile ("host-tool");
    ASSERT_TRUE (dir.createDirectory());
    const auto in = dir.getChildFile ("in.wav");
    const auto out = dir.getChildFile ("out.wav");

    // With the effect off the module hands its input back untouched, samples that are not finite too.
    juce::AudioBuffer<float> input (2, 4800);
    // Channel 0 holds 0.5 at frame 50 and a NaN at frame 300; channel 1 holds +infinity at frame
    // 100 and -infinity at frame 2000.
    input.clear();
    input.setSample (0, 50, 0.5f);
    input.setSample (1, 100, std::numeric_limits<float>::infinity());
    input.setSample (0, 300, std::numeric_limits<float>::quiet_NaN());
    input.setSample (1, 2000, -std::numeric_limits<float>::infinity());
    ASSERT_TRUE (quillet::host::writeWav (in, input, 48000.0));

    // nanAt -1 marks the case in which the NaN at frame 300 is cleared to zero before the file is
    // written.
    struct Case { int nanAt; const char* peak; const char* count; };
    const Case cases[] = { { 300, "nan", "3" }, { -1, "inf", "2" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.peak);
        auto file = input;

        if (c.nanAt < 0)
            file.setSample (0, 300, 0.0f);

        ASSERT_TRUE (quillet::host::writeWav (in, file, 48000.0));
        // DSPBypass=0 turns the effect off, so the samples that are not finite pass straight into
        // the output.
        const auto run = runTool (withModule ({ "--set", "DSPBypass=0", "--input", in.getFullPathName(), "--output",
                                                out.getFullPathName() }));
        const auto lines = juce::StringArray::fromLines (run.output.trimEnd());

        // Status 1 is the status for a failing module or file, not 2 for a bad argument.
        EXPECT_EQ (run.status, 1u) << run.output;
        ASSERT_EQ (lines.size(), 2) << run.output;
        // The peak reads "nan" while a NaN is present and "inf" once it is cleared.
        EXPECT_EQ (lines[0], juce::String ("rendered 4800 samples, 2 channels, peak ") + c.peak);
        // Counted over both channels: frames 100, 300 and 2000 make 3, or 2 once the NaN is
        // cleared; frame 100 comes first in both cases.
        EXPECT_EQ (lines[1], juce::String ("quillet-host: the output holds ") + c.count
                                 + " samples that are not finite (NaN or infinite), the first at frame 100");

        // The render is written all the same, to be looked at.
        juce::AudioBuffer<float> rendered;
        double rate = 0.0;
        ASSERT_TRUE (quillet::host::readWav (out, rendered, rate));
        ASSERT_EQ (rendered.getNumSamples(), 4800);
        // The finite sample at frame 50 and the infinity at frame 100 come back as they went in.
        EXPECT_EQ (rendered.getSample (0, 50), 0.5f);
        EXPECT_TRUE (std::isinf (rendered.getSample (1, 100)));
    }

    dir.deleteRecursively();
}
