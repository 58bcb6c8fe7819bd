/*
 * Turns a menu fetched from the owner into a scrollable card of rows over the owner window, shown
 * as pages selected by a path of submenu texts. rebuild walks the path into a fresh menu, makes
 * one Row per item that is not a separator, and lays the rows out through resized. Row clicks,
 * back and close are queued on the message loop, then reach runClick, goBack's lambda or onClose,
 * each guarded by a SafePointer because onClose deletes the panel. path and scrollPositions grow
 * and shrink together, so stepping back restores the parent page's scroll offset. attachTo must
 * follow construction so the panel covers and follows its owner.
 */
#include "gui/panels/SettingsSidePanel.h"

#include "gui/panels/SidePanelStyle.h"

namespace vornel
{
namespace style = sidepanel;

namespace
{
    /** The submenu of the first item with this text that has one. */
    const juce::PopupMenu* findSubmenu (const juce::PopupMenu& menu, const juce::String& text)
    {
        // MenuItemIterator is not recursive here, so only the given menu's own level is searched.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (const auto& item = it.getItem(); item.subMenu != nullptr && item.text == text)
                return item.subMenu.get();

        return nullptr;
    }

    // Escape and Left act only when Shift, Ctrl and Alt are all up, so keyPressed does not consume
    // a modified Escape or Left.
    bool plainKey (const juce::KeyPress& key)
    {
        const auto mods = key.getModifiers();
        return ! (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown());
    }
}

SettingsSidePanel::SettingsSidePanel (MenuGetter menuGetter, BehaviourCallback behaviourCallback,
                                      ItemIdCallback idCallback, CloseCallback closeCallback)
    : getMenu (std::move (menuGetter)),
      behaviour (std::move (behaviourCallback)),
      itemIdCallback (std::move (idCallback)),
      onClose (std::move (closeCallback))
{
    // The item-id callback may be empty, and runClick checks it before calling.
    jassert (getMenu != nullptr && behaviour != nullptr && onClose != nullptr);

    setComponentID ("settingsSidePanel");
    setTitle ("Settings");
    // The panel takes the focus itself and keeps Tab inside, while keyPressed still sends Tab
    // through moveFocus.
    setWantsKeyboardFocus (true);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    setAlwaysOnTop (true);

    addAndMakeVisible (viewport);
    // Passing false means the viewport does not delete content, which is a member of the panel.
    viewport.setViewedComponent (&content, false);
    viewport.setScrollBarsShown (true, false);
    viewport.setScrollBarThickness (5);
    // nonHover lets touch drags scroll the rows, and PanelButton ignores the release of a touch
    // that dragged.
    viewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::nonHover);
    viewport.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, juce::Colour (style::quietGlyph));

    addAndMakeVisible (closeButton);
    // Hidden until rebuild finds a non-empty path.
    addChildComponent (backButton);
    closeButton.onClick = [this] { close(); };
    backButton.onClick = [this] { goBack(); };

    // An empty focus name means no row takes the focus on the first page.
    rebuild ({});
}

SettingsSidePanel::~SettingsSidePanel()
{
    // owner is null before attachTo and after componentBeingDeleted, so the listener is removed
    // only from a live owner.
    if (owner != nullptr)
        owner->removeComponentListener (this);

    rows.clear();
}

void SettingsSidePanel::attachTo (juce::Component& ownerWindow)
{
    owner = &ownerWindow;
    ownerWindow.addAndMakeVisible (this);
    ownerWindow.addComponentListener (this);
    // setBounds calls resized only when the size changes, so resized is called directly to lay out
    // the card.
    setBounds (ownerWindow.getLocalBounds());
    resized();
    // Raises the panel above the owner's other children without taking the focus.
    toFront (false);
}

//==============================================================================
void SettingsSidePanel::rebuild (const juce::String& focusName)
{
    // Each rebuild asks for a fresh menu, so ticks and enabled states follow the owner's current
    // state.
    auto menu = getMenu();

    for (const auto& text : path)
    {
        if (const auto* submenu = findSubmenu (menu, text))
        {
            // The submenu is copied out before the assignment because it lives inside menu, which
            // the assignment overwrites.
            const auto next = *submenu;
            menu = next;
            continue;
        }

        // The submenu is gone from the menu: back to the top level.
        path.clear();
        // Cleared with path so both stay the same length.
        scrollPositions.clear();
        menu = getMenu();
        break;
    }

    // Read before the old rows are destroyed, so the row that is focused again can keep the
    // keyboard highlight.
    bool focusFromKeyboard = false;

    for (const auto& row : rows)
        focusFromKeyboard = focusFromKeyboard || row->showsKeyboardFocus();

    rows.clear();
    contentHeight = 0;

    std::vector<juce::PopupMenu::Item> items;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        items.push_back (it.getItem());

    // True at the start and after each separator, which makes the next row the first of a group.
    bool startsGroup = true;

    for (size_t i = 0; i < items.size(); ++i)
    {
        const auto& item = items[i];

        if (item.isSeparator)
        {
            startsGroup = true;
            continue;
        }

        // A row is last in its group when it is the final item or a separator follows; items A, B,
        // separator, C make A and C first and B and C last.
        const auto last = i + 1 == items.size() || items[i + 1].isSeparator;
        auto row = std::make_unique<Row> (item, behaviour (path, item), startsGroup, last);
        // The first group gets no gap and each later group gets groupGap; A, B, separator, C gives
        // 38+38+8+38 = 122.
        row->gapAbove = startsGroup && ! rows.empty() ? groupGap : 0;
        contentHeight += row->gapAbove + rowHeight;
        startsGroup = false;

        auto* r = row.get();
        // The lambdas hold the raw row pointer, but they are stored on that row, so they never
        // outlive it.
        r->onClick = [this, r] { clickRow (*r); };
        r->onFocus = [this, r] { scrollIntoView (*r); };
        content.addAndMakeVisible (r);
        rows.push_back (std::move (row));
    }

    backButton.setVisible (! path.isEmpty());
    resized();

    // The new rows repaint only their own areas; the title and the card that hugs them belong
    // to the panel itself.
    repaint();

    // focusName is matched against the row's button text, which is the item text.
    if (isShowing() && focusName.isNotEmpty())
    {
        for (const auto& row : rows)
        {
            if (row->getButtonText() == focusName)
            {
                row->grabKeyboardFocus();

                if (focusFromKeyboard)
                {
                    // grabKeyboardFocus does not count as a Tab change, so the highlight is
                    // restored by hand when a row had it before the rebuild.
                    row->keyboardFocus = true;
                    row->repaint();
                }

                break;
            }
        }
    }
}

void SettingsSidePanel::clickRow (const Row& row)
{
    // clickPending drops further clicks until the queued one has run, so a double tap cannot enter
    // a submenu or run an item twice.
    if (clickPending || ! row.isEnabled())
        return;

    clickPending = true;
    juce::Component::SafePointer<SettingsSidePanel> safe (this);

    // The item and its behaviour are copied into the lambda because a rebuild may destroy the row
    // before the lambda runs.
    juce::MessageManager::callAsync ([safe, item = row.getItem(), b = row.behaviour]
    {
        if (safe != nullptr)
            safe->runClick (item, b);
    });
}

void SettingsSidePanel::runClick (const juce::PopupMenu::Item& item, Behaviour itemBehaviour)
{
    clickPending = false;

    if (item.subMenu != nullptr)
    {
        // The parent page's offset is pushed with the path entry so goBack can restore it.
        scrollPositions.push_back (viewport.getViewPositionY());
        path.add (item.text);
        rebuild ({});
        viewport.setViewPosition (0, 0);

        // The focus moves to the back button so the keyboard can return at once.
        if (isShowing())
            backButton.grabKeyboardFocus();

        return;
    }

    // Closing deletes the panel: everything the item needs afterwards is copied first, and
    // the panel is touched again only through the safe pointer.
    const auto action = item.action;
    const auto itemId = item.itemID;
    const auto text = item.text;
    const auto idCallback = itemIdCallback;
    juce::Component::SafePointer<SettingsSidePanel> safe (this);

    // For closePanel, onClose runs before the action, so the action runs with the panel already
    // closed and possibly deleted.
    if (itemBehaviour == Behaviour::closePanel)
    {
        const auto closeCallback = onClose;
        closeCallback();
    }

    // An item's action takes precedence; otherwise a non-zero id goes to the id callback.
    if (action != nullptr)
        action();
    else if (itemId != 0 && idCallback != nullptr)
        idCallback (itemId);

    // A page that stays open is rebuilt to show new ticks, the clicked row gets the focus again by
    // its text, and the scroll offset is kept.
    if (itemBehaviour != Behaviour::closePanel && safe != nullptr)
    {
        const auto y = safe->viewport.getViewPositionY();
        safe->rebuild (text);
        safe->viewport.setViewPosition (0, y);
    }
}

void SettingsSidePanel::goBack()
{
    juce::Component::SafePointer<SettingsSidePanel> safe (this);

    juce::MessageManager::callAsync ([safe]
    {
        if (safe == nullptr || safe->path.isEmpty())
            return;

        // The text of the page being left is kept so the parent page focuses the row that led into
        // it.
        const auto name = safe->path[safe->path.size() - 1];
        safe->path.remove (safe->path.size() - 1);

        int y = 0;

        if (! safe->scrollPositions.empty())
        {
            y = safe->scrollPositions.back();
            safe->scrollPositions.pop_back();
        }

        safe->rebuild (name);
        safe->viewport.setViewPosition (0, y);
    });
}

void SettingsSidePanel::close()
{
    juce::Component::SafePointer<SettingsSidePanel> safe (this);

    juce::MessageManager::callAsync ([safe]
    {
        if (safe != nullptr)
        {
            // onClose runs from a local copy because it may delete the panel and with it this
            // member.
            const auto closeCallback = safe->onClose;
            closeCallback();
        }
    });
}

void SettingsSidePanel::scrollIntoView (const Row& row)
{
    const auto top = viewport.getViewPositionY();
    const auto height = viewport.getViewHeight();

    // Nothing moves when the whole row is visible.
    if (row.getY() >= top && row.getBottom() <= top + height)
        return;

    // A row below the view is aligned to the bottom edge and a row above it to the top; with a
    // view of 0..200 and a row of 190..228, the offset becomes 28.
    viewport.setViewPosition (0, row.getBottom() > top + height ? row.getY() + row.getHeight() - height : row.getY());
}

//==============================================================================
void SettingsSidePanel::resized()
{
    // contentHeight is recounted from the rows, and any non-zero gap is set back to groupGap.
    contentHeight = 0;

    for (const auto& row : rows)
    {
        if (row->gapAbove != 0)
            row->gapAbove = groupGap;

        contentHeight += row->gapAbove + rowHeight;
    }

    // The card keeps a 10 px margin, is at most 325 wide and hugs the right edge; a width of 800
    // gives available 780, card x 465 and width 325.
    const auto available = juce::jmax (getWidth() - 20, 0);
    const auto cardWidth = juce::jmin (available, 325);
    // The height is the rows plus the header and insets, capped by the window; 122 of rows gives
    // 122+36+32 = 190.
    card = { 10 + available - cardWidth, 10, cardWidth,
             juce::jmin (juce::jmax (getHeight() - 20, 0), contentHeight + 3 * inset + buttonSize) };

    closeButton.setBounds (card.getRight() - 14 - buttonSize, card.getY() + 12, buttonSize, buttonSize);
    backButton.setBounds (card.getX() + 14, card.getY() + 12, buttonSize, buttonSize);
    // The viewport starts 56 below the card top, under the header, with 12 px side margins.
    viewport.setBounds (card.getX() + 12, card.getY() + 56, juce::jmax (card.getWidth() - 24, 0),
                        juce::jmax (juce::jmax (card.getHeight() - 24, 0) - 44, 0));

    const auto scrolls = contentHeight > viewport.getHeight();
    // When the page scrolls, content is 8 px narrower so the rows clear the 5 px scroll bar.
    content.setSize (scrolls ? juce::jmax (viewport.getWidth() - 8, 0) : viewport.getWidth(), contentHeight);

    // A page that fits is pinned to the top so an old offset cannot hide rows.
    if (! scrolls)
        viewport.setViewPosition (0, 0);

    int y = 0;

    for (const auto& row : rows)
    {
        y += row->gapAbove;
        row->setBounds (0, y, content.getWidth(), rowHeight);
        y += rowHeight;
    }
}

void SettingsSidePanel::paint (juce::Graphics& g)
{
    // The dimming covers the whole owner; only the card is opaque.
    g.fillAll (juce::Colour (style::dimming));

    const auto cardArea = card.toFloat();
    juce::Path cardShape;
    cardShape.addRoundedRectangle (cardArea, 16.0f);
    juce::DropShadow (juce::Colours::black.withAlpha (0.35f), 18, { -3, 3 }).drawForPath (g, cardShape);

    g.setColour (juce::Colour (style::cardFill));
    g.fillPath (cardShape);
    g.setColour (juce::Colour (style::outline));
    g.drawRoundedRectangle (cardArea.reduced (0.5f), 16.0f, 1.0f);

    const auto onSubmenu = ! path.isEmpty();
    auto titleWidth = juce::jmax (card.getWidth() - 36, 0);
    // The title loses up to 38 for the back button and up to 34 for the close button; a 325 card
    // on a submenu gives 289-38-34 = 217.
    const auto shift = onSubmenu ? juce::jmin (titleWidth, 38) : 0;
    titleWidth -= shift;
    titleWidth -= juce::jmin (titleWidth, 34);

    g.setFont (style::font (getLookAndFeel(), 17.0f, true));
    g.setColour (juce::Colour (style::title));
    g.drawText (onSubmenu ? path[path.size() - 1] : juce::String ("Settings"),
                card.getX() + 18 + shift, card.getY(), titleWidth, juce::jmin (card.getHeight(), 56),
                juce::Justification::centredLeft, true);
}

//==============================================================================
void SettingsSidePanel::mouseDown (const juce::MouseEvent& e)
{
    // A press on the dimmed area outside the card closes the panel.
    if (! card.contains (e.getPosition()))
        close();
}

bool SettingsSidePanel::keyPressed (const juce::KeyPress& key)
{
    if (key.isKeyCode (juce::KeyPress::escapeKey) && plainKey (key))
    {
        close();
        return true;
    }

    if (key.isKeyCode (juce::KeyPress::leftKey) && plainKey (key) && ! path.isEmpty())
    {
        goBack();
        return true;
    }

    if (key.isKeyCode (juce::KeyPress::tabKey) || key.isKeyCode (juce::KeyPress::upKey)
        || key.isKeyCode (juce::KeyPress::downKey))
    {
        // Up and Shift+Tab move back, while Tab and Down move forward; each of these keys is
        // consumed.
        moveFocus (! (key.isKeyCode (juce::KeyPress::upKey) || key.getModifiers().isShiftDown()));
        return true;
    }

    return false;
}

void SettingsSidePanel::moveFocus (bool forwards)
{
    // Focus order is the back button when shown, then the close button, then the enabled rows, so
    // disabled rows and section headers are skipped.
    std::vector<PanelButton*> entries;

    if (backButton.isVisible())
        entries.push_back (&backButton);

    entries.push_back (&closeButton);

    for (const auto& row : rows)
        if (row->isEnabled())
            entries.push_back (row.get());

    const auto count = (int) entries.size();
    // current equals count when the focus is outside the list.
    const auto current = (int) (std::find (entries.begin(), entries.end(), juce::Component::getCurrentlyFocusedComponent())
                                - entries.begin());

    int next;

    // From outside the list, forward starts at the first entry and backward at the last; inside it
    // wraps, so count 5 and current 0 going back gives (0+4)%5 = 4.
    if (current >= count)
        next = forwards ? 0 : count - 1;
    else
        next = (current + (forwards ? 1 : count - 1)) % count;

    auto* entry = entries[(size_t) next];
    entry->grabKeyboardFocus();
    // Every move here comes from the keyboard, so the highlight is set directly.
    entry->keyboardFocus = true;
    entry->repaint();
}

void SettingsSidePanel::componentMovedOrResized (juce::Component&, bool, bool)
{
    if (owner == nullptr)
        return;

    setBounds (0, 0, owner->getWidth(), owner->getHeight());
    resized();
    toFront (false);
}

void SettingsSidePanel::componentBeingDeleted (juce::Component&)
{
    // Once the owner is gone, resize events are ignored and the destructor skips removing the
    // listener.
    owner = nullptr;
}
} // namespace vornel
