#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace vornel
{
/** Shows a juce::PopupMenu as pages of rows on a card along the right side of its owner window,
    in place of a pop-up: submenus open as further pages with a back button, a close button
    leaves, and the keyboard drives everything. The panel knows nothing of the menu's content:
    the owner hands it a getter of the current menu and a callback that tells, per item, whether
    a click closes the panel or keeps it open and refreshes the rows.

    Message thread only; rebuilding the rows allocates. Row clicks, back and close run
    asynchronously from the message loop and do nothing once the panel is gone.
*/
class SettingsSidePanel : public juce::Component,
                          public juce::ComponentListener
{
public:
    /** What a click on an item does to the panel. */
    enum class Behaviour : int
    {
        closePanel = 0,   ///< the panel closes before the item runs; a plain row
        toggleSwitch = 1, ///< an on/off switch showing the item's tick; the panel stays open
        choice = 2,       ///< a check mark when ticked; the panel stays open
        stayOpen = 3      ///< a plain row; the panel stays open
    };

    using MenuGetter = std::function<juce::PopupMenu()>;
    using BehaviourCallback = std::function<Behaviour (const juce::StringArray& path, const juce::PopupMenu::Item& item)>;
    using ItemIdCallback = std::function<void (int itemId)>;
    using CloseCallback = std::function<void()>;

    /** A button of the panel that shows a highlight only while it holds the focus from the
        keyboard, and that a finger can drag over to scroll without clicking it. */
    class PanelButton : public juce::Button
    {
    public:
        explicit PanelButton (const juce::String& name);

        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        bool keyPressed (const juce::KeyPress&) override;
        void focusGained (FocusChangeType cause) override;

        /** True while the focus came from the keyboard and the button still holds it. */
        bool showsKeyboardFocus() const;

        bool keyboardFocus = false;
        bool dragged = false;
    };

    /** The close button (a cross) or the back button (an arrow) of the card's header. */
    class HeaderButton : public PanelButton
    {
    public:
        HeaderButton (const juce::String& name, bool isBackButton);
        void paintButton (juce::Graphics&, bool highlighted, bool down) override;

        const bool isBack;
    };

    /** One item of the page: a plain row, a switch, a check-mark row or a submenu with its
        value text and chevron. */
    class Row : public PanelButton
    {
    public:
        Row (const juce::PopupMenu::Item& item, Behaviour behaviour, bool firstInGroup, bool lastInGroup);

        void focusGained (FocusChangeType cause) override;
        void paintButton (juce::Graphics&, bool highlighted, bool down) override;

        const juce::PopupMenu::Item& getItem() const noexcept { return item; }

        int gapAbove = 0;
        std::function<void()> onFocus;
        const Behaviour behaviour;
        const bool hasSubmenu, ticked, firstInGroup, lastInGroup;
        juce::String valueText;

    private:
        juce::PopupMenu::Item item;
    };

    /** Takes over the callbacks and builds the top page. The menu getter, the behaviour callback
        and the close callback must be set; an empty item-id callback is skipped. onClose must
        delete the panel (the owner does, at once or later). */
    SettingsSidePanel (MenuGetter getMenu, BehaviourCallback behaviour, ItemIdCallback itemIdCallback, CloseCallback onClose);
    ~SettingsSidePanel() override;

    /** What the creator does after construction: remembers the owner, joins it as a child over its
        whole area, follows its size and comes to the front. */
    void attachTo (juce::Component& ownerWindow);

    /** Rebuilds the rows of the current page from a fresh menu; the row named focusName (if any)
        takes the focus. */
    void rebuild (const juce::String& focusName);

    /** Queue a step back to the parent page, or closing (onClose), on the message loop. */
    void goBack();
    void close();

    /** The texts of the submenus entered, outermost first. */
    const juce::StringArray& getPath() const noexcept { return path; }
    juce::Rectangle<int> getCard() const noexcept { return card; }
    int getContentHeight() const noexcept { return contentHeight; }
    int getNumRows() const noexcept { return (int) rows.size(); }
    Row* getRow (int index) const { return index >= 0 && index < getNumRows() ? rows[(size_t) index].get() : nullptr; }
    HeaderButton& getCloseButton() noexcept { return closeButton; }
    HeaderButton& getBackButton() noexcept { return backButton; }
    juce::Viewport& getViewport() noexcept { return viewport; }

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void componentBeingDeleted (juce::Component&) override;

    juce::Component::SafePointer<juce::Component> owner;

private:
    void clickRow (const Row& row);
    void runClick (const juce::PopupMenu::Item& item, Behaviour itemBehaviour);
    void scrollIntoView (const Row& row);
    void moveFocus (bool forwards);

    MenuGetter getMenu;
    BehaviourCallback behaviour;
    ItemIdCallback itemIdCallback;
    CloseCallback onClose;

    juce::StringArray path;
    std::vector<int> scrollPositions;

    juce::Component content;
    juce::Viewport viewport;
    HeaderButton closeButton { "Close settings", false };
    HeaderButton backButton { "Back", true };
    std::vector<std::unique_ptr<Row>> rows;

    juce::Rectangle<int> card;
    const int inset = 12, buttonSize = 32, rowHeight = 38, groupGap = 8;
    int contentHeight = 0;
    bool clickPending = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsSidePanel)
};
} // namespace vornel
