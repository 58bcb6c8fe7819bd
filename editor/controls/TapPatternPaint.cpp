/*
 * Paints the tap pattern from the processor's modulated snapshot in layers: background, shaded
 * group bands, baselines, each tap's bar and number, then a veil over taps past the active count,
 * and the end handle on top. Hover, trim and meter state from the mouse and refresh code choose
 * the highlights. The lit threshold of 0.03 is the same one refreshFromProcessor repaints on.
 */
#include "editor/controls/TapPattern.h"

#include "editor/shell/QuilletColours.h"
#include "processor/QuilletProcessor.h"

namespace
{
const juce::Colour warm (quillet::colours::warm);
const juce::Colour white (0xffffffff);
const juce::Colour litColour (0xffffce92);

/** Bands shading every other group of taps: fours, else threes, else fours rounded up. */
int groupCount (int m)
{
    // 16 taps give 4 groups, 9 give 3, and 10 give (10 + 3) / 4 = 3.
    if (m % 4 == 0)
        return m / 4;

    if (m % 3 == 0)
        return m / 3;

    return juce::jmax ((m + 3) / 4, 1);
}
} // namespace

void TapPattern::paint (juce::Graphics& g)
{
    const auto snapshot = processor.getModulatedEngineParameters();
    const auto n = processor.getTapCount();
    const auto layout = getLayout (n, snapshot.swing);
    // Shading and dimming use the modulated tap count, clamped to the taps the processor has.
    const auto m = juce::jlimit (1, n, snapshot.tapCount);
    const auto w = (float) getWidth(), h = (float) getHeight();

    g.setColour (juce::Colour (0xff181a1f));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 9.0f);
    g.setColour (juce::Colour (0x33ffffff));
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f), 9.0f, 1.0f);

    if (const auto groups = groupCount (m); groups > 1)
    {
        g.setColour (warm.withAlpha (0.06f));

        // Odd groups are shaded: with 16 taps in 4 groups, taps 4 to 7 and 12 to 15.
        for (int j = 1; j < groups; j += 2)
        {
            const auto a = juce::roundToInt ((double) j * m / groups);
            const auto b = juce::roundToInt ((double) (j + 1) * m / groups);
            // Subtracting 1 px leaves the gap after the band's last bar unshaded.
            g.fillRect (layout.x0 + (float) a * layout.step, layout.y0, (float) (b - a) * layout.step - 1.0f, layout.ah);
        }
    }

    if (snapshot.pingPong)
    {
        g.setColour (white.withAlpha (0.2f));
        g.drawHorizontalLine (juce::roundToInt (layout.bottom), layout.x0, layout.x0 + layout.aw);
    }

    g.setColour (white.withAlpha (0.12f));
    // Tap numbers are drawn in the 20 px under this line.
    g.drawHorizontalLine (getHeight() - 21, layout.x0, layout.x0 + layout.aw);

    // Wide bars number every tap; narrower ones number tap 1 and then every 4th or 8th.
    const auto numberSpacing = layout.bw >= 18.0f ? 1 : layout.bw >= 10.0f ? 4 : 8;

    for (int i = 0; i < n; ++i)
        paintTap (g, layout, snapshot, i, m, numberSpacing);

    if (m < n)
    {
        const auto end = layout.endX (m);
        // Taps from m on are painted first, then veiled here.
        g.setColour (juce::Colour (0xff090a0d).withAlpha (0.7f));
        g.fillRect (end, layout.y0, juce::jmax (layout.x0 + layout.aw - end, 0.0f), layout.ah);
    }

    paintEndHandle (g, layout, m, effectivePatternLength());
}

void TapPattern::paintTap (juce::Graphics& g, const Layout& layout, const quillet::EngineParameters& snapshot,
                           int i, int m, int numberSpacing)
{
    const auto inRange = i < m;
    const auto hovered = inRange && i == hoveredTap && ! handleHovered && ! trimming;
    const auto lit = inRange && shownMeters[i] > 0.03f;
    const auto right = sideOf (snapshot, i) == 1;

    const auto barColour = ! snapshot.pingPong ? warm : right ? warm.interpolatedWith (white, 0.32f) : juce::Colour (0xffcb894b);
    const auto level = snapshot.tapLevels[i];
    const auto hmax = juce::jmax (layout.ah - (snapshot.pingPong ? 18.0f : 0.0f), 1.0f);
    const auto x = layout.barX (i), bw = layout.bw;

    // Near-silent taps draw as a 3 px stub on the baseline, so every column shows.
    if (level <= 0.02f)
    {
        g.setColour (white.withAlpha (0.24f));
        g.fillRoundedRectangle (x, layout.bottom - 3.0f, bw, 3.0f, 1.0f);

        if (hovered)
        {
            g.setColour (white.withAlpha (0.95f));
            g.drawRoundedRectangle (x + 0.5f, layout.bottom - 2.5f, juce::jmax (bw - 1.0f, 0.0f), 2.0f, 0.5f, 1.0f);
        }
    }
    else
    {
        // At least 2 px tall; a level of 1 stops 3 px short of the drawable height.
        const auto bh = juce::jmax ((hmax - 3.0f) * level, 2.0f);
        const auto top = layout.bottom - bh;
        const juce::Rectangle<float> bar (x, top, bw, bh - 1.0f);
        const auto r = juce::jmin (bw / 2.0f, 2.0f);

        if (lit)
        {
            g.setColour (litColour);
            g.fillRoundedRectangle (bar, r);
        }
        else
        {
            g.setColour (barColour.withAlpha (0.2f));
            g.fillRoundedRectangle (bar, r);

            // A faint full-width bar under a solid core inset by up to 0.6 px on each side.
            const auto k = juce::jmin (bw * 0.12f, 0.6f);
            g.setColour (barColour.withAlpha (0.92f));
            g.fillRoundedRectangle (bar.withX (x + k).withWidth (juce::jmax (bw - 2.0f * k, 0.0f)), r);
        }

        if (hovered && juce::jmax (bw - 1.5f, 0.0f) > 0.0f && juce::jmax (bh - 2.5f, 0.0f) > 0.0f)
        {
            g.setColour (white.withAlpha (0.95f));
            g.drawRoundedRectangle (x + 0.75f, top + 0.75f, bw - 1.5f, bh - 2.5f, juce::jmax (r - 0.75f, 0.0f), 1.5f);
        }

        // The level and ping-pong tests that show a mark match those in hitsSideMark.
        if (snapshot.pingPong && inRange)
        {
            const juce::Rectangle<float> box (x, layout.y0 + 2.0f, bw, 11.0f);
            const auto markHovered = hoveredSideMark == i && ! handleHovered && ! trimming;

            if (markHovered)
            {
                g.setColour (white.withAlpha (0.12f));
                g.fillRoundedRectangle (box, 2.0f);
            }

            const juce::Font request (juce::jmin (bw + 1.0f, 9.0f), juce::Font::bold);
            // Uses the look-and-feel's typeface at the requested height when it supplies one.
            const auto typeface = getLookAndFeel().getTypefaceForFont (request);
            g.setFont (typeface != nullptr ? juce::Font (typeface).withHeight (request.getHeight()) : request);
            g.setColour (white.withAlpha (markHovered ? 1.0f : 0.72f));
            g.drawText (right ? "R" : "L",
                        juce::Rectangle<int> (juce::roundToInt (box.getX()), juce::roundToInt (box.getY()),
                                              juce::roundToInt (box.getWidth()), 11),
                        juce::Justification::centred, false);
        }
    }

    // i + 1 is the shown number, so a spacing of 4 labels 1, 4, 8, 12.
    if (numberSpacing == 1 || i == 0 || (i + 1) % numberSpacing == 0)
    {
        // A font of its own: the context still holds the bold face of the side mark drawn last.
        g.setFont (juce::Font (11.0f));
        // Numbers past the active count are dimmed along with their taps.
        g.setColour (white.withAlpha (inRange ? 0.65f : 0.15f));
        g.drawText (juce::String (i + 1),
                    juce::Rectangle<int> (juce::roundToInt (x + bw / 2.0f) - 12, getHeight() - 20, 24, 18),
                    juce::Justification::centred, true);
    }
}

void TapPattern::paintEndHandle (juce::Graphics& g, const Layout& layout, int m, int p)
{
    const auto active = handleHovered || trimming;
    // Hovered or trimming, the head grows and the stem doubles.
    const auto hw = active ? 9.0f : 7.0f, hh = active ? 8.0f : 6.0f, stem = active ? 2.0f : 1.0f;
    const auto colour = warm.brighter (0.18f).withAlpha (active ? 1.0f : 0.72f);

    juce::Graphics::ScopedSaveState saved (g);
    // Clipped to the bar area, so a head at the right edge is cut off rather than drawn over the
    // border.
    g.reduceClipRegion (juce::Rectangle<float> (layout.x0, layout.y0, layout.aw, layout.ah).toNearestInt());

    const auto x = layout.endX (m);
    const auto top = layout.y0 + 4.0f - hh / 2.0f;

    g.setColour (colour);
    // The stem runs from under the head down to the baseline.
    g.fillRect (x - stem / 2.0f, top + hh, stem, layout.bottom - (top + hh));
    g.fillRoundedRectangle (x - hw / 2.0f, top, hw, hh, 2.0f);

    // While an LFO moves the end, an outline shows where "Echo Steps" itself puts it.
    if (const auto stepsX = layout.endX (p); stepsX != x)
    {
        g.setColour (colour.withAlpha (0.55f));
        g.drawRoundedRectangle (stepsX - hw / 2.0f, top, hw, hh, 2.0f, 1.0f);
    }
}
