#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class QuilletProcessor;

/** The number of echo taps: a minus button, a draggable value field that opens a two-digit text
    box on double click or Return, and a plus button. While the whole pattern is in use the
    pattern length moves along with the count. Message thread only.
*/
class TapCountControl : public juce::Component
{
public:
    /** The value field: drags one step per 4 px of rightward plus upward movement. */
    class ValueSlider : public juce::Slider
    {
    public:
        ValueSlider();
        ~ValueSlider() override;

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;
        bool keyPressed (const juce::KeyPress&) override;
        void focusGained (FocusChangeType) override;
        void focusLost (FocusChangeType) override;
        void resized() override;
        juce::String getTextFromValue (double value) override;

        /** Turns the field into its text box, when enabled. Message thread; allocates. */
        void showValueEditor();

        /** The label that hosts the text box. */
        juce::Label& getValueEditor() noexcept { return valueEditor; }

    private:
        juce::Label valueEditor;
        int dragSource = -1;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueSlider)
    };

    /** A plus or minus that steps the count, repeating while held. */
    class StepButton : public juce::Button
    {
    public:
        explicit StepButton (bool increase);
        ~StepButton() override;

        void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    private:
        bool increase;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepButton)
    };

    /** Message thread; allocates. */
    explicit TapCountControl (QuilletProcessor& processor);

    /** Ends the open gestures ("Echo Steps" first). */
    ~TapCountControl() override;

    /** Shows the processor's count and enables the buttons that can still step. Message thread. */
    void refresh();

    /** Sets "Echo Tap Count" (and "Echo Steps" while it follows) inside host gestures; a locked
        count is left alone. Message thread. */
    void changeTapCount (int newCount);

    void paint (juce::Graphics&) override;
    void resized() override;

    ValueSlider& getValueField() noexcept { return valueField; }
    StepButton& getDecreaseButton() noexcept { return decreaseButton; }
    StepButton& getIncreaseButton() noexcept { return increaseButton; }

    /** Called after the control has changed the tap count; set by the owner. */
    std::function<void()> onChange;

private:
    QuilletProcessor* processor;
    StepButton decreaseButton { false };
    StepButton increaseButton { true };
    ValueSlider valueField;
    bool dragging = false;
    bool countGestureOpen = false;
    bool lengthGestureOpen = false;
    bool lengthFollows = false;

    void endGestures();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TapCountControl)
};
