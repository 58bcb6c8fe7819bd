// The folder tree and the two settings files, as the processor loads and saves them.

#include <gtest/gtest.h>

#include "processor/QuilletProcessor.h"
#include "support/TestHome.h"

using namespace quillet::test;

namespace
{
    // SetUp clears the maker folder, so each test starts with no folders or settings files.
    struct SettingsStoreTest : ::testing::Test
    {
        void SetUp() override { clearMakerFolder(); }

        // create() makes the file and any missing parent folders first. The text then gives a full
        // XML document whose root carries the given attributes.
        static void writeProductSettings (const juce::String& attributes)
        {
            settingsFile ("Quillet.qzs").create();
            settingsFile ("Quillet.qzs").replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Quillet_GLOBAL_SETTINGS " + attributes + "/>\r\n");
        }

        // Returns the root's attribute names in file order, joined by commas, or an empty string
        // when the file does not parse.
        static juce::String attributeOrder (const juce::File& file)
        {
            juce::StringArray names;
            if (auto xml = juce::XmlDocument::parse (file))
                for (int i = 0; i < xml->getNumAttributes(); ++i)
                    names.add (xml->getAttributeName (i));
            return names.joinIntoString (",");
        }
    };
}

// Constructing the processor alone loads the settings and builds the tree. The product file stays
// empty, at size 0, until a save.
TEST_F (SettingsStoreTest, firstLoadCreatesTheTreeAndEmptyFilesWithDefaults)
{
    QuilletProcessor processor;

    EXPECT_TRUE (settingsFile ("Corvane.qzs").existsAsFile());
    EXPECT_TRUE (settingsFile ("Quillet.qzs").existsAsFile());
    EXPECT_EQ (settingsFile ("Quillet.qzs").getSize(), 0);
    EXPECT_EQ (processor.windowScale, 1.0);
    EXPECT_TRUE (processor.clearOnStart.load());
    EXPECT_FALSE (processor.clearOnReset.load());
    EXPECT_FALSE (processor.clearOnBypass.load());
    EXPECT_FALSE (processor.softClip.load());
    EXPECT_FALSE (processor.hardClip.load());
    EXPECT_FALSE (processor.swapMouseButtons);
    EXPECT_FALSE (processor.guiAcceleration);
    EXPECT_EQ (processor.brightness, 0.0f);

    // The constructor takes the product name, then the maker name. The notification cache sits
    // under Temp/News, and the presets folder lies under the maker folder, ending in the product
    // name.
    PluginPaths paths ("Quillet", "Corvane");
    EXPECT_EQ (paths.settingsFolder(), makerFolder().getChildFile ("Settings"));
    EXPECT_EQ (juce::File (paths.notificationCacheFile()), makerFolder().getChildFile ("Temp/News/Quillet.qzn"));
    EXPECT_TRUE (paths.presetsFolder().isDirectory());
    EXPECT_TRUE (paths.presetsFolder().isAChildOf (makerFolder()));
    EXPECT_TRUE (paths.presetsFolder().getFullPathName().endsWith ("/Quillet"));
}

// WindowSize is clamped to [0.5, 2.0]: 3 becomes 2, 0.1 becomes 0.5, and the non-number "big" also
// ends at 0.5 rather than at the default 1.0. Brightness is clamped to [-0.5, 0.5]. ClearStart is
// true for "yes" or when absent, and false for "no", "" or "0".
TEST_F (SettingsStoreTest, valuesAreClampedAndParsedAsTheFileSays)
{
    struct Case { const char* attributes; double scale; bool clearStart; float brightness; };
    const Case cases[] = {
        { "WindowSize=\"3\"", 2.0, true, 0.0f },
        { "WindowSize=\"0.1\"", 0.5, true, 0.0f },
        { "WindowSize=\"big\"", 0.5, true, 0.0f },
        { "WindowSize=\"1.5\" ClearStart=\"yes\"", 1.5, true, 0.0f },
        { "ClearStart=\"no\"", 1.0, false, 0.0f },
        { "ClearStart=\"\"", 1.0, false, 0.0f },
        { "ClearStart=\"0\" Brightness=\"0.8\"", 1.0, false, 0.5f },
        { "Brightness=\"-2\"", 1.0, true, -0.5f },
    };

    for (const auto& c : cases)
    {
        // Clearing the folder on each pass stops one case's file from carrying over into the next.
        clearMakerFolder();
        writeProductSettings (c.attributes);
        QuilletProcessor processor;
        EXPECT_DOUBLE_EQ (processor.windowScale, c.scale) << c.attributes;
        EXPECT_EQ (processor.clearOnStart.load(), c.clearStart) << c.attributes;
        EXPECT_FLOAT_EQ (processor.brightness, c.brightness) << c.attributes;
    }
}

// A first save writes the keys in the order they were set, while a later save writes them sorted
// by name.
TEST_F (SettingsStoreTest, savedKeysComeInSetOrderThenSortedByName)
{
    QuilletProcessor processor;
    ASSERT_TRUE (processor.saveSettings());
    EXPECT_EQ (attributeOrder (settingsFile ("Quillet.qzs")), "WindowSize,ClearStart,ClearReset,ClearBypass,SoftClip,HardClip,Brightness,Contrast");

    processor.softClip = true;
    processor.brightness = 0.8f;   // already in memory: saved unclamped
    ASSERT_TRUE (processor.saveSettings());
    EXPECT_EQ (attributeOrder (settingsFile ("Quillet.qzs")), "Brightness,ClearBypass,ClearReset,ClearStart,Contrast,HardClip,SoftClip,WindowSize");

    const auto xml = juce::XmlDocument::parse (settingsFile ("Quillet.qzs"));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Quillet_GLOBAL_SETTINGS");
    // Booleans are saved as "1".
    EXPECT_EQ (xml->getStringAttribute ("SoftClip"), "1");
    EXPECT_DOUBLE_EQ (xml->getDoubleAttribute ("Brightness"), (double) 0.8f);

    // On load, the stored 0.8 is clamped to 0.5.
    QuilletProcessor reloaded;
    EXPECT_TRUE (reloaded.softClip.load());
    EXPECT_FLOAT_EQ (reloaded.brightness, 0.5f);
}

// A root with another tag is still read for its attributes. A save keeps its tag and unknown
// attributes such as Keep, but drops its child elements.
TEST_F (SettingsStoreTest, foreignRootKeepsItsNameAndLosesItsChildren)
{
    settingsFile ("Quillet.qzs").create();
    settingsFile ("Quillet.qzs").replaceWithText ("<Other WindowSize=\"1.25\" Keep=\"x\"><Child/></Other>");

    QuilletProcessor processor;
    EXPECT_DOUBLE_EQ (processor.windowScale, 1.25);
    ASSERT_TRUE (processor.saveSettings());

    const auto xml = juce::XmlDocument::parse (settingsFile ("Quillet.qzs"));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Other");
    EXPECT_EQ (xml->getNumChildElements(), 0);
    EXPECT_EQ (xml->getStringAttribute ("Keep"), "x");
}

// Each broken file yields the defaults, and a save then writes a whole document under the expected
// root. Entity d nests ten c, each of ten b, each of ten a, so it stands for 10,000 a characters,
// and still no WindowSize is taken from it.
TEST_F (SettingsStoreTest, brokenFilesGiveDefaultsAndAreRewrittenWhole)
{
    const char* broken[] = {
        "\x01\xff\xfe garbage <<<",
        "<Quillet_GLOBAL_SETTINGS WindowSize=\"2",   // truncated inside a value
        "<Quillet_GLOBAL_SETTINGS WindowSize=\"2.0\" ClearStart=\"0\" ",   // cut short between attributes
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
        "<Quillet_GLOBAL_SETTINGS WindowSize=\"&d;\"/>",
        "",
    };

    for (auto* text : broken)
    {
        clearMakerFolder();
        settingsFile ("Quillet.qzs").create();
        settingsFile ("Quillet.qzs").replaceWithText (text);

        QuilletProcessor processor;
        EXPECT_EQ (processor.windowScale, 1.0);
        EXPECT_TRUE (processor.clearOnStart.load());
        ASSERT_TRUE (processor.saveSettings());

        const auto xml = juce::XmlDocument::parse (settingsFile ("Quillet.qzs"));
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getTagName(), "Quillet_GLOBAL_SETTINGS");
    }
}

// The maker file holds switches shared by products. Both "1" and "true" read as true.
TEST_F (SettingsStoreTest, globalSwitchesAreReadFromTheMakerFile)
{
    settingsFile ("Corvane.qzs").create();
    settingsFile ("Corvane.qzs").replaceWithText ("<CORVANE_GLOBAL_SETTINGS QZ-LHMouse=\"1\" QZ-AccelerateGUI=\"true\" QZ-pn1=\"0\"/>");

    QuilletProcessor processor;
    EXPECT_TRUE (processor.swapMouseButtons);
    EXPECT_TRUE (processor.guiAcceleration);

    PluginPaths paths ("Quillet", "Corvane");
    // The fallback true is not used here, because the file supplies a false value.
    EXPECT_FALSE (paths.getGlobalBool (PluginPaths::noticesKey, true));
    // After the save, a fresh PluginPaths reads the new value back. QZ-LHMouse, already in the
    // file, survives the save.
    paths.setGlobalInt (PluginPaths::noticesKey, 1);
    paths.saveGlobalSettings();

    PluginPaths other ("Quillet", "Corvane");
    EXPECT_TRUE (other.getGlobalBool (PluginPaths::noticesKey, false));
    EXPECT_TRUE (other.getGlobalBool ("QZ-LHMouse", false));
}

// The maker folder becomes a symbolic link to a folder elsewhere under home. Its parent is created
// first so the link can be made. Paths resolve through the link, so the settings land under the
// target.
TEST_F (SettingsStoreTest, aMakerFolderLinkedElsewhereIsFollowed)
{
    const auto elsewhere = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("elsewhere/CorvaneData");
    ASSERT_TRUE (elsewhere.createDirectory());
    makerFolder().getParentDirectory().createDirectory();
    ASSERT_TRUE (elsewhere.createSymbolicLink (makerFolder(), true));

    PluginPaths paths ("Quillet", "Corvane");
    EXPECT_TRUE (paths.settingsFolder().isAChildOf (elsewhere));
    EXPECT_TRUE (juce::File (paths.productSettingsFile()).isAChildOf (elsewhere));

    makerFolder().deleteFile();
}
