// The settings menu's copy and paste through the system clipboard. The clipboard needs a
// display: ctest runs this suite under Xvfb; without one it is skipped (the text road itself
// is covered by the state tests).

#include "support/EditorFixture.h"
#include "support/MenuText.h"
#include "support/RecordingLauncher.h"
#include "support/TestHome.h"

#include "editor/menus/SettingsMenu.h"

TEST (ClipboardMenu, CopyThenPasteRestoresTheState)
{
    const char* display = std::getenv ("QUILLET_WINDOW_DISPLAY");

    if (display == nullptr || *display == 0)
        GTEST_SKIP() << "needs a display (runs under Xvfb)";

    quillet::test::clearMakerFolder();
    auto processor = quillet::test::makeProcessor();
    PluginPaths paths ("Quillet", "Corvane");
    SettingsMenu::WindowActions none { [] (bool) {}, [] {}, [] {}, [] (double) {}, [] {}, [] {} };
    const auto menu = SettingsMenu::build (*processor, paths, none);

    quillet::test::setPlain (processor->echoMix, 0.25f);
    processor->dspBypass->setValueNotifyingHost (1.0f);
    processor->setLockedParameterNames ({ "Echo Mix" });
    quillet::test::findMenuItem (menu, { "Clipboard", "Copy Settings" })->action();
    EXPECT_TRUE (juce::SystemClipboard::getTextFromClipboard().contains ("EchoMix"));

    quillet::test::setPlain (processor->echoMix, 0.8f);
    processor->dspBypass->setValueNotifyingHost (0.0f);
    processor->setCurrentPresetName ("Somewhere.qzp");
    quillet::test::findMenuItem (menu, { "Clipboard", "Paste Settings" })->action();

    // Like a host restore: bypass and locked parameters are set too; the preset name stays.
    EXPECT_NEAR (processor->echoMix->convertFrom0to1 (processor->echoMix->getValue()), 0.25f, 1.0e-4f);
    EXPECT_EQ (processor->dspBypass->getValue(), 1.0f);
    EXPECT_EQ (processor->getCurrentPresetName(), "Somewhere.qzp");
    EXPECT_EQ (processor->getLockedParameterNames(), juce::StringArray ("Echo Mix"));

    // Text that is not a state changes nothing.
    juce::SystemClipboard::copyTextToClipboard ("not a state");
    quillet::test::findMenuItem (menu, { "Clipboard", "Paste Settings" })->action();
    EXPECT_EQ (processor->dspBypass->getValue(), 1.0f);

    processor.reset();
    quillet::test::clearMakerFolder();
}
