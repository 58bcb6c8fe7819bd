// Offscreen renders of the framework look at 1x and 2x, checked at chosen pixels against the
// colour table and drawing rules; every render is also saved as a PNG under the build tree.

#include <gtest/gtest.h>

#include "gui/GuiRenderHelpers.h"

#include "gui/look/IconImages.h"
#include "gui/look/SharedImages.h"
#include "gui/look/TamselLookAndFeel.h"
#include "gui/look/VornelLookAndFeel.h"

using guitest::countNear;
using guitest::hex;
using guitest::near;

namespace
{
// Each test runs at scales 1 and 2; px maps a design coordinate to a pixel in the render by
// truncating, so 7.39 is pixel 7 at scale 1 and pixel 14 at scale 2.
class GuiRender : public ::testing::TestWithParam<float>
{
protected:
    float scale() const { return GetParam(); }
    int px (float designCoordinate) const { return (int) (designCoordinate * scale()); }
    // The suffix for the saved PNG names, so the renders at both scales sit side by side.
    juce::String suffix() const { return scale() > 1.5f ? "@2x" : "@1x"; }

    // One instance of each look is shared by everything a test draws; components attach to it and
    // detach before the test ends.
    vornel::VornelLookAndFeel lf;
    tamsel::TamselLookAndFeel tamselLf;
};

/** src over dst for opaque dst, worked per channel. */
juce::uint32 over (juce::uint32 src, juce::uint32 dst)
{
    // A straight blend, not a premultiplied one: for 4c202020 over ffd2d2d2, a = 76/255 = 0.298
    // and each channel is 32 x 0.298 + 210 x 0.702 = 157, giving ff9d9d9d; the result alpha is
    // always ff.
    const float a = (float) (src >> 24) / 255.0f;
    const auto mix = [a] (juce::uint32 s, juce::uint32 d) { return (juce::uint32) std::lround ((float) s * a + (float) d * (1.0f - a)); };
    return 0xff000000u | (mix ((src >> 16) & 255, (dst >> 16) & 255) << 16)
           | (mix ((src >> 8) & 255, (dst >> 8) & 255) << 8) | mix (src & 255, dst & 255);
}
} // namespace

TEST_P (GuiRender, textButtonFillOutlineAndText)
{
    juce::TextButton button ("Save");
    button.setLookAndFeel (&lf);
    button.setBounds (0, 0, 100, 30);

    // The image is checked at design points through px, so one expectation serves both scales.
    const auto image = guitest::renderComponent (button, scale());
    guitest::saveRender (image, "text-button" + suffix());

    // 80d2d2d2 with its alpha times 0.9 (115), beside the text; the outline is opaque black.
    EXPECT_TRUE (near (image.getPixelAt (px (10), px (15)), 0x73d2d2d2, 3)) << hex (image.getPixelAt (px (10), px (15)));
    // The middle of the top row, where the outline runs.
    EXPECT_TRUE (near (image.getPixelAt (px (50), 0), 0xff000000, 1)) << hex (image.getPixelAt (px (50), 0));
    // Some pixels in the middle of the button come near the dark text colour; a count is used
    // because glyph edges are antialiased.
    EXPECT_GT (countNear (image, { px (30), px (5), px (40), px (20) }, 0xff202020, 12), 0);

    button.setEnabled (false);
    const auto disabled = guitest::renderComponent (button, scale());
    guitest::saveRender (disabled, "text-button-disabled" + suffix());
    // When disabled, the fill is drawn at alpha 40 (80 halved) instead of 73.
    EXPECT_TRUE (near (disabled.getPixelAt (px (10), px (15)), 0x40d2d2d2, 3)) << hex (disabled.getPixelAt (px (10), px (15)));
    button.setEnabled (true);

    // Highlighted: the fill is darker by 0.15 (210 / 1.15 truncated = 182).
    const auto highlighted = guitest::render (100, 30, scale(), [&] (juce::Graphics& g) {
        // Only the background is drawn, with shouldDrawAsHighlighted true and shouldDrawAsDown
        // false, so no text covers the sampled pixel.
        lf.drawButtonBackground (g, button, button.findColour (juce::TextButton::buttonColourId), true, false);
    });
    guitest::saveRender (highlighted, "text-button-highlighted" + suffix());
    EXPECT_TRUE (near (highlighted.getPixelAt (px (10), px (15)), 0x73b6b6b6, 3)) << hex (highlighted.getPixelAt (px (10), px (15)));

    // Detaches the look before the button is destroyed.
    button.setLookAndFeel (nullptr);
}

TEST_P (GuiRender, connectedButtonHasSquareCorners)
{
    juce::TextButton button;
    button.setLookAndFeel (&lf);
    button.setBounds (0, 0, 60, 30);
    button.setConnectedEdges (juce::Button::ConnectedOnLeft);

    const auto image = guitest::renderComponent (button, scale());
    guitest::saveRender (image, "text-button-connected-left" + suffix());

    // Top-left is square (the outline reaches the corner pixel); top-right stays rounded.
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 255);
    // The top-right corner pixel lies outside the rounded outline, so it stays under half alpha.
    EXPECT_LT (image.getPixelAt (image.getWidth() - 1, 0).getAlpha(), 128);
    button.setLookAndFeel (nullptr);
}

TEST_P (GuiRender, toggleButtonDrawsRoundMarkWithDotWhenOn)
{
    juce::ToggleButton toggle ("PING PONG");
    toggle.setLookAndFeel (&lf);
    toggle.setBounds (0, 0, 120, 24);

    // The mark's centre: x 4 - 2 + 0.35 w and y 12.5 for w = 14 x 1.1.
    const int cx = px (7.39f), cy = px (12.5f);

    const auto off = guitest::renderComponent (toggle, scale());
    guitest::saveRender (off, "toggle-off" + suffix());
    // When off, the centre of the mark is empty and only the ring is drawn.
    EXPECT_EQ (off.getPixelAt (cx, cy).getAlpha(), 0);

    toggle.setToggleState (true, juce::dontSendNotification);
    const auto on = guitest::renderComponent (toggle, scale());
    guitest::saveRender (on, "toggle-on" + suffix());
    // When on, a dot in 202020 fills the centre.
    EXPECT_TRUE (near (on.getPixelAt (cx, cy), 0xff202020, 1)) << hex (on.getPixelAt (cx, cy));

    // The ring passes through the mark's left edge, x = 2.
    EXPECT_GT (on.getPixelAt (px (2.2f), cy).getAlpha(), 40);
    // The label text, to the right of the mark, adds dark pixels.
    EXPECT_GT (countNear (on, { px (20), 0, px (100), px (24) }, 0xff202020, 8), 3);
    toggle.setLookAndFeel (nullptr);
}

TEST_P (GuiRender, vornelComboBoxShowsOnlyItsLightText)
{
    juce::ComboBox box;
    box.setLookAndFeel (&lf);
    box.addItem ("Sync 1/8", 1);
    box.setSelectedId (1, juce::dontSendNotification);
    box.setBounds (0, 0, 100, 24);

    const auto image = guitest::renderComponent (box, scale());
    guitest::saveRender (image, "combo-vornel" + suffix());

    // Vornel's box draws no fill: its corner and the place an arrow would take are both
    // transparent.
    EXPECT_EQ (image.getPixelAt (px (1), px (1)).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (px (98), px (12)).getAlpha(), 0); // no arrow
    // Only the text shows, in the light d2d2d2 that the colour table gives ComboBox::textColourId.
    EXPECT_GT (countNear (image, image.getBounds(), 0xffd2d2d2, 10), 0);
    box.setLookAndFeel (nullptr);
}

TEST_P (GuiRender, tamselComboBoxIsDarkWithArrowAndWhiteText)
{
    juce::ComboBox box;
    box.setLookAndFeel (&tamselLf);
    box.addItem ("LFO 1 Rate", 1);
    box.setSelectedId (1, juce::dontSendNotification);
    box.setBounds (0, 0, 100, 20);

    const auto image = guitest::renderComponent (box, scale());
    guitest::saveRender (image, "combo-tamsel" + suffix());

    // The Tamsel fill, 111216 at alpha d1, sampled away from the text.
    EXPECT_TRUE (near (image.getPixelAt (px (4), px (10)), 0xd1111216, 1)) << hex (image.getPixelAt (px (4), px (10)));
    EXPECT_LT (image.getPixelAt (0, 0).getAlpha(), 160); // rounded corner

    // Arrow (white at 0.48) just below its top edge at y 8.5, at x = width - 7.
    EXPECT_GT (image.getPixelAt (px (93), px (9)).getRed(), 100) << hex (image.getPixelAt (px (93), px (9)));

    // Text in white at 0.88 over the fill: some pixels come out bright.
    int bright = 0;
    // Counts the pixels with red above 180 across the text area.
    for (int x = px (10); x < px (85); ++x)
        for (int y = px (4); y < px (16); ++y)
            bright += image.getPixelAt (x, y).getRed() > 180 ? 1 : 0;
    EXPECT_GT (bright, 3);
    box.setLookAndFeel (nullptr);
}

TEST_P (GuiRender, popupMenuBackgroundItemsSeparatorAndHeader)
{
    // Five rows of 24 design pixels: a plain item, a highlighted item with a sub-menu, a
    // separator, an inactive ticked item and a section header.
    constexpr int W = 200, H = 24;

    const auto image = guitest::render (W, 5 * H, scale(), [&] (juce::Graphics& g) {
        // The background is drawn once for the whole menu before any item, so every item draws
        // over it.
        lf.drawPopupMenuBackground (g, W, 5 * H);

        // Each item is drawn as if it sat at the origin: the origin moves to its row, the clip
        // stops it from drawing into its neighbours, and the saved state is restored afterwards.
        const auto item = [&] (int row, const std::function<void()>& draw) {
            juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (0, row * H);
            g.reduceClipRegion (0, 0, W, H);
            draw();
        };

        // The flags, in order, are separator, active, highlighted, ticked and has sub-menu; then
        // come the text, the shortcut, no icon and no text colour.
        item (0, [&] { lf.drawPopupMenuItem (g, { W, H }, false, true, false, false, false, "Copy", "Ctrl+C", nullptr, nullptr); });
        item (1, [&] { lf.drawPopupMenuItem (g, { W, H }, false, true, true, false, true, "Paste", {}, nullptr, nullptr); });
        item (2, [&] { lf.drawPopupMenuItem (g, { W, H }, true, true, false, false, false, {}, {}, nullptr, nullptr); });
        item (3, [&] { lf.drawPopupMenuItem (g, { W, H }, false, false, false, true, false, "Reset", {}, nullptr, nullptr); });
        item (4, [&] { lf.drawPopupMenuSectionHeader (g, { W, H }, "Presets"); });
    });
    guitest::saveRender (image, "popup-menu" + suffix());

    const auto at = [&] (float x, float y) { return image.getPixelAt (px (x), px (y)); };

    // The plain item row shows the background colour with no item fill.
    EXPECT_TRUE (near (at (100, 2), 0xffd2d2d2, 1)) << hex (at (100, 2));
    EXPECT_LT (image.getPixelAt (0, 0).getAlpha(), 255); // corners outside the rounded shape stay see-through

    // Highlighted item: a ffc6c6c6 rounded rectangle from (5, 3).
    EXPECT_TRUE (near (at (20, H + 6), 0xffc6c6c6, 1)) << hex (at (20, H + 6));
    // x 3 lies left of the highlight, which starts at x 5.
    EXPECT_TRUE (near (at (3, H + 12), 0xffd2d2d2, 1)) << hex (at (3, H + 12));

    // Separator: one row at y = 12 from x = 5 to W - 5 in 4c202020.
    const auto line = over (0x4c202020, 0xffd2d2d2);
    EXPECT_TRUE (near (at (100, 2 * H + 12), line, 2)) << hex (at (100, 2 * H + 12));
    EXPECT_TRUE (near (at (6, 2 * H + 12), line, 2)) << hex (at (6, 2 * H + 12));
    // The rows just above and below the separator, and the pixels just past its ends at x 4 and W
    // - 4, show plain background.
    EXPECT_TRUE (near (at (100, 2 * H + 11), 0xffd2d2d2, 1)) << hex (at (100, 2 * H + 11));
    EXPECT_TRUE (near (at (100, 2 * H + 13), 0xffd2d2d2, 1)) << hex (at (100, 2 * H + 13));
    EXPECT_TRUE (near (at (4, 2 * H + 12), 0xffd2d2d2, 1)) << hex (at (4, 2 * H + 12));
    EXPECT_TRUE (near (at (W - 4, 2 * H + 12), 0xffd2d2d2, 1)) << hex (at (W - 4, 2 * H + 12));

    // The active item's text is dark; the inactive one's is drawn at alpha 0.3, and so is its tick.
    const juce::Rectangle<int> textArea (px (30), 0, px (60), px (H));
    // A darkest level under 90 means some text pixels come near the dark text colour.
    EXPECT_LT (guitest::darkestOpaqueLevel (image, textArea), 90);
    // The inactive text never gets that dark.
    EXPECT_GT (guitest::darkestOpaqueLevel (image, textArea.translated (0, px (3 * H))), 140);
    // The tick is drawn at alpha 0.3: 0.3 x 255 is about 4c, blended over the background like the
    // separator.
    EXPECT_TRUE (near (at (17, 3 * H + 11), over (0x4c202020, 0xffd2d2d2), 3)) << hex (at (17, 3 * H + 11));

    // Sub-menu arrow on the highlighted item, left of the right edge.
    EXPECT_LT (guitest::darkestOpaqueLevel (image, { px (W - 22), px (H + 8), px (16), px (8) }), 90);

    // Section header in bold dark text.
    EXPECT_LT (guitest::darkestOpaqueLevel (image, { px (12), px (4 * H), px (80), px (H) }), 60);
}

TEST_P (GuiRender, labelsDrawDarkOpenSansAndTheProductName)
{
    juce::Label label ("echoLabel", "Echo Time");
    label.setLookAndFeel (&lf);
    label.setBounds (0, 0, 100, 24);

    const auto image = guitest::renderComponent (label, scale());
    guitest::saveRender (image, "label" + suffix());
    // The label text is drawn in the dark label colour.
    EXPECT_GT (countNear (image, image.getBounds(), 0xff202020, 12), 0);

    juce::Label name ("pluginName", "QUILLET");
    name.setLookAndFeel (&lf);
    // This label's text colour is set to the light d2d2d2, and more than 20 pixels must come near
    // it at a tight tolerance.
    name.setColour (juce::Label::textColourId, juce::Colour (0xffd2d2d2));
    name.setBounds (0, 0, 150, 46);

    const auto nameImage = guitest::renderComponent (name, scale());
    guitest::saveRender (nameImage, "label-plugin-name" + suffix());
    EXPECT_GT (countNear (nameImage, nameImage.getBounds(), 0xffd2d2d2, 6), 20);

    label.setLookAndFeel (nullptr);
    name.setLookAndFeel (nullptr);
}

TEST_P (GuiRender, resizeGripIsFaintUntilHovered)
{
    // Both hover states must place the bracket on the same pixels.
    for (const bool hovered : { false, true })
    {
        const auto image = guitest::render (32, 32, scale(), [&] (juce::Graphics& g) {
            lf.drawCornerResizer (g, 32, 32, hovered, false);
        });
        guitest::saveRender (image, juce::String ("resize-grip") + (hovered ? "-hover" : "") + suffix());

        // The bracket runs along the right edge (x 26.5..30 after fitting into (2, 2, 28, 28)) and the bottom.
        const auto expected = hovered ? 0xffd3d3d3 : 0x4cd3d3d3;
        EXPECT_TRUE (near (image.getPixelAt (px (28), px (16)), expected, 2)) << hex (image.getPixelAt (px (28), px (16)));
        EXPECT_TRUE (near (image.getPixelAt (px (16), px (28)), expected, 2)) << hex (image.getPixelAt (px (16), px (28)));
        // Nothing is drawn inside the corner, away from the bracket.
        EXPECT_EQ (image.getPixelAt (px (10), px (10)).getAlpha(), 0);
    }
}

TEST_P (GuiRender, tooltipIsLightWithDarkText)
{
    // Only the size of the returned bounds is used, to size the render.
    const auto bounds = lf.getTooltipBounds ("Tap count", { 100, 100 }, { 0, 0, 1000, 800 });
    const auto image = guitest::render (bounds.getWidth(), bounds.getHeight(), scale(), [&] (juce::Graphics& g) {
        lf.drawTooltip (g, "Tap count", bounds.getWidth(), bounds.getHeight());
    });
    guitest::saveRender (image, "tooltip" + suffix());

    // The left edge at mid height shows the fill, not text.
    EXPECT_TRUE (near (image.getPixelAt (px (3), px (bounds.getHeight() / 2.0f)), 0xffd2d2d2, 1));
    // The text inside the padding is dark.
    EXPECT_LT (guitest::darkestOpaqueLevel (image, image.getBounds().reduced (px (4))), 90);
}

TEST_P (GuiRender, backgroundImageFillsTheWindow)
{
    // The shared image comes through a pointer and must be valid before anything is drawn.
    const auto background = getSharedBackgroundImage();
    ASSERT_TRUE (background->isValid());

    const auto image = guitest::render (480, 460, scale(), [&] (juce::Graphics& g) {
        // The image is stretched to the 480 x 460 design size at either scale.
        g.drawImage (*background, { 0.0f, 0.0f, 480.0f, 460.0f });
    });
    guitest::saveRender (image, "background" + suffix());

    // Opaque everywhere; the top bar is lighter than the body below it.
    for (auto p : { juce::Point<float> (0, 0), { 478, 458 }, { 240, 20 }, { 240, 150 }, { 10, 300 } })
        EXPECT_EQ (image.getPixelAt (px (p.x), px (p.y)).getAlpha(), 255);

    // The top bar at y 20 is brighter than the body at y 150, and the body is dark.
    EXPECT_GT (image.getPixelAt (px (240), px (20)).getBrightness(), image.getPixelAt (px (240), px (150)).getBrightness());
    EXPECT_LT (image.getPixelAt (px (240), px (150)).getBrightness(), 0.2f);
}

TEST_P (GuiRender, iconPairsShowOnTheTopBarBoxes)
{
    // Each pair at its display size (half its pixel size), normal above toggled, on the boxes' fill.
    const auto image = guitest::render (7 * 30, 60, scale(), [&] (juce::Graphics& g) {
        g.fillAll (juce::Colour (0xff232323));

        for (int type = 0; type <= 6; ++type)
        {
            // Each of the types 0 to 6 gives a pair of images, normal and toggled.
            const auto pair = decodeIconImages (type);

            for (int row = 0; row < 2; ++row)
            {
                const auto& picture = row == 0 ? pair.normal : pair.toggled;
                // Each image is drawn at half its pixel size, centred in the 30 x 30 cell for its
                // column and row.
                const auto w = (float) picture.getWidth() / 2.0f, h = (float) picture.getHeight() / 2.0f;
                g.drawImage (picture, { (float) type * 30.0f + (30.0f - w) / 2.0f, (float) row * 30.0f + (30.0f - h) / 2.0f, w, h });
            }
        }
    });
    guitest::saveRender (image, "icons" + suffix());

    // Every icon adds light strokes to the dark box, brighter when toggled.
    for (int type = 0; type <= 6; ++type)
    {
        // Holds the brightest red per row, normal then toggled, over each cell.
        int brightest[2] = {};

        for (int row = 0; row < 2; ++row)
            for (int y = px (row * 30.0f); y < px (row * 30.0f + 30.0f); ++y)
                for (int x = px (type * 30.0f); x < px (type * 30.0f + 30.0f); ++x)
                    brightest[row] = juce::jmax (brightest[row], (int) image.getPixelAt (x, y).getRed());

        // The box fill has red 23 hex, so a maximum above 90 hex can only come from the icon's
        // strokes.
        EXPECT_GT (brightest[0], 0x90) << type;
        EXPECT_GT (brightest[1], brightest[0]) << type;
    }
}

// The name generator is needed because the float values would not make valid test names; it gives
// x1 and x2.
INSTANTIATE_TEST_SUITE_P (Scales, GuiRender, ::testing::Values (1.0f, 2.0f),
                          [] (const auto& scale) { return scale.param > 1.5f ? std::string ("x2") : std::string ("x1"); });
