/*
 * Hosts the scaled plug-in window and a corner grip, and delays saving the settings after a
 * resize. resized turns the editor's width into a scale clamped to 0.5..2, stores it in the
 * processor and scales the window with one transform. It also starts a timed wait that ends in
 * saveSettings. A double-click on the grip, seen because the editor listens to the grip's mouse
 * events, sets a reset flag that the same timer acts on 100 ms later. The wait checks its own due
 * time against a clock that can be replaced.
 */
#include "editor/shell/QuilletEditor.h"

#include "editor/shell/QuilletColours.h"
#include "editor/shell/QuilletPluginWindow.h"
#include "gui/look/VornelLookAndFeel.h"
#include "processor/QuilletProcessor.h"

namespace
{
/** The editor's corner: a thick quarter-round stroke; dragging is the base class's. */
class RoundedResizeGrip : public juce::ResizableCornerComponent
{
public:
    // The stroke is built once in a 16 x 16 box and scaled into place in paint.
    RoundedResizeGrip (juce::Component* componentToResize, juce::ComponentBoundsConstrainer* editorConstrainer)
        : juce::ResizableCornerComponent (componentToResize, editorConstrainer)
    {
        setName ("resizeGrip");
        setMouseCursor (juce::MouseCursor::BottomRightCornerResizeCursor);

        juce::Path corner;
        corner.startNewSubPath (2.0f, 14.0f);
        corner.cubicTo (11.0f, 14.0f, 14.0f, 11.0f, 14.0f, 2.0f);
        juce::PathStrokeType (3.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
            .createStrokedPath (outline, corner, {}, 1.0f);
    }

    void paint (juce::Graphics& g) override
    {
        g.setColour (getLookAndFeel().findColour (juce::ComboBox::textColourId).withAlpha (0.5f));
        // A 16 px square, 7 px in from the grip's right and bottom edges; in the 40 x 30 grip it
        // spans x 17..33 and y 7..23.
        const auto mark = juce::Rectangle<float> ((float) getWidth() - 23.0f, (float) getHeight() - 23.0f, 16.0f, 16.0f);
        g.fillPath (outline, outline.getTransformToScaleToFit (mark, true));
    }

private:
    juce::Path outline;
};
} // namespace

QuilletEditor::QuilletEditor (QuilletProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p),
      clock ([] { return juce::Time::getMillisecondCounterHiRes(); })
{
    setLookAndFeel (processor.lookAndFeel.get());
    setResizable (true, false);
    // With a 480 x 460 design this allows 240 x 230 up to 960 x 920.
    setResizeLimits (designWidth / 2, designHeight / 2, designWidth * 2, designHeight * 2);
    getConstrainer()->setFixedAspectRatio (aspectRatio);
    // The initial size comes from the stored scale; 1.25 gives 600 x 575.
    setSize ((int) (designWidth * processor.windowScale), (int) (designHeight * processor.windowScale));
    setOpaque (true);

    window = std::make_unique<QuilletPluginWindow> (processor, *this);
    addAndMakeVisible (*window);

    grip = std::make_unique<RoundedResizeGrip> (this, getConstrainer());
    addAndMakeVisible (*grip);
    grip->setAlwaysOnTop (true);

    // The earlier setSize ran before the window and grip existed, when resized placed nothing, so
    // the layout is applied here.
    resized();

    // Registering as a listener lets the editor's mouseDown see clicks on the grip.
    grip->addMouseListener (this, true);
    window->addMouseListener (this, true);
}

QuilletEditor::~QuilletEditor()
{
    // Listeners are removed before the grip and window they were added to are destroyed.
    setLookAndFeel (nullptr);
    stopTimer();
    grip->removeMouseListener (this);
    window->removeMouseListener (this);
    grip.reset();
    window.reset();
}

void QuilletEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (quillet::colours::window));
}

void QuilletEditor::resized()
{
    if (grip != nullptr)
    {
        // A 40 x 30 hit area in the bottom-right corner, kept above the window.
        grip->setBounds (getWidth() - 40, getHeight() - 30, 40, 30);
        grip->toFront (false);
    }

    if (window == nullptr)
        return;

    // The width alone sets the scale; the constrainer keeps the height in proportion.
    const auto scale = juce::jlimit (minimumScale, maximumScale, (double) getWidth() / designWidth);
    processor.windowScale = scale;

    // The window stays laid out at 480 x 460; a width of 720 gives a scale of 1.5.
    window->setTransform (juce::AffineTransform::scale ((float) scale));
    window->setTopLeftPosition (0, 0);
    window->refreshWindowSizeRow();

    // A running save is not postponed: a long drag still saves 1.5 s after it began.
    if (! isTimerRunning())
        startWait (settingsSaveDelayMs);
}

void QuilletEditor::mouseDown (const juce::MouseEvent& e)
{
    // The second click starts a 100 ms wait that replaces any save wait; the reset then saves too.
    if (grip != nullptr && e.eventComponent == grip.get() && e.getNumberOfClicks() >= 2)
    {
        gripResetPending = true;
        startWait (gripResetDelayMs);
    }
}

void QuilletEditor::setClockForTesting (std::function<double()> clockToUse)
{
    clock = std::move (clockToUse);
    clockIsTests = true;

    // A running wait starts again from now on the new clock, with the same delay.
    if (isTimerRunning())
        startWait (waitDelayMs);
}

void QuilletEditor::startWait (int delayMs)
{
    waitDelayMs = delayMs;
    waitDueMs = clock() + delayMs;
    // A test clock is polled every millisecond, because it moves in jumps.
    startTimer (clockIsTests ? 1 : delayMs);
}

void QuilletEditor::timerCallback()
{
    if (const auto left = waitDueMs - clock(); left > 0.0)
    {
        // The timer fired early: it waits the rest, rounded up to at least 1 ms (0.3 ms left gives
        // 1 ms).
        startTimer (clockIsTests ? 1 : juce::jmax (1, (int) std::ceil (left)));
        return;
    }

    // The timer still runs while the size is reset, so the reset starts no second wait.
    if (std::exchange (gripResetPending, false))
    {
        processor.windowScale = 1.0;
        // setSize calls resized, which recomputes the scale as 1.0 from the width of 480.
        setSize ((int) (designWidth * processor.windowScale), (int) (designHeight * processor.windowScale));
        repaint();

        if (window != nullptr)
            window->repaint();
    }

    // The save happens only after the due time; once the timer stops, the next resize can start a
    // new wait.
    processor.saveSettings();
    stopTimer();
}
