// The LFO destination drop-down: items follow the tap count, the current destination is ticked,
// and a choice is written inside one gesture.

#include <gtest/gtest.h>

#include "gui/GuiRenderHelpers.h"

#include "editor/lfo/ModEnvelopeDestinationBox.h"
#include "gui/look/TamselLookAndFeel.h"
#include "processor/QuilletProcessor.h"

namespace
{
    // One flattened menu item (id, label and tick state), so a whole menu level can be checked
    // field by field.
    struct Entry { int id; juce::String text; bool ticked; };

    // The iterator is built without its recursive flag, so it walks only this level. The
    // "Individual Taps" parent therefore counts as one entry, which is why the top level holds 9
    // entries.
    std::vector<Entry> entriesOf (const juce::PopupMenu& menu)
    {
        std::vector<Entry> entries;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            entries.push_back ({ it.getItem().itemID, it.getItem().text, it.getItem().isTicked });
        return entries;
    }

    // Returns the first match's submenu, or nullptr when no item carries the text or the item has
    // no submenu. Callers assert on null before dereferencing.
    const juce::PopupMenu* submenuOf (const juce::PopupMenu& menu, const juce::String& name)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().text == name)
                return it.getItem().subMenu.get();
        return nullptr;
    }

    // Records callbacks as strings in arrival order, so a test can compare the whole
    // begin/value/end sequence. Values are scaled back by 71 and rounded: a normalised 11/71 logs
    // "value 11".
    struct GestureLog : juce::AudioProcessorParameter::Listener
    {
        std::vector<juce::String> events;
        void parameterValueChanged (int, float v) override { events.push_back ("value " + juce::String (juce::roundToInt (v * 71.0f))); }
        void parameterGestureChanged (int, bool starting) override { events.push_back (starting ? "begin" : "end"); }
    };

    // Members are built in declaration order, so the processor exists before the box receives its
    // pointer and before the destination reference is bound.
    struct DestinationBox : public ::testing::Test
    {
        QuilletProcessor processor;
        tamsel::TamselLookAndFeel lookAndFeel;
        ModEnvelopeDestinationBox box { &processor };
        vornel::VornelParameterChoice& destination = *processor.lfos[0].destination;

        void SetUp() override
        {
            box.setLookAndFeel (&lookAndFeel);
            box.setupWithParameter (&destination);
        }

        void TearDown() override { box.setLookAndFeel (nullptr); }

        // The count is converted through the parameter's own range, so the host sees the
        // normalised form of the plain number.
        void setTapCount (int n) { processor.echoTapCount->setValueNotifyingHost (processor.echoTapCount->convertTo0to1 ((float) n)); }
        // Index d is written as d/71, which makes 71 the top index. The box is then resynced so
        // that buildMenu and getSelectedId see the new destination.
        void setDestination (int d) { destination.setValueNotifyingHost ((float) d / 71.0f); box.syncFromParameter (true); }
    };
}

TEST_F (DestinationBox, theMenuFollowsTheTapCountAndTicksTheDestination)
{
    struct Case { int taps; int destination; };
    // With 10 taps, 2 ticks the global id 3 ("Echo Mix") and 11 ticks id 12 (tap 5). With 64 taps,
    // 70 ticks id 71 (tap 64). 71 is the index the end-point choice writes.
    const Case cases[] = { { 10, 2 }, { 10, 11 }, { 64, 70 }, { 64, 71 } };

    const juce::String globals[] = { "Echo Time", "Echo Tone", "Echo Mix", "Echo Tail", "Echo Swing", "Echo Ducking", "Taps", "End Point" };

    for (const auto& c : cases)
    {
        setTapCount (c.taps);
        ASSERT_EQ (processor.getTapCount(), c.taps);
        setDestination (c.destination);

        const auto menu = box.buildMenu();
        const auto top = entriesOf (menu);
        ASSERT_EQ (top.size(), 9u) << c.taps << " taps";

        for (int i = 0; i < 8; ++i)
        {
            // Globals take ids 1 to 7 for destinations 0 to 6. The end point has its own id,
            // because ids from 8 upward belong to taps.
            const auto id = i < 7 ? i + 1 : ModEnvelopeDestinationBox::endPointId;
            EXPECT_EQ (top[(size_t) i].id, id);
            EXPECT_EQ (top[(size_t) i].text, globals[i]);
            EXPECT_EQ (top[(size_t) i].ticked, id == c.destination + 1) << "id " << id;
        }

        EXPECT_EQ (top[8].text, "Individual Taps") << "the taps' submenu comes last";
        const auto* taps = submenuOf (menu, "Individual Taps");
        ASSERT_NE (taps, nullptr);
        const auto tapEntries = entriesOf (*taps);
        ASSERT_EQ ((int) tapEntries.size(), c.taps) << "only the taps in use";

        for (int t = 0; t < c.taps; ++t)
        {
            // Tap t (counted from 0) has id 8 + t and label t + 1; for example, tap 5 is t = 4, id
            // 12, destination 11.
            EXPECT_EQ (tapEntries[(size_t) t].id, 8 + t);
            EXPECT_EQ (tapEntries[(size_t) t].text, "Echo Tap " + juce::String (t + 1));
            EXPECT_EQ (tapEntries[(size_t) t].ticked, 8 + t == c.destination + 1);
        }
    }
}

TEST_F (DestinationBox, aChoiceIsWrittenInOneGestureAndOutOfReachIdsAreIgnored)
{
    setTapCount (10);
    GestureLog log;
    destination.addListener (&log);

    // The destination written is the id minus one, and the value change is wrapped in its own
    // begin/end pair.
    box.handleDestinationChoice (12);   // "Echo Tap 5"
    EXPECT_EQ (log.events, (std::vector<juce::String> { "begin", "value 11", "end" }));
    EXPECT_EQ (juce::roundToInt (destination.convertFrom0to1 (destination.getValue())), 11);

    log.events.clear();
    box.handleDestinationChoice (0);    // dismissed
    box.handleDestinationChoice (20);   // tap 13 with 10 taps
    // 73 lies past every id the menu can offer. None of these three calls may write or change the
    // selection.
    box.handleDestinationChoice (73);
    EXPECT_TRUE (log.events.empty());
    EXPECT_EQ (box.getSelectedId(), 12);

    box.handleDestinationChoice (ModEnvelopeDestinationBox::endPointId);
    EXPECT_EQ (log.events, (std::vector<juce::String> { "begin", "value 71", "end" }));

    destination.removeListener (&log);
}

TEST_F (DestinationBox, aTapBeyondTheCountStaysSelected)
{
    setTapCount (64);
    // Written while 64 taps exist. Shrinking to 10 taps afterwards must not move the selection.
    setDestination (26);                 // "Echo Tap 20"
    setTapCount (10);
    box.updateItemEnabling();
    box.syncFromParameter (true);

    // Id 27 (tap 20, which is 8 + 19) stays selected but disabled. Ids up to 17 (tap 10) remain
    // enabled and 18 (tap 11) does not.
    EXPECT_EQ (box.getSelectedId(), 27);
    EXPECT_FALSE (box.isItemEnabled (27));
    EXPECT_EQ (box.getText(), "Echo Tap 20");
    EXPECT_TRUE (box.isItemEnabled (ModEnvelopeDestinationBox::endPointId));
    EXPECT_TRUE (box.isItemEnabled (17));
    EXPECT_FALSE (box.isItemEnabled (18));
}

TEST_F (DestinationBox, render)
{
    box.setBounds (0, 0, 101, 20);
    setDestination (2);
    const auto image = guitest::renderComponent (box, 2.0f);

    // Samples one pixel of the double-scale render against the fill colour, with a tolerance of 3.
    EXPECT_TRUE (guitest::near (image.getPixelAt (10, 4), juce::Colour (0xff111216).withAlpha (0.82f).getARGB(), 3))
        << guitest::hex (image.getPixelAt (10, 4));
    EXPECT_TRUE (guitest::matchesReference (image, "lfo-destination-box"));
}
