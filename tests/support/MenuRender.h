#pragma once

// Drawing a menu's items as an open menu draws them, without showing it.

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/GuiRenderHelpers.h"

#include <vector>

namespace quillet::test
{
/** A menu's top level drawn by a look-and-feel as an open menu with items 24 high draws it
    (separators half as high), on the menu's background, and where each item's icon went. */
struct RenderedMenu
{
    static constexpr int width = 250, itemHeight = 24;

    juce::Image image;
    juce::StringArray texts;                        // the items with an icon place, separators left out
    std::vector<juce::Rectangle<int>> iconAreas;    // in image pixels, one per text
};

inline RenderedMenu renderMenu (const juce::PopupMenu& menu, juce::LookAndFeel& lf, float scale)
{
    struct Row { const juce::PopupMenu::Item* item; int y, height; };
    std::vector<Row> rows;
    int height = 0;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto rowHeight = it.getItem().isSeparator ? RenderedMenu::itemHeight / 2 : RenderedMenu::itemHeight;
        rows.push_back ({ &it.getItem(), height, rowHeight });
        height += rowHeight;
    }

    RenderedMenu rendered;
    rendered.image = guitest::render (RenderedMenu::width, height, scale, [&] (juce::Graphics& g)
    {
        lf.drawPopupMenuBackground (g, RenderedMenu::width, height);

        for (const auto& row : rows)
        {
            juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (0, row.y);
            g.reduceClipRegion (0, 0, RenderedMenu::width, row.height);
            const auto& item = *row.item;
            lf.drawPopupMenuItem (g, { RenderedMenu::width, row.height }, item.isSeparator, item.isEnabled, false,
                                  item.isTicked, item.subMenu != nullptr, item.text, item.shortcutKeyDescription,
                                  item.image.get(), nullptr);
        }
    });

    // The icon's place in a row: a square as high as the row less 5 pixels above and below, 9 in.
    for (const auto& row : rows)
    {
        if (row.item->isSeparator)
            continue;

        rendered.texts.add (row.item->text);
        rendered.iconAreas.push_back ((juce::Rectangle<float> (9.0f, (float) row.y + 5.0f, 14.0f, 14.0f) * scale).toNearestInt());
    }

    return rendered;
}

/** How many pixels of an area are dark (a drawing in 0xff202020 over the light menu). */
inline int countDarkPixels (const juce::Image& image, juce::Rectangle<int> area)
{
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getAlpha() == 255 && image.getPixelAt (x, y).getBrightness() < 0.35f)
                ++count;

    return count;
}
} // namespace quillet::test
