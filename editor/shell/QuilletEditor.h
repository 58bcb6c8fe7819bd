#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

class QuilletProcessor;
class QuilletPluginWindow;

/** The plug-in's editor: a thin shell around the one QuilletPluginWindow, which is laid out at
    480 x 460 and scaled to the editor's width by one affine transform. The editor keeps the scale
    in the processor, saves the product settings 1.5 s after a resize starts and resets to
    480 x 460 when its corner grip is double-clicked. Message thread only.
*/
class QuilletEditor : public juce::AudioProcessorEditor,
                      private juce::Timer
{
public:
    static constexpr int designWidth = 480;
    static constexpr int designHeight = 460;
    static constexpr double aspectRatio = (double) designWidth / (double) designHeight;
    static constexpr double minimumScale = 0.5;
    static constexpr double maximumScale = 2.0;
    static constexpr int settingsSaveDelayMs = 1500;
    static constexpr int gripResetDelayMs = 100;

    /** Called by the processor's createEditor. Allocates the window and the grip. */
    explicit QuilletEditor (QuilletProcessor& processor);
    ~QuilletEditor() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    /** The content component, scaled by the editor's transform. Message thread; never null. */
    QuilletPluginWindow& getWindow() noexcept { return *window; }
    /** The bottom-right resize corner. Message thread; never null. */
    juce::Component& getResizeGrip() noexcept { return *grip; }

    /** Replaces the millisecond clock that the settings save and the grip's reset wait on (tests
        only). A test's clock moves in jumps, so a wait then looks at it every millisecond; a wait
        already running starts again on the new clock. Message thread. */
    void setClockForTesting (std::function<double()> clockToUse);

    /** Whether a settings save (or the grip's reset, which saves) waits for its time. Message thread. */
    bool isSaveWaiting() const noexcept { return isTimerRunning(); }

private:
    void timerCallback() override;
    void startWait (int delayMs);

    std::unique_ptr<QuilletPluginWindow> window;
    std::unique_ptr<juce::ResizableCornerComponent> grip;
    QuilletProcessor& processor;

    // JUCE's timer thread can fire a newly started timer early (it counts time it was already
    // waiting against it), so the wait keeps its own due time.
    double waitDueMs = 0.0;
    int waitDelayMs = 0;
    bool gripResetPending = false;
    std::function<double()> clock;
    bool clockIsTests = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuilletEditor)
};
