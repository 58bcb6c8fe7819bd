// The state block through the CLAP state extension, and across the two formats.

#include "ClapTestSupport.h"

namespace quillet::claptest
{
namespace
{
    // Builds name=text pairs for at most the first count VST3 parameters, stopping early if fewer
    // are listed. Callers pass 155, which leaves out the bypass that the VST3 layer adds at the
    // end.
    std::vector<std::string> textsOf (const quillet::host::PluginHost& vst3, size_t count)
    {
        std::vector<std::string> texts;
        const auto params = vst3.listParameters();

        for (size_t i = 0; i < count && i < params.size(); ++i)
            texts.push_back (params[i].name.toStdString() + "=" + params[i].text.toStdString());

        return texts;
    }

    /** A whole state block around the text: magic, length, text and its closing zero. */
    std::vector<uint8_t> wrapText (const std::string& text)
    {
        // The size is 8 header bytes, the text and one closing zero: a 10-byte text gives a
        // 19-byte block. The vector starts zeroed, so the last byte is already the zero.
        std::vector<uint8_t> b (8 + text.size() + 1, 0);
        // The stated length counts only the text, not the closing zero. Both words are copied in
        // host byte order.
        const juce::uint32 magic = 0x21324356, length = (juce::uint32) text.size();
        std::memcpy (b.data(), &magic, 4);
        std::memcpy (b.data() + 4, &length, 4);
        std::memcpy (b.data() + 8, text.data(), text.size());
        return b;
    }
}

TEST (ClapState, SavesTheSameBlockAsTheVst3Module)
{
    ClapTestHost clap (builtModule());
    ASSERT_TRUE (clap.create());
    auto vst3 = loadVst3();
    ASSERT_NE (vst3, nullptr);

    applyToClap (clap, nonDefaultSettings());
    applyToVst3 (*vst3, nonDefaultSettings());

    const auto fromClap = clap.saveState();
    // The VST3 state is reduced to the processor's block so that it can be compared byte for byte
    // with what CLAP saves.
    const auto fromVst3 = processorBlockOf (componentStateOf (vst3->getState()));

    ASSERT_FALSE (fromClap.empty());
    EXPECT_EQ (fromClap, fromVst3);
}

TEST (ClapState, RoundTripsBetweenTheFormats)
{
    auto vst3 = loadVst3();
    ASSERT_NE (vst3, nullptr);

    // CLAP to VST3.
    {
        ClapTestHost clap (builtModule());
        ASSERT_TRUE (clap.create());
        applyToClap (clap, nonDefaultSettings());

        // vst3StateFor puts the CLAP block into a VST3 state, and the VST3 texts must then match
        // the CLAP ones.
        vst3->setState (vst3StateFor (clap.saveState()));
        EXPECT_EQ (textsOf (*vst3, 155), textsOf (clap));
    }

    // VST3 to CLAP: other settings, then into a fresh CLAP instance.
    ASSERT_TRUE (vst3->setParameterText ("Echo Mix", "20"));
    ASSERT_TRUE (vst3->setParameterText ("Echo Tap 9", "50"));
    ASSERT_TRUE (vst3->setParameterText ("LFO 2 Sync", "SYNC"));

    ClapTestHost restored (builtModule());
    ASSERT_TRUE (restored.create());
    // The rescan count is taken before the load, so any rise can only come from the load itself.
    const int before = restored.rescans;
    const auto block = processorBlockOf (componentStateOf (vst3->getState()));
    ASSERT_TRUE (restored.loadState (block));

    EXPECT_EQ (textsOf (restored), textsOf (*vst3, 155));
    EXPECT_GT (restored.rescans, before) << "the host is told to read the values again";

    // And the restored instance saves what it was given.
    EXPECT_EQ (restored.saveState(), block);
}

TEST (ClapState, RefusesAStreamThatEndsEarlyOrIsNotAState)
{
    ClapTestHost source (builtModule());
    ASSERT_TRUE (source.create());
    applyToClap (source, nonDefaultSettings());
    const auto block = source.saveState();
    ASSERT_GT (block.size(), 100u);

    ClapTestHost clap (builtModule());
    ASSERT_TRUE (clap.create());
    const auto original = textsOf (clap);

    // The cut points are: an empty stream, a cut inside the 8-byte header (3 and 7), the header
    // alone (8), one text byte (9), half the block, and the whole block minus one byte. Every one
    // of them must fail and keep the current settings.
    for (const long cut : { 0L, 3L, 7L, 8L, 9L, (long) block.size() / 2, (long) block.size() - 1 })
    {
        SCOPED_TRACE (cut);
        EXPECT_FALSE (clap.loadState (block, cut));
        EXPECT_EQ (textsOf (clap), original) << "the current settings stay";
    }

    // The pattern i × 131 + 7, truncated to a byte, gives the same noise on every run, so any
    // failure can be repeated.
    std::vector<uint8_t> noise (block.size());
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = (uint8_t) (i * 131 + 7);

    EXPECT_FALSE (clap.loadState (noise));
    EXPECT_EQ (textsOf (clap), original);

    // A whole, well-formed block of another product's state is refused too.
    EXPECT_FALSE (clap.loadState (wrapText ("<Other_SETTINGS EchoMix=\"0.1\"/>")));
    EXPECT_EQ (textsOf (clap), original);

    // A stream that reports an error.
    clap_istream_t failing {};
    // This stream returns -1 on every call, so the load fails on its first read.
    failing.read = [] (const clap_istream_t*, void*, uint64_t) -> int64_t { return -1; };
    const auto* state = clap.extension<clap_plugin_state_t> (CLAP_EXT_STATE);
    EXPECT_FALSE (state->load (clap.plugin, &failing));
    EXPECT_FALSE (state->load (clap.plugin, nullptr));
    EXPECT_FALSE (state->save (clap.plugin, nullptr));

    // The whole block, read a byte at a time, is taken.
    EXPECT_TRUE (clap.loadState (block, -1, 1));
    EXPECT_EQ (textsOf (clap), textsOf (source));
}

// Each text is refused for a different reason: nesting 30000 levels deep, size, entity count
// within the size cap, and bytes that are not valid UTF-8. After each one the settings applied
// earlier must stay as they were.
TEST (ClapState, NestedAndEntityHeavyStatesAreRefusedAndTheStateKept)
{
    ClapTestHost clap (builtModule());
    ASSERT_TRUE (clap.create());
    applyToClap (clap, nonDefaultSettings());
    const auto original = textsOf (clap);

    std::string nested = "<Quillet_SETTINGS EchoMix=\"0.1\">";
    for (int i = 0; i < 30000; ++i) nested += "<A>";
    for (int i = 0; i < 30000; ++i) nested += "</A>";
    nested += "</Quillet_SETTINGS>";

    std::string heavy = "<Quillet_SETTINGS EchoMix=\"0.1\" Preset=\"";
    // 440000 entities of 9 bytes each come to 3,960,000 bytes, far above the 262,144-byte state
    // cap.
    for (int i = 0; i < 440000; ++i) heavy += "&#128512;";
    heavy += "\"/>";

    // Within the size cap: many entities, and bytes that are not UTF-8 where the tag names the
    // product with one byte changed.
    std::string heavyWithinCap = "<Quillet_SETTINGS EchoMix=\"0.1\" Preset=\"";
    // 28000 × 9 = 252,000 bytes, plus about a hundred bytes of tags, stays under the 262,144-byte
    // cap. This case is therefore refused for its content, not for its size.
    for (int i = 0; i < 28000; ++i) heavyWithinCap += "&#128512;";
    heavyWithinCap += "\"><Lfo1 Points=\"&amp;&lt;&gt;\"/></Quillet_SETTINGS>";

    const std::string notUtf8 = "<Quillet_SETTING\xff EchoMix=\"0.1\" Preset=\"\xc3\x28\xfe\"/>";

    for (const auto& text : { nested, heavy, heavyWithinCap, notUtf8 })
    {
        EXPECT_FALSE (clap.loadState (wrapText (text))) << "a refused block is a failed load";
        EXPECT_EQ (textsOf (clap), original) << text.size() << " bytes";
    }
}

TEST (ClapState, RefusesAnOutputStreamThatFails)
{
    ClapTestHost clap (builtModule());
    ASSERT_TRUE (clap.create());

    clap_ostream_t failing {};
    // This writer reports an error on every call, so save must fail.
    failing.write = [] (const clap_ostream_t*, const void*, uint64_t) -> int64_t { return -1; };
    const auto* state = clap.extension<clap_plugin_state_t> (CLAP_EXT_STATE);
    EXPECT_FALSE (state->save (clap.plugin, &failing));

    clap_ostream_t stuck {};
    // This writer accepts nothing and reports no error. Save must return false; if it kept
    // retrying, the test would never finish.
    stuck.write = [] (const clap_ostream_t*, const void*, uint64_t) -> int64_t { return 0; };
    EXPECT_FALSE (state->save (clap.plugin, &stuck));
}

TEST (ClapState, RestoreWhileProcessingKeepsAudioFlowing)
{
    ClapTestHost clap (builtModule());
    ASSERT_TRUE (clap.create());
    ClapTestHost source (builtModule());
    ASSERT_TRUE (source.create());
    applyToClap (source, nonDefaultSettings());
    const auto block = source.saveState();

    ASSERT_TRUE (clap.activate (44100.0, 256, 2, 2));
    const auto input = quillet::host::makeNoise (2, 256, 0.3f, 3);
    juce::AudioBuffer<float> out (2, 256);

    // Restores and blocks on two threads: neither waits on the other, every block is finite.
    std::atomic<bool> stop { false };
    // This thread restores the same block over and over while the main thread processes audio. The
    // two run at the same time, so a restore that blocked on processing, or the reverse, would
    // stall the loop.
    std::thread restorer ([&]
    {
        // At least one restore, however late the thread starts.
        do
            clap.loadState (block);
        while (! stop.load());
    });

    bool finite = true;

    // 400 blocks of 256 samples come to 102,400 samples, about 2.3 s at 44100 Hz.
    for (int i = 0; i < 400; ++i)
    {
        clap.process (input, out, 0, 256);

        // finite becomes false at the first NaN or infinity and stays false, so one bad sample
        // anywhere fails the test.
        for (int ch = 0; ch < 2; ++ch)
            for (int s = 0; s < 256; ++s)
                finite = finite && std::isfinite (out.getSample (ch, s));
    }

    // The restorer is stopped and joined before the check. Every restore loaded the source's
    // block, so the final texts must match the source.
    stop = true;
    restorer.join();
    EXPECT_TRUE (finite);
    EXPECT_EQ (textsOf (clap), textsOf (source));
}
} // namespace quillet::claptest
