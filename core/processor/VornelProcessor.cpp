/*
 * Builds the shared processor base and decides which bus layouts it accepts. It also keeps the
 * preset name and the locked parameter names behind one critical section. Each getter copies its
 * value under the lock. The locked names are held twice, as a list and as text joined with "|",
 * and each setter updates both under the same lock.
 */
#include "processor/VornelProcessor.h"

VornelProcessor::VornelProcessor (const juce::String& productName, const juce::String& makerName)
    : paths (productName, makerName),
      productDisplayName (productName)
{
}

bool VornelProcessor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    // A missing bus counts as 0 channels, so a layout with no input or no output is refused.
    const auto inputs = layout.inputBuses.isEmpty() ? 0 : layout.getMainInputChannels();
    const auto outputs = layout.outputBuses.isEmpty() ? 0 : layout.getMainOutputChannels();

    // Mono in may go to mono or stereo out, and stereo in only to stereo out. For example, 2 in
    // and 1 out is refused.
    return (inputs == 1 && (outputs == 1 || outputs == 2)) || (inputs == 2 && outputs == 2);
}

juce::String VornelProcessor::getCurrentPresetName() const
{
    const juce::ScopedLock sl (stringLock);
    return currentPresetName;
}

void VornelProcessor::setCurrentPresetName (const juce::String& name)
{
    const juce::ScopedLock sl (stringLock);
    currentPresetName = name;
}

juce::StringArray VornelProcessor::getLockedParameterNames() const
{
    const juce::ScopedLock sl (stringLock);
    return lockedParameterNames;
}

juce::String VornelProcessor::getLockedParameterText() const
{
    const juce::ScopedLock sl (stringLock);
    return lockedParameterText;
}

bool VornelProcessor::isParameterLocked (const juce::String& parameterName) const
{
    const juce::ScopedLock sl (stringLock);
    return lockedParameterNames.contains (parameterName);
}

// The text is rebuilt from the list, so the two forms always agree.
void VornelProcessor::setLockedParameterNames (const juce::StringArray& names)
{
    const juce::ScopedLock sl (stringLock);
    lockedParameterNames = names;
    lockedParameterText = names.joinIntoString (lockSeparator);
}

void VornelProcessor::setLockedParameterText (const juce::String& text)
{
    juce::StringArray names;
    // The text is split into tokens before the lock is taken, so the lock covers only the two
    // assignments. With no quote characters, "A|B" becomes {A, B}. The text itself is stored
    // unchanged.
    names.addTokens (text, lockSeparator, "");

    const juce::ScopedLock sl (stringLock);
    lockedParameterNames = names;
    lockedParameterText = text;
}
