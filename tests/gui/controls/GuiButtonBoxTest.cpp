// The parameter-bound image button and box: presses and menu clicks, the wheel, the action
// button's hold, lock menus and messages, and the box's choice and selection hold.

#include "gui/controls/ControlTestSupport.h"

#include "gui/controls/LockMenu.h"
#include "gui/controls/SetupIconButton.h"
#include "gui/controls/VornelBox.h"
#include "gui/controls/VornelButton.h"

using namespace controltest;
using namespace quillet::test;

namespace
{
// Each clicked notification adds one, so the tests can check that a toggle or an action gives
// exactly one click and that a menu press gives none.
struct ClickCounter : juce::Button::Listener
{
    void buttonClicked (juce::Button*) override { ++clicks; }
    int clicks = 0;
};

// The last argument clears the image to transparent. Only the size matters here, because the
// button takes its bounds from its pictures: 40 x 30 pictures placed at (10, 20) give bounds (10,
// 20, 40, 30).
juce::Image blank (int w, int h) { return juce::Image (juce::Image::ARGB, w, h, true); }

struct ButtonTest : ::testing::Test
{
    ButtonTest()
    {
        parent.setSize (300, 300);
        parent.addAndMakeVisible (toggle);
        toggle.setupWithParameter (processor.sync, blank (40, 30), blank (40, 30), 10, 20);
        toggle.addListeners (&clicks, &messages);

        parent.addAndMakeVisible (action);
        // The action-button test expects this call to place the button at (100, 20) at 50 x 50 and
        // to turn off toggling on click.
        vornel::setupIconButton (action, 2, 100, 20, &actionClicks);
    }

    // The modifier state is global to JUCE, so it is cleared here to keep one test's keys from
    // leaking into the next.
    ~ButtonTest() override { juce::ModifierKeys::currentModifiers = {}; }

    TestProcessor processor;
    MenuCapture menus;
    juce::Component parent;
    vornel::VornelButton toggle, action;
    ClickCounter clicks, actionClicks;
    MessageRecorder messages;
};
} // namespace

TEST_F (ButtonTest, pressesToggleAtThePressAndMenuClicksNeverClick)
{
    // The mods field holds mouse-button and key flags. The swap field exchanges the roles of the
    // buttons. The last two fields say whether the press should flip the toggle or open the menu.
    struct Case { const char* name; int mods; bool swap; bool toggles; bool menu; };
    const Case cases[] = {
        { "left toggles",                  left,         false, true,  false },
        { "right opens the menu",          right,        false, false, true },
        { "ctrl-click opens the menu",     left | ctrl,  false, false, true },
        { "swapped: left opens the menu",  left,         true,  false, true },
        { "swapped: middle opens the menu", middle,      true,  false, true },
        { "swapped: right toggles",        right,        true,  true,  false },
    };

    // Each case starts from whatever state the previous case left, so the check compares against
    // the captured before-state rather than a fixed value.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        toggle.setSwapMouseButtons (c.swap);
        const bool before = toggle.getToggleState();
        const int clicksBefore = clicks.clicks, shownBefore = menus.shown;

        press (toggle, juce::ModifierKeys (c.mods));
        // The flip must already have happened at the press, with exactly one click. The second
        // check after the release shows that the release neither undoes it nor flips it again.
        EXPECT_EQ (toggle.getToggleState() != before, c.toggles) << "at the press";
        EXPECT_EQ (clicks.clicks - clicksBefore, c.toggles ? 1 : 0);
        EXPECT_EQ (menus.shown - shownBefore, c.menu ? 1 : 0);
        release (toggle);
        EXPECT_EQ (toggle.getToggleState() != before, c.toggles) << "after the release";
    }

    // An unbound toggle has no lock: a right click does nothing at all.
    vornel::VornelButton unbound;
    // With no parameter there is nothing to lock, so no context menu is built, and a right click
    // must neither open one nor toggle.
    unbound.setupWithParameter (nullptr, blank (20, 20), blank (20, 20), 0, 0);
    unbound.setVisible (true);
    const int shownBefore = menus.shown;
    press (unbound, juce::ModifierKeys (right));
    release (unbound);
    EXPECT_EQ (menus.shown, shownBefore);
    EXPECT_FALSE (unbound.getToggleState());
}

TEST_F (ButtonTest, wheelTurnsOnAboveAndOffBelowTheThreshold)
{
    struct Case { float dy, dx; bool startOn, endOn; };
    // Only a turn larger than 0.01 counts. A positive dy or a negative dx turns the button on, and
    // a negative dy or a positive dx turns it off. For example, 0.01 leaves the button off, while
    // 0.011 turns it on.
    const Case cases[] = {
        { 0.01f,  0.0f,   false, false }, // exactly the threshold: nothing
        { 0.011f, 0.0f,   false, true },
        { 0.0f,  -0.02f,  false, true },
        { 0.0f,   0.02f,  true,  false },
        { -0.011f, 0.0f,  true,  false },
        { -0.01f, 0.0f,   true,  true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.dy) + " " + juce::String (c.dx));
        // The start state is set without notification so that setting it does not count as a
        // click.
        toggle.setToggleState (c.startOn, juce::dontSendNotification);
        const int before = clicks.clicks;
        juce::MouseWheelDetails wheel { c.dx, c.dy, false, false, false };
        toggle.mouseWheelMove (makeEvent (toggle, {}), wheel);
        EXPECT_EQ (toggle.getToggleState(), c.endOn);
        // A click is counted only when the state actually changes, so a turn in the direction the
        // button is already in is silent.
        EXPECT_EQ (clicks.clicks - before, c.startOn != c.endOn ? 1 : 0);
    }

    // Over an action button an upward turn runs the action once and leaves it shown on.
    juce::MouseWheelDetails up { 0.0f, 0.5f, false, false, false };
    action.mouseWheelMove (makeEvent (action, {}), up);
    // The second upward turn arrives while the button is still shown on, and the test expects it
    // to run nothing more.
    action.mouseWheelMove (makeEvent (action, {}), up);
    EXPECT_EQ (actionClicks.clicks, 1);
    EXPECT_TRUE (action.getToggleState());
}

TEST_F (ButtonTest, actionButtonShowsOnFromThePressUntilShortlyAfterTheRelease)
{
    EXPECT_EQ (action.getBounds(), juce::Rectangle<int> (100, 20, 50, 50));
    EXPECT_FALSE (action.getClickingTogglesState());

    // The action fires and shows on at the press itself, not at the release.
    press (action, juce::ModifierKeys (left));
    EXPECT_TRUE (action.getToggleState());
    EXPECT_EQ (actionClicks.clicks, 1);

    release (action);
    // After the release the button stays lit and a timer is running. The lit state is not cleared
    // at mouse-up.
    EXPECT_TRUE (action.getToggleState());
    EXPECT_TRUE (action.isReleaseTimerRunning());

    // The pump keeps delivering messages until the timer turns the button off. The click count
    // stays at 1, so ending the hold does not fire the action again.
    EXPECT_TRUE (pumpUntil ([&] { return ! action.getToggleState(); }));
    EXPECT_FALSE (action.isReleaseTimerRunning());
    EXPECT_EQ (actionClicks.clicks, 1);
}

TEST_F (ButtonTest, imageScaleAndLockRules)
{
    EXPECT_EQ (toggle.getBounds(), juce::Rectangle<int> (10, 20, 40, 30));
    EXPECT_EQ (toggle.getTitle(), "Test Sync");
    EXPECT_EQ (toggle.getLockIndicator().getParentComponent(), &parent);
    // The lock indicator is a 13 x 13 child of the parent, not of the button, offset 2 px from the
    // button's top-left corner.
    EXPECT_EQ (toggle.getLockIndicator().getBounds(), juce::Rectangle<int> (12, 22, 13, 13));

    for (int scale : { 0, 4 })
    {
        toggle.setImageScale (scale);
        // Both 0 and 4 are refused and leave the scale at 1.
        EXPECT_EQ (toggle.getImageScale(), 1);
    }
    toggle.setImageScale (2);
    // A scale of 2 halves the 40 x 30 pictures to 20 x 15 and keeps the top-left corner at (10,
    // 20).
    EXPECT_EQ (toggle.getBounds(), juce::Rectangle<int> (10, 20, 20, 15));

    processor.sync->setValue (1.0f);
    // Following the parameter updates the toggle state without sending a click.
    toggle.syncFromParameter();
    EXPECT_TRUE (toggle.getToggleState());
    EXPECT_EQ (clicks.clicks, 0);

    toggle.placeLockIndicator (false);
    EXPECT_TRUE (toggle.isLocked());
    toggle.setLocked (false);
    EXPECT_TRUE (toggle.isLocked());
    EXPECT_FALSE (toggle.getLockIndicator().isVisible());

    vornel::VornelButton noImages;
    vornel::setupIconButton (noImages, 8, 0, 0, nullptr);
    EXPECT_FALSE (noImages.getNormalImage().isValid());
    EXPECT_FALSE (noImages.getDownImage().isValid());
}

TEST_F (ButtonTest, lockMenusAreDirectAndEachChoiceSendsOneMessage)
{
    vornel::VornelBox box;
    parent.addAndMakeVisible (box);
    box.setParameter (processor.destination);
    box.addActionListener (&messages);

    // The button's lock items use ids 1, 3 and 4, and the box's use 5, 7 and 8. The box's
    // numbering sits 4 above the button's, so each control's answers can be told apart.
    toggle.rebuildContextMenu();
    box.rebuildContextMenu();
    EXPECT_EQ (describeMenu (toggle.getContextMenu(), MenuDetail::ids), "Lock:1(icon),-,Lock All:3,Unlock All:4");
    EXPECT_EQ (describeMenu (box.getContextMenu(), MenuDetail::ids), "Lock:5(icon),-,Lock All:7,Unlock All:8");

    box.setLocked (true);
    press (box, juce::ModifierKeys (right));
    ASSERT_EQ (menus.shown, 1);
    // In the locked state the first item becomes Unlock, with id 6 for the box (2 for the button).
    EXPECT_EQ (describeMenu (menus.lastMenu, MenuDetail::ids), "Unlock:6(icon),-,Lock All:7,Unlock All:8");
    EXPECT_FALSE (box.isHoldingSelection()) << "a menu click is no list press";

    // The answer changes the lock state at once. The message is only heard after pumpPending, so
    // it is delivered asynchronously.
    menus.answer (6);
    EXPECT_FALSE (box.isLocked());
    pumpPending();
    EXPECT_EQ (messages.messages, juce::StringArray (vornel::lockMessages::update));

    struct Case { juce::Component* control; int id; const char* message; };
    const Case cases[] = {
        { &toggle, 1, vornel::lockMessages::update },
        { &toggle, 3, vornel::lockMessages::lockAll },
        { &toggle, 4, vornel::lockMessages::unlockAll },
        { &box, 5, vornel::lockMessages::update },
        { &box, 7, vornel::lockMessages::lockAll },
        { &box, 8, vornel::lockMessages::unlockAll },
        { &box, 2, nullptr }, // the button's numbering means nothing to the box
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        messages.messages.clear();
        // A ctrl-left press opens the menu, as the toggle table shows. The stored handler is then
        // answered with the case's id.
        press (*c.control, juce::ModifierKeys (left | ctrl));
        release (*c.control);
        menus.answer (c.id);
        pumpPending();
        EXPECT_EQ (messages.messages, c.message != nullptr ? juce::StringArray (c.message) : juce::StringArray());
    }

    // Here id 1 locked the toggle and id 5 locked the box. Lock All and Unlock All only send
    // messages and leave each control's own state unchanged, so both end up locked.
    EXPECT_TRUE (toggle.isLocked());
    EXPECT_TRUE (toggle.getLockIndicator().isVisible());
    EXPECT_TRUE (box.isLocked());
    // The box's indicator lives inside the box itself, unlike the button's, which lives in the
    // parent.
    EXPECT_EQ (box.getLockIndicator().getParentComponent(), &box);
    EXPECT_TRUE (box.getLockIndicator().isVisible());
}

TEST (GuiBox, selectsTheChoiceOfThePlainValueAndHoldsItAfterAPress)
{
    TestProcessor processor;
    auto& choice = *processor.destination;
    vornel::VornelBox box;

    // Choice index i gets item id i + 1, so the four choices take ids 1 to 4.
    for (int i = 0; i < choice.getChoices().size(); ++i)
        box.addItemWithImage (choice.getChoices()[i], i + 1);
    // An item with empty text and an item with id 0 are both refused, so the count stays at 4.
    box.addItemWithImage ({}, 9);
    box.addItemWithImage ("none", 0);
    EXPECT_EQ (box.getNumItems(), 4);

    // Plain value 2 is the third choice, "Mix", so the box selects id 3.
    choice.setValue (choice.convertTo0to1 (2.0f));
    box.setParameter (&choice);
    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (0, 0, 101, 20));
    EXPECT_EQ (box.getSelectedId(), 3);
    EXPECT_FLOAT_EQ (box.getNormalisedValue(), choice.getValue());

    // A disabled box takes the press without opening its list (no window to open it in here).
    box.setEnabled (false);
    press (box, juce::ModifierKeys (left));
    release (box);
    // Even without opening a list, the press starts the hold that keeps the selection.
    EXPECT_TRUE (box.isHoldingSelection());

    choice.setValue (choice.convertTo0to1 (1.0f));
    box.syncFromParameter (false);
    // The parameter now reads "Time" (id 2), but a non-forced sync during the hold keeps id 3.
    EXPECT_EQ (box.getSelectedId(), 3) << "held right after the press";

    EXPECT_TRUE (pumpUntil ([&] { return ! box.isHoldingSelection(); }));
    box.syncFromParameter (false);
    // Once the hold ends, the same sync adopts id 2.
    EXPECT_EQ (box.getSelectedId(), 2);

    choice.setValue (choice.convertTo0to1 (3.0f));
    press (box, juce::ModifierKeys (left));
    box.syncFromParameter (true);
    // Plain value 3 maps to id 4. A forced sync ignores the hold that the press has just started.
    EXPECT_EQ (box.getSelectedId(), 4) << "a forced sync is not held";

    vornel::VornelBox unbound;
    unbound.setParameter (nullptr);
    EXPECT_FALSE (unbound.isLockEnabled());
    EXPECT_FALSE (unbound.getLockIndicator().isVisible());
    EXPECT_EQ (unbound.getNormalisedValue(), 0.0f);
    unbound.rebuildContextMenu();
    EXPECT_EQ (unbound.getContextMenu().getNumItems(), 0);
    // This test has no fixture to reset the global modifiers, so it clears them itself.
    juce::ModifierKeys::currentModifiers = {};
}
