#pragma once

#include <juce_core/juce_core.h>

namespace quillet::test
{
/** The maker's folder inside the test's temporary home (HOME is set by the test main). */
inline juce::File makerFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Corvane");
}

/** Removes everything the plug-in wrote below the maker's folder, so each test starts clean. */
inline void clearMakerFolder()
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName();

    // Guard against ever cleaning a real home: the test main points HOME at /tmp.
    if (home.startsWith ("/tmp/"))
        makerFolder().deleteRecursively (false);
}

inline juce::File settingsFile (const juce::String& name)
{
    return makerFolder().getChildFile ("Settings").getChildFile (name);
}
} // namespace quillet::test
