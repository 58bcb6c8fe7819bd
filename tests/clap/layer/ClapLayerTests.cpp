// The CLAP layer linked into the test itself, so the test can act as the plug-in's own
// window does (gestures on its parameters) and as a state restore on another thread does.

// gtest first: the layer's header brings X11's macros (None, Bool), which clash with it.
#include <gtest/gtest.h>

#include "ClapLayerSupport.h"

#include "editor/lfo/LfoWaveformBinding.h"
#include "processor/QuilletProcessor.h"

namespace quillet::claptest
{
namespace
{
    /** A free echo loud enough to hear at once, with feedback. */
    void setUpAudibleEcho (ClapTestHost& clap)
    {
        // The three values reach the plug-in in one flush with no output list; both callers make
        // it before activate.
        InputEvents settings;
        settings.addParamValue (clap.idOf ("Echo Sync"), 0.0);
        settings.addParamValue (clap.idOf ("Echo Mix"), 0.8);
        settings.addParamValue (clap.idOf ("Echo Tail"), 0.6);
        clap.flushValues (settings);
    }
}

TEST (ClapLayer, TheWindowsGesturesReachTheHostThroughFlush)
{
    ClapTestHost clap (linkedModule());
    ASSERT_TRUE (clap.create());
    auto& processor = processorOf (clap);

    const auto mixId = clap.idOf ("Echo Mix");
    const auto syncId = clap.idOf ("Echo Sync");
    // Snapshot taken after create, so the check below counts only the flush requests made by the
    // two moves.
    const int requestsBefore = clap.flushRequests;

    moveAsTheWindowDoes (parameterNamed (processor, "Echo Mix"), 0.25f);
    moveAsTheWindowDoes (parameterNamed (processor, "Echo Sync"), 0.0f);

    EXPECT_GT (clap.flushRequests, requestsBefore) << "an idle host is asked to flush";

    OutputEvents out;
    // With no input events, this flush only collects what the moves queued.
    clap.flushValues (InputEvents(), &out);

    // Each move comes out as begin, value and end for its own parameter, in the order the moves
    // were made; begin and end events are checked to read 0.0 in the value column.
    const std::vector<std::tuple<uint16_t, clap_id, double>> expected {
        { (uint16_t) CLAP_EVENT_PARAM_GESTURE_BEGIN, mixId, 0.0 },
        { (uint16_t) CLAP_EVENT_PARAM_VALUE, mixId, 0.25 },
        { (uint16_t) CLAP_EVENT_PARAM_GESTURE_END, mixId, 0.0 },
        { (uint16_t) CLAP_EVENT_PARAM_GESTURE_BEGIN, syncId, 0.0 },
        { (uint16_t) CLAP_EVENT_PARAM_VALUE, syncId, 0.0 },
        { (uint16_t) CLAP_EVENT_PARAM_GESTURE_END, syncId, 0.0 },
    };

    // Two moves of three events each give six; a wrong count stops the test before the loop
    // indexes past the list.
    ASSERT_EQ (out.events.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (out.events[i].type, std::get<0> (expected[i])) << i;
        EXPECT_EQ (out.events[i].paramId, std::get<1> (expected[i])) << i;
        EXPECT_DOUBLE_EQ (out.events[i].value, std::get<2> (expected[i])) << i;
    }

    // Told once: the next flush has nothing more.
    OutputEvents again;
    clap.flushValues (InputEvents(), &again);
    EXPECT_TRUE (again.events.empty());
}

TEST (ClapLayer, WhileProcessingTheBlockCarriesTheGesturesAndAFullListKeepsTheRest)
{
    ClapTestHost clap (linkedModule());
    ASSERT_TRUE (clap.create());
    ASSERT_TRUE (clap.activate (44100.0, 128, 2, 2));
    auto& processor = processorOf (clap);
    const int requestsBefore = clap.flushRequests;

    // Taps 1 to 5 move to 0.1, 0.2 … 0.5; each gesture gives three events, 15 in all.
    for (int i = 1; i <= 5; ++i)
        moveAsTheWindowDoes (parameterNamed (processor, "Echo Tap " + juce::String (i)), 0.1f * (float) i);

    // While active, the moves wait for the next process call instead of asking an idle host to
    // flush.
    EXPECT_EQ (clap.flushRequests, requestsBefore) << "a processing host collects them anyway";

    juce::AudioBuffer<float> in (2, 128), out (2, 128);
    in.clear();

    // A list with room for four events: the first block fills it and the other 11 stay queued for
    // the next block, 4 + 11 = 15.
    OutputEvents first (4);
    clap.process (in, out, 0, 128, nullptr, &first);
    ASSERT_EQ (first.events.size(), 4u);

    OutputEvents rest;
    clap.process (in, out, 0, 128, nullptr, &rest);
    ASSERT_EQ (rest.events.size(), 11u);

    // Joined in block order, the events must read as five begin, value, end triples in tap order,
    // so tap i sits at 3i, 3i+1 and 3i+2.
    std::vector<OutputEvents::Event> all (first.events);
    all.insert (all.end(), rest.events.begin(), rest.events.end());

    for (int i = 0; i < 5; ++i)
    {
        const auto id = clap.idOf ("Echo Tap " + std::to_string (i + 1));
        EXPECT_EQ (all[(size_t) i * 3].type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
        EXPECT_EQ (all[(size_t) i * 3 + 1].paramId, id);
        // The value was set as the float 0.1f * i and is compared with the double 0.1 * (i + 1),
        // hence a tolerance rather than exact equality.
        EXPECT_NEAR (all[(size_t) i * 3 + 1].value, 0.1 * (i + 1), 1.0e-6);
        EXPECT_EQ (all[(size_t) i * 3 + 2].type, CLAP_EVENT_PARAM_GESTURE_END);
    }
}

TEST (ClapLayer, HostChangesAndRestoresAreNotEchoedBack)
{
    ClapTestHost clap (linkedModule());
    ASSERT_TRUE (clap.create());

    InputEvents automation;
    automation.addParamValue (clap.idOf ("Echo Mix"), 0.5);
    OutputEvents afterAutomation;
    // A value the host sent is already known to it, so the flush returns nothing.
    clap.flushValues (automation, &afterAutomation);
    EXPECT_TRUE (afterAutomation.events.empty());

    const auto state = clap.saveState();
    const int rescansBefore = clap.rescans;
    ASSERT_TRUE (clap.loadState (state));
    // A restore is reported to the host as a rescan rather than as one change per parameter.
    EXPECT_GT (clap.rescans, rescansBefore);

    OutputEvents afterRestore;
    clap.flushValues (InputEvents(), &afterRestore);
    EXPECT_TRUE (afterRestore.events.empty()) << "the host rescans instead of hearing 155 changes";
}

TEST (ClapLayer, ChangesOutsideTheParametersMarkTheStateDirty)
{
    ClapTestHost clap (linkedModule());
    ASSERT_TRUE (clap.create());
    auto& processor = processorOf (clap);

    // The change is only counted once runCallbacks serves the main-thread request, so dirtyMarks
    // is checked after it.
    processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withNonParameterStateChanged (true));
    EXPECT_GT (clap.callbackRequests, 0) << "the host is asked for its main thread";
    clap.runCallbacks();
    EXPECT_EQ (clap.dirtyMarks, 1);

    // A parameter's text changing asks the host to read the texts again.
    const int rescansBefore = clap.rescans;
    // A changed parameter text gives a rescan, not a second dirty mark, so dirtyMarks stays at 1.
    processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withParameterInfoChanged (true));
    clap.runCallbacks();
    EXPECT_GT (clap.rescans, rescansBefore);
    EXPECT_EQ (clap.dirtyMarks, 1);
}

TEST (ClapLayer, ADrawnWaveformMarksTheStateDirty)
{
    ClapTestHost clap (linkedModule());
    ASSERT_TRUE (clap.create());
    auto* processor = dynamic_cast<QuilletProcessor*> (&processorOf (clap));
    ASSERT_NE (processor, nullptr);

    // A stroke in the window's waveform editor: no parameter moves, yet the song must be saved.
    LfoWaveformEditor editor;
    editor.setSize (336, 176);
    LfoWaveformBinding binding (*processor, 1, editor);
    binding.drawPoints (20, 0.5f, 40, -0.5f);
    binding.drawPoints (40, -0.5f, 60, 0.25f);

    // The dirty mark only comes through the main-thread callback, so a missing request would make
    // the next check meaningless.
    ASSERT_GT (clap.callbackRequests, 0) << "the host is asked for its main thread";
    clap.runCallbacks();
    // Two strokes still give one dirty mark after a single runCallbacks.
    EXPECT_EQ (clap.dirtyMarks, 1);
}

TEST (ClapLayer, OfflineRenderingReachesTheProcessor)
{
    ClapTestHost clap (linkedModule());
    ASSERT_TRUE (clap.create());
    const auto* render = clap.extension<clap_plugin_render_t> (CLAP_EXT_RENDER);
    auto& processor = processorOf (clap);

    // The processor starts realtime, and each set call shows on it at once, in both directions.
    EXPECT_FALSE (processor.isNonRealtime());
    ASSERT_TRUE (render->set (clap.plugin, CLAP_RENDER_OFFLINE));
    EXPECT_TRUE (processor.isNonRealtime());
    ASSERT_TRUE (render->set (clap.plugin, CLAP_RENDER_REALTIME));
    EXPECT_FALSE (processor.isNonRealtime());
}

TEST (ClapLayer, ABlockThatMeetsARestorePassesTheDrySignalWithoutWaiting)
{
    // Stereo, mono into stereo, and mono, so the dry copy below is checked for every layout.
    for (const auto& [inputs, outputs] : { std::pair { 2, 2 }, std::pair { 1, 2 }, std::pair { 1, 1 } })
    {
        SCOPED_TRACE (std::to_string (inputs) + " to " + std::to_string (outputs));
        ClapTestHost clap (linkedModule());
        ASSERT_TRUE (clap.create());

        setUpAudibleEcho (clap);

        ASSERT_TRUE (clap.activate (44100.0, 512, inputs, outputs));
        auto& processor = processorOf (clap);

        // Build up an echo.
        const auto noise = [] (int channels, int seed)
        {
            juce::Random random (seed);
            juce::AudioBuffer<float> b (channels, 512);

            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < 512; ++i)
                    b.setSample (ch, i, random.nextFloat() - 0.5f);

            return b;
        };

        juce::AudioBuffer<float> out (outputs, 512);

        // 200 blocks of 512 frames, about 2.3 s at 44.1 kHz, fill the delay so the echo is
        // audible.
        for (int block = 0; block < 200; ++block)
            clap.process (noise (inputs, block), out, 0, 512);

        // Seed 999 differs from the 0 to 199 used above, so this block is new signal.
        const auto input = noise (inputs, 999);

        // A restore on another thread holds the callback lock.
        std::atomic<bool> held { false }, release { false };
        std::thread restore ([&]
        {
            const juce::ScopedLock lock (processor.getCallbackLock());
            held = true;

            while (! release.load())
                std::this_thread::yield();
        });

        // The test waits until the other thread owns the lock, so process meets a held lock and
        // does not just race it.
        while (! held.load())
            std::this_thread::yield();

        // If process waited for the lock, the test would hang here: release is only set after it
        // returns.
        clap.process (input, out, 0, 512);
        release = true;
        restore.join();

        // jmin maps each output to an input channel; with one input, both outputs are compared
        // with input channel 0.
        for (int ch = 0; ch < outputs; ++ch)
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ (out.getSample (ch, i), input.getSample (juce::jmin (ch, inputs - 1), i)) << ch << ", " << i;

        // With the lock free again the echo is back.
        clap.process (input, out, 0, 512);
        float difference = 0.0f;

        for (int ch = 0; ch < outputs; ++ch)
            for (int i = 0; i < 512; ++i)
                difference = juce::jmax (difference, std::abs (out.getSample (ch, i) - input.getSample (juce::jmin (ch, inputs - 1), i)));

        // Some sample differs from the dry input by more than 0.01, so the wet echo is present
        // again.
        EXPECT_GT (difference, 0.01f);
    }
}

TEST (ClapLayer, HostRestoresRacingTheWindowsPresetLoadsLeaveTheEchoRunning)
{
    ClapTestHost clap (linkedModule());
    ASSERT_TRUE (clap.create());

    setUpAudibleEcho (clap);
    ASSERT_TRUE (clap.activate (44100.0, 512, 2, 2));

    auto* processor = dynamic_cast<QuilletProcessor*> (&processorOf (clap));
    ASSERT_NE (processor, nullptr);

    // savePresetFile is checked to return an empty string on success.
    const juce::TemporaryFile presetFile (".qzp");
    ASSERT_TRUE (processor->savePresetFile (presetFile.getFile().getFullPathName()).isEmpty());
    // Both the preset and the state are taken after the echo setup, so either restore path brings
    // back the same echo.
    const auto state = clap.saveState();

    juce::Random random (3);
    juce::AudioBuffer<float> input (2, 512), out (2, 512);

    for (int round = 0; round < 4; ++round)
    {
        SCOPED_TRACE (round);

        // Ten host restores on the host's thread against ten preset loads on the window's.
        std::thread host ([&]
        {
            for (int i = 0; i < 10; ++i)
                clap.loadState (state);
        });

        // The test thread plays the window's role, loading the preset while the host thread runs
        // loadState at the same time.
        for (int i = 0; i < 10; ++i)
            processor->loadPresetFile (presetFile.getFile().getFullPathName());

        host.join();
        // Neither path may leave the processor suspended once both threads are done.
        ASSERT_FALSE (processor->isSuspended());

        // Blocks pass wet again: the echo of what went in comes back.
        float difference = 0.0f;

        // 30 blocks, about 0.35 s, of fresh noise; difference keeps the largest gap from the dry
        // input over all of them.
        for (int block = 0; block < 30; ++block)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    input.setSample (ch, i, random.nextFloat() - 0.5f);

            clap.process (input, out, 0, 512);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    difference = juce::jmax (difference, std::abs (out.getSample (ch, i) - input.getSample (ch, i)));
        }

        EXPECT_GT (difference, 0.01f);
    }
}
} // namespace quillet::claptest
