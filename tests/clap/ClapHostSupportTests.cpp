// Ports and their configurations, latency, tail, render mode, the window and the message loop.

#include "ClapTestSupport.h"
#include "tests/support/RoadComparison.h"

#include <cstring>
#include <limits>

namespace quillet::claptest
{
// Tests the host-facing extensions beyond the factory. It covers the three port layouts and when
// they may be switched, the mono-to-stereo layout, and latency and tail compared with the VST3
// build. It also covers activation limits on rate and block range, offline rendering against real
// time, the window API with no display, and how the plug-in keeps its message loop going through a
// host's descriptors or a timer. Each test builds its own host on builtModule and creates an
// instance before anything else.
TEST (ClapPorts, OffersTheThreeLayoutsAndSelectsThemOnlyWhileInactive)
{
    ClapTestHost clap (builtModule());
    ASSERT_TRUE (clap.create());
    const auto* configs = clap.extension<clap_plugin_audio_ports_config_t> (CLAP_EXT_AUDIO_PORTS_CONFIG);
    const auto* ports = clap.extension<clap_plugin_audio_ports_t> (CLAP_EXT_AUDIO_PORTS);
    ASSERT_NE (configs, nullptr);
    ASSERT_NE (ports, nullptr);

    ASSERT_EQ (configs->count (clap.plugin), 3u);

    // Layouts in index order: mono, mono in with stereo out, then stereo. Each has one main port
    // on each side.
    const struct { uint32_t in, out; const char* inType; const char* outType; } expected[] {
        { 1, 1, CLAP_PORT_MONO, CLAP_PORT_MONO },
        { 1, 2, CLAP_PORT_MONO, CLAP_PORT_STEREO },
        { 2, 2, CLAP_PORT_STEREO, CLAP_PORT_STEREO },
    };

    for (uint32_t i = 0; i < 3; ++i)
    {
        clap_audio_ports_config_t c {};
        ASSERT_TRUE (configs->get (clap.plugin, i, &c));
        EXPECT_EQ (c.input_port_count, 1u);
        EXPECT_EQ (c.output_port_count, 1u);
        EXPECT_TRUE (c.has_main_input);
        EXPECT_TRUE (c.has_main_output);
        EXPECT_EQ (c.main_input_channel_count, expected[i].in);
        EXPECT_EQ (c.main_output_channel_count, expected[i].out);
        EXPECT_STREQ (c.main_input_port_type, expected[i].inType);
        EXPECT_STREQ (c.main_output_port_type, expected[i].outType);

        // Selecting by the id the config reported, while inactive, must change what the ports
        // extension then reports.
        ASSERT_TRUE (configs->select (clap.plugin, c.id));

        clap_audio_port_info_t in {}, out {};
        ASSERT_EQ (ports->count (clap.plugin, true), 1u);
        ASSERT_EQ (ports->count (clap.plugin, false), 1u);
        ASSERT_TRUE (ports->get (clap.plugin, 0, true, &in));
        ASSERT_TRUE (ports->get (clap.plugin, 0, false, &out));
        EXPECT_EQ (in.channel_count, expected[i].in);
        EXPECT_EQ (out.channel_count, expected[i].out);
        EXPECT_NE (in.flags & CLAP_AUDIO_PORT_IS_MAIN, 0u);
        EXPECT_STREQ (out.port_type, expected[i].outType);
        // An in-place pair is offered only when the channel counts match. That is configs 0 and 2,
        // not the one-in, two-out layout.
        EXPECT_EQ (in.in_place_pair == CLAP_INVALID_ID, expected[i].in != expected[i].out);
    }

    clap_audio_ports_config_t none {};
    clap_audio_port_info_t info {};
    // Index 3 is one past the last config, and port index 1 is past the single input port.
    EXPECT_FALSE (configs->get (clap.plugin, 3, &none));
    EXPECT_FALSE (configs->select (clap.plugin, 3));
    EXPECT_FALSE (ports->get (clap.plugin, 1, true, &info));

    ASSERT_TRUE (clap.activate (44100.0, 128, 1, 2));
    // After activation, a switch to another layout is refused.
    EXPECT_FALSE (configs->select (clap.plugin, 2)) << "an active instance keeps its ports";
}

TEST (ClapPorts, MonoToStereoFeedsBothSides)
{
    ClapTestHost clap (builtModule());
    ASSERT_TRUE (clap.create());
    // With the echo silenced, the test looks only at how the one input channel is spread to two
    // outputs.
    applyToClap (clap, { { "Echo Mix", "", 0.0f } });   // dry only
    ASSERT_TRUE (clap.activate (44100.0, 256, 1, 2));

    const auto input = quillet::host::makeSine (1, 2048, 44100.0, 440.0);
    const auto output = clap.render (input);

    // Exact equality at every sample: both sides must carry the same signal, not merely a close
    // one.
    for (int i = 0; i < 2048; ++i)
        ASSERT_EQ (output.getSample (0, i), output.getSample (1, i)) << i;

    // Without this check, two silent channels would also pass the equality test.
    EXPECT_GT (output.getMagnitude (0, 0, 2048), 0.1f);
}

TEST (ClapInstance, ReportsNoLatencyAndTheVst3ModulesTail)
{
    ClapTestHost clap (builtModule());
    ASSERT_TRUE (clap.create());
    auto vst3 = loadVst3();
    ASSERT_NE (vst3, nullptr);

    // Both builds get the same settings, so their tails can be compared.
    applyToClap (clap, nonDefaultSettings());
    applyToVst3 (*vst3, nonDefaultSettings());

    constexpr double rate = 48000.0;
    ASSERT_TRUE (clap.activate (rate, 256, 2, 2));
    ASSERT_TRUE (vst3->prepare (rate, 256, 2, 2));

    const auto* latency = clap.extension<clap_plugin_latency_t> (CLAP_EXT_LATENCY);
    const auto* tail = clap.extension<clap_plugin_tail_t> (CLAP_EXT_TAIL);
    EXPECT_EQ (latency->get (clap.plugin), 0u);

    const auto seconds = vst3->getTailLengthSeconds();
    ASSERT_GT (seconds, 0.0);
    // The tail is reported in samples: the VST3 seconds times the rate, rounded up. For example,
    // 2.5 s at 48000 Hz gives 120000.
    EXPECT_EQ (tail->get (clap.plugin), (uint32_t) std::ceil (seconds * rate));
}

TEST (ClapInstance, ActivationRefusesRatesAndBlockRangesItCannotRunAt)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto inf = std::numeric_limits<double>::infinity();

    struct Case { double rate; uint32_t minFrames, maxFrames; bool accepted; };
    // The refused cases cover zero, negative, not-a-number, infinite and far too high rates, zero
    // frame counts, an inverted range, and maximums above 0x7fffffff.
    const Case cases[] {
        { 48000.0, 1, 512, true },
        { 192000.0, 64, 64, true },
        { 44100.0, 1, 1, true },
        { 96000.0, 32, 0x7fffffffu, true },          // the most the standard allows, served in pieces
        { 0.0, 1, 512, false },
        { -48000.0, 1, 512, false },
        { nan, 1, 512, false },
        { inf, 1, 512, false },
        { -inf, 1, 512, false },
        { 1.0e12, 1, 512, false },                   // past any rate the delay memory can hold
        { 1536000.0 * 1.001, 1, 512, false },
        { 48000.0, 0, 512, false },
        { 48000.0, 1, 0, false },
        { 48000.0, 0, 0, false },
        { 48000.0, 512, 256, false },                // a range whose least exceeds its most
        { 48000.0, 1, 0x80000000u, false },
        { 48000.0, 1, 0xffffffffu, false },
    };

    ClapTestHost clap (builtModule());
    ASSERT_TRUE (clap.create());
    const auto* plugin = clap.plugin;
    const auto* tail = clap.extension<clap_plugin_tail_t> (CLAP_EXT_TAIL);

    // The tail in seconds, from a plain activation: accepted rates must report it at their own rate.
    ASSERT_TRUE (plugin->activate (plugin, 48000.0, 1, 512));
    // Turning the tail back into seconds lets each accepted rate be checked against its own
    // expected sample count.
    const auto tailSeconds = tail->get (plugin) / 48000.0;
    plugin->deactivate (plugin);
    ASSERT_GT (tailSeconds, 0.0);

    juce::AudioBuffer<float> in (2, 256), out (2, 256);
    in.clear();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "rate " << c.rate << ", frames " << c.minFrames << " .. " << c.maxFrames);
        // One instance serves every case, so each accepted case must deactivate again before the
        // next one begins.
        ASSERT_EQ (plugin->activate (plugin, c.rate, c.minFrames, c.maxFrames), c.accepted);

        if (! c.accepted)
        {
            EXPECT_FALSE (plugin->start_processing (plugin)) << "still inactive";
            // A refused activation must leave processing impossible as well, not just report
            // failure.
            EXPECT_EQ (clap.process (in, out, 0, 64), CLAP_PROCESS_ERROR);
            continue;
        }

        // The tolerance grows with the rate: one sample plus one more per 48000 Hz. For example,
        // 192000 Hz allows 5 samples.
        EXPECT_NEAR (tail->get (plugin), tailSeconds * c.rate, 1.0 + c.rate / 48000.0) << "the host's rate, not another";
        ASSERT_TRUE (plugin->start_processing (plugin));
        // Blocks are capped at the 256-frame buffers, and the case limited to one frame processes
        // a single frame.
        const auto frames = (int) std::min<uint32_t> (c.maxFrames, 256);
        EXPECT_EQ (clap.process (in, out, 0, frames), CLAP_PROCESS_CONTINUE);
        plugin->stop_processing (plugin);
        plugin->deactivate (plugin);
    }
}

TEST (ClapInstance, OfflineRenderingIsAccepted)
{
    ClapTestHost clap (builtModule());
    ASSERT_TRUE (clap.create());
    const auto* render = clap.extension<clap_plugin_render_t> (CLAP_EXT_RENDER);
    ASSERT_NE (render, nullptr);

    EXPECT_FALSE (render->has_hard_realtime_requirement (clap.plugin));
    EXPECT_TRUE (render->set (clap.plugin, CLAP_RENDER_OFFLINE));
    // A mode value outside the defined ones is refused.
    EXPECT_FALSE (render->set (clap.plugin, 7));

    // Offline, the echo still comes out as in real time.
    applyToClap (clap, nonDefaultSettings());
    ASSERT_TRUE (clap.activate (44100.0, 512, 2, 2));
    // Two channels of 44100 samples, one second at this rate.
    const auto input = quillet::host::makeImpulse (2, 44100);
    const auto offline = clap.render (input);

    // A second instance with the same settings, left in its default mode, gives the real-time
    // reference.
    ClapTestHost realtime (builtModule());
    ASSERT_TRUE (realtime.create());
    applyToClap (realtime, nonDefaultSettings());
    ASSERT_TRUE (realtime.activate (44100.0, 512, 2, 2));
    const auto live = realtime.render (input);

    // Offline the engine takes its call-per-stretch road, in real time the whole-block one.
    echoroads::expectClose (offline, live, "offline against real time");

    // Switching back to real time is accepted as well.
    EXPECT_TRUE (render->set (clap.plugin, CLAP_RENDER_REALTIME));
}

TEST (ClapGui, WithoutADisplayCreatingTheWindowFailsCleanly)
{
    ClapTestHost clap (builtModule());
    ASSERT_TRUE (clap.create());
    const auto* gui = clap.extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
    ASSERT_NE (gui, nullptr);

    // Only an embedded X11 window is supported. Floating windows, other APIs and a null API are
    // all refused.
    EXPECT_TRUE (gui->is_api_supported (clap.plugin, CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE (gui->is_api_supported (clap.plugin, CLAP_WINDOW_API_X11, true));
    EXPECT_FALSE (gui->is_api_supported (clap.plugin, "win32", false));
    EXPECT_FALSE (gui->is_api_supported (clap.plugin, nullptr, false));

    const char* api = nullptr;
    bool floating = true;
    ASSERT_TRUE (gui->get_preferred_api (clap.plugin, &api, &floating));
    EXPECT_STREQ (api, CLAP_WINDOW_API_X11);
    EXPECT_FALSE (floating);

    EXPECT_FALSE (gui->create (clap.plugin, "cocoa", false));
    // Tests run with DISPLAY hidden, so even the supported API fails to create a window here.
    EXPECT_FALSE (gui->create (clap.plugin, CLAP_WINDOW_API_X11, false)) << "no display to embed into";

    uint32_t w = 0, h = 0;
    clap_window_t window {};
    window.api = CLAP_WINDOW_API_X11;
    // With no window created, every later call must fail whatever parent id is given, and destroy
    // must still be allowed.
    window.x11 = 1234;
    EXPECT_FALSE (gui->get_size (clap.plugin, &w, &h));
    EXPECT_FALSE (gui->set_parent (clap.plugin, &window));
    EXPECT_FALSE (gui->show (clap.plugin));
    gui->destroy (clap.plugin);
}

TEST (ClapEventLoop, AHostWithFdSupportRunsJucesDescriptors)
{
    ClapTestHost::Options options;
    options.offerFdSupport = true;
    options.offerTimerSupport = true;

    {
        ClapTestHost clap (builtModule(), options);
        ASSERT_TRUE (clap.create());
        // When fd support is offered, the plug-in registers its descriptors during create and asks
        // for no timer.
        EXPECT_FALSE (clap.registeredFds.empty()) << "at least JUCE's message queue";
        EXPECT_TRUE (clap.timers.empty()) << "descriptors are enough; no polling timer";

        // The host's loop reports a readable descriptor: the plug-in serves it without blocking.
        const auto* fdSupport = clap.extension<clap_plugin_posix_fd_support_t> (CLAP_EXT_POSIX_FD_SUPPORT);
        ASSERT_NE (fdSupport, nullptr);
        // -1 was never registered and cannot be read, so this call returns only if the handler
        // does not wait for data.
        fdSupport->on_fd (clap.plugin, -1, CLAP_POSIX_FD_READ);

        // The pointer is cleared after destroy so the destroyed instance is not used again. The
        // host's registrations are then checked while the host object still exists.
        clap.plugin->destroy (clap.plugin);
        clap.plugin = nullptr;
        EXPECT_TRUE (clap.registeredFds.empty()) << "all given back on destruction";
    }

    // A host with timers only: one timer drives the loop.
    ClapTestHost::Options timersOnly;
    timersOnly.offerTimerSupport = true;
    ClapTestHost clap (builtModule(), timersOnly);
    ASSERT_TRUE (clap.create());
    // Without fd support, the plug-in falls back to exactly one timer.
    ASSERT_EQ (clap.timers.size(), 1u);

    const auto* timer = clap.extension<clap_plugin_timer_support_t> (CLAP_EXT_TIMER_SUPPORT);
    timer->on_timer (clap.plugin, clap.timers.front());
    // A timer id the plug-in never registered must leave it unaffected.
    timer->on_timer (clap.plugin, 9999);   // not ours: ignored

    // State and parameters work the same with the host's loop.
    applyToClap (clap, nonDefaultSettings());
    // Parameters and saved state behave the same when a host timer drives the loop.
    EXPECT_FALSE (clap.saveState().empty());
}
} // namespace quillet::claptest
