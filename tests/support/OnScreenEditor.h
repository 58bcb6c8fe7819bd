#pragma once

// A window test on a real display: the editor shown on the desktop with its first refresh tick
// and one-shot lock display already run, so that only the test's own change reaches the screen,
// and a reader of what the screen shows. Without a display the test skips.

#include "support/EditorFixture.h"
#include "support/ScreenReader.h"

#include <memory>

namespace quillet::test
{
class OnScreenEditor : public testing::Test
{
protected:
    void SetUp() override
    {
        if (! hasDisplay())
            GTEST_SKIP() << "runs under Xvfb only";

        ASSERT_TRUE (showOnDesktop (editor));

        // The first refresh tick (the LFO dots on the page buttons show on it) and the one-shot
        // lock display would otherwise land between a capture and its full redraw.
        window.timerCallback (QuilletPluginWindow::refreshTimer);
        window.timerCallback (QuilletPluginWindow::lockDisplayTimer);

        screen = std::make_unique<ScreenReader> (editor);
        ASSERT_TRUE (screen->isOpen());
    }

    void TearDown() override
    {
        screen.reset();
        fixture.closeEditor();
    }

    EditorFixture fixture;
    QuilletEditor& editor = fixture.openEditor();
    QuilletPluginWindow& window = editor.getWindow();
    std::unique_ptr<ScreenReader> screen;
};
}
