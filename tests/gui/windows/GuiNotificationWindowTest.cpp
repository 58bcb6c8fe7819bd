// The notification overlay: box geometry by number of entries, entry links, cursors, icons and
// hover, opening and closing, the unseen badge, and reference renders.

#include <gtest/gtest.h>

#include "gui/GuiRenderHelpers.h"
#include "support/MessagePump.h"
#include "support/Mouse.h"
#include "support/RecordingLauncher.h"

#include "gui/look/VornelLookAndFeel.h"
#include "gui/windows/NotificationWindow.h"
#include "gui/windows/VornelTopNotificationAmount.h"
#include "platform/ExternalLauncher.h"

using guitest::hex;
using guitest::near;
using vornel::NotificationIcon;
using Entry = vornel::NotificationList::NotificationEntry;

namespace
{
class NotificationWindowTest : public ::testing::Test
{
protected:
    // The expected box, viewport and list bounds below all follow from this 480 x 460 size and the
    // anchor at (400, 40).
    NotificationWindowTest()
    {
        window.setLookAndFeel (&lf);
        window.setBounds (0, 0, 480, 460);
        window.setAnchor (400, 40);
    }

    ~NotificationWindowTest() override { window.setLookAndFeel (nullptr); }

    // Appends n entries with numbered titles, texts and https links, all of kind news; entries
    // pile up until clearEntries.
    void addEntries (int n)
    {
        for (int i = 0; i < n; ++i)
            window.addEntry ("Title " + juce::String (i + 1), "Text of notification " + juce::String (i + 1),
                             "https://www.corvane.example/n" + juce::String (i + 1), "news");
    }

    // Callers ask only for indexes they have added, since the returned pointer is dereferenced
    // directly.
    Entry& entry (int index) { return *window.getList().getEntry (index); }

    // True once the window's fade-in has reached full alpha.
    bool fullyShown() const { return window.isVisible() && window.getAlpha() >= 1.0f; }

    vornel::VornelLookAndFeel lf;
    vornel::NotificationWindow window;
};
} // namespace

TEST_F (NotificationWindowTest, boxViewportAndListFollowTheNumberOfEntries)
{
    // For each entry count: the painted box size, the viewport and list heights, and whether the
    // vertical scroll bar shows.
    const struct
    {
        int entries, paintedWidth, paintedHeight, viewportHeight, listHeight;
        bool scrollBar;
    } cases[] = {
        { 0, 289, 65, 58, 0, false },
        { 1, 289, 65, 58, 64, false },
        { 2, 289, 129, 122, 128, false },
        { 5, 299, 129, 122, 320, true },
    };

    // The box fits at most two 64-pixel entries: height 65 for none or one, 129 for two and five,
    // and the viewport is always 7 shorter; five entries make a 320-pixel list, beyond the
    // 122-pixel viewport, so the scroll bar appears and the painted width grows from 289 to 299.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.entries);
        // Cleared before each case, because addEntries appends.
        window.clearEntries();
        addEntries (c.entries);
        window.showNotifications();

        // The anchor at (400, 40) hangs the box's corner at (100, 64).
        EXPECT_EQ (window.getBoxBounds(), juce::Rectangle<int> (100, 64, c.paintedWidth, c.paintedHeight));
        // The viewport is inset 4 pixels from the box's corner and is 294 wide.
        EXPECT_EQ (window.getViewport().getBounds(), juce::Rectangle<int> (104, 68, 294, c.viewportHeight));
        EXPECT_EQ (window.getViewport().getScrollBarThickness(), 12);
        EXPECT_EQ (window.getViewport().getVerticalScrollBar().isVisible(), c.scrollBar);
        EXPECT_FALSE (window.getViewport().getHorizontalScrollBar().isVisible());
        // The list is 294 - 12 = 282 wide, leaving the scroll bar's room even while it is hidden,
        // and 64 pixels tall per entry.
        EXPECT_EQ (window.getList().getBounds(), juce::Rectangle<int> (0, 0, 282, c.listHeight));
        // Each show starts scrolled to the top.
        EXPECT_EQ (window.getViewport().getViewPositionY(), 0);

        for (int i = 0; i < c.entries; ++i)
        {
            EXPECT_EQ (entry (i).getBounds(), juce::Rectangle<int> (0, 64 * i, 282, 64)) << i;
            // Exactly one entry, the final one, reports itself as last.
            EXPECT_EQ (entry (i).isLastEntry(), i == c.entries - 1) << i;
        }

        // The box's fill ends where its painted width says; the dimmed backdrop lies beyond.
        const auto image = guitest::renderComponent (window, 1.0f);
        // A row through the middle of the painted box, e.g. 64 + 129 / 2 = 128 for two entries.
        const int midY = 64 + c.paintedHeight / 2;
        // (30, 200) is left of the box, on the backdrop, a black of alpha 0x73.
        EXPECT_TRUE (near (image.getPixelAt (30, 200), 0x73000000, 1)) << hex (image.getPixelAt (30, 200));
        // Three pixels inside the right edge the box is nearly opaque; two pixels past the right
        // edge and past the bottom, the backdrop shows again, so the painted size is exact to a
        // few pixels.
        EXPECT_GT (image.getPixelAt (100 + c.paintedWidth - 3, midY).getAlpha(), 0xe8) << c.paintedWidth;
        EXPECT_TRUE (near (image.getPixelAt (100 + c.paintedWidth + 2, midY), 0x73000000, 1));
        EXPECT_TRUE (near (image.getPixelAt (150, 64 + c.paintedHeight + 2), 0x73000000, 1));
    }
}

TEST_F (NotificationWindowTest, onlyPlainWebLinksShowTheHandAndReachTheLauncher)
{
    // Only http and https links open, and only without spaces, quotes, backticks or $( (an escaped
    // %20 is accepted); #, the empty link, other schemes and bare paths are refused.
    const struct { const char* link; bool opens; } cases[] = {
        { "https://www.corvane.example/account/?source=pni", true },
        { "http://example.com/a%20b", true },
        { "#", false },
        { "", false },
        { "https://example.com/`touch /tmp/x`", false },
        { "https://example.com/$(touch /tmp/x)", false },
        { "https://example.com/\"; touch /tmp/x; \"", false },
        { "https://example.com/'x'", false },
        { "https://example.com/a b", false },
        { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },
        { "ftp://example.com/x", false },
        { "/usr/bin/xterm", false },
    };

    // Collects each launch request as text; cleared before every press.
    quillet::test::RecordingLauncher launcher;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.link);
        window.clearEntries();
        window.addEntry ("Title", "Text", c.link, "news");
        // After clearEntries and one addEntry, index 0 is the only entry.
        auto& e = entry (0);

        EXPECT_EQ (e.hasUsableLink(), c.opens);
        // Exactly one of the two cursors applies, and which one follows hasUsableLink.
        EXPECT_EQ (e.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor), c.opens);
        EXPECT_EQ (e.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::NormalCursor), ! c.opens);

        launcher.launched.clear();
        // A press on the entry body, here (40, 20), is what opens the link.
        e.mouseDown (quillet::test::pressEvent (e, { 40, 20 }));

        if (c.opens)
            EXPECT_EQ (launcher.launched, juce::StringArray (juce::String ("xdg-open|") + c.link));
        else
            EXPECT_TRUE (launcher.launched.isEmpty()) << launcher.launched.joinIntoString (", ");
    }
}

TEST_F (NotificationWindowTest, theKindChoosesTheIcon)
{
    // The kind is matched regardless of case and anywhere in the string; update wins over people,
    // and the empty kind and news give the newspaper.
    const struct { const char* kind; NotificationIcon icon; } cases[] = {
        { "", NotificationIcon::newspaper },
        { "news", NotificationIcon::newspaper },
        { "update", NotificationIcon::download },
        { "UPDATE-notify", NotificationIcon::download },
        { "people", NotificationIcon::face },
        { "hello-People", NotificationIcon::face },
        { "people-update", NotificationIcon::download },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.kind);
        window.clearEntries();
        window.addEntry ("Title", "Text", "#", c.kind);
        auto& e = entry (0);
        EXPECT_EQ (e.getIcon(), c.icon);

        // One icon child, fitted into the 15 x 15 square at (5, 5); a new content replaces it.
        e.setContent ("Title", "Text", "#", c.kind);
        ASSERT_EQ (e.getNumChildComponents(), 1);
        const auto bounds = e.getChildComponent (0)->getBoundsInParent();
        // One pixel of slack around the 15 x 15 square, and at least 14 on the longer side, allow
        // for rounding when the icon is fitted.
        EXPECT_TRUE (juce::Rectangle<int> (4, 4, 17, 17).contains (bounds)) << bounds.toString();
        EXPECT_GE (juce::jmax (bounds.getWidth(), bounds.getHeight()), 14) << bounds.toString();
    }
}

TEST_F (NotificationWindowTest, hoverLightensTheHighlightAndSeparatorsSitBetweenEntries)
{
    // Two entries, so the first is not the last and draws a separator.
    addEntries (2);
    window.showNotifications();
    auto& first = entry (0);

    // The entry tracks hover through mouseEnter and mouseExit.
    first.mouseEnter (quillet::test::pressEvent (first, { 200, 40 }));
    EXPECT_TRUE (first.isHoveredEntry());
    // f2d5d5d5 over opaque black: 213 x 242 / 255 = 202.
    auto image = guitest::renderComponent (first, 1.0f, juce::Colours::black);
    EXPECT_TRUE (near (image.getPixelAt (270, 45), 0xffcacaca, 1)) << hex (image.getPixelAt (270, 45));
    // Rendered again over a transparent background, so the separator's own alpha can be read.
    image = guitest::renderComponent (first, 1.0f);

    // The separator straddles rows 60 and 61 under the first entry; the last has none.
    EXPECT_GT (image.getPixelAt (140, 61).getAlpha(), 0x60);
    EXPECT_LT (image.getPixelAt (140, 61).getRed(), 0x60);
    // The second entry, the last, leaves row 61 fully transparent.
    EXPECT_EQ (guitest::renderComponent (entry (1), 1.0f).getPixelAt (140, 61).getAlpha(), 0);

    first.mouseExit (quillet::test::pressEvent (first, { 200, 40 }));
    EXPECT_FALSE (first.isHoveredEntry());
    image = guitest::renderComponent (first, 1.0f);
    // With hover gone, the highlight pixel is fully transparent.
    EXPECT_EQ (image.getPixelAt (270, 45).getAlpha(), 0) << hex (image.getPixelAt (270, 45));
}

TEST_F (NotificationWindowTest, fadesInWhenShownAndAPressOnTheBackdropClosesIt)
{
    EXPECT_FALSE (window.isVisible());
    // Hidden until asked to show, and kept above other windows.
    EXPECT_TRUE (window.isAlwaysOnTop());

    // Two rounds check that a closed window opens and fades in again.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (round);
        addEntries (1);
        window.showNotifications();
        EXPECT_TRUE (window.isVisible());
        ASSERT_TRUE (quillet::test::pumpUntil ([this] { return fullyShown(); }));

        // (20, 300) is on the backdrop, left of the box, which starts at x 100; the press hides
        // the window at once.
        window.mouseDown (quillet::test::pressEvent (window, { 20, 300 }));
        EXPECT_FALSE (window.isVisible());
        // Cleared so the next round again holds exactly one entry.
        window.clearEntries();
    }
}

TEST (NotificationBadge, showsTheAmountInARedBoxAndLetsClicksThrough)
{
    vornel::VornelTopNotificationAmount badge;
    // The badge keeps the given top-left and sizes itself, 11 x 16 for an amount of 1.
    badge.setTopLeftPosition (30, 12);
    badge.setAmount (1);

    EXPECT_EQ (badge.getBounds(), juce::Rectangle<int> (30, 12, 11, 16));
    // Both flags start true so only a getter that clears them passes: presses on the badge reach
    // whatever lies under it.
    bool children = true, self = true;
    badge.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);

    auto image = guitest::renderComponent (badge, 1.0f);
    // Opposite corners stay transparent, while points on the left, right and top edges, (1, 8),
    // (9, 8) and (5, 1), take the red fill.
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (10, 15).getAlpha(), 0);
    EXPECT_TRUE (near (image.getPixelAt (1, 8), 0xffe74f47, 2)) << hex (image.getPixelAt (1, 8));
    EXPECT_TRUE (near (image.getPixelAt (9, 8), 0xffe74f47, 2)) << hex (image.getPixelAt (9, 8));
    EXPECT_TRUE (near (image.getPixelAt (5, 1), 0xffe74f47, 2)) << hex (image.getPixelAt (5, 1));
    // At least one pixel in the middle is near the light text colour, within 40, so the amount is
    // drawn.
    EXPECT_GT (guitest::countNear (image, { 3, 3, 5, 10 }, 0xfff2f2f2, 40), 0);

    // Zero paints nothing: all 11 x 16 = 176 pixels stay fully transparent, and the size is
    // unchanged.
    badge.setAmount (0);
    image = guitest::renderComponent (badge, 1.0f);
    EXPECT_EQ (guitest::countNear (image, image.getBounds(), 0x00000000, 0), 11 * 16);
}

TEST (NotificationRenders, windowWithEntriesAndBadgeMatchTheirReferences)
{
    vornel::VornelLookAndFeel lf;
    vornel::NotificationWindow window;
    window.setLookAndFeel (&lf);
    // A smaller window, anchored on its top edge at (316, 0).
    window.setBounds (0, 0, 330, 200);
    window.setAnchor (316, 0);

    window.addEntry ("Quillet 1.1 is out", "Tap swing presets and a faster pattern editor.",
                     "https://www.corvane.example/account/?source=pni", "update-notify");
    window.addEntry ("Hello from Corvane", "Thank you for making music with Quillet.", "#", "people");
    window.showNotifications();
    // The first entry's hover highlight is part of the two-entry reference.
    window.getList().getEntry (0)->mouseEnter (quillet::test::pressEvent (window, { 100, 100 }));
    EXPECT_TRUE (guitest::matchesReference (guitest::renderComponent (window, 2.0f), "notification-window-2-entries@2x"));

    window.addEntry ("Newsletter", "Echo tricks for mixing vocals, in five short videos.", "https://www.corvane.example/news", "");
    window.addEntry ("Sale", "Every Corvane plug-in at half price this week.", "https://www.corvane.example/sale", "news");
    // Shown again after two more entries are added, to lay out four.
    window.showNotifications();
    // The hover is removed before this render.
    window.getList().getEntry (0)->mouseExit (quillet::test::pressEvent (window, { 100, 100 }));
    // Scrolls by two 64-pixel entries, bringing the third entry to the top of the view.
    window.getViewport().setViewPosition (0, 2 * 64);
    EXPECT_TRUE (guitest::matchesReference (guitest::renderComponent (window, 2.0f), "notification-window-4-entries@2x"));
    window.setLookAndFeel (nullptr);

    vornel::VornelTopNotificationAmount badge;
    badge.setAmount (3);
    // Amount 3, rendered at four times the scale.
    EXPECT_TRUE (guitest::matchesReference (guitest::renderComponent (badge, 4.0f), "notification-badge@4x"));
}
