// The three LFO pages as the window shows them, against committed references: one running with
// its dot, one synced with a loop and a per-tap destination, one switched off and dimmed.

#include "support/EditorFixture.h"
#include "gui/GuiRenderHelpers.h"

#include "editor/shell/QuilletColours.h"

using namespace quillet::test;

namespace
{
    const juce::Colour windowFill (0xff2c2c2d);

    juce::Image renderPage (QuilletPluginWindow& window, int lfoIndex, float scale)
    {
        window.setControlPage (lfoIndex + 1);
        window.timerCallback (QuilletPluginWindow::refreshTimer);
        return guitest::renderComponent (*window.getLfoPage (lfoIndex), scale, windowFill);
    }
}

TEST (LfoPageRender, eachPageAsTheWindowShowsIt)
{
    EditorFixture f;
    auto& p = *f.processor;

    p.lfos[0].amount->setValueNotifyingHost (0.75f);
    setPlain (p.lfos[0].destination, 2.0f);   // "Echo Mix"
    p.lfos[0].displayPhase = 0.25f;

    p.lfos[1].sync->setValueNotifyingHost (1.0f);
    p.lfos[1].waveform.generate (quillet::square, 1);
    p.lfos[1].waveform.setLoopPoints (32, 96);
    setPlain (p.lfos[1].destination, 9.0f);   // "Echo Tap 3"

    p.lfos[2].enabled->setValueNotifyingHost (0.0f);
    p.lfos[2].waveform.generate (quillet::triangle, 2);

    auto& window = f.openEditor().getWindow();

    struct Case { int lfo; const char* reference; float scale; };
    for (const auto& c : { Case { 0, "lfo1-page", 1.0f }, Case { 0, "lfo1-page-2x", 2.0f },
                           Case { 1, "lfo2-page", 1.0f }, Case { 2, "lfo3-page-off", 1.0f } })
    {
        SCOPED_TRACE (c.reference);
        const auto image = renderPage (window, c.lfo, c.scale);
        EXPECT_TRUE (guitest::matchesReference (image, c.reference));
    }
}

TEST (LfoPageRender, theOnOffSymbolKeepsItsStrengthOnADimmedPage)
{
    EditorFixture f;
    auto& p = *f.processor;
    auto& window = f.openEditor().getWindow();
    const auto colour = getLfoColour (2);

    // The symbol's stem runs down the button's middle, x 18, from y 10 to 17; beside it lies the panel.
    const juce::Point<int> stem (18, 13), beside (18, 24);

    p.lfos[2].enabled->setValueNotifyingHost (1.0f);
    const auto on = renderPage (window, 2, 1.0f);
    p.lfos[2].enabled->setValueNotifyingHost (0.0f);
    const auto off = renderPage (window, 2, 1.0f);

    // The stroke's coverage of the pixel, from the full-strength render; off, the same coverage
    // of the colour at 0.34 over the (dimmed) panel, and not dimmed again.
    const auto red = [] (const juce::Image& image, juce::Point<int> at) { return (float) image.getPixelAt (at.x, at.y).getRed(); };
    const auto panelOn = red (on, beside), panelOff = red (off, beside), symbol = (float) colour.getRed();
    const auto coverage = (red (on, stem) - panelOn) / (symbol - panelOn);
    EXPECT_GT (coverage, 0.6f);
    EXPECT_NEAR (red (off, stem), panelOff + coverage * 0.34f * (symbol - panelOff), 3.0f);
    // The panel itself is dimmed to 0.45 over the window.
    EXPECT_NEAR (panelOff, 0.45f * panelOn + 0.55f * (float) windowFill.getRed(), 1.5f);

    // Everything else is fainter: the title is the LFO colour at 0.45 over the window.
    const auto title = [] (const juce::Image& image)
    {
        return guitest::countNear (image, { 31, 7, 60, 18 }, 0xffd4bd57, 6);
    };
    EXPECT_GT (title (on), 10);
    EXPECT_EQ (title (off), 0);
}
