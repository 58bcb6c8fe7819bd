#pragma once

#include <gtest/gtest.h>

#include "PluginHost.h"

namespace quillet::test
{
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
