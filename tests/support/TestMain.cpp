// Test entry: every test runs with HOME pointed at a fresh temporary folder, so no
// test reads or writes the real user's documents, and with JUCE's message manager up.

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    char templ[] = "/tmp/quillet-test-home-XXXXXX";

    if (const char* home = ::mkdtemp (templ))
    {
        ::setenv ("HOME", home, 1);
        ::setenv ("XDG_DOCUMENTS_DIR", (std::string (home) + "/Documents").c_str(), 1);
        ::setenv ("XDG_CONFIG_HOME", (std::string (home) + "/.config").c_str(), 1);
        ::setenv ("XDG_DATA_HOME", (std::string (home) + "/.local/share").c_str(), 1);
    }

    // Only the window tests that run under Xvfb get a display, handed over in their own variable.
    if (const char* display = ::getenv ("QUILLET_WINDOW_DISPLAY"); display != nullptr && *display != 0)
        ::setenv ("DISPLAY", display, 1);
    else
        ::unsetenv ("DISPLAY");

    testing::InitGoogleTest (&argc, argv);
    int result = 0;

    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    // The temporary home goes with the process.
    if (const char* home = ::getenv ("HOME"); home != nullptr && juce::String (home).startsWith ("/tmp/quillet-test-home-"))
        juce::File (home).deleteRecursively();

    return result;
}
