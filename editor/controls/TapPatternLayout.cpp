/*
 * Computes the bar geometry and hit tests that painting and mouse handling share, so a bar is hit
 * where it is drawn.
 */
#include "editor/controls/TapPattern.h"

float TapPattern::Layout::barX (int i) const noexcept
{
    // With x0 8, step 20 and swing 0.5, tap 2 starts at 48 and tap 3 at 8 + 3.25 × 20 = 73.
    return x0 + ((float) i + ((i & 1) != 0 ? swing * 0.5f : 0.0f)) * step;
}

float TapPattern::Layout::endX (int k) const noexcept
{
    // Inside the area, the end falls in the 1 px gap before bar k; a full pattern ends at the
    // area's right edge.
    return k < n ? x0 + (float) k * step - 0.5f : x0 + aw;
}

int TapPattern::Layout::tapIndexAt (float x) const noexcept
{
    if (x < x0)
        return 0;

    if (x >= x0 + aw)
        return n - 1;

    for (int i = 0; i < n - 1; ++i)
        if (x < (barX (i) + bw + barX (i + 1)) * 0.5f)
            return i;

    return n - 1;
}

bool TapPattern::Layout::hitsEndHandle (juce::Point<float> point, int k, bool touch) const noexcept
{
    // Nothing is grabbed outside the area widened by 7 px at the sides and 2 px above and below.
    if (point.x < x0 - 7.0f || point.x >= x0 + aw + 7.0f || point.y < y0 - 2.0f || point.y >= y0 + ah + 2.0f)
        return false;

    // The handle's head is easy to grab; along the stem the reach stays within the bar gap.
    const auto tolerance = point.y <= y0 + 8.0f ? (touch ? 14.0f : 7.0f)
                                                : juce::jmin (aw / (float) n / 4.0f, bw / 4.0f, 3.0f);
    return std::abs (point.x - endX (k)) <= tolerance;
}

TapPattern::Layout TapPattern::getLayout (int n, float swing) const noexcept
{
    Layout layout;
    layout.n = juce::jlimit (1, quillet::numTaps, n);
    layout.aw = juce::jmax ((float) getWidth() - 16.0f, 1.0f);
    layout.ah = juce::jmax ((float) getHeight() - 32.0f, 1.0f);
    layout.bottom = layout.y0 + layout.ah;
    // n bars and n - 1 one-pixel gaps fill aw exactly: n × step - 1 = aw.
    layout.step = (layout.aw + 1.0f) / (float) layout.n;
    // A single tap has no pair to swing.
    layout.swing = layout.n > 1 ? swing : 0.0f;
    // Bars narrow by half a step times the swing, so late odd bars keep clear of the next even
    // bar.
    layout.bw = juce::jmax ((1.0f - layout.swing * 0.5f) * layout.step - 1.0f, 1.0f);
    return layout;
}

int TapPattern::pickEndHandle (const Layout& layout, juce::Point<float> point, int m, int p, bool touch) const noexcept
{
    const auto hitsM = layout.hitsEndHandle (point, m, touch);

    // The outline handle (where "Echo Steps" puts the end while an LFO moves it) is grabbed
    // only by its head, so it never steals a press on the bars.
    if (p != m && point.y <= layout.y0 + 8.0f && layout.hitsEndHandle (point, p, touch))
    {
        // The outline's head wins unless the active handle is also in reach and at least as near.
        if (! hitsM || std::abs (point.x - layout.endX (p)) < std::abs (point.x - layout.endX (m)))
            return p;

        return m;
    }

    return hitsM ? m : -1;
}

bool TapPattern::hitsSideMark (const Layout& layout, const quillet::EngineParameters& snapshot, int i,
                               juce::Point<float> point) const noexcept
{
    if (! snapshot.pingPong || i < 0 || i >= quillet::numTaps || snapshot.tapLevels[i] <= 0.02f)
        return false;

    const auto left = layout.barX (i) - 1.0f;
    return point.x >= left && point.x < left + juce::jmax (layout.bw + 2.0f, 0.0f)
           && point.y >= layout.y0 + 2.0f && point.y < layout.y0 + 13.0f;
}

int TapPattern::tapAt (const Layout& layout, juce::Point<float> point, int m) const noexcept
{
    if (point.x < layout.x0 || point.x >= layout.x0 + layout.aw || point.y < layout.y0 || point.y >= layout.bottom)
        return -1;

    if (point.x >= layout.endX (m))
        return -1;

    const auto i = layout.tapIndexAt (point.x);
    return i < m ? i : -1;
}

int TapPattern::sideOf (const quillet::EngineParameters& snapshot, int tap) const noexcept
{
    int sounding = 0;

    for (int i = 0; i < tap; ++i)
        if (snapshot.tapLevels[i] > 0.00001f)
            ++sounding;

    // Sounding taps alternate sides, and a set flip inverts one. Levels 1, 0, 1 with no flips put
    // tap 0 on side 0 and tap 2 on side 1.
    return (snapshot.panFlips[tap] ? 1 : 0) ^ (sounding & 1);
}
