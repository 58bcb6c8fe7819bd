// Draws the editor background and the top-bar icon pairs with JUCE's renderer and
// writes them as PNGs, so the committed images can be regenerated and changed in code.
// Every icon is drawn at twice its display size; the window shows it at half size.

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <iostream>

namespace
{
using Painter = std::function<void (juce::Graphics&, float w, float h)>;

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);

    if (! out.openedOk())
        return false;

    juce::PNGImageFormat png;
    return png.writeImageToStream (image, out);
}

// Clears the new image before painting, so ARGB icons start fully transparent and only the
// painter's strokes carry alpha. The Graphics context lives only inside this function, so drawing
// has finished before the image is returned.
juce::Image paintImage (int w, int h, juce::Image::PixelFormat format, const Painter& painter)
{
    juce::Image image (format, w, h, true);
    juce::Graphics g (image);
    painter (g, (float) w, (float) h);
    return image;
}

const juce::Colour iconNormal { 0xffb8b9bd };
const juce::Colour iconOn { 0xffffffff };

// Curved joints and rounded caps give the top-bar glyphs soft ends and corners; the padlock builds
// its own mitered, butt-capped stroke instead.
juce::PathStrokeType roundStroke (float thickness)
{
    return { thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}

//==============================================================================
void paintBackground (juce::Graphics& g, float w, float h)
{
    // At the 960 px width used by main, s is 2, so the 46-unit bar becomes 92 px; h is used
    // unscaled, only for the full-height gradient.
    const float s = w / 480.0f; // design units to pixels

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1e1f23), 0.0f, 0.0f,
                                             juce::Colour (0xff131417), 0.0f, h, false));
    g.fillAll();

    // Top bar: a slightly lighter band with a dark rule and a faint highlight under it.
    const float barH = 46.0f * s;
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2a2b30), 0.0f, 0.0f,
                                             juce::Colour (0xff202126), 0.0f, barH, false));
    g.fillRect (0.0f, 0.0f, w, barH);
    g.setColour (juce::Colour (0xff0b0b0d));
    // The dark rule fills the last design unit inside the bar, and the half-unit highlight starts
    // at barH, just below it.
    g.fillRect (0.0f, barH - 1.0f * s, w, 1.0f * s);
    g.setColour (juce::Colour (0xff303237));
    g.fillRect (0.0f, barH, w, 0.5f * s);

    // The echo panel's plate behind the pattern editor, the page column and the knobs.
    const juce::Rectangle<float> plate (40.0f * s, 46.0f * s + 10.0f * s, 400.0f * s, 396.0f * s);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1c1d21), plate.getX(), plate.getY(),
                                             juce::Colour (0xff17181b), plate.getX(), plate.getBottom(), false));
    g.fillRoundedRectangle (plate, 12.0f * s);
    g.setColour (juce::Colour (0x1cffffff));
    // One outline is pulled in half a unit and the other pushed out half a unit, with the radius
    // grown to 12.5, so the two 1-unit strokes sit side by side on the fill's edge.
    g.drawRoundedRectangle (plate.reduced (0.5f * s), 12.0f * s, 1.0f * s);
    g.setColour (juce::Colour (0x66000000));
    g.drawRoundedRectangle (plate.expanded (0.5f * s), 12.5f * s, 1.0f * s);

    // A thin divider between the pattern editor and the control pages.
    g.setColour (juce::Colour (0x14ffffff));
    // Spans x 56 to 424 units, 16 units inside each side of the plate, which runs from 40 to 440.
    g.fillRect (56.0f * s, 254.5f * s, 368.0f * s, 0.5f * s);
}

//==============================================================================
void paintArrow (juce::Graphics& g, float w, float h, bool pointsRight, juce::Colour colour)
{
    // Every size comes from h. For a 42 by 24 icon: cy = 12, half = 8.16 and depth = 12, so the
    // triangle is 12 px wide and 16.32 px tall, centred on x = 21 (tip at 27 when pointing right).
    const float cx = w * 0.5f, cy = h * 0.5f, half = h * 0.34f, depth = h * 0.5f;
    const float tip = pointsRight ? cx + depth * 0.5f : cx - depth * 0.5f;
    const float back = pointsRight ? cx - depth * 0.5f : cx + depth * 0.5f;

    juce::Path p;
    p.addTriangle (back, cy - half, tip, cy, back, cy + half);
    g.setColour (colour);
    // The 2 px corner radius is in image pixels and does not scale with the icon.
    g.fillPath (p.createPathWithRoundedCorners (2.0f));
}

void paintSave (juce::Graphics& g, float w, float h, juce::Colour colour)
{
    // Coordinates are on a 50-unit grid, with u = 1 at 50 px. Only w sets the scale, so these
    // painters assume a square image, and h is kept just to match the IconPainter signature.
    const float u = w / 50.0f;
    g.setColour (colour);

    juce::Path tray;
    tray.startNewSubPath (13.0f * u, 29.0f * u);
    tray.lineTo (13.0f * u, 36.0f * u);
    tray.lineTo (37.0f * u, 36.0f * u);
    tray.lineTo (37.0f * u, 29.0f * u);
    g.strokePath (tray, roundStroke (3.0f * u));

    juce::Path arrow;
    arrow.startNewSubPath (25.0f * u, 12.0f * u);
    arrow.lineTo (25.0f * u, 29.0f * u);
    // The chevron is a second subpath whose point meets the shaft's end at (25, 29), the height of
    // the tray's open top.
    arrow.startNewSubPath (18.5f * u, 22.5f * u);
    arrow.lineTo (25.0f * u, 29.0f * u);
    arrow.lineTo (31.5f * u, 22.5f * u);
    g.strokePath (arrow, roundStroke (3.0f * u));
    juce::ignoreUnused (h);
}

void paintDelete (juce::Graphics& g, float w, float h, juce::Colour colour)
{
    const float u = w / 50.0f;
    g.setColour (colour);

    juce::Path lid;
    lid.startNewSubPath (13.0f * u, 16.0f * u);
    lid.lineTo (37.0f * u, 16.0f * u);
    // The handle is a separate subpath that rises 3.5 units above the lid line and rejoins it.
    lid.startNewSubPath (21.0f * u, 16.0f * u);
    lid.lineTo (21.5f * u, 12.5f * u);
    lid.lineTo (28.5f * u, 12.5f * u);
    lid.lineTo (29.0f * u, 16.0f * u);
    g.strokePath (lid, roundStroke (2.6f * u));

    juce::Path can;
    can.startNewSubPath (16.0f * u, 19.5f * u);
    can.lineTo (17.5f * u, 37.0f * u);
    can.lineTo (32.5f * u, 37.0f * u);
    can.lineTo (34.0f * u, 19.5f * u);
    g.strokePath (can, roundStroke (2.6f * u));

    juce::Path ribs;
    // The three ribs sit 3.5 units apart, centred on x = 25, and are stroked thinner than the
    // outline, at 2.0 against 2.6.
    for (float x : { 21.5f, 25.0f, 28.5f })
    {
        ribs.startNewSubPath (x * u, 22.5f * u);
        ribs.lineTo (x * u, 33.0f * u);
    }
    g.strokePath (ribs, roundStroke (2.0f * u));
    juce::ignoreUnused (h);
}

void paintDie (juce::Graphics& g, float w, float h, juce::Colour colour)
{
    const float u = w / 50.0f;
    // The 25-unit face runs from 12.5 to 37.5, centred on the 50-unit grid.
    const juce::Rectangle<float> face (12.5f * u, 12.5f * u, 25.0f * u, 25.0f * u);

    g.setColour (colour);
    g.drawRoundedRectangle (face, 5.0f * u, 2.6f * u);

    const float r = 2.4f * u;
    // Four pips sit 6 units from the centre diagonally, plus one in the centre. The points are in
    // design units and each becomes a circle of radius r around its scaled position.
    for (auto pip : { juce::Point<float> (19.0f, 19.0f), { 31.0f, 19.0f }, { 25.0f, 25.0f },
                      { 19.0f, 31.0f }, { 31.0f, 31.0f } })
        g.fillEllipse (pip.x * u - r, pip.y * u - r, 2.0f * r, 2.0f * r);
    juce::ignoreUnused (h);
}

void paintBell (juce::Graphics& g, float w, float h, juce::Colour colour)
{
    const float u = w / 40.0f;
    g.setColour (colour);

    juce::Path bell;
    bell.startNewSubPath (10.0f * u, 27.0f * u);
    bell.quadraticTo (13.0f * u, 24.0f * u, 13.0f * u, 19.0f * u);
    bell.cubicTo (13.0f * u, 13.5f * u, 16.0f * u, 10.0f * u, 20.0f * u, 10.0f * u);
    bell.cubicTo (24.0f * u, 10.0f * u, 27.0f * u, 13.5f * u, 27.0f * u, 19.0f * u);
    bell.quadraticTo (27.0f * u, 24.0f * u, 30.0f * u, 27.0f * u);
    // Closing the path draws the lip straight from (30, 27) back to (10, 27).
    bell.closeSubPath();
    g.strokePath (bell, roundStroke (2.4f * u));

    juce::Path clapper;
    // JUCE arc angles run clockwise from 12 o'clock, so halfPi to 3 halfPi sweeps from 3 o'clock
    // through 6 to 9 o'clock, giving a lower half circle just below the lip.
    clapper.addCentredArc (20.0f * u, 29.5f * u, 3.0f * u, 3.0f * u, 0.0f,
                           juce::MathConstants<float>::halfPi, juce::MathConstants<float>::halfPi * 3.0f, true);
    g.strokePath (clapper, roundStroke (2.4f * u));

    // A 2.8-unit knob centred on (20, 8.4), just above the bell's crown at y 10.
    g.fillEllipse (18.6f * u, 7.0f * u, 2.8f * u, 2.8f * u);
    juce::ignoreUnused (h);
}

void paintMenu (juce::Graphics& g, float w, float h, juce::Colour colour)
{
    const float u = w / 40.0f;
    g.setColour (colour);

    juce::Path lines;
    for (float y : { 13.0f, 20.0f, 27.0f })
    {
        lines.startNewSubPath (11.0f * u, y * u);
        lines.lineTo (29.0f * u, y * u);
    }
    g.strokePath (lines, roundStroke (2.6f * u));
    juce::ignoreUnused (h);
}

// The bypass (the effect's on switch): a power symbol, grey while bypassed and lit while the effect runs.
void paintPower (juce::Graphics& g, float w, float h, juce::Colour colour)
{
    const float u = w / 40.0f;
    g.setColour (colour);

    juce::Path ring;
    // From 0.2 pi to 1.8 pi clockwise from 12 o'clock, the ring leaves a 0.4 pi (72 degree) gap
    // centred on the top. The stem passes through this gap, since the ring's top would be at y 12
    // and the stem starts at 9.
    ring.addCentredArc (20.0f * u, 21.0f * u, 9.0f * u, 9.0f * u, 0.0f,
                        juce::MathConstants<float>::pi * 0.2f, juce::MathConstants<float>::pi * 1.8f, true);
    g.strokePath (ring, roundStroke (2.6f * u));

    juce::Path stem;
    stem.startNewSubPath (20.0f * u, 9.0f * u);
    stem.lineTo (20.0f * u, 19.0f * u);
    g.strokePath (stem, roundStroke (2.6f * u));
    juce::ignoreUnused (h);
}

// Only the lit bypass image uses this colour; the other icons' on state uses iconOn.
const juce::Colour bypassOn { 0xffe49a55 };

//==============================================================================
// The controls' lock indicator: a closed padlock in translucent white, 26 x 26, shown at 13 x 13.
void paintPadlock (juce::Graphics& g, float, float)
{
    g.setColour (juce::Colour (0xa6ffffff));
    g.fillRoundedRectangle (5.0f, 11.0f, 16.0f, 13.0f, 2.0f);

    juce::Path shackle;
    // With radii 6 by 8 around (13, 11), the arc runs from 9 o'clock over the top to 3 o'clock, so
    // x goes from 7 to 19 and the top reaches y 3. Both ends land on the body's top edge, and butt
    // caps end them flat there.
    shackle.addCentredArc (13.0f, 11.0f, 6.0f, 8.0f, 0.0f, -juce::MathConstants<float>::halfPi,
                           juce::MathConstants<float>::halfPi, true);
    g.strokePath (shackle, juce::PathStrokeType (2.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

using IconPainter = void (*) (juce::Graphics&, float, float, juce::Colour);

// The drawn image's size in pixels, plus the base of its file name; main appends _off.png or
// _on.png.
struct Icon
{
    const char* name;
    int w, h;
    IconPainter paint;
};

void paintPrev (juce::Graphics& g, float w, float h, juce::Colour c) { paintArrow (g, w, h, false, c); }
void paintNext (juce::Graphics& g, float w, float h, juce::Colour c) { paintArrow (g, w, h, true, c); }

// Each entry yields two PNGs. The bypass icon is handled separately in main because its on colour
// differs.
const Icon icons[] = {
    { "icon_prev", 42, 24, paintPrev },
    { "icon_next", 42, 24, paintNext },
    { "icon_save", 50, 50, paintSave },
    { "icon_delete", 50, 50, paintDelete },
    { "icon_random", 50, 50, paintDie },
    { "icon_notify", 40, 40, paintBell },
    { "icon_options", 40, 40, paintMenu },
};
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: quillet-resource-gen <resources folder>\n";
        return 2;
    }

    // A relative argument is resolved against the current working directory.
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));

    // The check passes when the folder already exists as well as when it is newly created.
    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    // RGB with no alpha channel because the background covers every pixel.
    bool ok = writePng (paintImage (960, 920, juce::Image::RGB, paintBackground),
                        folder.getChildFile ("background.png"));

    // Putting ok after the write keeps && from skipping the remaining images once one write has
    // failed.
    ok = writePng (paintImage (26, 26, juce::Image::ARGB, paintPadlock), folder.getChildFile ("lock.png")) && ok;

    for (const auto& icon : icons)
    {
        for (int state = 0; state < 2; ++state)
        {
            // State 0 gives, for example, icon_save_off.png in iconNormal, and state 1 gives
            // icon_save_on.png in iconOn.
            const auto colour = state == 0 ? iconNormal : iconOn;
            const auto image = paintImage (icon.w, icon.h, juce::Image::ARGB,
                                           [&] (juce::Graphics& g, float w, float h) { icon.paint (g, w, h, colour); });
            ok = writePng (image, folder.getChildFile (juce::String (icon.name) + (state == 0 ? "_off.png" : "_on.png"))) && ok;
        }
    }

    for (int state = 0; state < 2; ++state)
    {
        const auto colour = state == 0 ? iconNormal : bypassOn;
        const auto image = paintImage (40, 40, juce::Image::ARGB,
                                       [&] (juce::Graphics& g, float w, float h) { paintPower (g, w, h, colour); });
        ok = writePng (image, folder.getChildFile (state == 0 ? "icon_bypass_off.png" : "icon_bypass_on.png")) && ok;
    }

    std::cout << (ok ? "wrote " : "failed to write some images in ") << folder.getFullPathName() << "\n";
    // The exit code is 1 if any image failed, 0 only if all were written, and 2 for a usage error.
    return ok ? 0 : 1;
}
