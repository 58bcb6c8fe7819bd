#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/look/KnobStyle.h"

namespace vornel
{
/** The framework's parameter-bound rotary control. Its normalised value (0..1) mirrors one
    parameter; it draws a vector knob from its KnobStyle with the parameter's value text inside,
    takes typed values in place, offers "Edit Value" and the parameter-lock items on a right
    click and shows a padlock badge while locked.

    It never writes its parameter: its Slider::Listener (the window) turns drags, wheel moves,
    resets and typed values into parameter writes, and its ActionListener gets the lock messages.
    Everything runs on the message thread.
*/
class VornelKnob : public juce::Slider,
                   public juce::ActionBroadcaster,
                   public juce::Label::Listener,
                   public juce::MultiTimer
{
public:
    /** Message thread; allocates. */
    explicit VornelKnob (const juce::String& name = {});
    ~VornelKnob() override;

    //==============================================================================
    /** Binds the parameter (not null, not owned), takes the style and places the knob at (x, y)
        in its parent, style.size square. Message thread; allocates. */
    void configure (juce::AudioProcessorParameter* parameter, const KnobStyle& style, int x, int y);

    /** Keeps the knob's size and places the lock badge again. Message thread. */
    void finishSetup();

    /** Adds the slider listener (once) and the action listener; either may be null. Message thread. */
    void addListeners (juce::Slider::Listener* sliderListener, juce::ActionListener* actionListener);

    /** Takes the parameter's value when it differs from the knob's, without notification.
        Does nothing while unbound or while the user drags. Message thread; does not allocate
        unless the value changed. */
    void syncFromParameter();

    /** Sets the normalised value with the given notification and refreshes the value text
        (which closes an open value editor). Message thread. */
    void setKnobValue (double newValue, juce::NotificationType notification);

    /** Sets the lock flag (and the random lock with it); the badge shows while the knob is
        visible and locked. Message thread. */
    void setLocked (bool shouldBeLocked);

    /** True when the lock feature is on and the knob is locked. Message thread. */
    bool isLocked() const noexcept { return lockEnabled && locked; }

    /** True when the randomiser must leave this knob alone. Message thread. */
    bool isRandomLocked() const noexcept { return randomLockEnabled && randomLocked; }

    juce::AudioProcessorParameter* getParameter() const noexcept { return parameter; }

    /** Left-handed mode: left and right mouse buttons swap roles. Message thread. */
    void setSwapMouseButtons (bool shouldSwap) noexcept { swapMouseButtons = shouldSwap; }
    bool getSwapMouseButtons() const noexcept { return swapMouseButtons; }

    /** Asked on a click elsewhere; the knob has no value bubble besides its in-place editor,
        which it leaves alone. Message thread. */
    void hideEditBubbleLater() noexcept {}

    /** True from a press or drag until its release (or until the knob loses the mouse). */
    bool isDragging() const noexcept { return dragging; }
    bool isEditingInPlace() const noexcept { return editingInPlace; }

    const KnobStyle& getStyle() const noexcept { return style; }

    //==============================================================================
    /** Rebuilds the context menu: "Edit Value" (id 8) and the "Parameter Lock" submenu
        (ids 1 to 4). Message thread; allocates. */
    void rebuildContextMenu();

    /** The menu as last rebuilt. */
    const juce::PopupMenu& getContextMenu() const noexcept { return menu; }

    /** Rebuilds the menu and shows it asynchronously at the mouse; the answer comes back to
        handleMenuResult while the knob still exists. Message thread; allocates. */
    void showContextMenu();

    /** Carries out a menu choice: 1 lock, 2 unlock, 3 lock all, 4 unlock all, 8 edit value;
        anything else (0: dismissed) does nothing. Message thread. */
    void handleMenuResult (int result);

    /** Opens the in-place value editor over the value text; nothing while unbound. Message thread; allocates. */
    void openValueEditor();

    /** Where the in-place editor goes, in the knob's coordinates. Message thread. */
    juce::Rectangle<int> getValueEditorBounds() const;

    /** The label that hosts the in-place editor. */
    juce::Label& getValueLabel() noexcept { return valueLabel; }

    /** The padlock badge (a sibling of the knob once placed). */
    juce::ImageComponent& getLockIndicator() noexcept { return lockIndicator; }

    //==============================================================================
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void visibilityChanged() override;
    void startedDragging() override;
    void stoppedDragging() override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;

    /** The parameter's text for the value, at most 4 characters; "na" while unbound. */
    juce::String getTextFromValue (double value) override;

    /** Draws the knob into the area at a proportion 0..1 of its travel; true when drawn.
        Subclasses call it first and draw on top. Message thread. */
    virtual bool drawKnob (juce::Graphics& g, juce::Rectangle<float> area, float proportion);

    void labelTextChanged (juce::Label*) override;
    void editorShown (juce::Label*, juce::TextEditor&) override;
    void editorHidden (juce::Label*, juce::TextEditor&) override;

    void timerCallback (int timerID) override;

protected:
    void bindParameter (juce::AudioProcessorParameter* parameterToBind);
    void applyStyle (const KnobStyle& newStyle);
    void placeLockIndicator();
    void refreshValueText();
    void refreshFonts();

    void drawVectorKnob (juce::Graphics& g, juce::Rectangle<float> area, float proportion,
                         const KnobStyle& s, bool enabled) const;
    void drawValueText (juce::Graphics& g, juce::Rectangle<float> area);

private:
    void updateBadgeVisibility();
    int getFixedSize() const noexcept { return juce::jmax (1, style.size); }

    juce::AudioProcessorParameter* parameter = nullptr;
    KnobStyle style;
    bool lockEnabled = false;
    bool locked = false;
    bool randomLockEnabled = false;
    bool randomLocked = false;
    bool editEnabled = false;
    bool dragging = false;
    juce::Slider::Listener* ownerListener = nullptr;   // told of a drag the knob's destruction ends
    bool dragNotificationOpen = false;                  // between the slider's drag start and end
    bool swapMouseButtons = false;
    bool editingInPlace = false;
    bool listeningToLabel = false;

    juce::Label valueLabel;
    juce::ImageComponent lockIndicator;
    juce::Image lockImage;
    juce::PopupMenu menu;
    juce::Font baseFont { "VornelKnob", 14.0f, juce::Font::plain };
    juce::Font drawFont;
    float drawFontHeight = -1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VornelKnob)
};
} // namespace vornel
