#pragma once

#include <juce_core/juce_core.h>

/** Where the plug-in keeps its files, and the two settings files held in memory.

    All folders live below the maker's folder inside the documents folder. Every
    holder builds its own PluginPaths; the copies share nothing but the files on
    disk. Message thread, except notificationCacheFile, which the notifications
    worker may call on its own copy. No lock.
*/
class PluginPaths
{
public:
    PluginPaths (const juce::String& productDisplayName, const juce::String& makerDisplayName);

    /** The maker-wide key of the notices switch. */
    static constexpr const char* noticesKey = "QZ-pn1";

    juce::File rootFolder() const;
    juce::File settingsFolder() const;
    juce::File newsFolder() const;
    juce::File presetsFolder() const;

    juce::String globalSettingsFile() const;
    juce::String productSettingsFile() const;
    juce::String notificationCacheFile() const;

    /** Read the file again from disk; unsaved changes are discarded. */
    juce::XmlElement* loadGlobalSettings();
    juce::XmlElement* loadProductSettings();

    bool getGlobalBool (const juce::String& key, bool defaultValue);
    void setGlobalInt (const juce::String& key, int value);
    void saveGlobalSettings();

    bool getProductBool (const juce::String& key, bool defaultValue);
    double getProductDouble (const juce::String& key, double defaultValue);
    void setProductInt (const juce::String& key, int value);
    void setProductDouble (const juce::String& key, double value);
    bool saveProductSettings();

    const juce::String& getProductName() const noexcept { return productName; }
    const juce::String& getMakerName() const noexcept { return makerName; }

    /** Follows a folder link to its target and creates the folder when it is missing. */
    static juce::File resolveFolder (const juce::File& folder);

private:
    std::unique_ptr<juce::XmlElement> loadSettingsFile (const juce::File& file, const juce::String& rootName) const;
    juce::XmlElement& global();
    juce::XmlElement& product();

    juce::String productName, makerName;
    std::unique_ptr<juce::XmlElement> productSettings, globalSettings;

    JUCE_DECLARE_NON_COPYABLE (PluginPaths)
};
