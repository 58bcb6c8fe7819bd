#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/EngineParameters.h"
#include "processor/QuilletProcessor.h"

#include <functional>

/** The echo's tap pattern: one bar per tap as high as its level, an end handle that trims the
    pattern, ping-pong side marks and per-tap meters that light while a tap sounds.

    Drawing, trimming, clearing and side swaps write the processor's parameters between host
    change gestures and pass over locked parameters. Message thread only.
*/
class TapPattern : public juce::Component
{
public:
    /** Geometry of the bars for a tap count, a swing and the current size; all in pixels. */
    struct Layout
    {
        float x0 = 8.0f, y0 = 8.0f, aw = 1.0f, ah = 1.0f, bottom = 9.0f;
        float step = 1.0f, bw = 1.0f, swing = 0.0f;
        int n = 1;

        /** Left edge of tap i's bar: odd taps sit late by half a step times the swing. */
        float barX (int i) const noexcept;

        /** Where a pattern of k taps ends. */
        float endX (int k) const noexcept;

        /** The tap whose column holds x; 0 left of the area, n - 1 right of it. */
        int tapIndexAt (float x) const noexcept;

        /** Whether a point grabs the end handle of a pattern of k taps. */
        bool hitsEndHandle (juce::Point<float> point, int k, bool touch) const noexcept;
    };

    /** Message thread; allocates. */
    explicit TapPattern (QuilletProcessor& processor);

    /** Ends any open gestures, as mouse up does. */
    ~TapPattern() override;

    /** Takes the tap meters and repaints only on a visible change. Called by the window's timer
        whether or not the component shows. Message thread; no allocation. */
    void refreshFromProcessor();

    /** min(rounded "Echo Steps", tap count). Any thread. */
    int effectivePatternLength() const;

    /** The layout for n taps and a swing at the current size. */
    Layout getLayout (int n, float swing) const noexcept;

    /** The pattern length whose handle a point grabs (m: active end, p: the parameter's end), or -1. */
    int pickEndHandle (const Layout& layout, juce::Point<float> point, int m, int p, bool touch) const noexcept;

    /** Whether a point lies on tap i's "L"/"R" mark. */
    bool hitsSideMark (const Layout& layout, const quillet::EngineParameters& snapshot, int i,
                       juce::Point<float> point) const noexcept;

    /** The decayed meter value shown for a tap. */
    float getShownMeter (int tap) const noexcept { return shownMeters[juce::jlimit (0, quillet::numTaps - 1, tap)]; }

    /** Replaces the millisecond clock that the meters decay against (tests only). */
    void setClockForTesting (std::function<double()> clockToUse);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    float shownMeters[quillet::numTaps] {};
    quillet::EngineParameters lastSnapshot;
    int lastTapCount = 0;
    int lastPatternLength = 0;
    double lastRefreshTime = 0.0;
    QuilletProcessor& processor;
    bool gestureOpen[quillet::numTaps] {};
    bool trimming = false;
    bool handleHovered = false;
    bool drawing = false;
    int hoveredTap = -1;
    int hoveredSideMark = -1;
    int lastDrawnTap = -1;
    float lastDrawnLevel = 0.0f;
    float trimGrabOffset = 0.0f;
    std::function<double()> clock;

    int tapAt (const Layout& layout, juce::Point<float> point, int m) const noexcept;
    void updateHover (juce::Point<float> point);
    void drawStep (const juce::MouseEvent& e);
    void trimStep (const juce::MouseEvent& e);
    void swapSide (int tap);
    void writeDrawnLevel (int tap, float level);
    void endAllGestures();
    int sideOf (const quillet::EngineParameters& snapshot, int tap) const noexcept;

    void paintTap (juce::Graphics& g, const Layout& layout, const quillet::EngineParameters& snapshot,
                   int i, int m, int numberSpacing);
    void paintEndHandle (juce::Graphics& g, const Layout& layout, int m, int p);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TapPattern)
};
