// Preset files, the "(Init)" preset and clipboard text.

#include <gtest/gtest.h>

#include "StateTestSupport.h"

#include "state/PresetFileFormat.h"

#include <sys/stat.h>

using namespace quillet::test;

namespace
{
    /** Removes the init files before and after each test, so tests sharing one home folder do not meet. */
    class PresetFiles : public ::testing::Test
    {
    protected:
        // Both SetUp and TearDown clear the init files, because an Init.qzp left in the shared
        // presets folder would change the defaults and the starting preset name of every processor
        // built in later tests.
        void SetUp() override { removeInitFiles(); }
        void TearDown() override { removeInitFiles(); }

        // Builds a processor only to ask its paths for the presets folder; the init tests write
        // into this real folder rather than into the temporary one, so the fixture must clean it.
        static juce::File presetsFolder()
        {
            QuilletProcessor p;
            return p.paths.presetsFolder();
        }

        // The user init file and the factory init file are both removed, and the results of
        // deleteFile are ignored, so a missing file is not an error here.
        static void removeInitFiles()
        {
            const auto folder = presetsFolder();
            folder.getChildFile ("Init.qzp").deleteFile();
            folder.getChildFile ("Factory/(Init).qzp").deleteFile();
        }

        /** Saves a preset from a processor whose Echo Mix and Echo Tail are set as given. */
        static juce::File savePreset (const juce::File& file, float mix, float tail)
        {
            // The source processor is local, so only the written file outlives the call; an empty
            // returned string means the save succeeded, which every caller of this helper relies
            // on.
            QuilletProcessor source;
            setParameter (source, "Echo Mix", mix);
            setParameter (source, "Echo Tail", tail);
            EXPECT_EQ (source.savePresetFile (file.getFullPathName()), "");
            return file;
        }

        TemporaryFolder temp;
    };
}

//==============================================================================
TEST_F (PresetFiles, markersAndErrorTextHaveTheirFixedLengths)
{
    // These lengths are what the 4096 - 14 and 4096 - 6 bounds in the next test subtract, so a
    // marker found before those indexes lies wholly inside the first 4096 bytes.
    EXPECT_EQ (juce::String (quillet::presetfile::loadMarker).length(), 14);
    EXPECT_EQ (juce::String (quillet::presetfile::saveMarker).length(), 6);
    EXPECT_EQ (juce::String (quillet::presetfile::saveErrorText).length(), 24);
}

TEST_F (PresetFiles, savedFileIsTheElementAsADocumentWithoutHostAttributes)
{
    QuilletProcessor p;
    // The preset name and lock are set first so the test can show that neither reaches the file,
    // and that saving leaves the name unchanged.
    p.setCurrentPresetName ("/elsewhere/x.qzp");
    p.setLockedParameterText ("Echo Mix");

    // Both parent folders are missing, so a successful save here shows that saving creates the
    // folders it needs.
    const auto file = temp.folder.getChildFile ("new/deeper/My Sound.qzp");
    ASSERT_EQ (p.savePresetFile (file.getFullPathName()), "");
    ASSERT_TRUE (file.existsAsFile());

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_TRUE (text.contains ("\r\n"));
    // The markers are checked against the 4096-byte head because a load looks for the load marker
    // only there, as the "marker after 4096 bytes" case below shows.
    EXPECT_LT (text.indexOf (quillet::presetfile::loadMarker), 4096 - 14);
    EXPECT_LT (text.indexOf (quillet::presetfile::saveMarker), 4096 - 6);
    EXPECT_GE (text.indexOf (quillet::presetfile::loadMarker), 0);

    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_FALSE (xml->hasAttribute ("Preset"));
    EXPECT_FALSE (xml->hasAttribute ("ParameterLock"));
    // With false, isEquivalentTo also compares attribute order, so the file holds the same element
    // the processor builds, apart from the two host attributes.
    EXPECT_TRUE (xml->isEquivalentTo (p.createStateXml().get(), false));

    // Nothing else is left in the folder, and saving does not change the preset name.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    // Saving to a file does not rename the current preset; only a load does.
    EXPECT_EQ (p.getCurrentPresetName(), "/elsewhere/x.qzp");
}

// Long attribute values push later attributes further into the file, so this sets every LFO point
// and every parameter away from its default to make the head as long as it gets.
TEST_F (PresetFiles, everyElementCarriesTheMarkersEvenAtExtremeValues)
{
    // The longest attribute texts come from points with nine decimals and negative signs.
    QuilletProcessor p;

    // edit hands the record to the callback to change in place; filling every point makes each LFO
    // points attribute its longest.
    for (auto& lfo : p.lfos)
        lfo.waveform.edit ([] (LfoWaveform::Record& r) { std::fill (std::begin (r.points), std::end (r.points), -0.123456789f); });

    for (auto* parameter : p.getParameters())
        parameter->setValueNotifyingHost (0.123456789f);

    const auto file = temp.folder.getChildFile ("extreme.qzp");
    ASSERT_EQ (p.savePresetFile (file.getFullPathName()), "");

    const auto head = file.loadFileAsString().substring (0, 4096);
    EXPECT_TRUE (head.contains (quillet::presetfile::loadMarker));
}

TEST_F (PresetFiles, saveOverAnExistingPresetReplacesItWhole)
{
    // Both saves use the same path; the count of one child afterwards shows that no temporary or
    // backup file is left beside the preset.
    const auto file = savePreset (temp.folder.getChildFile ("a.qzp"), 0.2f, 0.0f);
    savePreset (file, 0.8f, 0.0f);

    QuilletProcessor p;
    p.loadPresetFile (file.getFullPathName());
    EXPECT_FLOAT_EQ (parameterValue (p, "Echo Mix"), 0.8f);
    EXPECT_EQ (temp.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

// Four bad targets: a path under a regular file, an existing directory, a relative path and an
// empty string; each must return the fixed error text rather than an empty string.
TEST_F (PresetFiles, failedSaveReportsAndLeavesNoFileBehind)
{
    const auto blocker = temp.folder.getChildFile ("not a folder");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    const auto existingFolder = temp.folder.getChildFile ("a folder.qzp");
    ASSERT_TRUE (existingFolder.createDirectory());

    const juce::String error (quillet::presetfile::saveErrorText);

    QuilletProcessor p;
    EXPECT_EQ (p.savePresetFile (blocker.getChildFile ("inside.qzp").getFullPathName()), error);
    EXPECT_EQ (p.savePresetFile (existingFolder.getFullPathName()), error);
    EXPECT_EQ (p.savePresetFile ("relative.qzp"), error);
    EXPECT_EQ (p.savePresetFile (""), error);

    // A relative path must not fall back to the working directory.
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("relative.qzp").exists());
    EXPECT_EQ (blocker.loadFileAsString(), "x");
    EXPECT_EQ (existingFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    // Only the blocker file and the empty folder remain, so no failed save left a file behind.
    EXPECT_EQ (temp.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
}

TEST_F (PresetFiles, saveIntoAFolderWithoutWriteAccessFails)
{
    // Root ignores directory permissions, so the chmod below would not make these saves fail.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes anywhere";

    const auto folder = temp.folder.getChildFile ("read only");
    ASSERT_TRUE (folder.createDirectory());
    const auto existing = savePreset (folder.getChildFile ("kept.qzp"), 0.3f, 0.0f);
    const auto before = existing.loadFileAsString();
    // 0555 removes write access from the folder, so neither a new file nor a replacement of the
    // existing one can be written into it.
    ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0555), 0);

    QuilletProcessor p;
    EXPECT_EQ (p.savePresetFile (folder.getChildFile ("new.qzp").getFullPathName()), quillet::presetfile::saveErrorText);
    // Overwriting an existing file fails too, and the checks below show its old contents survive.
    EXPECT_EQ (p.savePresetFile (existing.getFullPathName()), quillet::presetfile::saveErrorText);

    ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
    EXPECT_FALSE (folder.getChildFile ("new.qzp").exists());
    EXPECT_EQ (existing.loadFileAsString(), before);
    // Only kept.qzp is left, so neither failed save left a partial file.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

//==============================================================================
TEST_F (PresetFiles, loadAppliesTheFileAndNamesIt)
{
    const auto file = savePreset (temp.folder.getChildFile ("b.qzp"), 0.7f, 0.5f);

    QuilletProcessor p;
    p.loadPresetFile (file.getFullPathName());

    EXPECT_FLOAT_EQ (parameterValue (p, "Echo Mix"), 0.7f);
    EXPECT_NEAR (parameterValue (p, "Echo Tail"), 0.5f, 1e-3f);
    // A successful load names the preset by the file's full path.
    EXPECT_EQ (p.getCurrentPresetName(), file.getFullPathName());
}

// A preset load takes the file's values except for locked parameters, the bypass and the control
// page, which keep what the receiving processor had.
TEST_F (PresetFiles, loadKeepsLockedParametersBypassAndControlPage)
{
    QuilletProcessor source;
    setParameter (source, "Echo Mix", 0.9f);
    setParameter (source, "Echo Tone", 0.1f);
    setParameter (source, "DSPBypass", 0.0f);
    source.controlPage.store (3);
    source.lfos[1].waveform.generate (quillet::square, 1);
    source.lfos[2].waveform.generate (quillet::sawDown, 2);
    const auto file = temp.folder.getChildFile ("locked.qzp");
    ASSERT_EQ (source.savePresetFile (file.getFullPathName()), "");

    QuilletProcessor p;
    setParameter (p, "Echo Mix", 0.2f);
    p.controlPage.store (1);
    p.lfos[1].waveform.generate (quillet::triangle, 1);
    // Locking "LFO 2 Amount" also keeps LFO 2's waveform, lfos[1], as the checks below show, while
    // LFO 3 is unlocked and takes the saw from the file.
    p.setLockedParameterText ("Echo Mix|LFO 2 Amount");

    p.loadPresetFile (file.getFullPathName());

    EXPECT_FLOAT_EQ (parameterValue (p, "Echo Mix"), 0.2f);
    // The file saved bypass as 0, yet it stays at 1, the fresh processor's value: file loads never
    // take the bypass.
    EXPECT_EQ (parameterValue (p, "DSPBypass"), 1.0f);
    // The file says page 3, but the page stays 1.
    EXPECT_EQ (p.controlPage.load(), 1);
    EXPECT_FLOAT_EQ (parameterValue (p, "Echo Tone"), 0.1f);
    EXPECT_EQ (p.lfos[1].waveform.getWaveform(), quillet::triangle);  // LFO 2's amount is locked
    EXPECT_EQ (p.lfos[2].waveform.getWaveform(), quillet::sawDown);
    EXPECT_EQ (p.getLockedParameterText(), "Echo Mix|LFO 2 Amount");
}

// Every case must leave the whole parameter set unchanged, yet the current preset name still
// becomes the path that was asked for.
TEST_F (PresetFiles, refusedFilesChangeNothingButTheName)
{
    // replaceWithText with false, false and nullptr writes the text as given: 8-bit, with no byte
    // order mark and no line-ending conversion.
    const auto write = [this] (const char* name, const juce::String& text)
    {
        const auto f = temp.folder.getChildFile (name);
        f.replaceWithText (text, false, false, nullptr);
        return f;
    };

    // The secret file holds a valid value, so if the external entity were followed, Echo Mix would
    // visibly change.
    const auto secret = write ("secret.txt", "0.99");
    const juce::String marker (quillet::presetfile::loadMarker);

    // The 5000 spaces push the marker past the 4096-byte head while the element itself stays well
    // formed.
    juce::String padded (juce::String::repeatedString (" ", 5000) + "<Quillet_SETTINGS EchoMix=\"0.9\"/>");

    std::vector<std::pair<const char*, juce::File>> cases {
        { "missing", temp.folder.getChildFile ("missing.qzp") },
        { "empty", write ("empty.qzp", "") },
        { "no marker", write ("nomarker.qzp", "<quillet_settings EchoMix=\"0.9\"/>") },
        { "marker after 4096 bytes", write ("late.qzp", padded) },
        { "marker, cut short", write ("broken.qzp", "<Quillet_SETTINGS EchoMix=\"0.9\"") },
        { "marker, does not parse", write ("broken2.qzp", "<Quillet_SETTINGS EchoMix=\"0.9\" <>") },
        { "marker in a foreign element", write ("foreign.qzp", "<Other EchoMix=\"0.9\"><!-- <Quillet_SETTINGS --></Other>") },
        { "nested entities", write ("bomb.qzp", "<?xml version=\"1.0\"?><!DOCTYPE Quillet_SETTINGS [<!ENTITY a \"0.9\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
                                                "<Quillet_SETTINGS EchoMix=\"&a;\" EchoTone=\"&b;\"/>") },
        { "names another file", write ("external.qzp", "<?xml version=\"1.0\"?><!DOCTYPE Quillet_SETTINGS [<!ENTITY x SYSTEM \""
                                                       + secret.getFullPathName() + "\">]><Quillet_SETTINGS EchoMix=\"&x;\"/>") },
        { "a folder", temp.folder },
        { "a device", juce::File ("/dev/zero") },
        { "relative path", juce::File() },
    };

    // replaceWithData writes the bytes raw, so the cut-short multi-byte sequence reaches the file
    // unchanged.
    const auto brokenUtf8 = temp.folder.getChildFile ("utf8.qzp");
    const char brokenText[] = "<Quillet_SETTINGS EchoMix=\"0.9\"/><\xe2\x82";
    brokenUtf8.replaceWithData (brokenText, sizeof (brokenText) - 1);
    cases.push_back ({ "broken UTF-8", brokenUtf8 });

    const auto fifo = temp.folder.getChildFile ("pipe.qzp");

    // mkfifo may fail on some file systems, so the pipe case is added only when it succeeds.
    if (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600) == 0)
        cases.push_back ({ "a pipe", fifo });

    for (const auto& [what, file] : cases)
    {
        QuilletProcessor p;
        setParameter (p, "Echo Mix", 0.5f);
        const auto before = parameterValues (p);

        // juce::File() has an empty path, so this case passes a bare file name instead of the
        // file's path.
        const auto path = juce::String (what) == "relative path" ? juce::String ("relative.qzp") : file.getFullPathName();
        p.loadPresetFile (path);

        // parameterValues covers every parameter, so a partly applied file would fail this check.
        EXPECT_EQ (parameterValues (p), before) << what;
        EXPECT_EQ (p.getCurrentPresetName(), path) << what;
    }
}

// The comment holds the marker in its exact case, which gets the file past the head check, while
// the real element's tag differs only in case; tags are matched ignoring case.
TEST_F (PresetFiles, fileWithTheMarkerButDifferentCaseTagLoads)
{
    const auto file = temp.folder.getChildFile ("case.qzp");
    file.replaceWithText ("<!-- <Quillet_SETTINGS --><QUILLET_SETTINGS EchoMix=\"0.9\"/>");

    QuilletProcessor p;
    p.loadPresetFile (file.getFullPathName());
    EXPECT_FLOAT_EQ (parameterValue (p, "Echo Mix"), 0.9f);
}

//==============================================================================
TEST_F (PresetFiles, withoutInitFilesTheInitPresetIsTheLayoutsDefaults)
{
    QuilletProcessor p;
    // With no init files, the name is "(Init)" and the layout's own defaults apply, 0.36 for Echo
    // Mix.
    EXPECT_EQ (p.getCurrentPresetName(), "(Init)");
    EXPECT_FLOAT_EQ (parameterValue (p, "Echo Mix"), 0.36f);
    EXPECT_FLOAT_EQ (parameterNamed (p, "Echo Mix")->getDefaultValue(), 0.36f);
}

TEST_F (PresetFiles, initFileValuesBecomeTheDefaults)
{
    // This writes into the real presets folder; TearDown deletes it again.
    const auto folder = presetsFolder();
    const auto init = savePreset (folder.getChildFile ("Init.qzp"), 0.8f, 0.5f);

    QuilletProcessor p;
    EXPECT_EQ (p.getCurrentPresetName(), init.getFullPathName());
    EXPECT_FLOAT_EQ (parameterValue (p, "Echo Mix"), 0.8f);

    // Every parameter's default becomes its init-file value, not only the two set in the file.
    for (auto* parameter : p.getParameters())
        EXPECT_FLOAT_EQ (parameter->getDefaultValue(), parameter->getValue()) << parameter->getName (100);

    // A host resetting the parameter returns it to the init sound.
    setParameter (p, "Echo Mix", 0.1f);
    auto* mix = parameterNamed (p, "Echo Mix");
    // A host reset sets the default, which is now the init file's 0.8 and not the layout's 0.36.
    mix->setValueNotifyingHost (mix->getDefaultValue());
    EXPECT_FLOAT_EQ (parameterValue (p, "Echo Mix"), 0.8f);
}

TEST_F (PresetFiles, initFileComesBeforeTheFactoryInit)
{
    const auto folder = presetsFolder();
    // The factory init lives under Factory/ as "(Init).qzp"; the save creates the subfolder.
    const auto factory = savePreset (folder.getChildFile ("Factory/(Init).qzp"), 0.6f, 0.0f);

    {
        // This processor is scoped so it is gone before the user init file is written.
        QuilletProcessor p;
        EXPECT_EQ (p.getCurrentPresetName(), factory.getFullPathName());
        EXPECT_FLOAT_EQ (parameterValue (p, "Echo Mix"), 0.6f);
    }

    const auto init = savePreset (folder.getChildFile ("Init.qzp"), 0.2f, 0.0f);

    QuilletProcessor p;
    EXPECT_EQ (p.getCurrentPresetName(), init.getFullPathName());
    EXPECT_FLOAT_EQ (parameterValue (p, "Echo Mix"), 0.2f);
}

TEST_F (PresetFiles, brokenInitFileLeavesTheInitPresetAndSkipsTheFactoryOne)
{
    const auto folder = presetsFolder();
    savePreset (folder.getChildFile ("Factory/(Init).qzp"), 0.6f, 0.0f);
    // A truncated user init file fails, and the factory file is then not tried: the name stays
    // "(Init)" and Echo Mix keeps the layout default 0.36.
    folder.getChildFile ("Init.qzp").replaceWithText ("<Quillet_SETTINGS EchoMix=");

    QuilletProcessor p;
    EXPECT_EQ (p.getCurrentPresetName(), "(Init)");
    EXPECT_FLOAT_EQ (parameterValue (p, "Echo Mix"), 0.36f);
}

TEST_F (PresetFiles, initFileNeedsNoMarkerButKeepsTheBypassOn)
{
    const auto folder = presetsFolder();
    // A lower-case tag without the marker would be refused by loadPresetFile, yet the init file
    // loads; its DSPBypass of 0 is still ignored.
    folder.getChildFile ("Init.qzp").replaceWithText ("<quillet_settings EchoMix=\"0.55\" DSPBypass=\"0\"/>");

    QuilletProcessor p;
    EXPECT_FLOAT_EQ (parameterValue (p, "Echo Mix"), 0.55f);
    EXPECT_EQ (parameterValue (p, "DSPBypass"), 1.0f);
}

//==============================================================================
TEST_F (PresetFiles, clipboardTextIsADocumentThatPastesLikeAHostState)
{
    // Clipboard text is applied like a host state, so bypass and control page come across, while
    // the receiver's preset name and lock list stay its own.
    QuilletProcessor source;
    setParameter (source, "Echo Mix", 0.9f);
    setParameter (source, "DSPBypass", 0.0f);
    source.controlPage.store (2);
    source.lfos[0].waveform.generate (quillet::square, 0);

    const auto text = source.createStateText();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_FALSE (text.contains ("ParameterLock"));

    QuilletProcessor p;
    p.setLockedParameterText ("Echo Mix");
    p.setCurrentPresetName ("/presets/kept.qzp");

    // Unlike a file load, this takes bypass 0 and page 2, and the lock on Echo Mix does not hold
    // it back.
    EXPECT_TRUE (p.applyStateText (text));
    EXPECT_FLOAT_EQ (parameterValue (p, "Echo Mix"), 0.9f);
    EXPECT_EQ (parameterValue (p, "DSPBypass"), 0.0f);
    EXPECT_EQ (p.controlPage.load(), 2);
    EXPECT_EQ (p.lfos[0].waveform.getWaveform(), quillet::square);
    EXPECT_EQ (p.getCurrentPresetName(), "/presets/kept.qzp");
    EXPECT_EQ (p.getLockedParameterText(), "Echo Mix");
}

TEST_F (PresetFiles, pastingTextThatIsNotAStateChangesNothing)
{
    const char* texts[] {
        "",
        "hello",
        "<Other EchoMix=\"0.9\"/>",
        "<Quillet_SETTINGS EchoMix=\"0.9\"",
        "<!DOCTYPE Quillet_SETTINGS [<!ENTITY a \"0.9\">]><Quillet_SETTINGS EchoMix=\"&a;\"/>",
    };

    std::vector<juce::String> all (std::begin (texts), std::end (texts));
    // fromUTF8 with an explicit length keeps the cut-short sequence at the end of the string
    // instead of stopping early.
    const char broken[] = "<Quillet_SETTINGS EchoMix=\"0.9\"/><\xf0\x9f";
    all.push_back (juce::String::fromUTF8 (broken, (int) sizeof (broken) - 1)); // kept byte for byte

    for (const auto& text : all)
    {
        QuilletProcessor p;
        // The whole state text is compared before and after, so a refused paste may change nothing
        // at all, not just the parameters.
        const auto before = p.createStateText();
        EXPECT_FALSE (p.applyStateText (text)) << text;
        EXPECT_EQ (p.createStateText(), before) << text;
    }
}
