// The built VST3 module's editor as a host opens it: never made for a host that does not ask,
// made at the stored scale's size when one does, and gone without a trace when it closes.

#include <gtest/gtest.h>

#include "PluginHost.h"
#include "support/TestHome.h"

#include <X11/Xlib.h>

namespace
{
    juce::File productSettings() { return quillet::test::settingsFile ("Quillet.qzs"); }

    /** Notices off and a stored window scale, written before the module builds its processor. */
    void storeSettings (double windowScale)
    {
        quillet::test::clearMakerFolder();
        auto global = quillet::test::settingsFile ("Corvane.qzs");
        global.getParentDirectory().createDirectory();
        global.replaceWithText ("<CORVANE_GLOBAL_SETTINGS QZ-pn1=\"0\"/>");
        productSettings().replaceWithText ("<Quillet_GLOBAL_SETTINGS WindowSize=\"" + juce::String (windowScale) + "\"/>");
    }

    bool pumpUntil (const std::function<bool()>& condition, int limitMs)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) limitMs;

        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;

            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }

        return true;
    }

    // Like a desktop host, the test keeps X errors from ending the process.
    int ignoreXError (Display*, XErrorEvent*) { return 0; }

    int threadCount()
    {
        return juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories);
    }

    struct LoadedModule
    {
        explicit LoadedModule (double windowScale)
        {
            storeSettings (windowScale);
            juce::String error;
            loaded = host.load (QUILLET_VST3_PATH, error);
            EXPECT_TRUE (loaded) << error;
        }

        quillet::host::PluginHost host;
        bool loaded = false;
    };
}

TEST (EditorModule, aHostThatNeverOpensTheWindowNeverMakesOne)
{
    LoadedModule module (1.0);
    ASSERT_TRUE (module.loaded);
    ASSERT_TRUE (module.host.prepare (48000.0, 256));
    EXPECT_TRUE (module.host.getInstance().hasEditor());

    juce::AudioBuffer<float> block (2, 256);
    block.clear();
    module.host.processBlock (block);

    // An editor saves the settings 1.5 s after it opens; without one nothing is written.
    ASSERT_TRUE (productSettings().deleteFile());
    pumpUntil ([] { return false; }, 2000);
    EXPECT_FALSE (productSettings().existsAsFile());
    EXPECT_EQ (module.host.getInstance().getActiveEditor(), nullptr);
}

TEST (EditorModule, opensAtTheStoredScalesSizeAndFiftyOpensLeaveNothingRunning)
{
    struct Case { double scale; int width, height; };

    for (const auto c : { Case { 1.0, 480, 460 }, Case { 1.25, 600, 575 } })
    {
        LoadedModule module (c.scale);
        ASSERT_TRUE (module.loaded);

        // The first window starts the module's own timer and message threads, which stay.
        delete module.host.getInstance().createEditorIfNeeded();
        pumpUntil ([] { return false; }, 200);
        const auto threads = threadCount();

        for (int i = 0; i < 50; ++i)
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (module.host.getInstance().createEditorIfNeeded());
            ASSERT_NE (editor, nullptr);
            EXPECT_EQ (editor->getWidth(), c.width) << c.scale;
            EXPECT_EQ (editor->getHeight(), c.height) << c.scale;

            // Only a desktop host shows it; a headless run opens and closes the view alone.
            if (std::getenv ("DISPLAY") != nullptr)
            {
                XSetErrorHandler (ignoreXError);
                editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
                editor->setVisible (true);
                pumpUntil ([&] { return editor->isShowing(); }, 2000);
            }
        }

        // An open editor saves the settings 1.5 s after it opens; a closed one leaves no timer to save.
        {
            productSettings().deleteFile();
            std::unique_ptr<juce::AudioProcessorEditor> editor (module.host.getInstance().createEditorIfNeeded());
            EXPECT_TRUE (pumpUntil ([] { return productSettings().existsAsFile(); }, 5000));
        }

        ASSERT_TRUE (productSettings().deleteFile());
        pumpUntil ([] { return false; }, 1700);
        EXPECT_FALSE (productSettings().existsAsFile()) << c.scale;
        EXPECT_TRUE (pumpUntil ([&] { return threadCount() <= threads; }, 5000)) << threadCount() - threads;
    }
}
