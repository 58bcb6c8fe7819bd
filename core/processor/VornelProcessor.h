#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "settings/PluginPaths.h"

/** The framework's processor base: the answers every product built on it gives the
    plug-in layers (name, buses, programs, MIDI), and the fields they share with
    their windows and state blocks.
*/
class VornelProcessor : public virtual juce::AudioProcessor
{
public:
    VornelProcessor (const juce::String& productDisplayName, const juce::String& makerDisplayName);

    const juce::String getName() const override { return productDisplayName; }
    bool isBusesLayoutSupported (const BusesLayout& layout) const override;

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    void changeProgramName (int, const juce::String&) override {}

    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    /** Called by processBlock when the effect is switched on or off. */
    virtual void setDspBypassed (bool shouldBeBypassed) { bypassed = shouldBeBypassed; }

    //==============================================================================
    // Strings the window reads and the host's thread writes: guarded, returned as copies.

    /** Any non-audio thread. */
    juce::String getCurrentPresetName() const;
    void setCurrentPresetName (const juce::String& name);

    /** Any non-audio thread. The lock text is the names joined with "|". */
    juce::StringArray getLockedParameterNames() const;
    juce::String getLockedParameterText() const;
    bool isParameterLocked (const juce::String& parameterName) const;
    void setLockedParameterNames (const juce::StringArray& names);
    void setLockedParameterText (const juce::String& text);

    static constexpr const char* lockSeparator = "|";

protected:
    bool bypassed = false;

public:
    double windowScale = 1.0;
    float brightness = 0.0f, contrast = 0.0f;
    double currentSampleRate = 44100.0;
    int currentBlockSize = 256;
    int guiRefreshIntervalMs = 55;
    bool swapMouseButtons = false;
    bool guiAcceleration = false;
    PluginPaths paths;

private:
    juce::String productDisplayName;
    mutable juce::CriticalSection stringLock;
    juce::String currentPresetName;
    juce::StringArray lockedParameterNames;
    juce::String lockedParameterText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VornelProcessor)
};
