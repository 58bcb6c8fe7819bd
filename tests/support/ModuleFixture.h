#pragma once

#include <gtest/gtest.h>

#include "PluginHost.h"

namespace quillet::test
{
/** The built VST3 module loaded through the host harness; null (and a failure) when it will not load. */
inline std::unique_ptr<quillet::host::PluginHost> loadModule()
{
    auto host = std::make_unique<quillet::host::PluginHost>();
    juce::String error;

    if (! host->load (QUILLET_VST3_PATH, error))
    {
        ADD_FAILURE() << "cannot load the module: " << error;
        return nullptr;
    }

    return host;
}

/** Every parameter's normalised value as the host reads it, in host order. */
inline std::vector<float> parameterValues (const quillet::host::PluginHost& host)
{
    std::vector<float> values;

    for (const auto& info : host.listParameters())
        values.push_back (info.value);

    return values;
}

/** Loads the built VST3 module through the host harness, as a DAW would. */
struct ModuleFixture : ::testing::Test
{
    quillet::host::PluginHost host;

    void SetUp() override
    {
        juce::String error;
        ASSERT_TRUE (host.load (QUILLET_VST3_PATH, error)) << error;
    }

    void TearDown() override
    {
        if (host.isLoaded())
            host.release();
    }
};
} // namespace quillet::test
