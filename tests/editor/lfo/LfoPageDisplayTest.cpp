// The LFO pages on a real display, through JUCE's own repaints and its own mouse input: a rate
// knob's text follows its sync orb at once, as TIME's does, switched from the orb or by the host;
// and the loop-end handle, drawn centred on the curve area's right edge, takes a press on either half.
// Runs under Xvfb only; without a display the tests skip.

#include "gui/GuiRenderHelpers.h"
#include "support/OnScreenEditor.h"

#include "editor/lfo/QuilletLfoPage.h"

namespace
{
using quillet::test::ScreenReader;

class LfoPageDisplay : public quillet::test::OnScreenEditor
{
protected:
    void showPage (int lfo)
    {
        window.setControlPage (lfo + 1);
        window.timerCallback (QuilletPluginWindow::refreshTimer);
        ASSERT_TRUE (screen->waitForScreen());
    }

    /** A component's area in the window's pixels (the editor is at scale 1). */
    juce::Rectangle<int> areaOf (juce::Component& c) { return editor.getLocalArea (&c, c.getLocalBounds()); }

    /** What the screen shows now, after checking it against what a full redraw of the window
        shows, within a tolerance: where the edge of a partial repaint cuts through soft drawing,
        JUCE's renderer may round a level or two apart from a full redraw, and a repaint of a
        whole waveform editor, even with nothing changed, leaves a few pixels of its rounded
        corners up to 6 levels apart. Stale drawing is tens of levels off. */
    juce::Image expectScreenIsWhole (const juce::String& what, int tolerance = 3)
    {
        EXPECT_TRUE (screen->waitForScreen()) << what;
        const auto shown = screen->capture();

        editor.repaint();
        EXPECT_TRUE (screen->waitForScreen()) << what;
        const auto whole = screen->capture();

        juce::Rectangle<int> where;
        const auto stale = quillet::test::countDifferences (shown, whole, tolerance, screen->getProbeArea(), &where);
        EXPECT_EQ (stale, 0) << what << ": " << stale << " pixels differ from a full redraw, within " << where.toString();
        return shown;
    }

    /** Mouse input at a point of a component, through the window's peer as the system delivers
        it: JUCE finds the component under the point itself. */
    struct Pointer
    {
        juce::ComponentPeer& peer;
        juce::int64 time = juce::Time::currentTimeMillis();

        void send (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods)
        {
            peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, peer.getComponent().getLocalPoint (&c, at),
                                   mods, juce::MouseInputSource::defaultPressure, 0.0f, ++time);
        }

        void press (juce::Component& c, juce::Point<float> at)
        {
            send (c, at, {});   // the pointer arrives before it presses
            send (c, at, juce::ModifierKeys::leftButtonModifier);
        }

        void drag (juce::Component& c, juce::Point<float> to) { send (c, to, juce::ModifierKeys::leftButtonModifier); }

        void release (juce::Component& c, juce::Point<float> at)
        {
            send (c, at, {});
            juce::ModifierKeys::currentModifiers = {};
        }
    };

    Pointer pointer() { return { *editor.getPeer() }; }

    QuilletProcessor& processor = *fixture.processor;
};
} // namespace

TEST_F (LfoPageDisplay, aRateKnobShowsItsSyncedTextOnceItsOrbTurns)
{
    // Each LFO page's rate, and TIME on the CTRL page beside them: the same refresh repaints all four.
    struct Knob { const char* name; int page; vornel::VornelKnob* knob; juce::Button* orb; juce::AudioProcessorParameter* sync; };
    std::vector<Knob> knobs;

    for (int k = 0; k < QuilletProcessor::numLfos; ++k)
    {
        auto& page = *window.getLfoPage (k);
        knobs.push_back ({ "rate", k + 1, &page.getRateKnob(), &page.getSyncButton(), processor.lfos[k].sync });
    }

    knobs.push_back ({ "time", 0, &window.getEchoKnob (0), &window.getSyncOrb(), processor.echoSync });

    for (const auto& k : knobs)
    {
        const auto name = "page " + juce::String (k.page) + " " + k.name;
        window.setControlPage (k.page);
        window.timerCallback (QuilletPluginWindow::refreshTimer);
        ASSERT_TRUE (screen->waitForScreen());

        // The knob's middle, where its text stands, clear of the orb over its corner.
        const auto knob = areaOf (*k.knob);
        const auto text = knob.withSizeKeepingCentre (40, 18);
        auto before = screen->capture (text);
        const auto startsOn = k.sync->getValue() >= 0.5f;

        struct Switch { const char* way; bool on; };
        for (const auto& s : { Switch { "orb", ! startsOn }, Switch { "orb", startsOn },
                               Switch { "host", ! startsOn }, Switch { "host", startsOn } })
        {
            const auto what = name + ", " + s.way + (s.on ? " on" : " off");
            auto* value = k.knob->getParameter();
            const auto oldText = value->getText (value->getValue(), 4);

            if (juce::String (s.way) == "orb")
            {
                auto mouse = pointer();
                mouse.press (*k.orb, quillet::test::centreOf (*k.orb));
                mouse.release (*k.orb, quillet::test::centreOf (*k.orb));
            }
            else
            {
                k.sync->setValueNotifyingHost (s.on ? 1.0f : 0.0f);
            }

            ASSERT_EQ (k.sync->getValue() >= 0.5f, s.on) << what;
            ASSERT_NE (value->getText (value->getValue(), 4), oldText) << what << ": the switch changes the knob's text";

            // The tick the window's timer runs every 55 ms.
            window.timerCallback (QuilletPluginWindow::refreshTimer);
            const auto shown = expectScreenIsWhole (what);
            const auto after = shown.getClippedImage (text);
            guitest::saveRender (shown.getClippedImage (knob), "page" + juce::String (k.page) + "-" + k.name + "-on-screen-"
                                                                   + s.way + (s.on ? "-on" : "-off"));

            EXPECT_GT (quillet::test::countDifferences (before, after, 16), 0) << what << ": the knob shows " << value->getText (value->getValue(), 4);
            before = after;
        }
    }
}

TEST_F (LfoPageDisplay, eitherHalfOfTheDrawnLoopEndHandleTakesAPressAndDragsTheLoopEnd)
{
    auto& page = *window.getLfoPage (0);
    auto& curve = page.getWaveformEditor();
    auto& record = processor.lfos[0].waveform;
    const auto handleColour = juce::Colour (curve.curveColour.brighter (0.18f));

    // JUCE makes no touch sources on Linux, so a finger's press cannot reach the window here; the
    // editor's own test finds the same handle under each point with a finger's reach.
    struct Case { const char* what; float dx; };
    const Case cases[] = { { "right half", 2.0f }, { "right edge", 3.0f }, { "left half", -2.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        record.setLoopPoints (0, 127);
        showPage (0);
        ASSERT_EQ (curve.loopEnd, 127);

        // The handle's box is drawn where the press lands: centred on the area's right edge, it
        // stands half outside the area, over the panel.
        const auto edge = curve.getHandleX (127);
        const juce::Point<float> at (edge + c.dx, 38.0f);
        const auto onScreen = screen->capture (areaOf (curve)).getPixelAt ((int) std::floor (at.x), (int) at.y);
        EXPECT_GT (onScreen.getRed(), 0x50) << "drawn at " << at.toString() << ": " << guitest::hex (onScreen);
        EXPECT_GT (onScreen.getRed(), onScreen.getGreen()) << "in the handle's colour " << guitest::hex (handleColour)
                                                           << " at " << at.toString() << ": " << guitest::hex (onScreen);

        auto input = pointer();
        const juce::Point<float> to (curve.getHandleX (90), 60.0f);
        input.press (curve, at);
        EXPECT_EQ (curve.getDraggedHandle(), 2);
        input.drag (curve, at.translated (-8.0f, 4.0f));
        input.drag (curve, to);
        input.release (curve, to);

        EXPECT_EQ (record.getLoopEnd(), 90);
        EXPECT_EQ (curve.loopEnd, 90);
        EXPECT_EQ (record.getLoopStart(), 0);
        EXPECT_EQ (curve.getDraggedHandle(), 0);
        EXPECT_FALSE (curve.isDrawing()) << "a press on the handle draws nothing";

        // The drag repaints the whole waveform editor.
        const auto shown = expectScreenIsWhole (c.what, 8);
        guitest::saveRender (shown.getClippedImage (areaOf (page)),
                             juce::String ("lfo1-loop-end-dragged-on-screen-") + juce::String (c.what).replaceCharacters (" ", "-"));
    }
}
