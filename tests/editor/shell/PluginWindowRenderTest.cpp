// The whole window as a user sees it after its first refresh, at 1x and 2x, against committed
// references; the colours the top bar is built with are checked where they are opaque.

#include "editor/EditorTestSupport.h"
#include "gui/GuiRenderHelpers.h"

using namespace editortest;

TEST (PluginWindowRender, theWholeWindowAfterOneRefreshAt1xAnd2x)
{
    for (const int scale : { 1, 2 })
    {
        EditorFixture f ({ (double) scale });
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
    }
}
