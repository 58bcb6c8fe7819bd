// A processor built the way a host or validator builds it, with no display, loads the embedded
// typefaces and the shared background image; the icon images decode at their sizes.

#include <gtest/gtest.h>

#include "processor/QuilletProcessor.h"
#include "gui/look/IconImages.h"
#include "gui/look/SharedImages.h"
#include "gui/look/VornelLookAndFeel.h"

TEST (GuiProcessorResources, headlessProcessorLoadsTypefacesAndBackground)
{
    // The test stops at once if a display variable is set, because its point is that loading
    // succeeds without one.
    ASSERT_EQ (std::getenv ("DISPLAY"), nullptr);

    QuilletProcessor processor;

    ASSERT_NE (processor.backgroundImage, nullptr);
    EXPECT_TRUE (processor.backgroundImage->isValid());
    EXPECT_EQ (processor.backgroundImage->getWidth(), 960);
    EXPECT_EQ (processor.backgroundImage->getHeight(), 920);
    EXPECT_FALSE (processor.backgroundImage->hasAlphaChannel());

    ASSERT_NE (processor.lookAndFeel, nullptr);
    // A font made from a size alone has the default sans-serif name, so these two calls check how
    // the look-and-feel maps that name, plain and bold, to the embedded faces.
    const auto regular = processor.lookAndFeel->getTypefaceForFont (juce::Font (15.0f));
    const auto bold = processor.lookAndFeel->getTypefaceForFont (juce::Font (15.0f, juce::Font::bold));
    ASSERT_NE (regular, nullptr);
    ASSERT_NE (bold, nullptr);
    EXPECT_EQ (regular->getName(), "Open Sans");
    EXPECT_EQ (regular->getStyle(), "Regular");
    EXPECT_EQ (bold->getName(), "Open Sans");
    EXPECT_EQ (bold->getStyle(), "Bold");
}

TEST (GuiProcessorResources, instancesShareOneBackgroundUntilTheLastLetsGo)
{
    auto first = std::make_unique<QuilletProcessor>();
    auto second = std::make_unique<QuilletProcessor>();

    EXPECT_EQ (first->backgroundImage.get(), second->backgroundImage.get());
    // A count of two means the two processors are the only owners, so no hidden cache keeps the
    // image alive.
    EXPECT_EQ (first->backgroundImage.use_count(), 2);

    // A weak pointer watches the image without adding an owner, so its expiry shows exactly when
    // the last processor lets go.
    std::weak_ptr<juce::Image> watch = first->backgroundImage;
    first.reset();
    EXPECT_FALSE (watch.expired());
    second.reset();
    EXPECT_TRUE (watch.expired());

    // The next holder decodes it anew.
    const auto again = getSharedBackgroundImage();
    // A count of one shows the earlier image was freed rather than kept aside, and that this call
    // decoded a new one.
    EXPECT_EQ (again.use_count(), 1);
    EXPECT_EQ (again->getWidth(), 960);
}

TEST (GuiProcessorResources, iconImagePairsDecodeAtTheirSizes)
{
    struct Case { int type, w, h; };
    const Case cases[] = { { 0, 42, 24 }, { 1, 42, 24 }, { 2, 50, 50 }, { 3, 50, 50 },
                           { 4, 50, 50 }, { 5, 40, 40 }, { 6, 40, 40 } };

    for (const auto& c : cases)
    {
        const auto pair = decodeIconImages (c.type);

        for (const auto& image : { pair.normal, pair.toggled })
        {
            ASSERT_TRUE (image.isValid()) << c.type;
            EXPECT_EQ (image.getWidth(), c.w) << c.type;
            EXPECT_EQ (image.getHeight(), c.h) << c.type;
            EXPECT_TRUE (image.hasAlphaChannel()) << c.type;
        }

        // The two states differ, so a toggled button visibly changes.
        bool differ = false;
        // The scan stops at the first differing pixel, and the size checks above make every
        // coordinate valid in both images.
        for (int y = 0; y < c.h && ! differ; ++y)
            for (int x = 0; x < c.w && ! differ; ++x)
                differ = pair.normal.getPixelAt (x, y) != pair.toggled.getPixelAt (x, y);
        EXPECT_TRUE (differ) << c.type;
    }

    // Ids below the first known type and past the last one give null images rather than a failure.
    for (int unknown : { -1, 7, 8 })
    {
        const auto pair = decodeIconImages (unknown);
        EXPECT_TRUE (pair.normal.isNull()) << unknown;
        EXPECT_TRUE (pair.toggled.isNull()) << unknown;
    }
}
