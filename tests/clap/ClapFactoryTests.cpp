// The module as a host first sees it: the entry, the factory, the descriptor, the extensions.

#include "ClapTestSupport.h"

#include <cstring>

namespace quillet::claptest
{
// Checks the built module the way a host first sees it. The entry's version must be at least 1.2.
// The factory must offer exactly one descriptor, with the product identity and audio-effect first
// among its feature tags. A second index, unknown factories and unknown plug-in ids must all be
// refused. The extension set must match the implemented list exactly, including null for unknown
// and null ids. A last test activates two instances at different rates and layouts and checks that
// a value flushed into one does not show up in the other, so parameter state belongs to each
// instance.
TEST (ClapFactory, OffersOneAudioEffectWithTheProductIdentity)
{
    auto& module = builtModule();
    ASSERT_TRUE (module.isOpen()) << module.getError();

    EXPECT_EQ (module.entry->clap_version.major, 1u);
    EXPECT_GE (module.entry->clap_version.minor, 2u);
    ASSERT_EQ (module.factory->get_plugin_count (module.factory), 1u);

    const auto* d = module.factory->get_plugin_descriptor (module.factory, 0);
    ASSERT_NE (d, nullptr);
    EXPECT_STREQ (d->id, "com.Corvane.Quillet");
    EXPECT_STREQ (d->name, "Quillet");
    EXPECT_STREQ (d->vendor, "Corvane");
    EXPECT_STREQ (d->version, "1.0.0");

    std::vector<std::string> features;

    // The features are a null-terminated array of C strings, so a null list leaves the vector
    // empty.
    for (auto* f = d->features; f != nullptr && *f != nullptr; ++f)
        features.emplace_back (*f);

    // The main category must come first. The loop then only checks that each tag is present, in
    // any order.
    EXPECT_EQ (features.front(), "audio-effect");
    for (const char* expected : { "audio-effect", "delay", "stereo", "mono" })
        EXPECT_NE (std::find (features.begin(), features.end(), expected), features.end()) << expected;
}

TEST (ClapFactory, RefusesWhatItDoesNotHave)
{
    auto& module = builtModule();
    ASSERT_TRUE (module.isOpen()) << module.getError();

    EXPECT_EQ (module.factory->get_plugin_descriptor (module.factory, 1), nullptr);
    // Asking for a factory the module does not offer returns null, the same as for a made-up id.
    EXPECT_EQ (module.entry->get_factory ("clap.preset-discovery-factory/2"), nullptr);
    EXPECT_EQ (module.entry->get_factory ("nonsense"), nullptr);

    ClapTestHost wrongId (module);
    // create fails for any id the factory does not list, the empty one included.
    EXPECT_FALSE (wrongId.create ("com.Corvane.Other"));
    EXPECT_FALSE (wrongId.create (""));
}

TEST (ClapFactory, ListsTheExtensionsItImplementsAndNoOthers)
{
    ClapTestHost clap (builtModule());
    ASSERT_TRUE (clap.create());

    for (const char* id : { CLAP_EXT_AUDIO_PORTS, CLAP_EXT_AUDIO_PORTS_CONFIG, CLAP_EXT_PARAMS, CLAP_EXT_STATE,
                            CLAP_EXT_LATENCY, CLAP_EXT_TAIL, CLAP_EXT_RENDER, CLAP_EXT_GUI,
                            CLAP_EXT_TIMER_SUPPORT, CLAP_EXT_POSIX_FD_SUPPORT })
        EXPECT_NE (clap.plugin->get_extension (clap.plugin, id), nullptr) << id;

    // Near misses, such as a later revision of the params id, must count as unknown.
    for (const char* id : { "clap.note-ports", "clap.voice-info", "clap.params/2", "clap.unknown", "" })
        EXPECT_EQ (clap.plugin->get_extension (clap.plugin, id), nullptr) << id;

    EXPECT_EQ (clap.plugin->get_extension (clap.plugin, nullptr), nullptr);
}

TEST (ClapFactory, InstancesLiveSideBySide)
{
    ClapTestHost first (builtModule()), second (builtModule());
    ASSERT_TRUE (first.create());
    ASSERT_TRUE (second.create());
    ASSERT_TRUE (first.activate (48000.0, 256, 2, 2));
    ASSERT_TRUE (second.activate (44100.0, 128, 1, 2));

    const auto mix = first.idOf ("Echo Mix");
    InputEvents events;
    events.addParamValue (mix, 0.125);
    first.flushValues (events);

    EXPECT_DOUBLE_EQ (first.getValue (mix), 0.125);
    // Only the first instance received the flush, so the second must still hold some other value.
    EXPECT_NE (second.getValue (mix), 0.125);
}
} // namespace quillet::claptest
