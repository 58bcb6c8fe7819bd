// The module's one exported symbol, clap_entry, and its plug-in factory.

#include "QuilletClapPlugin.h"

namespace
{
    // The list ends with nullptr, which marks its end for anyone walking the descriptor's
    // features.
    const char* const features[] {
        CLAP_PLUGIN_FEATURE_AUDIO_EFFECT,
        CLAP_PLUGIN_FEATURE_DELAY,
        CLAP_PLUGIN_FEATURE_STEREO,
        CLAP_PLUGIN_FEATURE_MONO,
        nullptr
    };

    const clap_plugin_descriptor_t descriptor {
        { QUILLET_CLAP_VERSION_MAJOR, QUILLET_CLAP_VERSION_MINOR, QUILLET_CLAP_VERSION_REVISION },
        "com.Corvane.Quillet",
        "Quillet",
        "Corvane",
        "",
        "",
        "",
        "1.0.0",
        "Multi-tap echo",
        features
    };

    const clap_plugin_factory_t factory {
        [] (const clap_plugin_factory_t*) -> uint32_t { return 1; },
        [] (const clap_plugin_factory_t*, uint32_t index) -> const clap_plugin_descriptor_t*
        {
            // The factory offers a single plug-in, so only index 0 has a descriptor.
            return index == 0 ? &descriptor : nullptr;
        },
        [] (const clap_plugin_factory_t*, const clap_host_t* host, const char* pluginId) -> const clap_plugin_t*
        {
            // Creation is refused for a null host, a different plug-in id, or a host whose CLAP
            // version fails the compatibility check.
            if (host == nullptr || pluginId == nullptr || std::strcmp (pluginId, descriptor.id) != 0
                || ! clap_version_is_compatible (host->clap_version))
                return nullptr;

            // The plug-in is created on the heap and handed out as its clap_plugin_t; the factory
            // keeps no pointer to it.
            return (new quillet::clap::QuilletClapPlugin (host, &descriptor))->getClapPlugin();
        }
    };

    // Init succeeds for any non-null path, and deinit has nothing to undo.
    bool entryInit (const char* path) { return path != nullptr; }
    void entryDeinit() {}

    const void* entryGetFactory (const char* id)
    {
        // Only the plug-in factory id is answered; any other id gets nullptr.
        return id != nullptr && std::strcmp (id, CLAP_PLUGIN_FACTORY_ID) == 0 ? &factory : nullptr;
    }
}

extern "C" __attribute__ ((visibility ("default"))) const clap_plugin_entry_t clap_entry {
    { QUILLET_CLAP_VERSION_MAJOR, QUILLET_CLAP_VERSION_MINOR, QUILLET_CLAP_VERSION_REVISION },
    entryInit,
    entryDeinit,
    entryGetFactory
};
