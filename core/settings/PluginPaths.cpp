/*
 * Builds every folder and file path below the maker's folder in the public documents folder, and
 * loads and saves the two settings files. Each folder getter resolves every level it names, so
 * each call may also create folders. A settings file is parsed and reduced to its root with sorted
 * attributes, then held in memory. The get and set methods load the file lazily when it has not
 * been read yet, and the save methods write the in-memory element back to the same path.
 */
#include "settings/PluginPaths.h"

#include "platform/Platform.h"
#include "state/SafeXml.h"

namespace
{
    // Settings files are a few hundred bytes; anything far larger is not ours.
    constexpr juce::int64 maximumSettingsBytes = 1024 * 1024;

    // The leading and trailing slashes let the product name be appended straight after it.
    constexpr const char* presetsSubFolder = "/Presets/";

    // This root name is used only when the global file yields nothing; a parsed file keeps its own
    // tag.
    juce::String globalRootName() { return "CORVANE_GLOBAL_SETTINGS"; }
}

// Spaces are removed so the names can serve as path parts: "Foo Bar" becomes "FooBar".
PluginPaths::PluginPaths (const juce::String& productDisplayName, const juce::String& makerDisplayName)
    : productName (productDisplayName.removeCharacters (" ")),
      makerName (makerDisplayName.removeCharacters (" "))
{
}

// A folder link is followed one step, and the target is created when the path is empty or does not
// exist. The result of createDirectory is not checked.
juce::File PluginPaths::resolveFolder (const juce::File& folder)
{
    auto result = folder;

    if (vornel::platform::isFolderLink (result))
        result = result.getLinkedTarget();

    if (result.getFullPathName().isEmpty() || ! result.exists())
        result.createDirectory();

    return result;
}

juce::File PluginPaths::rootFolder() const
{
    const auto documents = vornel::platform::getPublicDocumentsFolder().getFullPathName();
    return resolveFolder (juce::File (documents + "/" + makerName));
}

juce::File PluginPaths::settingsFolder() const
{
    return resolveFolder (juce::File (rootFolder().getFullPathName() + "/Settings"));
}

juce::File PluginPaths::newsFolder() const
{
    // News sits inside Temp, and resolving Temp first makes sure both levels exist.
    const auto temp = resolveFolder (juce::File (rootFolder().getFullPathName() + "/Temp"));
    return resolveFolder (juce::File (temp.getFullPathName() + "/News"));
}

juce::File PluginPaths::presetsFolder() const
{
    return resolveFolder (juce::File (rootFolder().getFullPathName() + presetsSubFolder + productName));
}

juce::String PluginPaths::globalSettingsFile() const
{
    return juce::File (settingsFolder().getFullPathName() + "/Corvane.qzs").getFullPathName();
}

juce::String PluginPaths::productSettingsFile() const
{
    return juce::File (settingsFolder().getFullPathName() + "/" + productName + ".qzs").getFullPathName();
}

juce::String PluginPaths::notificationCacheFile() const
{
    return juce::File (newsFolder().getFullPathName() + "/" + productName + ".qzn").getFullPathName();
}

std::unique_ptr<juce::XmlElement> PluginPaths::loadSettingsFile (const juce::File& file, const juce::String& rootName) const
{
    // A missing file is created empty, so the later write goes to an existing file.
    if (! file.existsAsFile())
        file.create();

    auto parsed = vornel::safexml::parseFile (file, maximumSettingsBytes);

    // When parsing gives nothing, an empty element with the given root name takes its place, so
    // callers always get an element.
    if (parsed == nullptr)
        parsed = std::make_unique<juce::XmlElement> (rootName);

    // Keep the root's name, take its attributes sorted by name regardless of case, drop children.
    juce::StringArray names;
    for (int i = 0; i < parsed->getNumAttributes(); ++i)
        names.add (parsed->getAttributeName (i));

    // The sort ignores case, so "b", "A", "C" become A, b, C. The rebuilt element keeps only the
    // root tag and its attributes.
    names.sort (true);

    auto sorted = std::make_unique<juce::XmlElement> (parsed->getTagName());
    for (auto& name : names)
        sorted->setAttribute (name, parsed->getStringAttribute (name));

    return sorted;
}

juce::XmlElement* PluginPaths::loadGlobalSettings()
{
    // The held element is replaced, and any set calls since the last save are discarded.
    globalSettings = loadSettingsFile (juce::File (globalSettingsFile()), globalRootName());
    return globalSettings.get();
}

juce::XmlElement* PluginPaths::loadProductSettings()
{
    productSettings = loadSettingsFile (juce::File (productSettingsFile()), productName + "_GLOBAL_SETTINGS");
    return productSettings.get();
}

juce::XmlElement& PluginPaths::global()
{
    // The file is loaded lazily, so the get and set methods work without an explicit load first.
    if (globalSettings == nullptr)
        loadGlobalSettings();

    return *globalSettings;
}

juce::XmlElement& PluginPaths::product()
{
    if (productSettings == nullptr)
        loadProductSettings();

    return *productSettings;
}

bool PluginPaths::getGlobalBool (const juce::String& key, bool defaultValue)   { return global().getBoolAttribute (key, defaultValue); }
void PluginPaths::setGlobalInt (const juce::String& key, int value)            { global().setAttribute (key, value); }
// The result of the write is not reported.
void PluginPaths::saveGlobalSettings()                                          { global().writeTo (juce::File (globalSettingsFile())); }

bool PluginPaths::getProductBool (const juce::String& key, bool defaultValue)      { return product().getBoolAttribute (key, defaultValue); }
double PluginPaths::getProductDouble (const juce::String& key, double defaultValue) { return product().getDoubleAttribute (key, defaultValue); }
void PluginPaths::setProductInt (const juce::String& key, int value)               { product().setAttribute (key, value); }
void PluginPaths::setProductDouble (const juce::String& key, double value)         { product().setAttribute (key, value); }
// Returns whether writeTo succeeded, which saveSettings passes on to its caller.
bool PluginPaths::saveProductSettings()                                             { return product().writeTo (juce::File (productSettingsFile())); }
