// Copy and paste of the parameter state as XML text.

#include "processor/QuilletProcessor.h"

#include "state/StateBlock.h"

#include <juce_gui_basics/juce_gui_basics.h>

// This is the element createStateXml builds, without the Preset and ParameterLock attributes that
// getStateInformation adds.
juce::String QuilletProcessor::createStateText() const
{
    return createStateXml()->toString (juce::XmlElement::TextFormat());
}

// The text is applied as a host restore, with asPreset false, so locked parameters, bypass and the
// control page are overwritten too. It returns false, changing nothing, when the text is refused.
bool QuilletProcessor::applyStateText (const juce::String& text)
{
    const auto xml = quillet::stateblock::parseText (text);
    return setStateFromXml (xml.get(), false);
}

void QuilletProcessor::copyStateToClipboard() const
{
    juce::SystemClipboard::copyTextToClipboard (createStateText());
}

void QuilletProcessor::pasteStateFromClipboard()
{
    // The result is dropped, because refused text changes nothing.
    applyStateText (juce::SystemClipboard::getTextFromClipboard());
}
