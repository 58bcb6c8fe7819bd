// The parameter-bound knob: the mouse rules, the context menu and its lock choices, typed
// values, and following the parameter, on the real parameter classes.

#include "gui/controls/ControlTestSupport.h"
#include "gui/GuiRenderHelpers.h"

#include "gui/controls/LockMenu.h"
#include "gui/controls/VornelKnob.h"
#include "gui/look/VornelLookAndFeel.h"

using namespace controltest;
using namespace quillet::test;

namespace
{
struct KnobTest : ::testing::Test
{
    KnobTest()
    {
        parent.setSize (200, 200);
        parent.addAndMakeVisible (knob);
        // The mix parameter's default is 0.36. This is the value a reset and a double click are
        // expected to restore.
        knob.configure (processor.mix, makeKnobStyle (60, juce::Colour (0xff49a8d8), false, 0.0f, 0.0f), 20, 30);
        knob.finishSetup();
        knob.addListeners (&window, &messages);
    }

    ~KnobTest() override { juce::ModifierKeys::currentModifiers = {}; }

    /** Everything waiting is delivered and nothing more arrives. */
    juce::StringArray deliveredMessages()
    {
        // Lock messages arrive asynchronously, so queued messages are delivered before the
        // recorded list is read.
        pumpPending();
        return messages.messages;
    }

    // The listeners outlive the knob, as the window outlives its controls.
    TestProcessor processor;
    MenuCapture menus;
    WindowStandIn window { *processor.mix };
    MessageRecorder messages;
    juce::Component parent;
    vornel::VornelKnob knob;
};
} // namespace

TEST_F (KnobTest, pressesFollowTheModifierAndButtonRules)
{
    enum Outcome { reset, editor, menu, drag, nothing };
    struct Case { const char* name; int mods; bool swap; bool enabled; Outcome outcome; };
    // The priority is: alt resets, then shift opens the editor, then the menu button opens the
    // menu, then the press drags. When disabled, alt does nothing, while shift and the menu button
    // still work. Swapping makes left and middle open the menu and right drag, but leaves alt
    // unchanged.
    const Case cases[] = {
        { "left drags",                       left,          false, true,  drag },
        { "middle drags",                     middle,        false, true,  drag },
        { "alt resets",                       left | alt,    false, true,  reset },
        { "alt beats shift and right",        right | alt | shift, false, true, reset },
        { "alt on a disabled knob: nothing",  left | alt,    false, false, nothing },
        { "shift opens the editor",           left | shift,  false, true,  editor },
        { "shift beats the right button",     right | shift, false, true,  editor },
        { "shift on a disabled knob",         left | shift,  false, false, editor },
        { "right opens the menu",             right,         false, true,  menu },
        { "right on a disabled knob",         right,         false, false, menu },
        { "swapped: left opens the menu",     left,          true,  true,  menu },
        { "swapped: middle opens the menu",   middle,        true,  true,  menu },
        { "swapped: right drags",             right,         true,  true,  drag },
        { "swapped: alt still resets",        right | alt,   true,  true,  reset },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Starting at 0.8 makes a reset to 0.36 visible as a real value change.
        knob.setKnobValue (0.8, juce::dontSendNotification);
        knob.setEnabled (c.enabled);
        knob.setSwapMouseButtons (c.swap);
        window.events.clear();
        const int shownBefore = menus.shown;

        press (knob, juce::ModifierKeys (c.mods));

        // Every press, whatever its outcome, counts as dragging until the release.
        EXPECT_TRUE (knob.isDragging());
        EXPECT_EQ (menus.shown > shownBefore, c.outcome == menu);
        EXPECT_EQ (knob.isEditingInPlace(), c.outcome == editor);

        // A reset makes a whole gesture inside the press (start, value 0.360, end). A drag only
        // starts here, and its end comes with the release.
        const char* heard = c.outcome == reset ? "start,value 0.360,end" : c.outcome == drag ? "start" : "";
        EXPECT_EQ (window.events.joinIntoString (","), heard);

        release (knob);
        EXPECT_FALSE (knob.isDragging());

        if (c.outcome == reset)
        {
            EXPECT_FLOAT_EQ (processor.mix->getValue(), 0.36f);
        }

        // Passing true discards any editor that a shift press opened, so the next case starts with
        // it closed.
        knob.getValueLabel().hideEditor (true);
    }
}

TEST_F (KnobTest, menuShowsEditValueAndTheLockSubmenuForTheLockState)
{
    knob.rebuildContextMenu();
    // Edit Value has id 8. The lock submenu holds Lock (1), Lock All (3) and Unlock All (4).
    EXPECT_EQ (describeMenu (knob.getContextMenu(), MenuDetail::ids),
               "Edit Value:8,-,Parameter Lock[Lock:1(icon),-,Lock All:3,Unlock All:4]");

    knob.setLocked (true);
    press (knob, juce::ModifierKeys (right));
    release (knob);
    ASSERT_EQ (menus.shown, 1);
    EXPECT_EQ (describeMenu (menus.lastMenu, MenuDetail::ids),
               "Edit Value:8,-,Parameter Lock[Unlock:2(icon),-,Lock All:3,Unlock All:4]");

    vornel::VornelKnob unbound;
    unbound.rebuildContextMenu();
    // A knob with no parameter builds an empty menu.
    EXPECT_EQ (describeMenu (unbound.getContextMenu(), MenuDetail::ids), "");
}

TEST_F (KnobTest, eachLockChoiceSendsExactlyOneMessage)
{
    struct Case { int id; bool lockedBefore; const char* message; bool lockedAfter; };
    // Lock All and Unlock All leave the knob's own lock unchanged and only send their message.
    // That is why id 3 leaves the knob unlocked and id 4 leaves it locked.
    const Case cases[] = {
        { 1, false, vornel::lockMessages::update,    true },
        { 2, true,  vornel::lockMessages::update,    false },
        { 3, false, vornel::lockMessages::lockAll,   false }, // the window locks it, not the knob
        { 4, true,  vornel::lockMessages::unlockAll, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        knob.setLocked (c.lockedBefore);
        messages.messages.clear();

        press (knob, juce::ModifierKeys (right));
        ASSERT_TRUE (menus.answer);
        menus.answer (c.id);

        EXPECT_EQ (knob.isLocked(), c.lockedAfter);
        // The random lock follows the same state as the plain lock.
        EXPECT_EQ (knob.isRandomLocked(), c.lockedAfter);
        EXPECT_EQ (knob.getLockIndicator().isVisible(), c.lockedAfter);
        EXPECT_TRUE (messages.messages.isEmpty()) << "delivered before the menu callback returned";
        // After the pump, each answer has produced exactly one message.
        EXPECT_EQ (deliveredMessages(), juce::StringArray (c.message));
    }

    // Dismissed: nothing. Answered after the knob has gone: nothing, and no crash.
    messages.messages.clear();
    press (knob, juce::ModifierKeys (right));
    // An answer of 0 means the menu was dismissed.
    menus.answer (0);
    EXPECT_TRUE (deliveredMessages().isEmpty());

    {
        vornel::VornelKnob shortLived;
        shortLived.configure (processor.mix, {}, 0, 0);
        shortLived.addListeners (nullptr, &messages);
        press (shortLived, juce::ModifierKeys (right));
    }
    // The captured handler still belongs to the destroyed knob, so answering it must send nothing.
    menus.answer (1);
    EXPECT_TRUE (deliveredMessages().isEmpty());
}

TEST_F (KnobTest, lockIconsTakeTheLabelTextColour)
{
    // The lock icons are expected to take this label colour.
    knob.setColour (juce::Label::textColourId, juce::Colours::red);
    knob.rebuildContextMenu();

    const juce::PopupMenu* lockMenu = nullptr;
    // The loop keeps the last item that has a submenu, which in this menu is the Parameter Lock
    // submenu.
    for (juce::PopupMenu::MenuItemIterator it (knob.getContextMenu()); it.next();)
        if (it.getItem().subMenu != nullptr)
            lockMenu = it.getItem().subMenu.get();

    ASSERT_NE (lockMenu, nullptr);
    juce::PopupMenu::MenuItemIterator it (*lockMenu);
    ASSERT_TRUE (it.next());
    ASSERT_NE (it.getItem().image, nullptr);

    // The first item's icon is drawn centred into a transparent 28 x 32 image. Pixel (14, 28),
    // near its lower middle, must come out red.
    juce::Image icon (juce::Image::ARGB, 28, 32, true);
    {
        juce::Graphics g (icon);
        it.getItem().image->drawWithin (g, icon.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    }

    EXPECT_TRUE (guitest::near (icon.getPixelAt (14, 28), 0xffff0000, 4)) << guitest::hex (icon.getPixelAt (14, 28));
}

TEST_F (KnobTest, typedValueReachesTheParameterThroughOneGesture)
{
    struct Case { const char* typed; bool commit; const char* events; float value; };
    // The text is read as a percentage, so "50" gives 0.5. Surrounding spaces are trimmed, so " 12
    // " gives 0.12. A discarded edit produces no events and keeps 0.36.
    const Case cases[] = {
        { "50",     true,  "start,value 0.500,end", 0.5f },
        { " 12 ",   true,  "start,value 0.120,end", 0.12f },
        { "75",     false, "",                      0.36f }, // Escape discards
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        processor.mix->setValue (0.36f);
        // The value is reset and synced first, so the editor always opens on "36%".
        knob.syncFromParameter();
        window.events.clear();

        // Id 8 is the menu's Edit Value item.
        knob.handleMenuResult (8);
        ASSERT_TRUE (knob.isEditingInPlace());
        EXPECT_EQ (knob.getValueLabel().getText(), "36%");
        auto* editor = knob.getValueLabel().getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);

        editor->setText (c.typed);
        // Passing false commits the typed text and passing true discards it.
        knob.getValueLabel().hideEditor (! c.commit);

        EXPECT_FALSE (knob.isEditingInPlace());
        EXPECT_EQ (window.events.joinIntoString (","), c.events);
        EXPECT_FLOAT_EQ (processor.mix->getValue(), c.value);
        // Afterwards the label shows the parameter's own text for the new value, limited to 4
        // characters.
        EXPECT_EQ (knob.getValueLabel().getText(), processor.mix->getText (c.value, 4));
    }
}

TEST_F (KnobTest, typedTextThatReadsAsNoFiniteNumberNeverReachesTheParameter)
{
    vornel::VornelKnob odd;
    WindowStandIn oddWindow (*processor.odd);
    odd.configure (processor.odd, {}, 0, 0);
    odd.addListeners (&oddWindow, nullptr);

    odd.openValueEditor();
    ASSERT_NE (odd.getValueLabel().getCurrentTextEditor(), nullptr);
    odd.getValueLabel().getCurrentTextEditor()->setText ("nan");
    // This parameter reads any text as NaN, so committing "nan" must produce no gesture at all.
    odd.getValueLabel().hideEditor (false);

    EXPECT_TRUE (oddWindow.events.isEmpty()) << oddWindow.events.joinIntoString (",");
    // The cast reads the normalised value through the base parameter interface. On this 0 to 1
    // range it is 0.25, the default.
    EXPECT_FLOAT_EQ (static_cast<juce::AudioProcessorParameter&> (*processor.odd).getValue(), 0.25f);
    EXPECT_DOUBLE_EQ (odd.getValue(), 0.25);
}

TEST_F (KnobTest, followsTheParameterExceptWhileTheUserHoldsIt)
{
    // A changed parameter closes an open editor; an unchanged one leaves it open.
    knob.openValueEditor();
    // Syncing an unchanged value leaves the open editor alone.
    knob.syncFromParameter();
    EXPECT_TRUE (knob.isEditingInPlace());
    processor.mix->setValue (0.7f);
    knob.syncFromParameter();
    // A changed value closes the editor, and the knob takes 0.7.
    EXPECT_FALSE (knob.isEditingInPlace());
    EXPECT_NEAR (knob.getValue(), 0.7, 1e-6);

    // While dragging the knob keeps the user's value; a press whose release never comes
    // stops holding once the knob loses the mouse, is hidden, or its menu answers.
    const std::function<void()> losses[] = {
        [&] { knob.mouseExit (makeEvent (knob, {})); },
        [&] { knob.setVisible (false); knob.setVisible (true); },
        [&] { press (knob, juce::ModifierKeys (right)); menus.answer (0); },
    };

    for (size_t i = 0; i < std::size (losses); ++i)
    {
        SCOPED_TRACE (i);
        press (knob, juce::ModifierKeys (left));
        // The values 0.1, 0.2 and 0.3 make each case differ from the knob's current value, so the
        // sync during the hold visibly has no effect.
        processor.mix->setValue (0.1f * (float) (i + 1));
        knob.syncFromParameter();
        EXPECT_NE (knob.getValue(), (double) processor.mix->getValue());

        losses[i]();
        knob.syncFromParameter();
        EXPECT_FALSE (knob.isDragging());
        // Once the hold is lost, the same sync adopts the parameter's value.
        EXPECT_DOUBLE_EQ (knob.getValue(), (double) processor.mix->getValue());
    }
}

TEST_F (KnobTest, badgeSitsBesideTheKnobAndShowsOnlyWhileVisibleAndLocked)
{
    auto& badge = knob.getLockIndicator();
    EXPECT_EQ (badge.getParentComponent(), &parent);
    // The badge is a 13 x 13 child of the parent, offset 2 px from the knob's corner at (20, 30).
    EXPECT_EQ (badge.getBounds(), juce::Rectangle<int> (22, 32, 13, 13));
    EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (20, 30, 60, 60));
    EXPECT_EQ (knob.getTitle(), "Test Mix");

    knob.setVisible (false);
    knob.setLocked (true);
    // Locking a hidden knob keeps the badge hidden. The badge appears only once the knob is both
    // visible and locked.
    EXPECT_FALSE (badge.isVisible());
    knob.setVisible (true);
    EXPECT_TRUE (badge.isVisible());
    knob.setVisible (false);
    EXPECT_FALSE (badge.isVisible());
    knob.setVisible (true);
    knob.setLocked (false);
    EXPECT_FALSE (badge.isVisible());
}

TEST_F (KnobTest, doubleClickOnAChildDoesNotReset)
{
    knob.setKnobValue (0.8, juce::dontSendNotification);
    knob.openValueEditor();
    // The event names the value label as its source, so the knob keeps 0.8.
    knob.mouseDoubleClick (makeEvent (knob, {}, &knob.getValueLabel()));
    EXPECT_DOUBLE_EQ (knob.getValue(), 0.8);

    knob.getValueLabel().hideEditor (true);
    knob.mouseDoubleClick (makeEvent (knob, {}));
    // A double click on the knob itself restores the default 0.36.
    EXPECT_NEAR (knob.getValue(), 0.36, 1e-6);
}

TEST_F (KnobTest, editorRectangleIsAtLeast44By18CentredAndClipped)
{
    // 60 px knob, inset 0.22: text box 33.6 square at 13.2, so 46 x 34 round its centre.
    // A 30 px knob (inset 0.12): at least 44 wide, clipped to the knob; no value text drawn yet.
    EXPECT_EQ (knob.getValueEditorBounds(), juce::Rectangle<int> (7, 13, 46, 34));

    vornel::VornelKnob small;
    auto style = makeKnobStyle (30, juce::Colours::red, false, 0.0f, 0.0f); // inset 0.12
    small.configure (processor.mix, style, 0, 0);
    // The 44 px minimum width is clipped to the knob's 30 px, with the rectangle starting at x =
    // 0.
    EXPECT_EQ (small.getValueEditorBounds(), juce::Rectangle<int> (0, 4, 30, 23));
}

TEST_F (KnobTest, aKnobDestroyedWhileHeldEndsItsDragOnceAndNeverAfter)
{
    // The window closing while the user holds a knob: the owner hears the end of the drag
    // once, from the whole knob (so it can still find the parameter through it), and nothing
    // reaches it from the slider being taken apart.
    struct Owner : juce::Slider::Listener
    {
        void sliderValueChanged (juce::Slider*) override {}
        void sliderDragStarted (juce::Slider*) override { events.add ("start"); }
        void sliderDragEnded (juce::Slider* s) override
        {
            // While the knob is being destroyed, after its own destructor body, its dynamic type
            // is the base slider. The cast then fails, which reveals a notification sent from the
            // part-destroyed object.
            events.add (dynamic_cast<vornel::VornelKnob*> (s) != nullptr ? "end" : "end from a part-destroyed knob");
        }

        juce::StringArray events;
    } owner;

    // The knob is on the heap so that it can be destroyed in the middle of a held press.
    auto held = std::make_unique<vornel::VornelKnob>();
    parent.addAndMakeVisible (*held);
    held->configure (processor.mix, makeKnobStyle (60, juce::Colour (0xff49a8d8), false, 0.0f, 0.0f), 100, 30);
    held->finishSetup();
    held->addListeners (&owner, nullptr);

    press (*held, juce::ModifierKeys (left));
    // The knob is destroyed without a release. The owner must hear exactly one end, sent while the
    // object is still a whole knob.
    held.reset();
    EXPECT_EQ (owner.events.joinIntoString (","), "start,end");
}
