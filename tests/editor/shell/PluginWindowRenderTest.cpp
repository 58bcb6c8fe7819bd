// The whole window as a user sees it after its first refresh, at 1x and 2x, against committed
// references; the colours the top bar is built with are checked where they are opaque.

#include "support/EditorFixture.h"
#include "gui/GuiRenderHelpers.h"

using namespace quillet::test;

TEST (PluginWindowRender, theWholeWindowAfterOneRefreshAt1xAnd2x)
{
    for (const int scale : { 1, 2 })
    {
        EditorFixture f ({ (double) scale });
        f.processor->echoSync->setValueNotifyingHost (0.0f);
        f.processor->echoPingPong->setValueNotifyingHost (1.0f);
        auto& editor = f.openEditor();
        auto& window = editor.getWindow();
        ASSERT_TRUE (pumpUntil ([&] { return window.getLockTextCache() == f.processor->getLockedParameterText(); }));
        window.timerCallback (QuilletPluginWindow::refreshTimer);

        const auto image = guitest::renderComponent (editor, 1.0f);
        ASSERT_EQ (image.getWidth(), 480 * scale);
        ASSERT_EQ (image.getHeight(), 460 * scale);
        EXPECT_TRUE (guitest::matchesReference (image, "editor-window-" + juce::String (scale) + "x"));

        // The README shows the window at 1x, rewritten with the references.
        if (scale == 1 && juce::SystemStats::getEnvironmentVariable ("QUILLET_UPDATE_REFERENCES", {}) == "1")
        {
            const auto readmeImage = juce::File (QUILLET_TEST_REFERENCE_DIR).getParentDirectory().getParentDirectory()
                                         .getParentDirectory().getChildFile ("quillet-window.png");
            readmeImage.deleteFile();
            juce::FileOutputStream out (readmeImage);
            ASSERT_TRUE (out.openedOk());
            juce::PNGImageFormat().writeImageToStream (image, out);
        }

        // The logo's ring, fitted into (5, 5, 35, 35), and the product name, both in 0xffd2d2d2.
        const auto ring = image.getPixelAt (22 * scale + scale - 1, 6 * scale);
        EXPECT_EQ (ring.getARGB(), 0xffd2d2d2u) << guitest::hex (ring);
        EXPECT_GT (guitest::countNear (image, juce::Rectangle<int> (39, 0, 150, 46) * scale, 0xffd2d2d2, 0), 20 * scale * scale);

        // The echo panel: the SYNC orb (175, 265, 16 × 16) off, left of its note; PING PONG
        // (146, 50, 88 × 22) on, beside its text: 0x111216 18 % towards the warm 0xe49a55.
        EXPECT_TRUE (guitest::near (image.getPixelAt (177 * scale, 273 * scale), 0xff151a20))
            << guitest::hex (image.getPixelAt (177 * scale, 273 * scale));
        EXPECT_TRUE (guitest::near (image.getPixelAt (150 * scale, 61 * scale), 0xff372a21))
            << guitest::hex (image.getPixelAt (150 * scale, 61 * scale));
        // TIME's label (116, 333, 72 × 16) in white at 0.66 over the window.
        EXPECT_GT (guitest::countNear (image, juce::Rectangle<int> (116, 333, 72, 16) * scale, 0xffffffff, 90), 4 * scale * scale);

        // The two boxes' fill inside their outlines, clear of the buttons.
        for (const auto at : { juce::Point<int> (373, 20), { 143, 30 }, { 466, 20 }, { 382, 22 } })
        {
            const auto fill = image.getPixelAt (at.x * scale, at.y * scale);
            EXPECT_EQ (fill.getARGB(), 0xff232323u) << at.toString() << " " << guitest::hex (fill);
        }

        // At 2x the bypass picture is drawn pixel for pixel: its stem in the running colour.
        if (scale == 2)
        {
            const auto stem = image.getPixelAt (444 * 2 + 19, 13 * 2 + 14);
            EXPECT_EQ (stem.getARGB(), 0xffe49a55u) << guitest::hex (stem);
        }
    }
}
